<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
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
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>オープンソースライセンス</translation>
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
        <source>Maximum connection limit reached</source>
        <translation>接続数の上限に達しました</translation>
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
</context>
</TS>
