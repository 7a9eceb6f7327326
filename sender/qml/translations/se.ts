<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE">
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Olika versioner stöds inte.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Anslutningen är inte tillåten.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Kontrollera skärmens version.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Anslutningsfel</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Kontrollera internetanslutningen och försök igen.</translation>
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
        <translation>Ansluter...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Rumslista</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>t.ex. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Inga rum hittades</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Kontrollera att skärmen och din enhet är anslutna till samma Wi-Fi-nätverk.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Anslut till Wi-Fi-nätverk</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Anslut till skärmens Wi-Fi-nätverk ”</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>”.</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Hämtar...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Ange inloggningskoden</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Fel inloggningskod. Försök igen.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Gå med</translation>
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
        <translation>Moderatorläge</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Ange lösenordet för att börja hantera skärmdelning som moderator.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Ange lösenord</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Fel lösenord.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starta</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licenser för öppen källkod</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Användarnamn</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Senaste versionen)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Uppdatera</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licenser för öppen källkod</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Användarhandbok online</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Avsluta</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Du delar din skärm med alla.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 har börjat moderera. Du delar din skärm med alla.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Du delar din app med alla.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Vill du växla ljudet till den andra enheten?</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximalt antal anslutningar har nåtts</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Tillbaka</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Användarnamnet har sparats.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Tillåt Lumenweave att dela din skärm</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Tillåt Lumenweave att använda din mikrofon</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Installera ljud- och kameradrivrutiner för att använda Konferens</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Installera ljuddrivrutinen för att använda Konferens</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Installera kameradrivrutinen för att använda Konferens</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Skärmen är låst</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Moderatorläget är på.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Spegling</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fjärrvisning</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferens</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Tillåt Lumenweave att dela din skärm</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Öppna Systeminställningar för att ge åtkomst. &gt; Klicka på Avsluta och öppna igen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Öppna system</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Skärmen är låst</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Inte tillgängligt medan låset på skärmen är på.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximalt antal anslutningar har nåtts</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Hämtningen misslyckades.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Varning</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>AVBRYT</translation>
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
        <translation>Ansluter...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Programuppdatering</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>En ny uppdatering finns, uppdatera din app.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Senare</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Uppdatera</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Den senaste uppdateringen (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) är redan installerad.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Hämtningen misslyckades.</translation>
    </message>
</context>
</TS>
