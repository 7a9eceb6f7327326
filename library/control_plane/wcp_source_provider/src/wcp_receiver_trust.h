// Which receiver certificates the sender accepts. Receivers carry self-signed certificates, so the
// first connection to an address pins the certificate it presented (SHA-256 of its DER form, kept
// in a 0600 file under the settings folder) and later connections must present the same one.
// Certificates issued by an issuing certificate named in the settings are accepted for any
// receiver. Nothing else is accepted: certificate errors are never ignored wholesale, and a pin
// file that exists but cannot be read or parsed refuses every certificate the pins decide on.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

namespace wcpsourceprovider {

class WCPReceiverTrust {
public:
    // The settings file ("sender.ini") and the pin file ("receiver-pins") live in this folder.
    explicit WCPReceiverTrust(QString settingsFolder);
    // The user's settings folder: $XDG_CONFIG_HOME/lumenweave (or ~/.config/lumenweave).
    static QString defaultSettingsFolder();

    const QString& settingsFolder() const { return mFolder; }
    QString pinFilePath() const;
    QString settingsFilePath() const;

    // The issuing certificates named by the setting "receiver/trusted_issuers": PEM files, one path
    // or a list of paths.
    QList<QSslCertificate> trustedIssuers() const;

    static QByteArray fingerprint(const QSslCertificate& certificate);
    struct PinLookup {
        // Unusable: the pin file exists but cannot be read or holds a malformed line.
        enum Kind { None, Pinned, Unusable } kind;
        QByteArray digest;  // when Pinned
    };
    PinLookup lookupPin(const QString& address) const;
    // The pinned fingerprint for a receiver address, if any (nothing also for an unusable file).
    std::optional<QByteArray> pinFor(const QString& address) const;
    // Every address with a pin: the receivers the user has connected to (none for an unusable file).
    QStringList pinnedAddresses() const;
    // Stores the pin for an address (replacing an older one); false when the file cannot be written
    // or exists but is unusable (it is left untouched).
    bool storePin(const QString& address, const QByteArray& fingerprint);

private:
    QString mFolder;
    mutable std::mutex mMutex;
};

}  // namespace wcpsourceprovider
