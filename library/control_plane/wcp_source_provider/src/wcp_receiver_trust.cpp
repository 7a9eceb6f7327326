#include "wcpsourceprovider/wcp_receiver_trust.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace wcpsourceprovider {

namespace {
constexpr const char* kPinFile = "receiver-pins";
constexpr const char* kSettingsFile = "sender.ini";
constexpr const char* kTrustedIssuersKey = "receiver/trusted_issuers";

// One line per receiver: "<address> <sha256 hex>". Addresses hold no blanks.
QMap<QString, QByteArray> readPins(const QString& path) {
    QMap<QString, QByteArray> pins;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return pins;
    while (!file.atEnd()) {
        QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() != 2) continue;
        QByteArray digest = QByteArray::fromHex(fields[1]);
        if (digest.size() != 32) continue;
        pins.insert(QString::fromUtf8(fields[0]), digest);
    }
    return pins;
}
}  // namespace

WCPReceiverTrust::WCPReceiverTrust(QString settingsFolder) : mFolder(std::move(settingsFolder)) {}

QString WCPReceiverTrust::defaultSettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/lumenweave";
}

QString WCPReceiverTrust::pinFilePath() const { return mFolder + "/" + kPinFile; }
QString WCPReceiverTrust::settingsFilePath() const { return mFolder + "/" + kSettingsFile; }

QList<QSslCertificate> WCPReceiverTrust::trustedIssuers() const {
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    QStringList paths = settings.value(kTrustedIssuersKey).toStringList();
    QList<QSslCertificate> issuers;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        issuers += QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    }
    return issuers;
}

QByteArray WCPReceiverTrust::fingerprint(const QSslCertificate& certificate) {
    return QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256);
}

std::optional<QByteArray> WCPReceiverTrust::pinFor(const QString& address) const {
    std::lock_guard<std::mutex> lock(mMutex);
    QMap<QString, QByteArray> pins = readPins(pinFilePath());
    auto it = pins.find(address.toLower());
    if (it == pins.end()) return std::nullopt;
    return it.value();
}

bool WCPReceiverTrust::storePin(const QString& address, const QByteArray& digest) {
    // The file holds one blank-separated line per address.
    for (QChar c : address) {
        if (c.isSpace() || c.isNull()) return false;
    }
    if (address.isEmpty()) return false;
    std::lock_guard<std::mutex> lock(mMutex);
    QDir().mkpath(mFolder);
    QFile::setPermissions(mFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QMap<QString, QByteArray> pins = readPins(pinFilePath());
    pins.insert(address.toLower(), digest);
    QSaveFile file(pinFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    // Restrict before anything is written: the file is never readable by others, not even briefly.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (auto it = pins.begin(); it != pins.end(); ++it) {
        file.write(it.key().toUtf8() + " " + it.value().toHex() + "\n");
    }
    return file.commit() &&
           QFile::setPermissions(pinFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace wcpsourceprovider
