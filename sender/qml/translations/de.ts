<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Bereits gespeichert unter </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Das Bild konnte nicht gespeichert werden.</translation>
    </message>
</context>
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
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderationsmodus</translation>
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
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Verlassen</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Bitte ziehen Sie einen Sender hierher</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Geteilter Bildschirm 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Geteilter Bildschirm 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Geteilter Bildschirm 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Geteilter Bildschirm 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Standby-Modus</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Bitte entsperren Sie zuerst das Display, bevor Sie das Meeting leiten.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Alle stoppen</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Geteilter Bildschirm</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Sie</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Wartend</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Kein Ergebnis</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stummschalten</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Stummschaltung aufheben</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Alle trennen</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Raum verlassen</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Geräte verwenden, um die Folien der laufenden Präsentation anzusehen.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Geräte verwenden, um das Display anzusehen und zu steuern.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Geräte als Fernbedienung verwenden, um das Display zu steuern.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Teilnehmern erlauben:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Projektionssteuerung</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Audiosteuerung</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fernansicht</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Bildschirmsteuerung</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Intelligente Steuerung</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Entschuldigung...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Der Moderationsmodus wurde vom Moderator gestartet. Bitte warten Sie und versuchen Sie es später erneut.</translation>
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
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Schlechte Netzwerkqualität</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Für eine bessere Übertragung wechseln Sie bitte zu einem besseren Netzwerk.</translation>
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
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Öffnen Sie die Systemeinstellungen, um den Zugriff zu erlauben. &gt; Klicken Sie auf „Beenden und neu öffnen“.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>System öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Treiber installieren</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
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
        <translation>Bereits gespeichert unter </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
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
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Erfolgreich beigetreten.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Display-Layout auf geteilten Bildschirm umstellen</translation>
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
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Der Bildschirm kann auf diesem Desktop nicht geteilt werden: Installieren Sie xdg-desktop-portal und PipeWire oder melden Sie sich in einer X11-Sitzung an.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Der Desktop hat den Bildschirm nicht geteilt. Versuchen Sie es erneut oder melden Sie sich in einer X11-Sitzung an.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Dieser Desktop erlaubt keine Fernsteuerung dieses Computers.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximale Anzahl an Verbindungen erreicht</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Die Medienverbindung konnte nicht hergestellt werden</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Die Fernansicht konnte nicht geöffnet werden</translation>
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
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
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
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Schreibtisch</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Ein auf dem Desktop gewählter Bildschirm</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Ein auf dem Desktop gewähltes Fenster</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Display gesperrt</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Der Moderationsmodus ist aktiviert, daher ist dies gerade nicht möglich!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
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
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Dieser Raum ist nicht der, mit dem sich dieser Computer zuvor unter %1 verbunden hat. Daher wurde keine Verbindung hergestellt.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Wenn sein Display zurückgesetzt oder ersetzt wurde, entfernen Sie die Zeile für %1 aus %2 und verbinden Sie sich erneut.</translation>
    </message>
</context>
</TS>
