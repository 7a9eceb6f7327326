<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Già salvato in </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Impossibile salvare l’immagine.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Versioni diverse non sono supportate.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Connessione non consentita.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Controlla la versione del display.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Errore di connessione</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Controlla la connessione a Internet e riprova.</translation>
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
        <translation>Connessione in corso...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Elenco delle sale</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>es. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Nessuna sala trovata</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Verifica che il display e il tuo dispositivo siano connessi alla stessa rete Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Connetti alla rete Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Connettiti alla rete Wi-Fi &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; del display.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Modalità moderazione</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Download in corso...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Inserisci il codice di accesso</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Codice di accesso errato. Riprova.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Partecipa</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Trascina qui un mittente</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Schermo diviso 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Schermo diviso 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Schermo diviso 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Schermo diviso 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Modalità standby</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Sblocca prima il display prima di condurre la riunione.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>In riproduzione</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Interrompi tutto</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Schermo diviso</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>In attesa</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Nessun risultato</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Schermo intero</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Disattiva audio</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Riattiva audio</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Disconnetti tutti</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Esci dalla stanza</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Usa i dispositivi per vedere le diapositive della presentazione in corso.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Usa i dispositivi per vedere e controllare il display.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Usa i dispositivi come telecomando per controllare il display.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Consenti ai partecipanti di:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Controllo della proiezione</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Controllo audio</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Visualizzazione remota</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Controllo dello schermo</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Controllo intelligente</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Spiacenti...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>La modalità moderazione è stata avviata dal moderatore. Attendi e riprova più tardi.</translation>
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
        <translation>Modalità moderazione</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Inserisci la password per avviare la gestione della condivisione dello schermo come moderatore.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Inserisci la password</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Password errata.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Qualità di rete scarsa</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Per prestazioni di trasmissione migliori, passa a una rete migliore.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licenze open source</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Apri le Preferenze di Sistema per concedere l’accesso. &gt; Fai clic su Esci e riapri.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Apri sistema</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Installa driver</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installa</translation>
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
        <translation>Già salvato in </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nome utente</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Ultima versione)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licenze open source</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Manuale utente online</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Accesso riuscito.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Cambia il layout del display in schermo diviso</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Stai condividendo lo schermo con tutti.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 ha avviato la moderazione. Stai condividendo lo schermo con tutti.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Stai condividendo la tua app con tutti.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Vuoi passare l’audio all’altro dispositivo?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Lo schermo non può essere condiviso su questo desktop: installa xdg-desktop-portal e PipeWire, oppure accedi a una sessione X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Il desktop non ha condiviso lo schermo. Riprova, oppure accedi a una sessione X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Questo desktop non consente il controllo remoto di questo computer.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Raggiunto il numero massimo di connessioni</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Impossibile stabilire la connessione multimediale</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Impossibile aprire la visualizzazione remota</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Nome utente impostato.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Consenti a Lumenweave di condividere il tuo schermo</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Consenti a Lumenweave di accedere al microfono</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Installa i driver audio e della fotocamera per usare Conferenza</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Installa il driver audio per usare Conferenza</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Installa il driver della fotocamera per usare Conferenza</translation>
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
        <translation>NO</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Display bloccato</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>La modalità moderazione è attiva.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Duplicazione schermo</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Visualizzazione remota</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conferenza</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Consenti a Lumenweave di condividere il tuo schermo</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Apri le Preferenze di Sistema per concedere l’accesso. &gt; Fai clic su Esci e riapri.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Apri sistema</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Display bloccato</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Non disponibile mentre il blocco sul display è attivo.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Raggiunto il numero massimo di connessioni</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download non riuscito.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULLA</translation>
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
        <translation>Scrivania</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Uno schermo scelto sul desktop</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Una finestra scelta sul desktop</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Display bloccato</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>La modalità moderazione è attiva, quindi non è possibile usarla ora!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Connessione in corso...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Aggiornamento software</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>È disponibile un aggiornamento, aggiorna la tua app.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Più tardi</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>L’ultimo aggiornamento (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) è già stato installato.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Download non riuscito.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Questa sala non è quella a cui questo computer si è connesso in precedenza all’indirizzo %1, quindi la connessione non è stata stabilita.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Se il suo display è stato ripristinato o sostituito, rimuovi la riga di %1 da %2, quindi connettiti di nuovo.</translation>
    </message>
</context>
</TS>
