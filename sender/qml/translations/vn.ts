<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi_VN">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Đã lưu tại </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Mở</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Không thể lưu hình ảnh.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Không hỗ trợ các phiên bản khác nhau.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Kết nối bị cấm.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Vui lòng kiểm tra phiên bản của màn hình.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Lỗi kết nối</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Vui lòng kiểm tra kết nối Internet và thử lại.</translation>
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
        <translation>Đang kết nối...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Danh sách phòng</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>vd: 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Không tìm thấy phòng nào</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Vui lòng kiểm tra màn hình và thiết bị của bạn đã kết nối cùng một mạng Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Kết nối mạng Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Vui lòng kết nối mạng Wi-Fi &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; của màn hình.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Chế độ điều phối</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Đang tải xuống...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Vui lòng nhập mã đăng nhập</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Mã đăng nhập không đúng. Vui lòng thử lại.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Tham gia</translation>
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
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Rời đi</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Vui lòng kéo người gửi vào đây</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Chia màn hình 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Chia màn hình 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Chia màn hình 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Chia màn hình 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Chế độ chờ</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Vui lòng mở khóa màn hình trước khi chủ trì cuộc họp.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Thử lại</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Đang phát</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Dừng tất cả</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Chia màn hình</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Bạn</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Đang chờ</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Tìm kiếm</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Không có kết quả</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Toàn màn hình</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Tắt tiếng</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Bật tiếng</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Xóa</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Ngắt kết nối tất cả</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Rời phòng</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Dùng thiết bị để xem trang chiếu của bài thuyết trình đang chạy.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Dùng thiết bị để xem và điều khiển màn hình.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Dùng thiết bị làm điều khiển từ xa để điều khiển màn hình.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Cho phép người tham dự:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Điều khiển trình chiếu</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Điều khiển âm thanh</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Xem từ xa</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Điều khiển màn hình</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Điều khiển thông minh</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Rất tiếc...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Chế độ điều phối đã được người điều phối bắt đầu. Vui lòng chờ và thử lại sau.</translation>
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
        <translation>Chế độ điều phối</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Nhập mật khẩu để bắt đầu quản lý chia sẻ màn hình với vai trò người điều phối.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Nhập mật khẩu</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Mật khẩu không đúng.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Bắt đầu</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Chất lượng mạng kém</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Để truyền hình ảnh tốt hơn, vui lòng chuyển sang mạng tốt hơn.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Giấy phép mã nguồn mở</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Mở Tùy chọn hệ thống để cấp quyền truy cập. &gt; Nhấp vào Thoát và mở lại.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Mở hệ thống</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Cài đặt trình điều khiển</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Cài đặt</translation>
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
        <translation>Đã lưu tại </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Mở</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Tên người dùng</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Phiên bản</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Phiên bản mới nhất)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Cập nhật</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Giấy phép mã nguồn mở</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Hướng dẫn sử dụng trực tuyến</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Tham gia thành công.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Chuyển bố cục màn hình sang chia màn hình</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Bạn đang chia sẻ màn hình với mọi người.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 bắt đầu điều phối. Bạn đang chia sẻ màn hình với mọi người.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Bạn đang chia sẻ ứng dụng với mọi người.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Bạn có muốn chuyển âm thanh sang thiết bị kia không?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Không thể chia sẻ màn hình trên màn hình nền này: hãy cài xdg-desktop-portal và PipeWire, hoặc đăng nhập vào phiên X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Màn hình nền đã không chia sẻ màn hình. Hãy thử lại, hoặc đăng nhập vào phiên X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Màn hình nền này không cho phép điều khiển từ xa máy tính này.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Đã đạt số kết nối tối đa</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Không thể thiết lập kết nối đa phương tiện</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Không thể mở chế độ xem từ xa</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Quay lại</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Đặt tên người dùng thành công.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Cho phép Lumenweave chia sẻ màn hình của bạn</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Cho phép Lumenweave truy cập micrô của bạn</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Cài trình điều khiển âm thanh và camera để dùng Hội nghị</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Cài trình điều khiển âm thanh để dùng Hội nghị</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Cài trình điều khiển camera để dùng Hội nghị</translation>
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
        <translation>KHÔNG</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Màn hình đã khóa</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Chế độ điều phối đang bật.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Phản chiếu</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Xem từ xa</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Hội nghị</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Cho phép Lumenweave chia sẻ màn hình của bạn</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Mở Tùy chọn hệ thống để cấp quyền truy cập. &gt; Nhấp vào Thoát và mở lại.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Mở hệ thống</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Màn hình đã khóa</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Không khả dụng khi khóa trên màn hình đang bật.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Đã đạt số kết nối tối đa</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Tải xuống thất bại.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Cảnh báo</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>HỦY</translation>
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
        <translation>Màn hình nền</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Màn hình được chọn trên màn hình nền</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Cửa sổ được chọn trên màn hình nền</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Màn hình đã khóa</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Chế độ điều phối đang bật nên không thể sử dụng lúc này!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Chia sẻ</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Đang kết nối...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Cập nhật phần mềm</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Có bản cập nhật mới, vui lòng cập nhật ứng dụng của bạn.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Để sau</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Cập nhật</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Bản cập nhật mới nhất (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) đã được cài đặt.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Tải xuống thất bại.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Phòng này không phải là phòng mà máy tính này đã kết nối trước đây tại %1, vì vậy đã không kết nối.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Nếu màn hình của phòng đã được đặt lại hoặc thay thế, hãy xóa dòng của %1 khỏi %2, rồi kết nối lại.</translation>
    </message>
</context>
</TS>
