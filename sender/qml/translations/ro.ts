<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ro">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Deja salvat în </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Deschide</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Imaginea nu a putut fi salvată.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Versiunile diferite nu sunt acceptate.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Conexiune interzisă.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Verificați versiunea ecranului.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Eroare de conexiune</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Verificați conexiunea la internet și încercați din nou.</translation>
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
        <translation>Se conectează...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Lista sălilor</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>de ex. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Nu s-a găsit nicio sală</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Verificați dacă ecranul și dispozitivul dvs. sunt conectate la aceeași rețea Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Conectare la rețeaua Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Conectați-vă la rețeaua Wi-Fi „</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>” a ecranului.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Mod moderare</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Se descarcă...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Introduceți codul de conectare</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Cod de conectare incorect. Încercați din nou.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Alăturare</translation>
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
        <translation>Anulare</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Părăsește</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Trageți aici un expeditor</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Ecran divizat 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Ecran divizat 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Ecran divizat 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Ecran divizat 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Mod de așteptare</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Deblocați mai întâi ecranul înainte de a conduce întâlnirea.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reîncercați</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>În redare</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Oprește tot</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Ecran divizat</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Dvs.</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>În așteptare</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Căutare</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Niciun rezultat</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Ecran complet</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Dezactivează sunetul</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Activează sunetul</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Elimină</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Deconectează tot</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Părăsește sala</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Folosiți dispozitive pentru a vedea diapozitivele prezentării în curs.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Folosiți dispozitive pentru a vedea și controla ecranul.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Folosiți dispozitive ca telecomandă pentru a controla ecranul.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Permiteți participanților să:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Control proiecție</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Control audio</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vizualizare la distanță</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Control ecran</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Control inteligent</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Ne pare rău...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Modul moderare a fost pornit de moderator. Așteptați și încercați din nou mai târziu.</translation>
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
        <translation>Mod moderare</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Introduceți parola pentru a începe gestionarea partajării ecranului ca moderator.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Introduceți parola</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Parolă incorectă.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Pornire</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Calitate slabă a rețelei</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Pentru o transmisie mai bună, treceți la o rețea mai bună.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licențe open source</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Deschideți Preferințe sistem pentru a acorda accesul. &gt; Faceți clic pe Ieșire și redeschidere.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Deschidere sistem</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anulare</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Instalați driverul</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalați</translation>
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
        <translation>Deja salvat în </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Deschide</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Setări</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nume de utilizator</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versiune</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Cea mai recentă versiune)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizare</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licențe open source</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Manual de utilizare online</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>V-ați alăturat cu succes.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Schimbați aspectul ecranului în ecran divizat</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Ieșire</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Vă partajați ecranul cu toată lumea.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 a început moderarea. Vă partajați ecranul cu toată lumea.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Vă partajați aplicația cu toată lumea.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Doriți să comutați sunetul pe celălalt dispozitiv?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Ecranul nu poate fi partajat pe acest desktop: instalați xdg-desktop-portal și PipeWire sau conectați-vă la o sesiune X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Desktopul nu a partajat ecranul. Încercați din nou sau conectați-vă la o sesiune X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Acest desktop nu permite controlul de la distanță al acestui computer.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>S-a atins numărul maxim de conexiuni</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Conexiunea media nu a putut fi stabilită</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Vizualizarea la distanță nu a putut fi deschisă</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Înapoi</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Numele de utilizator a fost setat.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Permiteți aplicației Lumenweave să vă partajeze ecranul</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Permiteți aplicației Lumenweave să vă acceseze microfonul</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Instalați driverele audio și cameră pentru a folosi Conferința</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Instalați driverul audio pentru a folosi Conferința</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Instalați driverul camerei pentru a folosi Conferința</translation>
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
        <translation>NU</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Ecran blocat</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Modul de moderare este activat.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Oglindire</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vizualizare la distanță</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conferință</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Permiteți aplicației Lumenweave să vă partajeze ecranul</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Deschideți Preferințe sistem pentru a acorda accesul. &gt; Faceți clic pe Ieșire și redeschidere.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anulare</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Deschidere sistem</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Ecran blocat</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Indisponibil cât timp blocarea pe ecran este activată.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>S-a atins numărul maxim de conexiuni</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Descărcarea a eșuat.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Avertisment</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANULARE</translation>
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
        <translation>Spațiu de lucru</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Un ecran ales pe desktop</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>O fereastră aleasă pe desktop</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Ecran blocat</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Modul moderare este activat, așa că nu se poate folosi acum!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partajează</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Se conectează...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Actualizare software</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Este disponibilă o actualizare nouă, actualizați aplicația.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Mai târziu</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizare</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Cea mai recentă actualizare (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) a fost deja instalată.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Descărcarea a eșuat.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Această sală nu este cea la care s-a conectat anterior acest computer la adresa %1, așa că nu s-a conectat.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Dacă ecranul ei a fost resetat sau înlocuit, eliminați linia pentru %1 din %2, apoi conectați-vă din nou.</translation>
    </message>
</context>
</TS>
