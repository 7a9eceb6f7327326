import QtQuick 2.13

// Stand-in for the on-demand window NetworkStatus: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "networkWindow.<name>".
QtObject {
    id: window
    property string who: "networkWindow"


    function setPosition() { fakeBridge.note(who + ".setPosition", []) }
    function hide() { fakeBridge.note(who + ".hide", []) }
    function show() { fakeBridge.note(who + ".show", []) }
    function closeNetworkWindow() { fakeBridge.note(who + ".closeNetworkWindow", []); window.destroy() }
}
