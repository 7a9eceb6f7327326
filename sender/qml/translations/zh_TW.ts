<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>已儲存至 </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>無法儲存圖片。</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>不支援不同的版本。</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>禁止連線。</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>請檢查顯示裝置的版本。</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>連線錯誤</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>請檢查網路連線後再試一次。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>連線中...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>會議室清單</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>例如 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>找不到任何會議室</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>請確認顯示裝置與您的裝置連線到同一個 Wi-Fi 網路。</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>連線 Wi-Fi 網路</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>請連線顯示裝置的 Wi-Fi 網路「</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>」。</translation>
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
        <translation>下載中...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>請輸入登入碼</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>登入碼錯誤，請再試一次。</translation>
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
        <translation>確定</translation>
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
        <translation>離開</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>請將傳送端拖曳到此處</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>分割畫面 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>分割畫面 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>分割畫面 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>分割畫面 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>待機模式</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>主持會議前，請先解鎖顯示裝置。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重試</translation>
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
        <translation>分割畫面</translation>
    </message>
    <message>
        <source>You</source>
        <translation>你</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待機</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>無結果</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全螢幕</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>靜音</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>取消靜音</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>全部中斷連線</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>離開會議室</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>使用裝置檢視進行中簡報的投影片。</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>使用裝置檢視並控制顯示裝置。</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>將裝置當作遙控器來控制顯示裝置。</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>允許與會者：</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>投影控制</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>音訊控制</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>遠端檢視</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>螢幕控制</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>智慧控制</translation>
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
        <translation>主持人已啟動主持模式，請稍後再試。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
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
        <translation>輸入密碼以開始以主持人身分管理螢幕分享。</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>輸入密碼</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>密碼錯誤。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>網路品質不佳</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>為獲得更好的投影效果，請切換到更好的網路。</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>開放原始碼授權</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>開啟系統偏好設定以授予存取權限。&gt; 按一下「結束並重新開啟」。</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>開啟系統設定</translation>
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
        <translation>安裝驅動程式</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安裝</translation>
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
        <translation>已儲存至 </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>使用者名稱</translation>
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
        <translation>開放原始碼授權</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>線上使用手冊</translation>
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
        <translation>將顯示裝置版面配置切換為分割畫面</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>您正在與所有人分享螢幕。</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 開始主持。您正在與所有人分享螢幕。</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>您正在與所有人分享應用程式。</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>是否將音訊切換到另一台裝置？</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>無法在此桌面上分享螢幕：請安裝 xdg-desktop-portal 和 PipeWire，或登入 X11 工作階段。</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>桌面未分享螢幕。請重試，或登入 X11 工作階段。</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>此桌面不允許遠端控制這台電腦。</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>已達到最大連線數</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>無法建立媒體連線</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>無法開啟遠端檢視</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>使用者名稱設定成功。</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>允許 Lumenweave 分享您的螢幕</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>允許 Lumenweave 存取您的麥克風</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>安裝音訊與攝影機驅動程式以使用會議</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>安裝音訊驅動程式以使用會議</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>安裝攝影機驅動程式以使用會議</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>確定</translation>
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
        <translation>顯示裝置已鎖定</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>主持模式已啟用。</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>鏡像投影</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>遠端檢視</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>會議</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>允許 Lumenweave 分享您的螢幕</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>開啟系統偏好設定以授予存取權限。&gt; 按一下「結束並重新開啟」。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>開啟系統設定</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>顯示裝置已鎖定</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>顯示裝置啟用鎖定期間無法使用。</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>已達到最大連線數</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>下載失敗。</translation>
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
        <translation>確定</translation>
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
        <translation>在桌面上選擇的螢幕</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>在桌面上選擇的視窗</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>顯示裝置已鎖定</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>主持模式已啟用，目前無法使用！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>連線中...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>軟體更新</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>有新的更新可用，請更新您的應用程式。</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>稍後</translation>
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
        <translation>）已安裝。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>下載失敗。</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>此會議室不是這台電腦先前在 %1 連線過的會議室，因此未連線。</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>如果其顯示裝置已被重設或更換，請從 %2 中刪除 %1 所在的行，然後重新連線。</translation>
    </message>
</context>
</TS>
