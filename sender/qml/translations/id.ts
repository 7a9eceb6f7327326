<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Sudah disimpan di </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Buka</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Gambar tidak dapat disimpan.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Versi yang berbeda tidak didukung.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Koneksi Dilarang.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Periksa versi layar.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Kesalahan Koneksi</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Periksa koneksi internet lalu coba lagi.</translation>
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
        <translation>Menghubungkan...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Daftar ruangan</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>mis. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Tidak Ada Ruangan yang Ditemukan</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Pastikan layar dan perangkat Anda terhubung ke jaringan Wi-Fi yang sama.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Hubungkan jaringan Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Hubungkan ke jaringan Wi-Fi &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; milik layar.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Mode Moderasi</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Mengunduh...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Masukkan Kode Masuk</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Kode Masuk salah. Silakan coba lagi.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Gabung</translation>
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
        <translation>Batal</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Seret pengirim ke sini</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Layar terbagi 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Layar terbagi 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Layar terbagi 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Layar terbagi 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Mode siaga</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Buka kunci layar terlebih dahulu sebelum Anda memandu rapat.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Coba lagi</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Sedang diputar</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Hentikan semua</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Layar Terbagi</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Anda</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Siaga</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cari</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Tidak ada hasil</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Layar Penuh</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Bisukan</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Aktifkan suara</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Hapus</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Putuskan semua</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Tinggalkan ruangan</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Gunakan perangkat untuk melihat slide presentasi yang sedang berjalan.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Gunakan perangkat untuk melihat dan mengontrol layar.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Gunakan perangkat sebagai remote untuk mengontrol layar.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Izinkan peserta untuk:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Kontrol Proyeksi</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Kontrol Audio</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Tampilan Jarak Jauh</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Kontrol Layar</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Kontrol Pintar</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Maaf...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Mode Moderasi telah dimulai oleh moderator. Harap tunggu dan coba lagi nanti.</translation>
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
        <translation>Mode Moderasi</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Masukkan kata sandi untuk memulai pengelolaan berbagi layar sebagai moderator.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Masukkan kata sandi</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Kata sandi salah.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Mulai</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Kualitas jaringan buruk</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Untuk performa transmisi yang lebih baik, beralihlah ke jaringan yang lebih baik.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Lisensi Sumber Terbuka</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Buka Preferensi Sistem untuk memberi akses. &gt; Klik Keluar &amp; Buka Ulang.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Buka Sistem</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Instal driver</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instal</translation>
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
        <translation>Sudah disimpan di </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Buka</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Pengaturan</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nama Pengguna</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versi</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Versi Terbaru)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Perbarui</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Lisensi Sumber Terbuka</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Panduan Pengguna Daring</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Berhasil bergabung.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Ubah tata letak layar menjadi layar terbagi</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Anda sedang berbagi layar dengan semua orang.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 mulai memoderasi. Anda sedang berbagi layar dengan semua orang.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Anda sedang berbagi aplikasi dengan semua orang.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Alihkan audio ke perangkat lain?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Layar tidak dapat dibagikan di desktop ini: pasang xdg-desktop-portal dan PipeWire, atau masuk ke sesi X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Desktop tidak membagikan layar. Coba lagi, atau masuk ke sesi X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Desktop ini tidak mengizinkan kendali jarak jauh atas komputer ini.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Batas jumlah koneksi tercapai</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Koneksi media tidak dapat dibuat</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Tampilan jarak jauh tidak dapat dibuka</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Kembali</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Nama pengguna berhasil diatur.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Izinkan Lumenweave berbagi layar Anda</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Izinkan Lumenweave mengakses mikrofon Anda</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Pasang driver audio &amp; kamera untuk memakai Konferensi</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Pasang driver audio untuk memakai Konferensi</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Pasang driver kamera untuk memakai Konferensi</translation>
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
        <translation>TIDAK</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Layar terkunci</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Mode moderasi aktif.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Pencerminan</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Tampilan Jarak Jauh</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferensi</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Izinkan Lumenweave berbagi layar Anda</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Buka Preferensi Sistem untuk memberi akses. &gt; Klik Keluar &amp; Buka Ulang.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Buka Sistem</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Layar Terkunci</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Tidak tersedia selama kunci pada layar aktif.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Batas jumlah koneksi tercapai</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Gagal mengunduh.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Peringatan</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>BATAL</translation>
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
        <translation>Layar desktop</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Layar yang dipilih di desktop</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Jendela yang dipilih di desktop</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Layar terkunci</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Mode moderasi aktif, jadi tidak dapat digunakan sekarang!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Bagikan</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Menghubungkan...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Pembaruan Perangkat Lunak</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Pembaruan baru tersedia, perbarui aplikasi Anda.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Nanti</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Perbarui</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Pembaruan terbaru (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) sudah terpasang.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Gagal mengunduh.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Ruangan ini bukan ruangan yang sebelumnya terhubung dengan komputer ini di %1, jadi komputer tidak terhubung.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Jika layarnya diatur ulang atau diganti, hapus baris untuk %1 dari %2, lalu hubungkan lagi.</translation>
    </message>
</context>
</TS>
