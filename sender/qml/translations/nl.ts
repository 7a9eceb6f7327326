<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Al opgeslagen in </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>De afbeelding kon niet worden opgeslagen.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Verschillende versies worden niet ondersteund.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Verbinding niet toegestaan.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Controleer de versie van het scherm.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Verbindingsfout</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Controleer de internetverbinding en probeer het opnieuw.</translation>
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
        <translation>Verbinden...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Lijst met ruimtes</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>bijv. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Geen ruimte gevonden</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Controleer of het scherm en uw apparaat met hetzelfde wifinetwerk zijn verbonden.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Verbinden met wifinetwerk</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Maak verbinding met het wifinetwerk &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; van het scherm.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderatiemodus</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Downloaden...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Voer de inlogcode in</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Onjuiste inlogcode. Probeer het opnieuw.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Deelnemen</translation>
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
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Verlaten</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Sleep een zender hierheen</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Gesplitst scherm 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Gesplitst scherm 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Gesplitst scherm 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Gesplitst scherm 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Stand-bymodus</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Ontgrendel eerst het display voordat u de vergadering leidt.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Opnieuw proberen</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Speelt af</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Alles stoppen</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Gesplitst scherm</translation>
    </message>
    <message>
        <source>You</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Wachtend</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Geen resultaat</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Volledig scherm</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Dempen</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Dempen opheffen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Alles loskoppelen</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Ruimte verlaten</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Gebruik apparaten om dia&apos;s van de lopende presentatie te bekijken.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Gebruik apparaten om het display te bekijken en te bedienen.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Gebruik apparaten als afstandsbediening om het display te bedienen.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Deelnemers toestaan om:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Projectiebediening</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Audiobediening</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Weergave op afstand</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Schermbediening</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Slimme bediening</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Excuses...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>De moderatiemodus is gestart door de moderator. Wacht even en probeer het later opnieuw.</translation>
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
        <translation>Moderatiemodus</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Voer het wachtwoord in om als moderator het delen van schermen te beheren.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Wachtwoord invoeren</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Onjuist wachtwoord.</translation>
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
        <translation>Slechte netwerkkwaliteit</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Schakel over naar een beter netwerk voor betere prestaties bij het casten.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Opensourcelicenties</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Open Systeemvoorkeuren om toegang te geven. &gt; Klik op Stop en open opnieuw.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Systeem openen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Stuurprogramma installeren</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installeren</translation>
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
        <translation>Al opgeslagen in </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Gebruikersnaam</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versie</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Nieuwste versie)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Opensourcelicenties</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Online gebruikershandleiding</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Succesvol deelgenomen.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Indeling van het display wijzigen naar gesplitst scherm</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>U deelt uw scherm met iedereen.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 is begonnen met modereren. U deelt uw scherm met iedereen.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>U deelt uw app met iedereen.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Wilt u het geluid naar het andere apparaat overzetten?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Het scherm kan op dit bureaublad niet worden gedeeld: installeer xdg-desktop-portal en PipeWire, of meld u aan bij een X11-sessie.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Het bureaublad heeft het scherm niet gedeeld. Probeer het opnieuw, of meld u aan bij een X11-sessie.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Dit bureaublad staat bediening op afstand van deze computer niet toe.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximaal aantal verbindingen bereikt</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>De mediaverbinding kon niet tot stand worden gebracht</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>De weergave op afstand kon niet worden geopend</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Terug</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Gebruikersnaam ingesteld.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave toestaan uw scherm te delen</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Lumenweave toegang geven tot uw microfoon</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Installeer de audio- en camerastuurprogramma’s om Vergadering te gebruiken</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Installeer het audiostuurprogramma om Vergadering te gebruiken</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Installeer het camerastuurprogramma om Vergadering te gebruiken</translation>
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
        <translation>NEE</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Scherm vergrendeld</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>De moderatiemodus is ingeschakeld.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Spiegelen</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Weergave op afstand</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Vergadering</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave toestaan uw scherm te delen</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Open Systeemvoorkeuren om toegang te geven. &gt; Klik op Stop en open opnieuw.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Systeem openen</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Scherm vergrendeld</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Niet beschikbaar zolang de vergrendeling op het scherm aan staat.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximaal aantal verbindingen bereikt</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Downloaden mislukt.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Waarschuwing</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULEREN</translation>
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
        <translation>Bureaublad</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Een scherm gekozen op het bureaublad</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Een venster gekozen op het bureaublad</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Scherm vergrendeld</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>De moderatiemodus is ingeschakeld, dus dit kan nu niet worden gebruikt!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Delen</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Verbinden...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Software-update</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Er is een nieuwe update beschikbaar, werk uw app bij.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>De nieuwste update (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) is al geïnstalleerd.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Downloaden mislukt.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Deze ruimte is niet de ruimte waarmee deze computer eerder via %1 verbonden was, dus er is geen verbinding gemaakt.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Als het scherm ervan is gereset of vervangen, verwijder dan de regel voor %1 uit %2 en maak opnieuw verbinding.</translation>
    </message>
</context>
</TS>
