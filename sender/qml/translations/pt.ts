<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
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
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Licenças de código aberto</translation>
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
        <source>Maximum connection limit reached</source>
        <translation>Número máximo de conexões atingido</translation>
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
</context>
</TS>
