<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Já salvo em </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Não foi possível salvar a imagem.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Versões diferentes não são suportadas.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Conexão proibida.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Verifique a versão da tela.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Erro de conexão</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Verifique a conexão com a Internet e tente novamente.</translation>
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
        <translation>ex.: 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Nenhuma sala encontrada</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Verifique se a tela e o seu dispositivo estão conectados à mesma rede Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Conectar à rede Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Conecte-se à rede Wi-Fi &quot;</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>&quot; da tela.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Modo de moderação</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Baixando...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Digite o código de acesso</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Código de acesso incorreto. Tente novamente.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Entrar</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Arraste um emissor para cá</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Tela dividida 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Tela dividida 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Tela dividida 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Tela dividida 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Modo de espera</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Desbloqueie a tela primeiro antes de conduzir a reunião.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Reproduzindo</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Parar tudo</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Tela dividida</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Você</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Em espera</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Nenhum resultado</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Tela cheia</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Desativar som</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Ativar som</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Desconectar todos</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Sair da sala</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Use dispositivos para ver os slides da apresentação em andamento.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Use dispositivos para ver e controlar a tela.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Use dispositivos como controle remoto para controlar a tela.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Permitir que os participantes:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Controle de projeção</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Controle de áudio</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Visualização remota</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Controle de tela</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Controle inteligente</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Desculpe...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>O modo de moderação foi iniciado pelo moderador. Aguarde e tente novamente mais tarde.</translation>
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
        <translation>Modo de moderação</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Digite a senha para iniciar a gestão do compartilhamento de tela como moderador.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Digite a senha</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Senha incorreta.</translation>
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
        <translation>Qualidade de rede ruim</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Para um melhor desempenho da transmissão, mude para uma rede melhor.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licenças de código aberto</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Abra as Preferências do Sistema para conceder acesso. &gt; Clique em Sair e reabrir.</translation>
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
        <translation>Instalar driver</translation>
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
        <translation>Já salvo em </translation>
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
        <translation>Configurações</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nome de usuário</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Versão mais recente)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Licenças de código aberto</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Manual do usuário on-line</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Entrou com sucesso.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Mudar o layout da tela para tela dividida</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Você está compartilhando sua tela com todos.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>%1 começou a moderar. Você está compartilhando sua tela com todos.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Você está compartilhando seu aplicativo com todos.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Deseja mudar o áudio para o outro dispositivo?</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>O ecrã não pode ser partilhado nesta área de trabalho: instale xdg-desktop-portal e PipeWire, ou inicie uma sessão X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>A área de trabalho não partilhou o ecrã. Tente novamente, ou inicie uma sessão X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Esta área de trabalho não permite o controlo remoto deste computador.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Número máximo de conexões atingido</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Não foi possível estabelecer a conexão de mídia</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Não foi possível abrir a visualização remota</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Nome de usuário definido.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Permitir que o Lumenweave compartilhe sua tela</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Permitir que o Lumenweave acesse seu microfone</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Instale os drivers de áudio e câmera para usar a Conferência</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Instale o driver de áudio para usar a Conferência</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Instale o driver de câmera para usar a Conferência</translation>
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
        <translation>NÃO</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Tela bloqueada</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>O modo de moderação está ativado.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Espelhamento</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Visualização remota</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conferência</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Permitir que o Lumenweave compartilhe sua tela</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Abra as Preferências do Sistema para conceder acesso. &gt; Clique em Sair e reabrir.</translation>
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
        <translation>Tela bloqueada</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Indisponível enquanto o bloqueio na tela estiver ativado.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Número máximo de conexões atingido</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Falha no download.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCELAR</translation>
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
        <translation>Área de trabalho</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Uma tela escolhida na área de trabalho</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Uma janela escolhida na área de trabalho</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Tela bloqueada</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>O modo de moderação está ativado, por isso não é possível usar agora!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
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
        <translation>Atualização de software</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Nova atualização disponível, atualize o seu aplicativo.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Mais tarde</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>A atualização mais recente (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) já foi instalada.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Falha no download.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Esta sala não é a mesma à qual este computador se conectou antes em %1, por isso a conexão não foi feita.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Se a tela dela foi redefinida ou substituída, remova a linha de %1 de %2 e conecte-se novamente.</translation>
    </message>
</context>
</TS>
