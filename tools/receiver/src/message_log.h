#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

namespace testreceiver {

// One line per message received or sent, with every credential masked. Without a file, nothing.
class MessageLog {
public:
    explicit MessageLog(const QString& path);
    bool ok() const { return mOk; }
    void write(int clientId, const char* direction, const QByteArray& bytes);
    void note(const QString& text);

private:
    QFile mFile;
    QMutex mMutex;
    bool mOk = true;
};

}  // namespace testreceiver
