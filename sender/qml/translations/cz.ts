<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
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
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licence open source</translation>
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
        <source>Maximum connection limit reached</source>
        <translation>Bylo dosaženo maximálního počtu připojení</translation>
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
</context>
</TS>
