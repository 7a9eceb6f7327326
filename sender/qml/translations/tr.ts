<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Zaten şuraya kaydedildi: </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Resim kaydedilemedi.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Farklı sürümler desteklenmiyor.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Bağlantı yasaklandı.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Lütfen ekranın sürümünü kontrol edin.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Bağlantı hatası</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Lütfen İnternet bağlantısını kontrol edip tekrar deneyin.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Bağlanıyor...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Oda listesi</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>ör. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Hiç oda bulunamadı</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Lütfen ekranın ve cihazınızın aynı Wi-Fi ağına bağlı olduğunu kontrol edin.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Wi-Fi ağına bağlan</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Lütfen ekranın &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; Wi-Fi ağına bağlanın.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderasyon modu</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>İndiriliyor...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Lütfen giriş kodunu girin</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Giriş kodu yanlış. Lütfen tekrar deneyin.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Katıl</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Ayrıl</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Lütfen bir göndericiyi buraya sürükleyin</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Bölünmüş ekran 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Bölünmüş ekran 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Bölünmüş ekran 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Bölünmüş ekran 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Bekleme modu</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Lütfen toplantıyı yönetmeden önce ekranın kilidini açın.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yeniden dene</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Oynatılıyor</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Tümünü durdur</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Bölünmüş ekran</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Siz</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Beklemede</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Ara</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Sonuç yok</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Tam ekran</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Sesi kapat</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Sesi aç</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Kaldır</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Tümünün bağlantısını kes</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Odadan ayrıl</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Devam eden sunumun slaytlarını görmek için cihazları kullanın.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Ekranı görmek ve kontrol etmek için cihazları kullanın.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Ekranı kontrol etmek için cihazları uzaktan kumanda olarak kullanın.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Katılımcıların şunlara izin ver:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Yansıtma kontrolü</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Ses kontrolü</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Uzaktan görüntüleme</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Ekran kontrolü</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Akıllı kontrol</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Üzgünüz...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Moderasyon modu moderatör tarafından başlatıldı. Lütfen bekleyin ve daha sonra tekrar deneyin.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Moderasyon modu</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Ekran paylaşımını moderatör olarak yönetmeye başlamak için parolayı girin.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Parolayı girin</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Parola yanlış.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Başlat</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Kötü ağ kalitesi</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Daha iyi yansıtma performansı için lütfen daha iyi bir ağa geçin.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Açık kaynak lisansları</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Erişim izni vermek için Sistem Tercihleri’ni açın. &gt; Çık ve Yeniden Aç’a tıklayın.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Sistemi aç</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Sürücüyü yükle</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Yükle</translation>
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
        <translation>Zaten şuraya kaydedildi: </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Sürüm</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(En son sürüm)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Güncelle</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Açık kaynak lisansları</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Çevrimiçi kullanım kılavuzu</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Başarıyla katıldınız.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Ekran düzenini bölünmüş ekrana çevir</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Çık</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Ekranınızı herkesle paylaşıyorsunuz.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 moderasyonu başlattı. Ekranınızı herkesle paylaşıyorsunuz.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Uygulamanızı herkesle paylaşıyorsunuz.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Sesi diğer cihaza geçirmek istiyor musunuz?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Ekran bu masaüstünde paylaşılamıyor: xdg-desktop-portal ve PipeWire kurun ya da bir X11 oturumuna giriş yapın.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Masaüstü ekranı paylaşmadı. Yeniden deneyin ya da bir X11 oturumuna giriş yapın.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Bu masaüstü, bu bilgisayarın uzaktan denetimine izin vermiyor.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>En fazla bağlantı sayısına ulaşıldı</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Medya bağlantısı kurulamadı</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Uzaktan görüntüleme açılamadı</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Geri</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Kullanıcı adı ayarlandı.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave’in ekranınızı paylaşmasına izin verin</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Lumenweave’in mikrofonunuza erişmesine izin verin</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Konferansı kullanmak için ses ve kamera sürücülerini yükleyin</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Konferansı kullanmak için ses sürücüsünü yükleyin</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Konferansı kullanmak için kamera sürücüsünü yükleyin</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>HAYIR</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Ekran kilitli</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Moderasyon modu etkin.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Yansıtma</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Uzaktan görüntüleme</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferans</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave’in ekranınızı paylaşmasına izin verin</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Erişim izni vermek için Sistem Tercihleri’ni açın. &gt; Çık ve Yeniden Aç’a tıklayın.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Sistemi aç</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Ekran kilitli</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Ekranda kilit etkinken kullanılamaz.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>En fazla bağlantı sayısına ulaşıldı</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>İndirme başarısız.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>İPTAL</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Masaüstü</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Masaüstünde seçilen bir ekran</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Masaüstünde seçilen bir pencere</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Ekran kilitli</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Moderasyon modu etkin, bu nedenle şu anda kullanılamaz!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Paylaş</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Bağlanıyor...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Yazılım güncellemesi</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Yeni bir güncelleme var, lütfen uygulamanızı güncelleyin.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Daha sonra</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Güncelle</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>En son güncelleme (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) zaten yüklendi.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>İndirme başarısız.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Bu oda, bu bilgisayarın daha önce %1 adresinde bağlandığı oda değil; bu nedenle bağlantı kurulmadı.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Ekranı sıfırlandıysa veya değiştirildiyse %2 dosyasından %1 satırını silin ve yeniden bağlanın.</translation>
    </message>
</context>
</TS>
