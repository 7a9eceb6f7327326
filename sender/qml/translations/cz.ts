<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Již uloženo v </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otevřít</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Obrázek se nepodařilo uložit.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Rozdílné verze nejsou podporovány.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Připojení zakázáno.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Zkontrolujte verzi displeje.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Chyba připojení</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Zkontrolujte připojení k internetu a zkuste to znovu.</translation>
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
        <translation>Připojování...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Seznam místností</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>např. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Nenalezena žádná místnost</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Zkontrolujte, zda jsou displej a vaše zařízení připojeny ke stejné síti Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Připojit k síti Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Připojte se k síti Wi-Fi „</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>“ displeje.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Režim moderování</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Stahování...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Zadejte přihlašovací kód</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Nesprávný přihlašovací kód. Zkuste to znovu.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Připojit se</translation>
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
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Odejít</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Přetáhněte sem odesílatele</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Rozdělená obrazovka 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Rozdělená obrazovka 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Rozdělená obrazovka 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Rozdělená obrazovka 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Pohotovostní režim</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Před vedením schůzky nejprve odemkněte displej.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Zkusit znovu</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Přehrává se</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Zastavit vše</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Rozdělená obrazovka</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Vy</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Čekající</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hledat</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Žádný výsledek</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Celá obrazovka</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Ztlumit</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Zrušit ztlumení</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Odebrat</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Odpojit vše</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Opustit místnost</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Používat zařízení k prohlížení snímků probíhající prezentace.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Používat zařízení k prohlížení a ovládání displeje.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Používat zařízení jako dálkový ovladač k ovládání displeje.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Povolit účastníkům:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Ovládání projekce</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Ovládání zvuku</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vzdálené zobrazení</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Ovládání obrazovky</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Chytré ovládání</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Omlouváme se...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Moderátor spustil režim moderování. Počkejte prosím a zkuste to později.</translation>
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
        <translation>Režim moderování</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Zadejte heslo pro zahájení správy sdílení obrazovky moderátorem.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Zadejte heslo</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Nesprávné heslo.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Spustit</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Špatná kvalita sítě</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Pro lepší výkon přenosu přepněte na lepší síť.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licence open source</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Otevřete Předvolby systému a udělte přístup. &gt; Klikněte na Ukončit a znovu otevřít.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Otevřít systém</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Nainstalovat ovladač</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Nainstalovat</translation>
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
        <translation>Již uloženo v </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otevřít</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Uživatelské jméno</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verze</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Nejnovější verze)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licence open source</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Online uživatelská příručka</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Úspěšně připojeno.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Změnit rozvržení displeje na rozdělenou obrazovku</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Ukončit</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Sdílíte obrazovku se všemi.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 zahájil moderování. Sdílíte obrazovku se všemi.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Sdílíte aplikaci se všemi.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Chcete přepnout zvuk na druhé zařízení?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Obrazovku nelze na této ploše sdílet: nainstalujte xdg-desktop-portal a PipeWire, nebo se přihlaste do relace X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Plocha obrazovku nesdílela. Zkuste to znovu, nebo se přihlaste do relace X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Tato plocha nedovoluje vzdálené ovládání tohoto počítače.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Bylo dosaženo maximálního počtu připojení</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Mediální spojení se nepodařilo navázat</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Vzdálené zobrazení se nepodařilo otevřít</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zpět</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Uživatelské jméno nastaveno.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Povolit aplikaci Lumenweave sdílet vaši obrazovku</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Povolit aplikaci Lumenweave přístup k mikrofonu</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Pro použití konference nainstalujte ovladače zvuku a kamery</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Pro použití konference nainstalujte ovladač zvuku</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Pro použití konference nainstalujte ovladač kamery</translation>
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
        <translation>NE</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Displej uzamčen</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Režim moderování je zapnutý.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Zrcadlení</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vzdálené zobrazení</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konference</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Povolit aplikaci Lumenweave sdílet vaši obrazovku</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Otevřete Předvolby systému a udělte přístup. &gt; Klikněte na Ukončit a znovu otevřít.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Otevřít systém</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Displej uzamčen</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Nedostupné, dokud je na displeji zapnuté uzamčení.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Bylo dosaženo maximálního počtu připojení</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Stahování se nezdařilo.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Upozornění</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ZRUŠIT</translation>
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
        <translation>Plocha</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Obrazovka vybraná na ploše</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Okno vybrané na ploše</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Displej uzamčen</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Režim moderování je zapnutý, proto to nyní nelze použít!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Sdílet</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Připojování...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Aktualizace softwaru</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Je k dispozici nová aktualizace, aktualizujte prosím aplikaci.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Později</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Nejnovější aktualizace (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) již byla nainstalována.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Stahování se nezdařilo.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Tato místnost není ta, ke které se tento počítač dříve připojil na adrese %1, proto se nepřipojil.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Pokud byl její displej obnoven nebo vyměněn, odeberte řádek pro %1 ze souboru %2 a připojte se znovu.</translation>
    </message>
</context>
</TS>
