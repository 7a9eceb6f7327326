// The entry and exit lines the bridge's invokables log.
#pragma once

#include <QDebug>

namespace Sender {

struct InvokableTrace {
    explicit InvokableTrace(const char* name) : name(name) { qDebug("NativeUiManager::%s ++", name); }
    ~InvokableTrace() { qDebug("NativeUiManager::%s --", name); }
    InvokableTrace(const InvokableTrace&) = delete;
    InvokableTrace& operator=(const InvokableTrace&) = delete;
    const char* name;
};

}  // namespace Sender
