<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Már mentve ide: </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Megnyitás</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>A képet nem sikerült menteni.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Az eltérő verziók nem támogatottak.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>A kapcsolat tiltott.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Ellenőrizze a kijelző verzióját.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Csatlakozási hiba</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Ellenőrizze az internetkapcsolatot, és próbálja újra.</translation>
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
        <translation>Csatlakozás...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Termek listája</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>pl. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Nem található terem</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Ellenőrizze, hogy a kijelző és az eszköze ugyanahhoz a Wi-Fi-hálózathoz csatlakozik-e.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Csatlakozás Wi-Fi-hálózathoz</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Csatlakozzon a kijelző „</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>” Wi-Fi-hálózatához.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderálási mód</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Letöltés...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Adja meg a bejelentkezési kódot</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Hibás bejelentkezési kód. Próbálja újra.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Csatlakozás</translation>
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
        <translation>Mégse</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Húzzon ide egy küldőt</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Osztott képernyő 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Osztott képernyő 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Osztott képernyő 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Osztott képernyő 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Készenléti mód</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>A megbeszélés vezetése előtt először oldja fel a kijelző zárolását.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Újra</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Lejátszás</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Összes leállítása</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Osztott képernyő</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Ön</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Várakozik</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Keresés</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Nincs találat</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Teljes képernyő</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Némítás</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Némítás feloldása</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eltávolítás</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Összes leválasztása</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Kilépés a teremből</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Eszközök használata a folyamatban lévő bemutató diáinak megtekintéséhez.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Eszközök használata a kijelző megtekintéséhez és vezérléséhez.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Eszközök használata távirányítóként a kijelző vezérléséhez.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>A résztvevők számára engedélyezve:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Kivetítés vezérlése</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Hang vezérlése</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Távoli nézet</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Képernyő vezérlése</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Intelligens vezérlés</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Sajnáljuk...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>A moderátor elindította a moderálási módot. Várjon, és próbálja újra később.</translation>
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
        <translation>Moderálási mód</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Adja meg a jelszót a képernyőmegosztás moderátori kezelésének indításához.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Jelszó megadása</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Hibás jelszó.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Indítás</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Gyenge hálózati minőség</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>A jobb átviteli teljesítményért váltson jobb hálózatra.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Nyílt forráskódú licencek</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Nyissa meg a Rendszerbeállításokat a hozzáférés megadásához. &gt; Kattintson a Kilépés és újranyitás gombra.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Rendszer megnyitása</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Illesztőprogram telepítése</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Telepítés</translation>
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
        <translation>Már mentve ide: </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Megnyitás</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Beállítások</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Felhasználónév</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verzió</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Legújabb verzió)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Frissítés</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Nyílt forráskódú licencek</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Online felhasználói kézikönyv</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Sikeres csatlakozás.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Kijelzőelrendezés váltása osztott képernyőre</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Mindenkivel megosztja a képernyőjét.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 elindította a moderálást. Mindenkivel megosztja a képernyőjét.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Mindenkivel megosztja az alkalmazását.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Átkapcsolja a hangot a másik eszközre?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>A képernyő ezen az asztalon nem osztható meg: telepítse az xdg-desktop-portal és a PipeWire csomagot, vagy jelentkezzen be X11-munkamenetbe.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Az asztal nem osztotta meg a képernyőt. Próbálja újra, vagy jelentkezzen be X11-munkamenetbe.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Ez az asztal nem engedi a számítógép távvezérlését.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Elérte a kapcsolatok maximális számát</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Nem sikerült létrehozni a médiakapcsolatot</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Nem sikerült megnyitni a távoli nézetet</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Vissza</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>A felhasználónév beállítva.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Engedélyezze, hogy a Lumenweave megossza a képernyőjét</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Engedélyezze, hogy a Lumenweave hozzáférjen a mikrofonhoz</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>A konferencia használatához telepítse a hang- és kameraillesztőt</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>A konferencia használatához telepítse a hangillesztőt</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>A konferencia használatához telepítse a kameraillesztőt</translation>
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
        <translation>NEM</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>A kijelző zárolva</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>A moderálási mód be van kapcsolva.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Tükrözés</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Távoli nézet</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferencia</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Engedélyezze, hogy a Lumenweave megossza a képernyőjét</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Nyissa meg a Rendszerbeállításokat a hozzáférés megadásához. &gt; Kattintson a Kilépés és újranyitás gombra.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Rendszer megnyitása</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>A kijelző zárolva</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Nem érhető el, amíg a kijelzőn be van kapcsolva a zárolás.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Elérte a kapcsolatok maximális számát</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>A letöltés sikertelen.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Figyelmeztetés</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>MÉGSE</translation>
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
        <translation>Asztal</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Az asztalon kiválasztott képernyő</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Az asztalon kiválasztott ablak</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>A kijelző zárolva</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>A moderálási mód be van kapcsolva, ezért ez most nem használható!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Megosztás</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Csatlakozás...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Szoftverfrissítés</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Új frissítés érhető el, frissítse az alkalmazást.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Később</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Frissítés</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>A legújabb frissítés (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) már telepítve van.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>A letöltés sikertelen.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Ez a terem nem az, amelyhez ez a számítógép korábban a(z) %1 címen csatlakozott, ezért nem csatlakozott.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Ha a kijelzőjét visszaállították vagy kicserélték, törölje a(z) %1 sorát a(z) %2 fájlból, majd csatlakozzon újra.</translation>
    </message>
</context>
</TS>
