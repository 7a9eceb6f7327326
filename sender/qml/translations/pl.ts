<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Już zapisano w </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Nie udało się zapisać obrazu.</translation>
    </message>
</context>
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
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Tryb moderacji</translation>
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
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Opuść</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Przeciągnij tutaj nadawcę</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Podzielony ekran 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Podzielony ekran 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Podzielony ekran 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Podzielony ekran 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Tryb gotowości</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Przed prowadzeniem spotkania najpierw odblokuj wyświetlacz.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Odtwarzane</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Zatrzymaj wszystko</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Podzielony ekran</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Ty</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Oczekujące</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Brak wyników</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Pełny ekran</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Wycisz</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Wyłącz wyciszenie</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Rozłącz wszystkich</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Opuść pokój</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Używaj urządzeń do oglądania slajdów trwającej prezentacji.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Używaj urządzeń do oglądania i sterowania wyświetlaczem.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Używaj urządzeń jako pilota do sterowania wyświetlaczem.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Zezwól uczestnikom na:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Sterowanie projekcją</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Sterowanie dźwiękiem</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Widok zdalny</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Sterowanie ekranem</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Inteligentne sterowanie</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Przepraszamy...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Moderator uruchomił tryb moderacji. Zaczekaj i spróbuj ponownie później.</translation>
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
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Słaba jakość sieci</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Aby poprawić jakość przesyłania, przełącz się na lepszą sieć.</translation>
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
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Otwórz Preferencje systemowe, aby przyznać dostęp. &gt; Kliknij Zakończ i otwórz ponownie.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Otwórz system</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Zainstaluj sterownik</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Zainstaluj</translation>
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
        <translation>Już zapisano w </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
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
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Dołączono pomyślnie.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Zmień układ wyświetlacza na podzielony ekran</translation>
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
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Na tym pulpicie nie można udostępnić ekranu: zainstaluj xdg-desktop-portal i PipeWire albo zaloguj się do sesji X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Pulpit nie udostępnił ekranu. Spróbuj ponownie albo zaloguj się do sesji X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Ten pulpit nie pozwala na zdalne sterowanie tym komputerem.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Osiągnięto maksymalną liczbę połączeń</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Nie udało się nawiązać połączenia multimedialnego</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Nie udało się otworzyć widoku zdalnego</translation>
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
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NIE</translation>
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
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Pulpit</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Ekran wybrany na pulpicie</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Okno wybrane na pulpicie</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Wyświetlacz zablokowany</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Tryb moderacji jest włączony, więc nie można teraz z tego korzystać!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Udostępnij</translation>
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
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Ta sala nie jest tą, z którą ten komputer łączył się wcześniej pod adresem %1, dlatego połączenie nie zostało nawiązane.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Jeśli jej wyświetlacz został zresetowany lub wymieniony, usuń wiersz dla %1 z pliku %2, a następnie połącz się ponownie.</translation>
    </message>
</context>
</TS>
