import QtQuick 2.13
import Qt.labs.settings 1.1
import Qt.labs.platform 1.1 as Platform

// The product web site and the online manual are settings. While the web site (where the Update
// buttons lead) is empty, those buttons are disabled and shown so (bind them to productWebSiteSet);
// an open of an empty address only logs.
Item {
    id: root
    Settings {
        id: links
        objectName: "productLinksSettings"
        // A file of its own: the application names no organisation for the default settings.
        fileName: Platform.StandardPaths.writableLocation(Platform.StandardPaths.AppConfigLocation)
                  .toString().replace(/^file:\/\//, "") + "/links.ini"
        category: "Links"
        property string productWebSite: ""
        property string onlineUserManual: ""
    }
    readonly property alias productWebSite: links.productWebSite
    readonly property alias onlineUserManual: links.onlineUserManual
    readonly property bool productWebSiteSet: links.productWebSite !== ""
    // How a button that leads nowhere looks.
    readonly property real unsetOpacity: 0.4

    function open(key, url) {
        if (url === "") {
            console.log("ProductLinks:", key, "is not set; nothing opened")
            return false
        }
        console.log("ProductLinks: opening", key)
        return Qt.openUrlExternally(url)
    }
    function openProductWebSite() { return open("productWebSite", links.productWebSite) }
    function openOnlineUserManual() { return open("onlineUserManual", links.onlineUserManual) }
}
