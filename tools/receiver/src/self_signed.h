#pragma once

#include <QByteArray>
#include <QString>

namespace testreceiver {

struct PemPair {
    QByteArray certificate;
    QByteArray key;
};

// A fresh P-256 key and a self-signed certificate for commonName, valid for a year, naming the
// given address (and "localhost") as subject alternative names. Empty on failure.
PemPair makeSelfSignedCertificate(const QString& commonName, const QString& address);

}  // namespace testreceiver
