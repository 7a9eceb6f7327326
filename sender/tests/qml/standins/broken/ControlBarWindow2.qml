import QtQuick 2.13

// A document that does not load, for the factory's error road.
QtObject {
    property var x: 
}
