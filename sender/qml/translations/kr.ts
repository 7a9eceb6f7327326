<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>이미 저장됨: </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>이미지를 저장할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>다른 버전은 지원되지 않습니다.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>연결이 금지되었습니다.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>디스플레이의 버전을 확인하세요.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>연결 오류</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>인터넷 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>연결 중...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>회의실 목록</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>예: 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>회의실을 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>디스플레이와 사용자의 기기가 같은 Wi-Fi 네트워크에 연결되어 있는지 확인하세요.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Wi-Fi 네트워크 연결</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>디스플레이의 Wi-Fi 네트워크 &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot;에 연결하세요.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>모더레이션 모드</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>다운로드 중...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>로그인 코드를 입력하세요</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>로그인 코드가 올바르지 않습니다. 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>참여</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>나가기</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>여기로 발신자를 끌어다 놓으세요</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>분할 화면 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>분할 화면 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>분할 화면 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>분할 화면 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>대기 모드</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>회의를 진행하기 전에 먼저 디스플레이 잠금을 해제하세요.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>재생 중</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>모두 중지</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>분할 화면</translation>
    </message>
    <message>
        <source>You</source>
        <translation>나</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>대기 중</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>결과 없음</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>전체 화면</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>음소거</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>음소거 해제</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>제거</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>모두 연결 해제</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>방 나가기</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>장치로 진행 중인 프레젠테이션의 슬라이드를 봅니다.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>장치로 디스플레이를 보고 제어합니다.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>장치를 리모컨으로 사용하여 디스플레이를 제어합니다.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>참석자에게 허용:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>프로젝션 제어</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>오디오 제어</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>원격 보기</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>화면 제어</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>스마트 제어</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>죄송합니다...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>모더레이터가 모더레이션 모드를 시작했습니다. 잠시 기다린 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>모더레이션 모드</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>비밀번호를 입력하면 화면 공유의 모더레이터 관리를 시작합니다.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>비밀번호 입력</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>비밀번호가 올바르지 않습니다.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>시작</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>네트워크 품질 나쁨</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>더 나은 전송 성능을 위해 더 좋은 네트워크로 전환하세요.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>오픈 소스 라이선스</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>시스템 환경설정을 열어 접근을 허용하세요. &gt; 종료 후 다시 열기를 클릭하세요.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>시스템 열기</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>드라이버 설치</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>설치</translation>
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
        <translation>이미 저장됨: </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>사용자 이름</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>버전</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(최신 버전)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>오픈 소스 라이선스</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>온라인 사용 설명서</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>참여했습니다.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>디스플레이 레이아웃을 분할 화면으로 변경</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>모두와 화면을 공유하고 있습니다.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 님이 모더레이션을 시작했습니다. 모두와 화면을 공유하고 있습니다.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>모두와 앱을 공유하고 있습니다.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>오디오를 다른 기기로 전환하시겠습니까?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>이 데스크톱에서는 화면을 공유할 수 없습니다. xdg-desktop-portal과 PipeWire를 설치하거나 X11 세션으로 로그인하세요.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>데스크톱이 화면을 공유하지 않았습니다. 다시 시도하거나 X11 세션으로 로그인하세요.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>이 데스크톱은 이 컴퓨터의 원격 제어를 허용하지 않습니다.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>최대 연결 수에 도달했습니다</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>미디어 연결을 설정할 수 없습니다</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>원격 보기를 열 수 없습니다</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>사용자 이름이 설정되었습니다.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave의 화면 공유 허용</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Lumenweave의 마이크 접근 허용</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>회의를 사용하려면 오디오 및 카메라 드라이버를 설치하세요</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>회의를 사용하려면 오디오 드라이버를 설치하세요</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>회의를 사용하려면 카메라 드라이버를 설치하세요</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>아니요</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>디스플레이 잠김</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>모더레이션 모드가 켜져 있습니다.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>미러링</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>원격 보기</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>회의</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweave의 화면 공유 허용</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>시스템 환경설정을 열어 접근을 허용하세요. &gt; 종료 후 다시 열기를 클릭하세요.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>시스템 열기</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>디스플레이 잠김</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>디스플레이에서 잠금이 켜져 있는 동안에는 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>최대 연결 수에 도달했습니다</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>다운로드 실패.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>바탕 화면</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>데스크톱에서 선택하는 화면</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>데스크톱에서 선택하는 창</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>디스플레이 잠김</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>모더레이션 모드가 활성화되어 있어 지금은 사용할 수 없습니다!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>공유</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>연결 중...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>소프트웨어 업데이트</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>새 업데이트가 있습니다. 앱을 업데이트하세요.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>나중에</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>최신 업데이트(</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>)가 이미 설치되었습니다.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>다운로드 실패.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>이 회의실은 이 컴퓨터가 이전에 %1에서 연결했던 회의실이 아니므로 연결하지 않았습니다.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>디스플레이가 초기화되었거나 교체된 경우 %2에서 %1 줄을 삭제한 다음 다시 연결하세요.</translation>
    </message>
</context>
</TS>
