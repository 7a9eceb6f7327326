<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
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
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Open Source License</translation>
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
        <source>Maximum connection limit reached</source>
        <translation>Maximum connection limit reached</translation>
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
</context>
</TS>
