<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>已保存至 </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>无法保存图片。</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>不支持不同的版本。</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>禁止连接。</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>请检查显示设备的版本。</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>连接错误</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>会议室列表</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>例如 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>找不到任何会议室</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>请确认显示设备与您的设备连接到同一个 Wi-Fi 网络。</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>连接 Wi-Fi 网络</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>请连接显示设备的 Wi-Fi 网络“</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>”。</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>主持模式</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>正在下载...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>请输入登录码</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>登录码错误，请重试。</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>加入</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>离开</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>请将发送端拖到此处</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>分屏 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>分屏 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>分屏 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>分屏 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>待机模式</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>主持会议前，请先解锁显示设备。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>播放中</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>全部停止</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>分屏</translation>
    </message>
    <message>
        <source>You</source>
        <translation>你</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待机</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>无结果</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>取消静音</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>全部断开</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>离开房间</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>使用设备查看正在进行的演示文稿的幻灯片。</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>使用设备查看并控制显示设备。</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>将设备用作遥控器来控制显示设备。</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>允许与会者：</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>投屏控制</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>音频控制</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>远程查看</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>屏幕控制</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>智能控制</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>抱歉...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>主持人已启动主持模式，请稍后重试。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>主持模式</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>输入密码以开始以主持人身份管理屏幕共享。</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>输入密码</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>密码错误。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>网络质量差</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>为获得更好的投屏效果，请切换到更好的网络。</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>开源许可</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>打开系统偏好设置以授予访问权限。&gt; 点击“退出并重新打开”。</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>打开系统设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>安装驱动程序</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>RemoteViewWindow</name>
    <message>
        <source>Already saved at </source>
        <translation>已保存至 </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>（最新版本）</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>开源许可</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>在线用户手册</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>加入成功。</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>将显示设备布局切换为分屏</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>您正在与所有人共享屏幕。</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 开始主持。您正在与所有人共享屏幕。</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>您正在与所有人共享应用。</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>是否将音频切换到另一台设备？</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>无法在此桌面上共享屏幕：请安装 xdg-desktop-portal 和 PipeWire，或登录 X11 会话。</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>桌面未共享屏幕。请重试，或登录 X11 会话。</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>此桌面不允许远程控制这台电脑。</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>已达到最大连接数</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>无法建立媒体连接</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>无法打开远程查看</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>用户名设置成功。</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>允许 Lumenweave 共享您的屏幕</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>允许 Lumenweave 访问您的麦克风</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>安装音频和摄像头驱动程序以使用会议</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>安装音频驱动程序以使用会议</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>安装摄像头驱动程序以使用会议</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>显示设备已锁定</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>主持模式已启用。</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>镜像投屏</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>远程查看</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>会议</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>允许 Lumenweave 共享您的屏幕</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>打开系统偏好设置以授予访问权限。&gt; 点击“退出并重新打开”。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>打开系统设置</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>显示设备已锁定</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>显示设备启用锁定期间不可用。</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>已达到最大连接数</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>下载失败。</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>桌面</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>在桌面上选择的屏幕</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>在桌面上选择的窗口</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>显示设备已锁定</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>主持模式已启用，目前无法使用！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共享</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>有新的更新可用，请更新您的应用。</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>稍后</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>最新更新（</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>）已安装。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>下载失败。</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>此会议室不是这台电脑之前在 %1 连接过的会议室，因此未连接。</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>如果其显示设备已被重置或更换，请从 %2 中删除 %1 所在的行，然后重新连接。</translation>
    </message>
</context>
</TS>
