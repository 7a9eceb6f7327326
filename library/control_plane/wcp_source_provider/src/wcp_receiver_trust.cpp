#include "wcp_receiver_trust.h"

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

// One line per receiver: "<address> <sha256 hex>". Addresses hold no blanks. An absent file holds
// no pins; one that exists but cannot be read, or holds a line of any other form, gives nothing: it
// is never taken for "no pins", which would accept and then overwrite whatever is presented.
std::optional<QMap<QString, QByteArray>> readPins(const QString& path) {
    QMap<QString, QByteArray> pins;
    if (!QFile::exists(path)) return pins;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (file.error() != QFileDevice::NoError) return std::nullopt;
        line = line.trimmed();
        if (line.isEmpty()) continue;
        QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 2 || fields[0].isEmpty() || fields[1].size() != 64) return std::nullopt;
        QByteArray digest = QByteArray::fromHex(fields[1]);
        if (digest.size() != 32 || digest.toHex() != fields[1].toLower()) return std::nullopt;
        pins.insert(QString::fromUtf8(fields[0]), digest);
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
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

WCPReceiverTrust::PinLookup WCPReceiverTrust::lookupPin(const QString& address) const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::optional<QMap<QString, QByteArray>> pins = readPins(pinFilePath());
    if (!pins) return {PinLookup::Unusable, {}};
    auto it = pins->find(address.toLower());
    if (it == pins->end()) return {PinLookup::None, {}};
    return {PinLookup::Pinned, it.value()};
}

std::optional<QByteArray> WCPReceiverTrust::pinFor(const QString& address) const {
    PinLookup found = lookupPin(address);
    if (found.kind != PinLookup::Pinned) return std::nullopt;
    return found.digest;
}

QStringList WCPReceiverTrust::pinnedAddresses() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::optional<QMap<QString, QByteArray>> pins = readPins(pinFilePath());
    return pins ? pins->keys() : QStringList();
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
    std::optional<QMap<QString, QByteArray>> read = readPins(pinFilePath());
    // An unusable file stays as it is: the user may mend it, and its pins are not lost.
    if (!read) return false;
    QMap<QString, QByteArray> pins = *read;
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
