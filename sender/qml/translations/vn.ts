<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Different versions are not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Different versions are not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
