<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Różne wersje nie są obsługiwane.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Połączenie zabronione.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Sprawdź wersję wyświetlacza.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Błąd połączenia</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Sprawdź połączenie z internetem i spróbuj ponownie.</translation>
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
        <translation>Łączenie...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Lista sal</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>np. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Nie znaleziono żadnej sali</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Sprawdź, czy wyświetlacz i Twoje urządzenie są połączone z tą samą siecią Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Połącz z siecią Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Połącz się z siecią Wi-Fi „</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>” wyświetlacza.</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Pobieranie...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Wprowadź kod logowania</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Nieprawidłowy kod logowania. Spróbuj ponownie.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Dołącz</translation>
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
        <translation>Tryb moderacji</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Wprowadź hasło, aby rozpocząć zarządzanie udostępnianiem ekranu jako moderator.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Wprowadź hasło</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Nieprawidłowe hasło.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Rozpocznij</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licencje open source</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nazwa użytkownika</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Wersja</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Najnowsza wersja)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizuj</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licencje open source</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Podręcznik użytkownika online</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Udostępniasz ekran wszystkim.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 rozpoczyna moderację. Udostępniasz ekran wszystkim.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Udostępniasz aplikację wszystkim.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Czy przełączyć dźwięk na drugie urządzenie?</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Osiągnięto maksymalną liczbę połączeń</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Wstecz</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Ustawiono nazwę użytkownika.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Zezwól aplikacji Lumenweave na udostępnianie ekranu</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Zezwól aplikacji Lumenweave na dostęp do mikrofonu</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Zainstaluj sterowniki audio i kamery, aby korzystać z konferencji</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Zainstaluj sterownik audio, aby korzystać z konferencji</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Zainstaluj sterownik kamery, aby korzystać z konferencji</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Wyświetlacz zablokowany</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Tryb moderacji jest włączony.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Dublowanie ekranu</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Widok zdalny</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferencja</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Zezwól aplikacji Lumenweave na udostępnianie ekranu</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Otwórz Preferencje systemowe, aby przyznać dostęp. &gt; Kliknij Zakończ i otwórz ponownie.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Otwórz system</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Wyświetlacz zablokowany</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Niedostępne, gdy blokada na wyświetlaczu jest włączona.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Osiągnięto maksymalną liczbę połączeń</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Pobieranie nie powiodło się.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Ostrzeżenie</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANULUJ</translation>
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
        <translation>Łączenie...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Aktualizacja oprogramowania</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Dostępna jest nowa aktualizacja, zaktualizuj aplikację.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Później</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizuj</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Najnowsza aktualizacja (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) jest już zainstalowana.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Pobieranie nie powiodło się.</translation>
    </message>
</context>
</TS>
