<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ro">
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
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licențe open source</translation>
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
        <source>Maximum connection limit reached</source>
        <translation>S-a atins numărul maxim de conexiuni</translation>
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
</context>
</TS>
