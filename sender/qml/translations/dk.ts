<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="da_DK">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Allerede gemt i </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Åbn</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Billedet kunne ikke gemmes.</translation>
    </message>
</context>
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
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderatortilstand</translation>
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
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Annuller</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Forlad</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Træk en afsender hertil</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Delt skærm 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Delt skærm 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Delt skærm 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Delt skærm 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Standbytilstand</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Lås skærmen op, før du leder mødet.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Prøv igen</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Afspiller</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Stop alle</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Delt skærm</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Dig</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Venter</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Søg</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Intet resultat</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Fuld skærm</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Slå lyd fra</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Slå lyd til</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Fjern</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Afbryd alle</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Forlad rummet</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Brug enheder til at se dias fra den igangværende præsentation.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Brug enheder til at se og styre skærmen.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Brug enheder som fjernbetjening til at styre skærmen.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Tillad deltagere at:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Projektionsstyring</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Lydstyring</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fjernvisning</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Skærmstyring</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Smart styring</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Beklager...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Moderatortilstand er startet af moderatoren. Vent, og prøv igen senere.</translation>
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
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Dårlig netværkskvalitet</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Skift til et bedre netværk for at få en bedre overførsel.</translation>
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
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Åbn Systemindstillinger for at give adgang. &gt; Klik på Afslut og genåbn.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Åbn system</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuller</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Installer driver</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installer</translation>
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
        <translation>Allerede gemt i </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Åbn</translation>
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
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Du har tilsluttet dig.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Skift skærmlayout til delt skærm</translation>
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
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Skærmen kan ikke deles på dette skrivebord: installer xdg-desktop-portal og PipeWire, eller log ind i en X11-session.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Skrivebordet delte ikke skærmen. Prøv igen, eller log ind i en X11-session.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Dette skrivebord tillader ikke fjernstyring af denne computer.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Det maksimale antal forbindelser er nået</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Medieforbindelsen kunne ikke oprettes</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Fjernvisningen kunne ikke åbnes</translation>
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
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEJ</translation>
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
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Skrivebord</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>En skærm valgt på skrivebordet</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Et vindue valgt på skrivebordet</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Skærmen er låst</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Moderatortilstand er aktiveret, så det kan ikke bruges nu!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Del</translation>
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
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Dette lokale er ikke det, som denne computer tidligere har forbundet til på %1, så der blev ikke oprettet forbindelse.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Hvis dets skærm er blevet nulstillet eller udskiftet, skal du fjerne linjen for %1 fra %2 og derefter forbinde igen.</translation>
    </message>
</context>
</TS>
