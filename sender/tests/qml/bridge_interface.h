// What QML sees of a bridge class: its public invokable methods and slots, its signals (with their
// parameter names, which old-style QML handlers use) and its enums. compareBridgeInterfaces lists
// every difference between two such classes, so that the fake of the QML tests and the real bridge
// cannot drift apart unnoticed.
#pragma once

#include <QMetaObject>
#include <QStringList>

namespace sendertest {

// One line per member, sorted: "signal connectResult(bool result,bool need_auth,int password_length)",
// "method bool open()", "enum Focus FOCUS_FALSE=0,FOCUS_TRUE=1,FOCUS_NONE=2". QObject's own members
// are left out.
QStringList bridgeInterface(const QMetaObject& meta);

// The differences, as "missing: <line>" (in expected, not in actual) and "extra: <line>" (in
// actual, not in expected); empty when the two interfaces are the same.
QStringList compareBridgeInterfaces(const QMetaObject& expected, const QMetaObject& actual);

}  // namespace sendertest
