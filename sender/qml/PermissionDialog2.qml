import QtQuick 2.15

// Offers the virtual driver installation before a conference share: 0 both, 1 audio, 2 camera.
PermissionDialog {
    id: driverDialog

    message: qsTr("Install driver")
    mainButtonText: qsTr("Install")
    mainAction: function() {
        // The dialog goes first: the installation may take the screen for a while.
        smManager.exitDriverWindow()
        if (permission === 0)
            smManager.installAllDriver()
        else if (permission === 1)
            smManager.installAudioDriver()
        else
            smManager.installCameraDriver()
        smManager.updatePermissionAndAudioDriver()
    }
    cancelAction: function() { smManager.exitDriverWindow() }
}
