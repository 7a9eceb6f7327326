/*
 * Builds a key and a certificate signed with that same key, and returns both as PEM text. The
 * certificate is filled in field by field, extended, signed and only then written out through
 * memory BIOs. OpenSSL objects are held by owning pointers, so each early return frees what was
 * made and yields an empty pair.
 */
#include "self_signed.h"

#include <QDateTime>
#include <QHostAddress>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace testreceiver {

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// The BIO keeps ownership of the memory behind data; the QByteArray copies it and so outlives the
// BIO.
QByteArray drain(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<int>(size));
}

bool addExtension(X509* cert, int nid, const QByteArray& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData());
    if (extension == nullptr) return false;
    bool ok = X509_add_ext(cert, extension, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not adding worked.
    X509_EXTENSION_free(extension);
    return ok;
}

}  // namespace

PemPair makeSelfSignedCertificate(const QString& commonName, const QString& address) {
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    if (!key || !cert) return {};
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    // The mask keeps the serial non-negative and within 31 bits. Certificates made in the same
    // second get the same serial.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(QDateTime::currentSecsSinceEpoch() & 0x7fffffff));
    // Starting an hour back lets a peer whose clock is slightly behind accept the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // The name is copied here, so the CN must already be in it for issuer and subject to match.
    X509_set_issuer_name(cert.get(), name);

    QByteArray alternatives = "DNS:localhost";
    QHostAddress host(address);
    // Text that does not parse as an IP address is left out, and the certificate then names
    // localhost alone.
    if (!host.isNull()) alternatives += ",IP:" + host.toString().toLatin1();
    if (!addExtension(cert.get(), NID_subject_alt_name, alternatives) ||
        !addExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE")) {
        return {};
    }
    // The signature covers the fields and extensions above, so any change to them must come before
    // it.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return {};

    PemPair pair;
    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    // No cipher or passphrase is given, so the key is written as unencrypted PEM.
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return {};
    }
    pair.certificate = drain(certBio.get());
    pair.key = drain(keyBio.get());
    return pair;
}

}  // namespace testreceiver
