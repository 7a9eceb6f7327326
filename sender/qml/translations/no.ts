<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nb_NO">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Allerede lagret i </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Åpne</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Bildet kunne ikke lagres.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Ulike versjoner støttes ikke.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Tilkobling ikke tillatt.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Kontroller versjonen på skjermen.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Tilkoblingsfeil</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Kontroller internettilkoblingen og prøv igjen.</translation>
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
        <translation>Kobler til...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Romliste</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>f.eks. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Fant ingen rom</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Kontroller at skjermen og enheten din er koblet til det samme Wi-Fi-nettverket.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Koble til Wi-Fi-nettverk</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Koble til skjermens Wi-Fi-nettverk «</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>».</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderatormodus</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Laster ned...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Skriv inn påloggingskoden</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Feil påloggingskode. Prøv igjen.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Bli med</translation>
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
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Forlat</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Dra en avsender hit</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Delt skjerm 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Delt skjerm 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Delt skjerm 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Delt skjerm 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Hvilemodus</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Lås opp skjermen før du leder møtet.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Prøv igjen</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Spiller</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Stopp alle</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Delt skjerm</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Deg</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Venter</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Søk</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Ingen resultater</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Fullskjerm</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Demp</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Opphev demping</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Fjern</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Koble fra alle</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Forlat rommet</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Bruk enheter til å se lysbilder fra presentasjonen som pågår.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Bruk enheter til å se og styre skjermen.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Bruk enheter som fjernkontroll til å styre skjermen.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Tillat deltakere å:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Projeksjonskontroll</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Lydkontroll</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fjernvisning</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Skjermkontroll</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Smartkontroll</translation>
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
        <translation>Moderatormodus er startet av moderatoren. Vent og prøv igjen senere.</translation>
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
        <translation>Moderatormodus</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Skriv inn passordet for å starte moderatorstyring av skjermdeling.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Skriv inn passord</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Feil passord.</translation>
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
        <translation>Dårlig nettverkskvalitet</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Bytt til et bedre nettverk for bedre overføring.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Lisenser for åpen kildekode</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Åpne Systemvalg for å gi tilgang. &gt; Klikk Avslutt og åpne på nytt.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Åpne system</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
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
        <translation>Allerede lagret i </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Åpne</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Innstillinger</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Brukernavn</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versjon</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Nyeste versjon)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Oppdater</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Lisenser for åpen kildekode</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Brukerhåndbok på nett</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Du er med.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Endre skjermoppsettet til delt skjerm</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Avslutt</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Du deler skjermen din med alle.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 har startet moderering. Du deler skjermen din med alle.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Du deler appen din med alle.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Vil du bytte lyden til den andre enheten?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Skjermen kan ikke deles på dette skrivebordet: installer xdg-desktop-portal og PipeWire, eller logg inn i en X11-økt.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Skrivebordet delte ikke skjermen. Prøv igjen, eller logg inn i en X11-økt.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Dette skrivebordet tillater ikke fjernstyring av denne datamaskinen.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maksimalt antall tilkoblinger er nådd</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Medietilkoblingen kunne ikke opprettes</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Fjernvisningen kunne ikke åpnes</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Tilbake</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Brukernavnet er lagret.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Tillat Lumenweave å dele skjermen din</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Tillat Lumenweave å bruke mikrofonen din</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Installer lyd- og kameradrivere for å bruke Konferanse</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Installer lyddriveren for å bruke Konferanse</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Installer kameradriveren for å bruke Konferanse</translation>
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
        <translation>NEI</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Skjermen er låst</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Moderatormodus er slått på.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Speiling</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fjernvisning</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferanse</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Tillat Lumenweave å dele skjermen din</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Åpne Systemvalg for å gi tilgang. &gt; Klikk Avslutt og åpne på nytt.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Åpne system</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Skjermen er låst</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Ikke tilgjengelig mens låsen på skjermen er slått på.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maksimalt antall tilkoblinger er nådd</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Nedlastingen mislyktes.</translation>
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
        <translation>AVBRYT</translation>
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
        <translation>En skjerm valgt på skrivebordet</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Et vindu valgt på skrivebordet</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Skjermen er låst</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Moderatormodus er aktivert, så dette kan ikke brukes nå!</translation>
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
        <translation>Kobler til...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Programvareoppdatering</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>En ny oppdatering er tilgjengelig, oppdater appen din.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Senere</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Oppdater</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Den nyeste oppdateringen (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) er allerede installert.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Nedlastingen mislyktes.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Dette rommet er ikke det som denne datamaskinen tidligere koblet til på %1, så det ble ikke koblet til.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Hvis skjermen der er tilbakestilt eller byttet ut, fjerner du linjen for %1 fra %2 og kobler til på nytt.</translation>
    </message>
</context>
</TS>
