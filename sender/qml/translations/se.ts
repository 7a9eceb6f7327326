<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Redan sparad i </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öppna</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Bilden kunde inte sparas.</translation>
    </message>
</context>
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
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderatorläge</translation>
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
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Lämna</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Dra hit en avsändare</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Delad skärm 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Delad skärm 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Delad skärm 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Delad skärm 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Viloläge</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Lås upp skärmen innan du leder mötet.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Försök igen</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Spelas upp</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Stoppa alla</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Delad skärm</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Väntar</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Sök</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Inget resultat</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Helskärm</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Ljud av</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Ljud på</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Ta bort</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Koppla från alla</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Lämna rummet</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Använd enheter för att se bilder från den pågående presentationen.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Använd enheter för att se och styra skärmen.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Använd enheter som fjärrkontroll för att styra skärmen.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Tillåt deltagare att:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Projektionsstyrning</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Ljudstyrning</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Fjärrvisning</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Skärmstyrning</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Smart styrning</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Tyvärr...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Moderatorläget har startats av moderatorn. Vänta och försök igen senare.</translation>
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
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Dålig nätverkskvalitet</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Byt till ett bättre nätverk för bättre överföring.</translation>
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
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Öppna Systeminställningar för att ge åtkomst. &gt; Klicka på Avsluta och öppna igen.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Öppna system</translation>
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
        <translation>Installera drivrutin</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installera</translation>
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
        <translation>Redan sparad i </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öppna</translation>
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
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Anslutningen lyckades.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Ändra skärmlayouten till delad skärm</translation>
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
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Skärmen kan inte delas på det här skrivbordet: installera xdg-desktop-portal och PipeWire, eller logga in i en X11-session.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Skrivbordet delade inte skärmen. Försök igen, eller logga in i en X11-session.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Det här skrivbordet tillåter inte fjärrstyrning av den här datorn.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Maximalt antal anslutningar har nåtts</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Medieanslutningen kunde inte upprättas</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Fjärrvisningen kunde inte öppnas</translation>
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
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Skrivbord</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>En skärm som väljs på skrivbordet</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Ett fönster som väljs på skrivbordet</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Skärmen är låst</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Moderatorläget är aktiverat, så det kan inte användas nu!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Dela</translation>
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
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Det här rummet är inte det som den här datorn tidigare anslöt till på %1, så ingen anslutning gjordes.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Om dess skärm har återställts eller bytts ut tar du bort raden för %1 från %2 och ansluter sedan igen.</translation>
    </message>
</context>
</TS>
