<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Уже сохранено в </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Не удалось сохранить изображение.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Разные версии не поддерживаются.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Подключение запрещено.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Проверьте версию дисплея.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Ошибка подключения</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Проверьте подключение к Интернету и повторите попытку.</translation>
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
        <translation>Подключение...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Список комнат</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>например, 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Не найдено ни одной комнаты</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Убедитесь, что дисплей и ваше устройство подключены к одной сети Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Подключение к сети Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Подключитесь к сети Wi-Fi «</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>» дисплея.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Режим модерации</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Загрузка...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Введите код входа</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Неверный код входа. Повторите попытку.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Присоединиться</translation>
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
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Перетащите сюда отправителя</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Разделённый экран 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Разделённый экран 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Разделённый экран 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Разделённый экран 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Режим ожидания</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Сначала разблокируйте дисплей, прежде чем вести встречу.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Воспроизводится</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Остановить все</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Разделённый экран</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Вы</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Ожидают</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Нет результатов</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Выключить звук</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Включить звук</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Отключить всех</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Покинуть комнату</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Использовать устройства для просмотра слайдов текущей презентации.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Использовать устройства для просмотра дисплея и управления им.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Использовать устройства как пульт для управления дисплеем.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Разрешить участникам:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Управление проецированием</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Управление звуком</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Удалённый просмотр</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Управление экраном</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Умное управление</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Извините...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Модератор запустил режим модерации. Подождите и повторите попытку позже.</translation>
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
        <translation>Режим модерации</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Введите пароль, чтобы начать управлять демонстрацией экрана как модератор.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Введите пароль</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Неверный пароль.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начать</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Плохое качество сети</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Для лучшей трансляции переключитесь на более качественную сеть.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Лицензии открытого ПО</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Откройте Системные настройки, чтобы предоставить доступ. &gt; Нажмите «Завершить и открыть снова».</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Открыть систему</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Установить драйвер</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Установить</translation>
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
        <translation>Уже сохранено в </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Последняя версия)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Лицензии открытого ПО</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Онлайн-руководство пользователя</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Подключение выполнено.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Переключить раскладку дисплея на разделённый экран</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Вы показываете свой экран всем.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 начинает модерацию. Вы показываете свой экран всем.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Вы показываете своё приложение всем.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Переключить звук на другое устройство?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>На этом рабочем столе нельзя показать экран: установите xdg-desktop-portal и PipeWire или войдите в сеанс X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Рабочий стол не предоставил экран. Повторите попытку или войдите в сеанс X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Этот рабочий стол не разрешает удалённое управление этим компьютером.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Достигнуто максимальное число подключений</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Не удалось установить медиасоединение</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Не удалось открыть удалённый просмотр</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Имя пользователя сохранено.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Разрешите Lumenweave показывать ваш экран</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Разрешите Lumenweave доступ к микрофону</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Установите аудио- и видеодрайверы, чтобы использовать конференцию</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Установите аудиодрайвер, чтобы использовать конференцию</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Установите драйвер камеры, чтобы использовать конференцию</translation>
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
        <translation>НЕТ</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Дисплей заблокирован</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Режим модерации включён.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Дублирование экрана</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Удалённый просмотр</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Конференция</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Разрешите Lumenweave показывать ваш экран</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Откройте Системные настройки, чтобы предоставить доступ. &gt; Нажмите «Завершить и открыть снова».</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Открыть систему</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Дисплей заблокирован</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Недоступно, пока на дисплее включена блокировка.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Достигнуто максимальное число подключений</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Ошибка загрузки.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ОТМЕНА</translation>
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
        <translation>Рабочий стол</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Экран, выбранный на рабочем столе</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Окно, выбранное на рабочем столе</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Дисплей заблокирован</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Включён режим модерации, поэтому сейчас это недоступно!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Обновление ПО</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Доступно новое обновление, обновите приложение.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Последнее обновление (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) уже установлено.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Ошибка загрузки.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Это не та комната, к которой этот компьютер ранее подключался по адресу %1, поэтому подключение не выполнено.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Если её дисплей был сброшен или заменён, удалите строку для %1 из файла %2 и подключитесь снова.</translation>
    </message>
</context>
</TS>
