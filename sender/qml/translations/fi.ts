<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Tallennettu jo kansioon </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Avaa</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Kuvaa ei voitu tallentaa.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Eri versioita ei tueta.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Yhteys estetty.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Tarkista näytön versio.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Yhteysvirhe</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Tarkista internetyhteys ja yritä uudelleen.</translation>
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
        <translation>Yhdistetään...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Tilaluettelo</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>esim. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Tiloja ei löytynyt</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Tarkista, että näyttö ja laitteesi ovat samassa Wi-Fi-verkossa.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Yhdistä Wi-Fi-verkkoon</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Yhdistä näytön Wi-Fi-verkkoon ”</translation>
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
        <translation>Moderointitila</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Ladataan...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Anna kirjautumiskoodi</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Virheellinen kirjautumiskoodi. Yritä uudelleen.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Liity</translation>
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
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Poistu</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Vedä lähettäjä tähän</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Jaettu näyttö 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Jaettu näyttö 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Jaettu näyttö 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Jaettu näyttö 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Valmiustila</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Avaa näytön lukitus ennen kuin johdat kokousta.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yritä uudelleen</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Toistetaan</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Pysäytä kaikki</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Jaettu näyttö</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Sinä</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Odottaa</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hae</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Ei tuloksia</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Koko näyttö</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mykistä</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Poista mykistys</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Katkaise kaikki</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Poistu huoneesta</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Käytä laitteita käynnissä olevan esityksen diojen katseluun.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Käytä laitteita näytön katseluun ja ohjaukseen.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Käytä laitteita kaukosäätimenä näytön ohjaukseen.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Salli osallistujien:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Projisoinnin ohjaus</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Äänen ohjaus</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Etänäkymä</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Näytön ohjaus</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Älykäs ohjaus</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Valitettavasti...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Moderaattori on käynnistänyt moderointitilan. Odota ja yritä myöhemmin uudelleen.</translation>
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
        <translation>Moderointitila</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Anna salasana aloittaaksesi näytön jakamisen hallinnan moderaattorina.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Anna salasana</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Virheellinen salasana.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Aloita</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Huono verkon laatu</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Vaihda parempaan verkkoon, jotta lähetys toimii paremmin.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Avoimen lähdekoodin lisenssit</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Avaa Järjestelmäasetukset ja anna käyttöoikeus. &gt; Valitse Lopeta ja avaa uudelleen.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Avaa järjestelmä</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Asenna ohjain</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Asenna</translation>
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
        <translation>Tallennettu jo kansioon </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Avaa</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Asetukset</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Käyttäjänimi</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versio</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Uusin versio)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Päivitä</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Avoimen lähdekoodin lisenssit</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Verkkokäyttöopas</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Liittyminen onnistui.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Vaihda näytön asetteluksi jaettu näyttö</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Lopeta</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Jaat näyttösi kaikille.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 aloitti moderoinnin. Jaat näyttösi kaikille.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Jaat sovelluksesi kaikille.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Haluatko vaihtaa äänen toiseen laitteeseen?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Näyttöä ei voi jakaa tällä työpöydällä: asenna xdg-desktop-portal ja PipeWire tai kirjaudu X11-istuntoon.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Työpöytä ei jakanut näyttöä. Yritä uudelleen tai kirjaudu X11-istuntoon.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Tämä työpöytä ei salli tämän tietokoneen etäohjausta.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Yhteyksien enimmäismäärä saavutettu</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Medianyhteyttä ei voitu muodostaa</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Etänäkymää ei voitu avata</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Takaisin</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Käyttäjänimi asetettu.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Salli Lumenweaven jakaa näyttösi</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Salli Lumenweaven käyttää mikrofoniasi</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Asenna ääni- ja kamera-ajurit käyttääksesi konferenssia</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Asenna ääniajuri käyttääksesi konferenssia</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Asenna kamera-ajuri käyttääksesi konferenssia</translation>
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
        <translation>EI</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Näyttö on lukittu</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Moderointitila on käytössä.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Peilaus</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Etänäkymä</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferenssi</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Salli Lumenweaven jakaa näyttösi</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Avaa Järjestelmäasetukset ja anna käyttöoikeus. &gt; Valitse Lopeta ja avaa uudelleen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Avaa järjestelmä</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Näyttö on lukittu</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Ei käytettävissä, kun näytön lukitus on käytössä.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Yhteyksien enimmäismäärä saavutettu</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Lataus epäonnistui.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Varoitus</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>PERUUTA</translation>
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
        <translation>Työpöytä</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Työpöydällä valittu näyttö</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Työpöydällä valittu ikkuna</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Näyttö on lukittu</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Moderointitila on käytössä, joten tätä ei voi käyttää nyt!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Jaa</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Yhdistetään...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Ohjelmistopäivitys</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Uusi päivitys on saatavilla, päivitä sovelluksesi.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Myöhemmin</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Päivitä</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Uusin päivitys (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) on jo asennettu.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Lataus epäonnistui.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Tämä tila ei ole se, johon tämä tietokone on aiemmin muodostanut yhteyden osoitteessa %1, joten yhteyttä ei muodostettu.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Jos sen näyttö on palautettu tai vaihdettu, poista rivi %1 tiedostosta %2 ja muodosta yhteys uudelleen.</translation>
    </message>
</context>
</TS>
