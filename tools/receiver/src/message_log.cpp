/*
 * Writes timestamped lines to a log file, for messages and for free notes. Message text is cut at
 * its first zero byte and masked before the lock is taken, then written and flushed. Both writers
 * share the file and its mutex.
 */
#include "message_log.h"

#include <QDateTime>

#include <string>

#include "protocol/log_mask.h"

namespace testreceiver {

MessageLog::MessageLog(const QString& path) : mFile(path) {
    // Without a path ok() stays true, as no log was asked for.
    if (path.isEmpty()) return;
    mOk = mFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (mOk) mFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void MessageLog::write(int clientId, const char* direction, const QByteArray& bytes) {
    if (!mFile.isOpen()) return;
    // Keepalives end in a zero byte; the line stops there.
    int end = bytes.indexOf('\0');
    QByteArray text = end < 0 ? bytes : bytes.left(end);
    // Login codes, passwords and the session descriptions' ICE passwords go.
    std::string masked = wirelesscollaborationprotocol::maskCredentials(std::string_view(text.constData(), text.size()));
    // Held over all the writes of a line, so lines from two threads cannot mix.
    QMutexLocker lock(&mMutex);
    mFile.write(QString("%1 client %2 %3 ").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)).arg(clientId).arg(direction).toUtf8());
    // Newlines inside a message become spaces to keep it on one line.
    mFile.write(QByteArray::fromStdString(masked).replace('\n', ' '));
    mFile.write("\n");
    mFile.flush();
}

void MessageLog::note(const QString& text) {
    if (!mFile.isOpen()) return;
    QMutexLocker lock(&mMutex);
    mFile.write((QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + " " + text + "\n").toUtf8());
    mFile.flush();
}

}  // namespace testreceiver
