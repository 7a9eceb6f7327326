<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>保存済み： </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>画像を保存できませんでした。</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>異なるバージョンには対応していません。</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>接続が禁止されています。</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>ディスプレイのバージョンを確認してください。</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>接続エラー</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>インターネット接続を確認して、もう一度お試しください。</translation>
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
        <translation>接続中...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>ルーム一覧</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>例：192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>ルームが見つかりません</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>ディスプレイとお使いのデバイスが同じWi-Fiネットワークに接続されているか確認してください。</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Wi-Fiネットワークに接続</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>ディスプレイのWi-Fiネットワーク「</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>」に接続してください。</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>モデレーションモード</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>ダウンロード中...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>ログインコードを入力してください</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>ログインコードが正しくありません。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>参加</translation>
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
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>ここに送信者をドラッグしてください</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>分割画面 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>分割画面 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>分割画面 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>分割画面 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>スタンバイモード</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>会議を主催する前に、まずディスプレイのロックを解除してください。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>再生中</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>すべて停止</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>分割画面</translation>
    </message>
    <message>
        <source>You</source>
        <translation>あなた</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>結果なし</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全画面</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>ミュート</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>ミュート解除</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>すべて切断</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>ルームから退出</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>デバイスで実行中のプレゼンテーションのスライドを表示します。</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>デバイスでディスプレイを表示・操作します。</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>デバイスをリモコンとして使い、ディスプレイを操作します。</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>参加者に許可する操作：</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>投影コントロール</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>オーディオコントロール</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>リモートビュー</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>画面コントロール</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>スマートコントロール</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>申し訳ありません...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>モデレーターがモデレーションモードを開始しました。しばらく待ってから、もう一度お試しください。</translation>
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
        <translation>モデレーションモード</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>パスワードを入力すると、画面共有のモデレーター管理を開始します。</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>パスワードを入力</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>パスワードが正しくありません。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>ネットワーク品質が低下しています</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>より良いキャスト性能のため、より良いネットワークに切り替えてください。</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>オープンソースライセンス</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>システム環境設定を開いてアクセスを許可してください。&gt;「終了して再度開く」をクリックします。</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>システムを開く</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>ドライバーをインストール</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>インストール</translation>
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
        <translation>保存済み： </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>（最新バージョン）</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>オープンソースライセンス</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>オンラインユーザーマニュアル</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>参加しました。</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>ディスプレイのレイアウトを分割画面に変更</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>画面を全員と共有しています。</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 がモデレートを開始しました。画面を全員と共有しています。</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>アプリを全員と共有しています。</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>音声をもう一方に切り替えますか？</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>このデスクトップでは画面を共有できません。xdg-desktop-portal と PipeWire をインストールするか、X11 セッションにログインしてください。</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>デスクトップが画面を共有しませんでした。もう一度試すか、X11 セッションにログインしてください。</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>このデスクトップでは、このコンピューターのリモート操作は許可されていません。</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>接続数の上限に達しました</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>メディア接続を確立できませんでした</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>リモートビューを開けませんでした</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>ユーザー名を設定しました。</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweaveに画面の共有を許可</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Lumenweaveにマイクへのアクセスを許可</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>会議を使うにはオーディオとカメラのドライバーをインストールしてください</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>会議を使うにはオーディオドライバーをインストールしてください</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>会議を使うにはカメラドライバーをインストールしてください</translation>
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
        <translation>いいえ</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>ディスプレイはロック中です</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>モデレーションモードが有効です。</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>ミラーリング</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>リモートビュー</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>会議</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Lumenweaveに画面の共有を許可</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>システム環境設定を開いてアクセスを許可してください。&gt;「終了して再度開く」をクリックします。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>システムを開く</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>ディスプレイはロック中です</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>ディスプレイのロックが有効な間は使用できません。</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>接続数の上限に達しました</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>ダウンロードに失敗しました。</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>キャンセル</translation>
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
        <translation>デスクトップ</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>デスクトップで選ぶ画面</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>デスクトップで選ぶウィンドウ</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>ディスプレイはロック中です</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>モデレーションモードが有効なため、現在は使用できません！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>接続中...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>新しいアップデートがあります。アプリをアップデートしてください。</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>後で</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>最新のアップデート（</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>）はすでにインストールされています。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>ダウンロードに失敗しました。</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>このルームは、このコンピューターが以前 %1 で接続したルームではないため、接続しませんでした。</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>ディスプレイがリセットまたは交換された場合は、%2 から %1 の行を削除してから、もう一度接続してください。</translation>
    </message>
</context>
</TS>
