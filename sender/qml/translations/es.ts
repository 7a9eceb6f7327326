<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Ya guardado en </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>No se pudo guardar la imagen.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>No se admiten versiones diferentes.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Conexión prohibida.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Compruebe la versión de la pantalla.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Error de conexión</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Compruebe la conexión a Internet e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Lista de salas</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>p. ej. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>No se encuentra ninguna sala</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Compruebe que la pantalla y su dispositivo están conectados a la misma red Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Conectar a la red Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Conéctese a la red Wi-Fi «</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>» de la pantalla.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Modo de moderación</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Descargando...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Introduzca el código de acceso</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Código de acceso incorrecto. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Unirse</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Arrastre un emisor aquí</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Pantalla dividida 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Pantalla dividida 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Pantalla dividida 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Pantalla dividida 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Modo de espera</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Desbloquee primero la pantalla antes de dirigir la reunión.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Reproduciendo</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Detener todo</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Pantalla dividida</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Usted</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Sin resultados</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Silenciar</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Activar sonido</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Desconectar todo</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Salir de la sala</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Usar dispositivos para ver las diapositivas de la presentación en curso.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Usar dispositivos para ver y controlar la pantalla.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Usar dispositivos como mando a distancia para controlar la pantalla.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Permitir a los asistentes:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Control de proyección</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Control de audio</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vista remota</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Control de pantalla</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Control inteligente</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Lo sentimos...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>El moderador ha iniciado el modo de moderación. Espere y vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Modo de moderación</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Introduzca la contraseña para iniciar la gestión del uso compartido de pantalla como moderador.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Introducir contraseña</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Contraseña incorrecta.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Mala calidad de red</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Para un mejor rendimiento de la transmisión, cambie a una red mejor.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licencias de código abierto</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Abra Preferencias del Sistema para conceder el acceso. &gt; Haga clic en Salir y volver a abrir.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Abrir sistema</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Instalar controlador</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalar</translation>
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
        <translation>Ya guardado en </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nombre de usuario</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Última versión)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licencias de código abierto</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Manual de usuario en línea</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Se ha unido correctamente.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Cambiar el diseño de la pantalla a pantalla dividida</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Está compartiendo su pantalla con todos.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 empieza a moderar. Está compartiendo su pantalla con todos.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Está compartiendo su aplicación con todos.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>¿Desea cambiar el audio al otro dispositivo?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>La pantalla no se puede compartir en este escritorio: instale xdg-desktop-portal y PipeWire, o inicie una sesión X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>El escritorio no compartió la pantalla. Inténtelo de nuevo o inicie una sesión X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Este escritorio no permite el control remoto de este equipo.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Se ha alcanzado el número máximo de conexiones</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>No se pudo establecer la conexión multimedia</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>No se pudo abrir la vista remota</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Nombre de usuario guardado.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Permitir que Lumenweave comparta su pantalla</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Permitir que Lumenweave acceda a su micrófono</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Instale los controladores de audio y cámara para usar Conferencia</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Instale el controlador de audio para usar Conferencia</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Instale el controlador de cámara para usar Conferencia</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <translation>Pantalla bloqueada</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>El modo de moderación está activado.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Duplicar pantalla</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Vista remota</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conferencia</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Permitir que Lumenweave comparta su pantalla</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Abra Preferencias del Sistema para conceder el acceso. &gt; Haga clic en Salir y volver a abrir.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Abrir sistema</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Pantalla bloqueada</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>No disponible mientras el bloqueo de la pantalla esté activado.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Se ha alcanzado el número máximo de conexiones</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Error en la descarga.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCELAR</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Escritorio</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Una pantalla elegida en el escritorio</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Una ventana elegida en el escritorio</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Pantalla bloqueada</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>El modo de moderación está activado, ¡no se puede usar ahora!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Actualización de software</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Hay una actualización disponible, actualice su aplicación.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Más tarde</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>La última actualización (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) ya se ha instalado.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Error en la descarga.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Esta sala no es la misma a la que este equipo se conectó antes en %1, por lo que no se ha conectado.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Si su pantalla se ha restablecido o sustituido, elimine la línea de %1 de %2 y vuelva a conectarse.</translation>
    </message>
</context>
</TS>
