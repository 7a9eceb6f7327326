import QtQuick 2.13

// Stand-in for the on-demand window StandbyReminder: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "standbyreminder.<name>".
QtObject {
    id: window
    property string who: "standbyreminder"


    function show() { fakeBridge.note(who + ".show", []) }
    function setPosition() { fakeBridge.note(who + ".setPosition", []) }
    function closeStandbyReminderWindow() { fakeBridge.note(who + ".closeStandbyReminderWindow", []); window.destroy() }
}
