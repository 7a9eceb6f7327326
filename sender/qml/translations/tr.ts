<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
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
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Açık kaynak lisansları</translation>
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
        <source>Maximum connection limit reached</source>
        <translation>En fazla bağlantı sayısına ulaşıldı</translation>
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
</context>
</TS>
