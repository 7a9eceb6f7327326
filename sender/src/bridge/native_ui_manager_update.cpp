// The update check and the self-upgrade: ask the update server for the latest version, keep the
// first-start notes, download the package with progress reports, and hand a package whose detached
// signature holds to the desktop before the application quits.
//
// Nothing about the server is built in: its address, the three product identifiers, the API key,
// the public key the packages are signed with and an extra CA file are settings with empty
// defaults. Without an address nothing is sent; without a key nothing is ever opened. The API key
// travels in a header only and never reaches a log line.
//
// Files: the check reply and the package go to a per-user cache folder (0700), each into a file the
// transfer has just created itself (O_EXCL, O_NOFOLLOW), so a file or link planted under the same
// name is never written through or opened.
//
// Redirects: the package and its signature follow one to an https address only (any other is
// refused as a failed download); the check, which carries the API key, follows none: a redirect
// answer fails the check.
#include "bridge/native_ui_manager.h"
#include "common/fresh_value.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkConfigurationManager>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QUrl>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system_controller.h"

// The Qt 5 network accessibility and configuration API is deprecated but is what reports "offline".
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Sender {

namespace {

constexpr const char* kServerAddressKey = "update_server_address";
constexpr const char* kOfficialProductKey = "update_product_official";
constexpr const char* kSqaProductKey = "update_product_sqa";
constexpr const char* kTestProductKey = "update_product_test";
constexpr const char* kApiKeyKey = "update_api_key";
constexpr const char* kPublicKeyFileKey = "update_public_key_file";
constexpr const char* kCaFileKey = "update_ca_file";

const char* const kReplyFileName = "Upgrade.xml";
const char* const kCheckPath = "/api/OTA/LatestOTAByProduct/";
// A detached signature is a few hundred bytes; anything much larger is not one.
constexpr qint64 kMaxSignatureBytes = 64 * 1024;
constexpr qint64 kPackageReadBufferBytes = 256 * 1024;

class NetworkConfigurationOnlineCheck : public OnlineCheck {
public:
    bool online() override { return mOnline.get(); }
    QNetworkConfiguration configuration() override { return mConfiguration.get(); }

private:
    // Each value's thread makes its own manager: the manager is a QObject of the thread it is made on.
    FreshValue<bool> mOnline{[] {
                                 QNetworkConfigurationManager manager;
                                 return !manager.allConfigurations(QNetworkConfiguration::Active).isEmpty() &&
                                        manager.isOnline();
                             },
                             true};
    FreshValue<QNetworkConfiguration> mConfiguration{
        [] { return QNetworkConfigurationManager().defaultConfiguration(); }, QNetworkConfiguration()};
};

void useConfigurationOf(OnlineCheck* check, QNetworkAccessManager* manager) {
    const QNetworkConfiguration configuration = check ? check->configuration() : QNetworkConfiguration();
    if (configuration.isValid()) manager->setConfiguration(configuration);
}

bool isDevelopVersion(const QString& version) { return version.contains(QLatin1Char('J'), Qt::CaseInsensitive); }

bool validateOfficialVersionString(const QString& version) {
    static const QRegularExpression official(QStringLiteral("(\\d+\\.\\d+\\.\\d+)"));
    return official.match(version).hasMatch();
}

// The first run of digits; 0 without one (or when it does not fit).
qint64 verificationVersionStringParser(const QString& version) {
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    QRegularExpressionMatch match = digits.match(version);
    if (!match.hasMatch()) return 0;
    bool ok = false;
    qint64 number = match.captured(1).toLongLong(&ok);
    return ok ? number : 0;
}

// a.b.c as a * 100000 + b * 1000 + c from the first three runs of digits; 0 when not official.
qint64 officailVersionStringParser(const QString& version) {
    if (version.isEmpty() || !validateOfficialVersionString(version)) return 0;
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    QRegularExpressionMatchIterator it = digits.globalMatch(version);
    qint64 parts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && it.hasNext(); ++i) {
        bool ok = false;
        parts[i] = it.next().captured(1).toLongLong(&ok);
        if (!ok) return 0;
    }
    return parts[0] * 100000 + parts[1] * 1000 + parts[2];
}

// A key with a value of another type counts as missing.
QString stringOf(const QJsonObject& object, const char* key) {
    QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

bool hasString(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).isString(); }

// The saved file as it stands, read without following a link; empty when it cannot be read.
QByteArray readOwnFile(const QString& path, qint64 limit, bool* ok) {
    *ok = false;
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info {};
    QByteArray data;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= limit) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            data = file.readAll();
            *ok = data.size() == info.st_size;
        }
    }
    ::close(fd);
    return data;
}

// The saved check reply as JSON (a text that is no object counts as an empty one); false, logged,
// when it is missing or no JSON.
bool readReply(const QString& path, QJsonObject* reply) {
    bool read = false;
    QByteArray text = readOwnFile(path, 16 * 1024 * 1024, &read);
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (!read || error.error != QJsonParseError::NoError) {
        qDebug("parsing error");
        return false;
    }
    *reply = document.object();
    return true;
}

// A new file at path, created by this call: whatever stood there (a file, a planted link) is
// removed first, and anything planted again in between makes the creation fail.
std::unique_ptr<QFile> createFreshFile(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) return nullptr;
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

// The update folder, made when missing; it must be a folder of this user (not a link), kept 0700.
bool prepareUpdateFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    struct stat info {};
    QByteArray name = QFile::encodeName(folder);
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
    return (info.st_mode & 0777) == 0700 || ::chmod(name.constData(), 0700) == 0;
}

// A package file name is a plain name inside the update folder.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Packages come over HTTPS only, from a named host.
QUrl packageUrl(const QString& uri) {
    QUrl url(uri);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
    return url;
}

// The detached signature lies beside the package: its path with ".sig", the query (a download
// token, say) unchanged.
QUrl signatureUrl(const QString& packageUri) {
    QUrl url = packageUrl(packageUri);
    if (url.isEmpty()) return url;
    url.setFragment(QString());
    url.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::TolerantMode);
    return url;
}

// A request that follows a redirect to an https address only.
QNetworkRequest followingHttpsRedirects(QNetworkRequest request) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// The detached signature (a SHA-256 signature by the maker's RSA or EC key, as "openssl dgst
// -sha256 -sign" makes it) of the package against the public key in the PEM file.
bool verifyPackageSignature(const QString& packagePath, const QString& signaturePath, const QString& publicKeyFile,
                            QString* why) {
    if (publicKeyFile.isEmpty()) {
        *why = QStringLiteral("no public key is set");
        return false;
    }
    bool ok = false;
    QByteArray keyText = readOwnFile(publicKeyFile, kMaxSignatureBytes, &ok);
    if (!ok) {
        *why = QStringLiteral("the public key file cannot be read");
        return false;
    }
    QByteArray signature = readOwnFile(signaturePath, kMaxSignatureBytes, &ok);
    if (!ok || signature.isEmpty()) {
        *why = QStringLiteral("the package has no signature");
        return false;
    }
    BIO* bio = BIO_new_mem_buf(keyText.constData(), keyText.size());
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (key == nullptr) {
        *why = QStringLiteral("the public key file holds no public key");
        return false;
    }
    int fd = ::open(QFile::encodeName(packagePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool verified = false;
    struct stat info {};
    if (fd >= 0 && context != nullptr && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1) {
        char buffer[64 * 1024];
        bool readFailed = false;
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readFailed = true;
            if (n <= 0) break;
            if (EVP_DigestVerifyUpdate(context, buffer, static_cast<size_t>(n)) != 1) {
                readFailed = true;
                break;
            }
        }
        verified = !readFailed &&
                   EVP_DigestVerifyFinal(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                                         static_cast<size_t>(signature.size())) == 1;
        *why = readFailed ? QStringLiteral("the package cannot be read") : QStringLiteral("the signature does not match");
    } else {
        *why = QStringLiteral("the package cannot be opened");
    }
    if (fd >= 0) ::close(fd);
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return verified;
}

}  // namespace

std::unique_ptr<OnlineCheck> makeNetworkConfigurationOnlineCheck() {
    return std::make_unique<NetworkConfigurationOnlineCheck>();
}

void NativeUiManager::NetworkManagerDeleter::operator()(QNetworkAccessManager* manager) const {
    // A reply deleted with its manager must not call back into a bridge being destroyed.
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) QObject::disconnect(reply, nullptr, nullptr, nullptr);
    QObject::disconnect(manager, nullptr, nullptr, nullptr);
    delete manager;
}

QString NativeUiManager::updateFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/update");
}

std::string NativeUiManager::updateSetting(const char* key) {
    return mSystemController ? mSystemController->readConfig(key) : std::string();
}

void NativeUiManager::writeUpdateSetting(const char* key, const QString& value) {
    if (mSystemController) mSystemController->writeConfigString(key, value.toStdString());
}

QString NativeUiManager::runningVersion() { return mRunningVersion.isEmpty() ? getVersion() : mRunningVersion; }

QNetworkAccessManager* NativeUiManager::updateNetworkManager() {
    if (mNetworkAccessManager == nullptr) mNetworkAccessManager.reset(new QNetworkAccessManager());
    return mNetworkAccessManager.get();
}

QNetworkRequest NativeUiManager::updateRequest(const QUrl& url) {
    QNetworkRequest request(url);
    std::string caFile = updateSetting(kCaFileKey);
    if (!caFile.empty()) {
        // Qt 5 reads no CA file from the environment: extra issuers join the system's here.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> issuers = QSslCertificate::fromPath(QString::fromStdString(caFile));
        if (issuers.isEmpty()) qWarning("no certificate could be read from the update CA file");
        ssl.addCaCertificates(issuers);
        request.setSslConfiguration(ssl);
    }
    return request;
}

void NativeUiManager::releaseTransfer() {
    if (mNetworkReply != nullptr) {
        QNetworkReply* reply = mNetworkReply;
        mNetworkReply = nullptr;
        QObject::disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    mDownloadFile.reset();
    mFetchingSignature = false;
}

void NativeUiManager::startCheckNewSWVersion() {
    qDebug("NativeUiManager::startCheckNewSWVersion ++");
    if (!mOnlineCheck) mOnlineCheck = makeNetworkConfigurationOnlineCheck();
    const QString version = runningVersion();
    if (!mOnlineCheck->online()) {
        qDebug("startCheckNewSWVersion no active network configuration or not online");
        mNewVersion = version;
        emit upgradeResultNoInternet();
        return;
    }
    // A package download still running is cut off first (one transfer is current at a time), and
    // ends as a failure the pages hear: a progress page would wait for it for ever. A failure only:
    // no package was finished, and no upgrade is counted.
    if (mDownloadingPackage) {
        qDebug("startCheckNewSWVersion the package download under way is cut off by the check");
        releaseTransfer();
        mDownloadPercentage = -1;
        mDownloadingPackage = false;
        emit upgradeResultDownloadFail();
    }
    // The mark of an earlier failed transfer would make this check's reply ignored.
    if (mDownloadPercentage == -1) mDownloadPercentage = 0;
    releaseTransfer();

    std::string product;
    if (isDevelopVersion(version)) {
        qDebug("startCheckNewSWVersion Develop version");
        product = updateSetting(kTestProductKey);
    } else if (validateOfficialVersionString(version)) {
        if (mSystemController && mSystemController->checkForDebugMode()) {
            qDebug("startCheckNewSWVersion Official SQA version");
            product = updateSetting(kSqaProductKey);
        } else {
            qDebug("startCheckNewSWVersion Official version");
            product = updateSetting(kOfficialProductKey);
        }
    } else {
        qDebug("startCheckNewSWVersion Test version");
        product = updateSetting(kTestProductKey);
    }

    const QString base = QString::fromStdString(updateSetting(kServerAddressKey));
    if (base.isEmpty()) {
        qDebug("startCheckNewSWVersion no update server address is set");
        failCheck();
        return;
    }
    // The API key travels with the request: the address must be an HTTPS one.
    QUrl url = QUrl::fromUserInput(base + QLatin1String(kCheckPath) + QString::fromStdString(product));
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qDebug("startCheckNewSWVersion the update server address is not an https address");
        failCheck();
        return;
    }

    const QString folder = updateFolder();
    mDownloadFileName = folder + QLatin1Char('/') + kReplyFileName;
    mDownloadFile = prepareUpdateFolder(folder) ? createFreshFile(mDownloadFileName) : nullptr;
    if (mDownloadFile == nullptr) {
        qDebug("open file failed");
        return;
    }

    QNetworkAccessManager* manager = updateNetworkManager();
    manager->clearAccessCache();
    useConfigurationOf(mOnlineCheck.get(), manager);
    QNetworkRequest request = updateRequest(url);
    request.setRawHeader("accept", "text/plain");
    request.setRawHeader("authorization",
                         "QVX-API-KEY " + QByteArray::fromStdString(updateSetting(kApiKeyKey)) + " ");
    qDebug() << "startCheckNewSWVersion GET" << url.toString();
    mNetworkReply = manager->get(request);
    QObject::connect(mNetworkReply, &QNetworkReply::finished, this, &NativeUiManager::downloadXmlFinished);
    QObject::connect(mNetworkReply, &QNetworkReply::readyRead, this, &NativeUiManager::readFileFromNetwork);
    QObject::connect(mNetworkReply, &QNetworkReply::errorOccurred, this, &NativeUiManager::downloadXMLErrorOccurred);
    qDebug("NativeUiManager::startCheckNewSWVersion --");
}

void NativeUiManager::readFileFromNetwork() {
    if (mNetworkReply == nullptr || mDownloadFile == nullptr) return;
    mDownloadFile->write(mNetworkReply->readAll());
}

void NativeUiManager::finishDownloadFile() {
    if (mDownloadFile != nullptr) {
        qDebug() << "file = " << mDownloadFileName;
        mDownloadedFilePath = mDownloadFileName;
        mDownloadFile->close();
        mDownloadFile.reset();
    }
    if (mNetworkReply != nullptr) {
        QObject::disconnect(mNetworkReply, nullptr, this, nullptr);
        mNetworkReply->deleteLater();
        mNetworkReply = nullptr;
    }
}

void NativeUiManager::downloadXmlFinished() {
    if (mNetworkReply == nullptr) return;
    if (mDownloadPercentage == -1) {
        // The error report already ended this check; only its reply and file go.
        releaseTransfer();
        return;
    }
    const int status = mNetworkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl redirect = mNetworkReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    finishDownloadFile();
    mAnnouncements.clear();
    mLatestVersion.clear();
    mMinimumVersion.clear();
    if (status >= 300 && status < 400) {
        // The API key goes to the update server's address alone.
        qDebug() << "startCheckNewSWVersion the update server redirected the check (HTTP" << status << "to"
                 << redirect.host() << "); not followed";
        failCheck();
        return;
    }

    QJsonObject reply;
    if (!readReply(mDownloadedFilePath, &reply)) {
        emit upgradeResultDownloadFail();
        return;
    }
    const QString version = runningVersion();

    if (reply.value(QLatin1String("product")).isObject()) {
        const QJsonObject product = reply.value(QLatin1String("product")).toObject();
        if (hasString(product, "description")) {
            const QJsonObject description =
                QJsonDocument::fromJson(stringOf(product, "description").toUtf8()).object();
            mLatestVersion = stringOf(description, "latest_ver");
            mMinimumVersion = stringOf(description, "minimum_ver");
            for (const QJsonValue& note : description.value(QLatin1String("release_notes")).toArray()) {
                if (note.isString()) mAnnouncements += note.toString() + QLatin1Char('\n');
            }
        } else {
            qDebug("no description found");
        }
    } else {
        qDebug("no product found");
    }

    if (reply.value(QLatin1String("softwares")).isArray()) {
        mNewVersion = version;
        for (const QJsonValue& entry : reply.value(QLatin1String("softwares")).toArray()) {
            const QJsonObject software = entry.toObject();
            if (hasString(software, "version")) {
                mNewVersion = stringOf(software, "version");
            } else {
                qDebug("no version found");
                mNewVersion = version;
            }
        }
    }

    if (version == mLatestVersion) {
        if (QString::fromStdString(updateSetting("origin_version")) != version) {
            writeUpdateSetting("origin_version", version);
            emit upgradeResultAnnouncements(version, mAnnouncements);
        }
        return;
    }
    bool optional = true;
    if (isDevelopVersion(mLatestVersion) && isDevelopVersion(version)) {
        if (verificationVersionStringParser(version) < verificationVersionStringParser(mLatestVersion)) {
            writeUpdateSetting("origin_version", version);
            writeUpdateSetting("release_notes", mAnnouncements);
        }
    } else {
        if (validateOfficialVersionString(mLatestVersion) && validateOfficialVersionString(version) &&
            officailVersionStringParser(version) < officailVersionStringParser(mLatestVersion)) {
            writeUpdateSetting("origin_version", version);
            writeUpdateSetting("release_notes", mAnnouncements);
        }
        if (validateOfficialVersionString(mMinimumVersion) && validateOfficialVersionString(version) &&
            officailVersionStringParser(version) < officailVersionStringParser(mMinimumVersion)) {
            qDebug(" disable optional update");
            optional = false;
        }
    }
    emit upgradeResultFoundNewVersion(optional);
}

bool NativeUiManager::isHaveNewVersion() {
    const QString version = runningVersion();
    if (isDevelopVersion(version)) {
        if (mSystemController && mSystemController->checkForDebugMode()) {
            qDebug(" Debug mode");
            return true;
        }
        return verificationVersionStringParser(version) < verificationVersionStringParser(mNewVersion);
    }
    return officailVersionStringParser(version) < officailVersionStringParser(mNewVersion);
}

void NativeUiManager::downloadXMLErrorOccurred(QNetworkReply::NetworkError errCode) {
    if (mNetworkReply == nullptr) return;
    qDebug() << "Error String : " << mNetworkReply->errorString() << " (" << static_cast<int>(errCode) << ")";
    failCheck();
}

void NativeUiManager::failCheck() {
    mDownloadPercentage = -1;
    const QString version = runningVersion();
    const QString origin = QString::fromStdString(updateSetting("origin_version"));
    const QString notes = QString::fromStdString(updateSetting("release_notes"));
    if (origin != version) {
        bool older = false;
        if (isDevelopVersion(origin) && isDevelopVersion(version)) {
            older = verificationVersionStringParser(origin) < verificationVersionStringParser(version);
        } else if (validateOfficialVersionString(origin) && validateOfficialVersionString(version)) {
            older = officailVersionStringParser(origin) < officailVersionStringParser(version);
        }
        if (older) {
            writeUpdateSetting("origin_version", version);
            emit upgradeResultAnnouncements(version, notes);
        }
    }
    emit upgradeResultServerFail();
}

void NativeUiManager::startUpgradeSW(bool launching) {
    qDebug("NativeUiManager::startUpgradeSW ++");
    mDownloadPercentage = 0;
    // A transfer still running is cut off first: one is current at a time. A download it replaces
    // is answered by this one.
    releaseTransfer();
    mDownloadingPackage = false;
    const QString folder = updateFolder();
    QJsonObject reply;
    if (!readReply(folder + QLatin1Char('/') + kReplyFileName, &reply)) {
        emit upgradeResultServerFail();
        return;
    }
    const QJsonValue softwares = reply.value(QLatin1String("softwares"));
    if (!softwares.isArray()) return;
    // One download at a time: the last entry with a name and an address is the one fetched, as the
    // last entry's version is the one announced.
    QString fileName;
    QUrl url;
    for (const QJsonValue& entry : softwares.toArray()) {
        const QJsonObject software = entry.toObject();
        fileName = stringOf(software, "packageFileName");
        if (!isPlainFileName(fileName)) {
            qDebug("no packageFileName found");
            emit upgradeResultDownloadFail();
            return;
        }
        if (!hasString(software, "uri")) {
            qDebug("no uri found");
            emit upgradeResultDownloadFail();
            return;
        }
        mPackageUri = stringOf(software, "uri");
        url = packageUrl(mPackageUri);
        if (url.isEmpty()) {
            qDebug("the package address is not an https address");
            emit upgradeResultDownloadFail();
            return;
        }
    }
    if (fileName.isEmpty()) return;

    const QString path = folder + QLatin1Char('/') + fileName;
    mDownloadFileName = path;
    mDownloadFile = prepareUpdateFolder(folder) ? createFreshFile(path) : nullptr;
    if (mDownloadFile == nullptr) {
        qDebug() << "open" << path << "failed";
        emit upgradeResultDownloadFail();
        return;
    }
    QNetworkAccessManager* manager = updateNetworkManager();
    manager->clearAccessCache();
    useConfigurationOf(mOnlineCheck.get(), manager);
    QObject::connect(manager, &QNetworkAccessManager::networkAccessibleChanged, this,
                     &NativeUiManager::networkStatusChanged, Qt::UniqueConnection);
    mNetworkReply = manager->get(followingHttpsRedirects(updateRequest(url)));
    mDownloadingPackage = true;
    // A bounded buffer keeps the network thread from queueing the whole package as events ahead of
    // the main thread's timers and input.
    mNetworkReply->setReadBufferSize(kPackageReadBufferBytes);
    mUpgradeLaunching = launching;
    QObject::connect(mNetworkReply, &QNetworkReply::finished, this, &NativeUiManager::downloadPackageFinished);
    QObject::connect(mNetworkReply, &QNetworkReply::readyRead, this, &NativeUiManager::readFileFromNetwork);
    QObject::connect(mNetworkReply, &QNetworkReply::downloadProgress, this, &NativeUiManager::downloadProgress);
    QObject::connect(mNetworkReply, &QNetworkReply::errorOccurred, this, &NativeUiManager::downloadPackageErrorOccurred);
    qDebug("NativeUiManager::startUpgradeSW --");
}

double NativeUiManager::getDownloadPercentage() { return mDownloadPercentage; }

void NativeUiManager::downloadProgress(qlonglong bytesRead, qlonglong totalBytes) {
    // The signature's few bytes are not the package's progress, and a failed transfer stays failed:
    // the body of an error answer is reported after the error and would reach 1.0.
    if (mFetchingSignature || mDownloadPercentage == -1) return;
    // Without a length (-1) the fraction is unknown, as with 0: the last value stands.
    if (totalBytes > 0) mDownloadPercentage = static_cast<double>(bytesRead) / static_cast<double>(totalBytes);
    emit upgradeResultPercentageChanged(static_cast<int>(mDownloadPercentage * 100));
}

void NativeUiManager::networkStatusChanged(QNetworkAccessManager::NetworkAccessibility netAcc) {
    if (netAcc != QNetworkAccessManager::NotAccessible) return;
    mDownloadPercentage = -1;
    emit upgradeResultDownloadFail();
}

void NativeUiManager::downloadPackageErrorOccurred(QNetworkReply::NetworkError errCode) {
    if (mNetworkReply == nullptr) return;
    qDebug() << " Error String : " << mNetworkReply->errorString();
    if (errCode == QNetworkReply::InsecureRedirectError || errCode == QNetworkReply::TooManyRedirectsError) {
        qDebug("the package address redirected to an address that is not https, or too often; refused");
    }
    mDownloadPercentage = -1;
    if (errCode != QNetworkReply::OperationCanceledError) emit upgradeResultDownloadFail();
}

void NativeUiManager::downloadPackageFinished() {
    if (mNetworkReply == nullptr) return;
    bool fetched = mDownloadPercentage != -1 && mNetworkReply->error() == QNetworkReply::NoError;
    // A connection cut before the announced length is not always reported as an error.
    bool known = false;
    const qint64 announced = mNetworkReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (fetched && known && mDownloadFile != nullptr && mDownloadFile->pos() != announced) {
        qDebug("the package transfer ended before its announced length");
        mDownloadPercentage = -1;
        emit upgradeResultDownloadFail();
        fetched = false;
    }
    finishDownloadFile();
    if (!fetched) {
        endPackageTransfer();
        return;
    }
    // The package stands only with its detached signature beside it, fetched the same way.
    const QString signaturePath = mDownloadedFilePath + QStringLiteral(".sig");
    QUrl url = signatureUrl(mPackageUri);
    mDownloadFileName = signaturePath;
    mDownloadFile = url.isEmpty() ? nullptr : createFreshFile(signaturePath);
    if (mDownloadFile == nullptr) {
        qDebug() << "open" << signaturePath << "failed";
        mDownloadPercentage = -1;
        emit upgradeResultDownloadFail();
        endPackageTransfer();
        return;
    }
    mFetchingSignature = true;
    mNetworkReply = updateNetworkManager()->get(followingHttpsRedirects(updateRequest(url)));
    QObject::connect(mNetworkReply, &QNetworkReply::readyRead, this, &NativeUiManager::readFileFromNetwork);
    QObject::connect(mNetworkReply, &QNetworkReply::finished, this, &NativeUiManager::signatureFinished);
}

void NativeUiManager::signatureFinished() {
    if (mNetworkReply == nullptr) return;
    const bool fetched = mNetworkReply->error() == QNetworkReply::NoError;
    const QString signaturePath = mDownloadFileName;
    if (!fetched) qDebug() << "no signature for the package:" << mNetworkReply->errorString();
    // The package's path stays the finished transfer's.
    QObject::disconnect(mNetworkReply, nullptr, this, nullptr);
    mNetworkReply->deleteLater();
    mNetworkReply = nullptr;
    mDownloadFile.reset();
    mFetchingSignature = false;
    if (!fetched) {
        ::unlink(QFile::encodeName(signaturePath).constData());
        mDownloadPercentage = -1;
        emit upgradeResultDownloadFail();
    }
    endPackageTransfer();
}

void NativeUiManager::endPackageTransfer() {
    mDownloadingPackage = false;
    addEvent(mUpgradeLaunching ? "SETTINGS_CHECK_APP_UPGRADE" : "APP_UPGRADE");
    emit upgradeResultDownloadFinished();
}

void NativeUiManager::overwriteAndRelaunch() {
    qDebug("NativeUiManager::overwriteAndRelaunch ++");
    if (mDownloadedFilePath.isEmpty()) return;
    // Nothing is opened, and nothing recorded, unless the package is the maker's.
    QString why;
    const QString publicKey = QString::fromStdString(updateSetting(kPublicKeyFileKey));
    if (!verifyPackageSignature(mDownloadedFilePath, mDownloadedFilePath + QStringLiteral(".sig"), publicKey, &why)) {
        qDebug() << "overwriteAndRelaunch the package is not opened:" << why;
        // The pages waited for the relaunch: the package they were told of is not usable.
        mDownloadPercentage = -1;
        emit upgradeResultDownloadFail();
        return;
    }
    const QString version = runningVersion();
    if (!mLatestVersion.isEmpty()) {
        qDebug() << " record origin version:" << version;
        writeUpdateSetting("origin_version", version);
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(mDownloadedFilePath))) {
        qDebug("overwriteAndRelaunch the desktop could not open the package");
        emit upgradeResultDownloadFail();
        return;
    }
    // The event loop ends with 0, and main returns it.
    QCoreApplication::exit(0);
}

}  // namespace Sender
