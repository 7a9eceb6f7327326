<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Déjà enregistré dans </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>L’image n’a pas pu être enregistrée.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Les versions différentes ne sont pas prises en charge.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Connexion interdite.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Veuillez vérifier la version de l’écran.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Veuillez vérifier la connexion Internet et réessayer.</translation>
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
        <translation>Connexion en cours...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Liste des salles</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>ex. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Aucune salle trouvée</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Vérifiez que l’écran et votre appareil sont connectés au même réseau Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Connexion au réseau Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Veuillez connecter le réseau Wi-Fi « </translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation> » de l’écran.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Mode modération</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Téléchargement...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Veuillez saisir le code de connexion</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Code de connexion incorrect. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Rejoindre</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Veuillez faire glisser un émetteur ici</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Écran partagé 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Écran partagé 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Écran partagé 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Écran partagé 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Mode veille</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Veuillez d’abord déverrouiller l’écran avant d’animer la réunion.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Tout arrêter</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Écran partagé</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Vous</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Réactiver le son</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Tout déconnecter</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Quitter la salle</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Utiliser des appareils pour voir les diapositives de la présentation en cours.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Utiliser des appareils pour voir et contrôler l’écran.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Utiliser des appareils comme télécommande pour contrôler l’écran.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Autoriser les participants à :</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Contrôle de la projection</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Contrôle audio</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vue à distance</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Contrôle de l’écran</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Contrôle intelligent</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Désolé...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Le mode modération a été démarré par le modérateur. Veuillez patienter et réessayer plus tard.</translation>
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
        <translation>Mode modération</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Saisissez le mot de passe pour démarrer la gestion du partage d’écran en tant que modérateur.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Saisir le mot de passe</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Mot de passe incorrect.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Mauvaise qualité du réseau</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Pour de meilleures performances de diffusion, veuillez passer à un meilleur réseau.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licences open source</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Ouvrez les Préférences Système pour autoriser l’accès. &gt; Cliquez sur Quitter et rouvrir.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Ouvrir le système</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Installer le pilote</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installer</translation>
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
        <translation>Déjà enregistré dans </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nom d’utilisateur</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Dernière version)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licences open source</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Manuel d’utilisation en ligne</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Connexion réussie.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Passer la disposition de l’écran en écran partagé</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Vous partagez votre écran avec tout le monde.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 commence la modération. Vous partagez votre écran avec tout le monde.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Vous partagez votre application avec tout le monde.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Voulez-vous basculer le son vers l’autre appareil ?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>L’écran ne peut pas être partagé sur ce bureau : installez xdg-desktop-portal et PipeWire, ou ouvrez une session X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Le bureau n’a pas partagé l’écran. Réessayez, ou ouvrez une session X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Ce bureau n’autorise pas le contrôle à distance de cet ordinateur.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Nombre maximal de connexions atteint</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>La connexion multimédia n’a pas pu être établie</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>La vue à distance n’a pas pu être ouverte</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Nom d’utilisateur enregistré.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Autoriser Lumenweave à partager votre écran</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Autoriser Lumenweave à accéder à votre micro</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Installez les pilotes audio et caméra pour utiliser la conférence</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Installez le pilote audio pour utiliser la conférence</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Installez le pilote de caméra pour utiliser la conférence</translation>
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
        <translation>NON</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Écran verrouillé</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Le mode modération est activé.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Duplication</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vue à distance</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conférence</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Autoriser Lumenweave à partager votre écran</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Ouvrez les Préférences Système pour autoriser l’accès. &gt; Cliquez sur Quitter et rouvrir.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Ouvrir le système</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Écran verrouillé</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Indisponible tant que le verrouillage de l’écran est activé.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Nombre maximal de connexions atteint</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Échec du téléchargement.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ANNULER</translation>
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
        <translation>Bureau</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Un écran choisi sur le bureau</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Une fenêtre choisie sur le bureau</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Écran verrouillé</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Le mode modération est activé, utilisation impossible pour le moment !</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Connexion en cours...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Mise à jour du logiciel</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Une mise à jour est disponible, veuillez mettre à jour votre application.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>La dernière mise à jour (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) a déjà été installée.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Échec du téléchargement.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Cette salle n’est pas celle à laquelle cet ordinateur s’est connecté auparavant à l’adresse %1 : la connexion n’a donc pas été établie.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Si son écran a été réinitialisé ou remplacé, supprimez la ligne de %1 dans %2, puis reconnectez-vous.</translation>
    </message>
</context>
</TS>
