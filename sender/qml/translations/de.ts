<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Unterschiedliche Versionen werden nicht unterstützt.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Verbindung nicht erlaubt.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Bitte prüfen Sie die Version des Displays.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Bitte prüfen Sie die Internetverbindung und versuchen Sie es erneut.</translation>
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
        <translation>Verbindung wird hergestellt...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Raumliste</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>z. B. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Kein Raum gefunden</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Bitte prüfen Sie, ob das Display und Ihr Gerät mit demselben WLAN verbunden sind.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>WLAN verbinden</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Bitte verbinden Sie sich mit dem WLAN „</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>“ des Displays.</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Wird heruntergeladen...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Bitte geben Sie den Anmeldecode ein</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Falscher Anmeldecode. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Beitreten</translation>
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
        <translation>Moderationsmodus</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Geben Sie das Passwort ein, um die Moderation der Bildschirmfreigabe zu starten.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Falsches Passwort.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Open-Source-Lizenzen</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Neueste Version)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Open-Source-Lizenzen</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Online-Benutzerhandbuch</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Sie teilen Ihren Bildschirm mit allen.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 moderiert jetzt. Sie teilen Ihren Bildschirm mit allen.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Sie teilen Ihre App mit allen.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Möchten Sie den Ton auf das andere Gerät umschalten?</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximale Anzahl an Verbindungen erreicht</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Benutzername gespeichert.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave erlauben, Ihren Bildschirm freizugeben</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Lumenweave den Zugriff auf Ihr Mikrofon erlauben</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Audio- und Kameratreiber installieren, um die Konferenz zu nutzen</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Audiotreiber installieren, um die Konferenz zu nutzen</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Kameratreiber installieren, um die Konferenz zu nutzen</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Display gesperrt</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Der Moderationsmodus ist aktiviert.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Spiegeln</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fernansicht</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferenz</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave erlauben, Ihren Bildschirm freizugeben</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Öffnen Sie die Systemeinstellungen, um den Zugriff zu erlauben. &gt; Klicken Sie auf „Beenden und neu öffnen“.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>System öffnen</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Display gesperrt</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Nicht verfügbar, solange die Sperre am Display aktiviert ist.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximale Anzahl an Verbindungen erreicht</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download fehlgeschlagen.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ABBRECHEN</translation>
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
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Ein Update ist verfügbar, bitte aktualisieren Sie Ihre App.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Das neueste Update (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) wurde bereits installiert.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download fehlgeschlagen.</translation>
    </message>
</context>
</TS>
