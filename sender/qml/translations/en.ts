<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Already saved at </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>The picture could not be saved.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Different versions are not supported.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Forbidden Connection.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Please check the display version.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Connection Error</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Please check the Internet connection and try again.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Room list</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>e.g. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Can’t Find Any Room</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Please check the display and your device are connected to the same Wi-Fi network.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Connect Wifi network</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Please connect Wifi network &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; with the display.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderation Mode</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Downloading...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Please enter the Login Code</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Incorrect Login Code. Please try again.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Join</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Please drag sender here</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Split screen 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Split screen 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Split screen 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Split screen 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Standby mode</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Please unlocked the display first before you host the meeting.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Stop All</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Split Screen</translation>
    </message>
    <message>
        <source>You</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>No Result</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Disconnect All</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Leave the Room</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Use devices to view slide of the running presentation.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Use devices to view and control display.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Use devices as a remote control to control display.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Allow attendees to:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Projection Control</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Audio Control</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Remote View</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Screen Control</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Smart Control</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Sorry...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Moderation Mode has been started by the moderator. Please wait and try again later.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderation Mode</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Enter the password to start moderator management of screen sharing.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Enter password</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Incorrect password.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Bad network quality</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>For better casting performance, please switch to a better network.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Open Source License</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Open System</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Install driver</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>QT_LAYOUT_DIRECTION</translation>
    </message>
</context>
<context>
    <name>RemoteViewWindow</name>
    <message>
        <source>Already saved at </source>
        <translation>Already saved at </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Latest Version)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Open Source License</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Online User Manual</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Joined Successfully.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Change display layout to split screen</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>You’re sharing your screen with everyone.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 starts moderating. You’re sharing your screen with everyone.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>You’re sharing your app with everyone.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Do you want to switch audio to the other?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>The desktop did not share the screen. Try again, or log in to an X11 session.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>This desktop does not allow remote control of this computer.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximum connection limit reached</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>The media connection could not be made</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>The remote view could not be opened</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Set user name success.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Allow Lumenweave to share your screen</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Allow Lumenweave to access your microphone</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Install Audio &amp; Camera driver to use Conference</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Install Audio driver to use Conference</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Install Camera driver to use Conference</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NO</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Display locked</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Moderation mode is enabled.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Mirroring</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Remote View</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conference</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Allow Lumenweave to share your screen</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Open System</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Display Locked</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Unavailable while locked on display is enabled.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximum connection limit reached</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download fail.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCEL</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>A screen chosen on the desktop</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>A window chosen on the desktop</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Display locked</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Moderation mode is enabled, so cannot use now!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>New update available, please update your app.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>The latest update (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) have already been installed.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download fail.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>This room is not the one this computer connected to at %1 before, so it did not connect.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</translation>
    </message>
</context>
</TS>
