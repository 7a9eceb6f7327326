<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="da_DK">
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Forskellige versioner understøttes ikke.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Forbindelse ikke tilladt.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Kontrollér skærmens version.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Forbindelsesfejl</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Kontrollér internetforbindelsen, og prøv igen.</translation>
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
        <translation>Opretter forbindelse...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Liste over lokaler</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>f.eks. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Der blev ikke fundet nogen lokaler</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Kontrollér, at skærmen og din enhed er forbundet til det samme Wi-Fi-netværk.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Opret forbindelse til Wi-Fi-netværk</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Opret forbindelse til skærmens Wi-Fi-netværk &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot;.</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Henter...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Indtast loginkoden</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Forkert loginkode. Prøv igen.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Deltag</translation>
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
        <translation>Moderatortilstand</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Indtast adgangskoden for at starte moderatorstyring af skærmdeling.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Indtast adgangskode</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Forkert adgangskode.</translation>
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
        <translation>Open source-licenser</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Indstillinger</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Brugernavn</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Nyeste version)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Opdater</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Open source-licenser</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Onlinebrugervejledning</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Afslut</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Du deler din skærm med alle.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 er begyndt at moderere. Du deler din skærm med alle.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Du deler din app med alle.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Vil du skifte lyden til den anden enhed?</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Det maksimale antal forbindelser er nået</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Tilbage</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Brugernavnet er gemt.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Tillad Lumenweave at dele din skærm</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Tillad Lumenweave at bruge din mikrofon</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Installer lyd- og kameradrivere for at bruge Konference</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Installer lyddriveren for at bruge Konference</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Installer kameradriveren for at bruge Konference</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Skærmen er låst</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Moderatortilstand er slået til.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Spejling</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fjernvisning</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konference</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Tillad Lumenweave at dele din skærm</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Åbn Systemindstillinger for at give adgang. &gt; Klik på Afslut og genåbn.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuller</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Åbn system</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Skærmen er låst</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Ikke tilgængelig, mens låsen på skærmen er slået til.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Det maksimale antal forbindelser er nået</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download mislykkedes.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Advarsel</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULLER</translation>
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
        <translation>Opretter forbindelse...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Softwareopdatering</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Der er en ny opdatering, opdater venligst din app.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Senere</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Opdater</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Den nyeste opdatering (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) er allerede installeret.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download mislykkedes.</translation>
    </message>
</context>
</TS>
