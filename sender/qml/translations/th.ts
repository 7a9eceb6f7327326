<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>บันทึกไว้แล้วที่ </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>เปิด</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>ไม่สามารถบันทึกรูปภาพได้</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>ไม่รองรับเวอร์ชันที่ต่างกัน</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>การเชื่อมต่อถูกห้าม</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>โปรดตรวจสอบเวอร์ชันของจอแสดงผล</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>การเชื่อมต่อผิดพลาด</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>โปรดตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>กำลังเชื่อมต่อ...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>รายการห้อง</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>เช่น 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>ไม่พบห้องใด ๆ</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>โปรดตรวจสอบว่าจอแสดงผลและอุปกรณ์ของคุณเชื่อมต่อกับเครือข่าย Wi-Fi เดียวกัน</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>เชื่อมต่อเครือข่าย Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>โปรดเชื่อมต่อเครือข่าย Wi-Fi &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; ของจอแสดงผล</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>โหมดผู้ดูแล</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>กำลังดาวน์โหลด...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>โปรดป้อนรหัสเข้าสู่ระบบ</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>รหัสเข้าสู่ระบบไม่ถูกต้อง โปรดลองอีกครั้ง</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>เข้าร่วม</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>ออก</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>โปรดลากผู้ส่งมาที่นี่</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>แบ่งหน้าจอ 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>แบ่งหน้าจอ 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>แบ่งหน้าจอ 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>แบ่งหน้าจอ 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>โหมดสแตนด์บาย</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>โปรดปลดล็อกจอแสดงผลก่อนเป็นผู้ดำเนินการประชุม</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>ลองอีกครั้ง</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>กำลังเล่น</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>หยุดทั้งหมด</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>แบ่งหน้าจอ</translation>
    </message>
    <message>
        <source>You</source>
        <translation>คุณ</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>รอ</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>ค้นหา</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>ไม่พบผลลัพธ์</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>เต็มหน้าจอ</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>ปิดเสียง</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>เปิดเสียง</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>นำออก</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>ตัดการเชื่อมต่อทั้งหมด</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>ออกจากห้อง</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>ใช้อุปกรณ์เพื่อดูสไลด์ของงานนำเสนอที่กำลังแสดง</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>ใช้อุปกรณ์เพื่อดูและควบคุมจอแสดงผล</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>ใช้อุปกรณ์เป็นรีโมตเพื่อควบคุมจอแสดงผล</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>อนุญาตให้ผู้เข้าร่วม:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>การควบคุมการฉายภาพ</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>การควบคุมเสียง</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>ดูจากระยะไกล</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>การควบคุมหน้าจอ</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>การควบคุมอัจฉริยะ</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>ขออภัย...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>ผู้ดูแลได้เริ่มโหมดผู้ดูแลแล้ว โปรดรอและลองอีกครั้งในภายหลัง</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>โหมดผู้ดูแล</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>ป้อนรหัสผ่านเพื่อเริ่มการจัดการการแชร์หน้าจอในฐานะผู้ดูแล</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>ป้อนรหัสผ่าน</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>รหัสผ่านไม่ถูกต้อง</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>เริ่ม</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>คุณภาพเครือข่ายไม่ดี</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>เพื่อประสิทธิภาพการแคสต์ที่ดีขึ้น โปรดเปลี่ยนไปใช้เครือข่ายที่ดีกว่า</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>สัญญาอนุญาตโอเพนซอร์ส</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>เปิดการตั้งค่าระบบเพื่อให้สิทธิ์เข้าถึง &gt; คลิก ออกและเปิดใหม่</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>เปิดระบบ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>ติดตั้งไดรเวอร์</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>ติดตั้ง</translation>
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
        <translation>บันทึกไว้แล้วที่ </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>เปิด</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>ชื่อผู้ใช้</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>เวอร์ชัน</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(เวอร์ชันล่าสุด)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>อัปเดต</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>สัญญาอนุญาตโอเพนซอร์ส</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>คู่มือผู้ใช้ออนไลน์</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>เข้าร่วมสำเร็จ</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>เปลี่ยนเลย์เอาต์จอแสดงผลเป็นแบ่งหน้าจอ</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>ออก</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>คุณกำลังแชร์หน้าจอกับทุกคน</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 เริ่มการดูแลแล้ว คุณกำลังแชร์หน้าจอกับทุกคน</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>คุณกำลังแชร์แอปกับทุกคน</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>คุณต้องการสลับเสียงไปยังอีกเครื่องหรือไม่</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>ไม่สามารถแชร์หน้าจอบนเดสก์ท็อปนี้ได้ ติดตั้ง xdg-desktop-portal และ PipeWire หรือเข้าสู่ระบบเซสชัน X11</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>เดสก์ท็อปไม่ได้แชร์หน้าจอ ลองอีกครั้ง หรือเข้าสู่ระบบเซสชัน X11</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>เดสก์ท็อปนี้ไม่อนุญาตให้ควบคุมคอมพิวเตอร์เครื่องนี้จากระยะไกล</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>จำนวนการเชื่อมต่อถึงขีดจำกัดแล้ว</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>ไม่สามารถสร้างการเชื่อมต่อสื่อได้</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>ไม่สามารถเปิดการดูจากระยะไกลได้</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>กลับ</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>ตั้งชื่อผู้ใช้สำเร็จ</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>อนุญาตให้ Lumenweave แชร์หน้าจอของคุณ</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>อนุญาตให้ Lumenweave เข้าถึงไมโครโฟนของคุณ</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>ติดตั้งไดรเวอร์เสียงและกล้องเพื่อใช้การประชุม</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>ติดตั้งไดรเวอร์เสียงเพื่อใช้การประชุม</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>ติดตั้งไดรเวอร์กล้องเพื่อใช้การประชุม</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>ไม่</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>จอแสดงผลถูกล็อก</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>เปิดใช้โหมดผู้ดูแลแล้ว</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>การสะท้อนหน้าจอ</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>ดูจากระยะไกล</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>การประชุม</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>อนุญาตให้ Lumenweave แชร์หน้าจอของคุณ</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>เปิดการตั้งค่าระบบเพื่อให้สิทธิ์เข้าถึง &gt; คลิก ออกและเปิดใหม่</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>เปิดระบบ</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>จอแสดงผลถูกล็อก</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>ใช้งานไม่ได้ขณะที่เปิดการล็อกบนจอแสดงผล</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>จำนวนการเชื่อมต่อถึงขีดจำกัดแล้ว</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>ดาวน์โหลดไม่สำเร็จ</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>คำเตือน</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>เดสก์ท็อป</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>หน้าจอที่เลือกบนเดสก์ท็อป</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>หน้าต่างที่เลือกบนเดสก์ท็อป</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>จอแสดงผลถูกล็อก</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>เปิดใช้โหมดผู้ดูแลอยู่ จึงใช้งานไม่ได้ในขณะนี้!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>แชร์</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>กำลังเชื่อมต่อ...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>อัปเดตซอฟต์แวร์</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>มีอัปเดตใหม่ โปรดอัปเดตแอปของคุณ</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>ภายหลัง</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>อัปเดต</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>อัปเดตล่าสุด (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) ได้รับการติดตั้งแล้ว</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>ดาวน์โหลดไม่สำเร็จ</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>ห้องนี้ไม่ใช่ห้องที่คอมพิวเตอร์เครื่องนี้เคยเชื่อมต่อที่ %1 มาก่อน จึงไม่ได้เชื่อมต่อ</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>หากจอแสดงผลของห้องถูกรีเซ็ตหรือเปลี่ยนใหม่ ให้ลบบรรทัดของ %1 ออกจาก %2 แล้วเชื่อมต่ออีกครั้ง</translation>
    </message>
</context>
</TS>
