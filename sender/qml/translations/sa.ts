<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>تم الحفظ بالفعل في </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>فتح</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>تعذّر حفظ الصورة.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>الإصدارات المختلفة غير مدعومة.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>الاتصال محظور.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>يرجى التحقق من إصدار الشاشة.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>يرجى التحقق من الاتصال بالإنترنت والمحاولة مرة أخرى.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>جارٍ الاتصال...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>قائمة الغرف</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>مثال: 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>لم يتم العثور على أي غرفة</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>يرجى التأكد من أن الشاشة وجهازك متصلان بشبكة Wi-Fi نفسها.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>الاتصال بشبكة Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>يرجى الاتصال بشبكة Wi-Fi &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; الخاصة بالشاشة.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>وضع الإشراف</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>جارٍ التنزيل...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>يرجى إدخال رمز الدخول</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>رمز الدخول غير صحيح. يرجى المحاولة مرة أخرى.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>انضمام</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>مغادرة</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>يرجى سحب مُرسِل إلى هنا</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>تقسيم الشاشة 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>تقسيم الشاشة 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>تقسيم الشاشة 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>تقسيم الشاشة 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>وضع الاستعداد</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>يرجى إلغاء قفل الشاشة أولاً قبل استضافة الاجتماع.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>قيد التشغيل</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>إيقاف الكل</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>تقسيم الشاشة</translation>
    </message>
    <message>
        <source>You</source>
        <translation>أنت</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>في الانتظار</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>لا توجد نتائج</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>ملء الشاشة</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>كتم الصوت</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>إلغاء كتم الصوت</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>قطع اتصال الكل</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>مغادرة الغرفة</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>استخدام الأجهزة لعرض شرائح العرض التقديمي الجاري.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>استخدام الأجهزة لعرض الشاشة والتحكم فيها.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>استخدام الأجهزة كجهاز تحكم عن بُعد للتحكم في الشاشة.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>السماح للحضور بما يلي:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>التحكم في العرض</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>التحكم في الصوت</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>العرض عن بُعد</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>التحكم في الشاشة</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>التحكم الذكي</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>عذرًا...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>بدأ المشرف وضع الإشراف. يرجى الانتظار والمحاولة مرة أخرى لاحقًا.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>وضع الإشراف</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>أدخل كلمة المرور لبدء إدارة مشاركة الشاشة بصفتك مشرفًا.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>أدخل كلمة المرور</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>كلمة المرور غير صحيحة.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>بدء</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>جودة الشبكة ضعيفة</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>للحصول على أداء بث أفضل، يرجى التبديل إلى شبكة أفضل.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>تراخيص المصادر المفتوحة</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>افتح تفضيلات النظام لمنح الإذن. &gt; انقر على إنهاء وإعادة الفتح.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>فتح النظام</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>تثبيت برنامج التشغيل</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>تثبيت</translation>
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
        <translation>تم الحفظ بالفعل في </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>فتح</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>اسم المستخدم</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>الإصدار</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(أحدث إصدار)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>تراخيص المصادر المفتوحة</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>دليل المستخدم عبر الإنترنت</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>تم الانضمام بنجاح.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>تغيير تخطيط الشاشة إلى تقسيم الشاشة</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>إنهاء</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>أنت تشارك شاشتك مع الجميع.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>بدأ %1 الإشراف. أنت تشارك شاشتك مع الجميع.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>أنت تشارك تطبيقك مع الجميع.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>هل تريد تحويل الصوت إلى الجهاز الآخر؟</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>لا يمكن مشاركة الشاشة على سطح المكتب هذا: ثبّت xdg-desktop-portal وPipeWire، أو سجّل الدخول إلى جلسة X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>لم يشارك سطح المكتب الشاشة. حاول مرة أخرى، أو سجّل الدخول إلى جلسة X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>لا يسمح سطح المكتب هذا بالتحكم عن بُعد في هذا الكمبيوتر.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>تم الوصول إلى الحد الأقصى لعدد الاتصالات</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>تعذّر إنشاء اتصال الوسائط</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>تعذّر فتح العرض عن بُعد</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>رجوع</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>تم تعيين اسم المستخدم بنجاح.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>السماح لـ Lumenweave بمشاركة شاشتك</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>السماح لـ Lumenweave بالوصول إلى الميكروفون</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>ثبّت برنامجي تشغيل الصوت والكاميرا لاستخدام المؤتمر</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>ثبّت برنامج تشغيل الصوت لاستخدام المؤتمر</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>ثبّت برنامج تشغيل الكاميرا لاستخدام المؤتمر</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>لا</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>الشاشة مقفلة</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>وضع الإشراف مفعّل.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>النسخ المطابق</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>العرض عن بُعد</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>مؤتمر</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>السماح لـ Lumenweave بمشاركة شاشتك</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>افتح تفضيلات النظام لمنح الإذن. &gt; انقر على إنهاء وإعادة الفتح.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>فتح النظام</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>الشاشة مقفلة</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>غير متاح أثناء تفعيل القفل على الشاشة.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>تم الوصول إلى الحد الأقصى لعدد الاتصالات</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>فشل التنزيل.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>سطح المكتب</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>شاشة تُختار على سطح المكتب</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>نافذة تُختار على سطح المكتب</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>الشاشة مقفلة</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>وضع الإشراف مُفعّل، لذا لا يمكن الاستخدام الآن!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>مشاركة</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>جارٍ الاتصال...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>تحديث البرنامج</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>يتوفر تحديث جديد، يرجى تحديث تطبيقك.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>لاحقًا</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>آخر تحديث (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) مثبّت بالفعل.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>فشل التنزيل.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>هذه الغرفة ليست الغرفة التي اتصل بها هذا الكمبيوتر سابقًا على العنوان %1، لذلك لم يتم الاتصال.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>إذا تمت إعادة تعيين شاشتها أو استبدالها، فاحذف السطر الخاص بـ %1 من %2، ثم اتصل مرة أخرى.</translation>
    </message>
</context>
</TS>
