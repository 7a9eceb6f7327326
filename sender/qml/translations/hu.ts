<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu">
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
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Nyílt forráskódú licencek</translation>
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
        <source>Maximum connection limit reached</source>
        <translation>Elérte a kapcsolatok maximális számát</translation>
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
</context>
</TS>
