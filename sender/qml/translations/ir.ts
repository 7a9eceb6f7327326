<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>قبلاً ذخیره شده در </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>باز کردن</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>تصویر ذخیره نشد.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>نسخه‌های متفاوت پشتیبانی نمی‌شوند.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>اتصال ممنوع است.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>لطفاً نسخهٔ نمایشگر را بررسی کنید.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>خطای اتصال</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>لطفاً اتصال اینترنت را بررسی کنید و دوباره امتحان کنید.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>در حال اتصال...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>فهرست اتاق‌ها</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>مثلاً 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>هیچ اتاقی پیدا نشد</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>لطفاً بررسی کنید که نمایشگر و دستگاه شما به یک شبکهٔ Wi-Fi وصل باشند.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>اتصال به شبکهٔ Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>لطفاً به شبکهٔ Wi-Fi «</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>» نمایشگر وصل شوید.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>حالت مدیریت</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>در حال بارگیری...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>لطفاً کد ورود را وارد کنید</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>کد ورود نادرست است. لطفاً دوباره امتحان کنید.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>پیوستن</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>لطفاً یک فرستنده را به اینجا بکشید</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>تقسیم صفحه 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>تقسیم صفحه 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>تقسیم صفحه 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>تقسیم صفحه 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>حالت آماده‌به‌کار</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>لطفاً پیش از میزبانی جلسه، ابتدا قفل نمایشگر را باز کنید.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>در حال پخش</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>توقف همه</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>تقسیم صفحه</translation>
    </message>
    <message>
        <source>You</source>
        <translation>شما</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>در انتظار</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>جستجو</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>نتیجه‌ای یافت نشد</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>تمام‌صفحه</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>بی‌صدا</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>صدادار</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>قطع اتصال همه</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>خروج از اتاق</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>استفاده از دستگاه‌ها برای دیدن اسلایدهای ارائهٔ در حال اجرا.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>استفاده از دستگاه‌ها برای دیدن و کنترل نمایشگر.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>استفاده از دستگاه‌ها به‌عنوان کنترل از راه دور برای کنترل نمایشگر.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>به شرکت‌کنندگان اجازه داده شود:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>کنترل نمایش</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>کنترل صدا</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>مشاهدهٔ از راه دور</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>کنترل صفحه</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>کنترل هوشمند</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>متأسفیم...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>حالت مدیریت توسط مدیر آغاز شده است. لطفاً صبر کنید و بعداً دوباره امتحان کنید.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>حالت مدیریت</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>برای شروع مدیریت اشتراک‌گذاری صفحه به‌عنوان مدیر، گذرواژه را وارد کنید.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>گذرواژه را وارد کنید</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>گذرواژه نادرست است.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>شروع</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>کیفیت شبکه ضعیف است</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>برای عملکرد بهتر پخش، لطفاً به شبکهٔ بهتری بروید.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>مجوزهای متن‌باز</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>برای دادن دسترسی، تنظیمات سیستم را باز کنید. &gt; روی خروج و بازگشایی دوباره کلیک کنید.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>باز کردن سیستم</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>نصب درایور</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>نصب</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>RemoteViewWindow</name>
    <message>
        <source>Already saved at </source>
        <translation>قبلاً ذخیره شده در </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>باز کردن</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>نام کاربری</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>نسخه</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(آخرین نسخه)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>مجوزهای متن‌باز</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>راهنمای آنلاین کاربر</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>با موفقیت پیوستید.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>تغییر چیدمان نمایشگر به تقسیم صفحه</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>شما صفحهٔ خود را با همه به اشتراک می‌گذارید.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 مدیریت را آغاز کرد. شما صفحهٔ خود را با همه به اشتراک می‌گذارید.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>شما برنامهٔ خود را با همه به اشتراک می‌گذارید.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>آیا می‌خواهید صدا را به دستگاه دیگر منتقل کنید؟</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>صفحه‌نمایش در این میز کار قابل اشتراک نیست: xdg-desktop-portal و PipeWire را نصب کنید یا وارد یک نشست X11 شوید.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>میز کار صفحه‌نمایش را به اشتراک نگذاشت. دوباره تلاش کنید یا وارد یک نشست X11 شوید.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>این میز کار اجازهٔ کنترل از راه دور این رایانه را نمی‌دهد.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>به حداکثر تعداد اتصال رسیده‌اید</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>اتصال رسانه برقرار نشد</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>مشاهدهٔ از راه دور باز نشد</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>بازگشت</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>نام کاربری با موفقیت تنظیم شد.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>به Lumenweave اجازه دهید صفحهٔ شما را به اشتراک بگذارد</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>به Lumenweave اجازهٔ دسترسی به میکروفون بدهید</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>برای استفاده از کنفرانس، درایورهای صدا و دوربین را نصب کنید</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>برای استفاده از کنفرانس، درایور صدا را نصب کنید</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>برای استفاده از کنفرانس، درایور دوربین را نصب کنید</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>خیر</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>نمایشگر قفل است</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>حالت مدیریت فعال است.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>بازتاب صفحه</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>مشاهدهٔ از راه دور</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>کنفرانس</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>به Lumenweave اجازه دهید صفحهٔ شما را به اشتراک بگذارد</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>برای دادن دسترسی، تنظیمات سیستم را باز کنید. &gt; روی خروج و بازگشایی دوباره کلیک کنید.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>باز کردن سیستم</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>نمایشگر قفل است</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>تا زمانی که قفل روی نمایشگر فعال است در دسترس نیست.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>به حداکثر تعداد اتصال رسیده‌اید</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>بارگیری ناموفق بود.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>هشدار</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>دسکتاپ</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>صفحه‌نمایشی که در میز کار انتخاب می‌شود</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>پنجره‌ای که در میز کار انتخاب می‌شود</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>نمایشگر قفل است</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>حالت مدیریت فعال است، بنابراین اکنون قابل استفاده نیست!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>اشتراک‌گذاری</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>در حال اتصال...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>به‌روزرسانی نرم‌افزار</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>به‌روزرسانی جدیدی موجود است، لطفاً برنامهٔ خود را به‌روز کنید.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>بعداً</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>به‌روزرسانی</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>آخرین به‌روزرسانی (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) از قبل نصب شده است.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>بارگیری ناموفق بود.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>این اتاق همان اتاقی نیست که این رایانه پیش‌تر در نشانی %1 به آن وصل شده بود؛ بنابراین اتصال برقرار نشد.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>اگر نمایشگر آن بازنشانی یا جایگزین شده است، سطر مربوط به %1 را از %2 حذف کنید و دوباره وصل شوید.</translation>
    </message>
</context>
</TS>
