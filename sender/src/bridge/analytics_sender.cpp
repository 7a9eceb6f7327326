#include "bridge/analytics_sender.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <QTimer>
#include <QUrlQuery>

#include "platform/thread_exit.h"

namespace Sender {

namespace {
constexpr int kTransferTimeoutMs = 30000;
}  // namespace

firebase::firebase(Settings settings, std::string appInstanceId, int maxEvents,
                   std::chrono::milliseconds retryInterval)
    : mAppInstanceId(std::move(appInstanceId)),
      mMaxEvents(maxEvents > 0 ? maxEvents : 1),
      mRetryInterval(retryInterval) {
    mConfigured = !settings.host.empty() && !settings.measurementId.empty() && !settings.apiSecret.empty();
    if (!mConfigured) {
        qDebug("firebase: no collection host, measurement id or API secret is set; nothing will be posted");
        return;
    }
    QUrl url;
    url.setScheme("https");
    // host[:port]: the authority part, parsed tolerantly like the rest of the address.
    url.setAuthority(QString::fromStdString(settings.host), QUrl::TolerantMode);
    url.setPath("/mp/collect");
    QUrlQuery query;
    query.addQueryItem("measurement_id", QString::fromStdString(settings.measurementId));
    query.addQueryItem("api_secret", QString::fromStdString(settings.apiSecret));
    url.setQuery(query);
    if (!url.isValid() || url.host().isEmpty()) {
        qWarning("firebase: the collection host setting is not a host name; nothing will be posted");
        mConfigured = false;
        return;
    }
    mRequest.setUrl(url);
    mRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // A host that takes the connection and never answers would hold every later event.
    mRequest.setTransferTimeout(kTransferTimeoutMs);
    if (!settings.caFile.empty()) {
        // Qt 5 reads no CA file from the environment: extra issuers join the system's here. Nothing
        // else about the checks changes.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> issuers = QSslCertificate::fromPath(QString::fromStdString(settings.caFile));
        if (issuers.isEmpty())
            qWarning("firebase: no certificate could be read from the analytics CA file %s", settings.caFile.c_str());
        ssl.addCaCertificates(issuers);
        mRequest.setSslConfiguration(ssl);
    }
}

firebase::~firebase() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    // Woken, the thread leaves its wait at once; a post under way ends first.
    mCondition.notify_all();
    quit();
    wait();
    delete mNetworkManager;
}

std::string firebase::body(const std::string& fragment) const {
    return "{\"app_instance_id\":\"" + mAppInstanceId + "\"," + fragment;
}

void firebase::add_event(std::string fragment) {
    std::lock_guard<std::mutex> lock(mMutex);
    qDebug("firebase::add_event %s", fragment.c_str());
    mEvents.push_back({mNextNumber++, std::move(fragment)});
    while (mEvents.size() > static_cast<size_t>(mMaxEvents)) mEvents.pop_front();
    mCondition.notify_one();
}

void firebase::start_sending() {
    if (!mConfigured) {
        qDebug("firebase::start_sending: not configured, events stay queued");
        return;
    }
    // A thread told to stop may still be finishing its last post: let it end before a new run.
    bool stopping;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        stopping = mStop;
    }
    if (stopping) wait();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = false;
    }
    start(QThread::InheritPriority);
}

void firebase::stop_sending() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.clear();
        mStop = true;
    }
    mCondition.notify_all();
}

std::vector<std::string> firebase::queuedEvents() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> fragments;
    for (const Event& event : mEvents) fragments.push_back(event.fragment);
    return fragments;
}

firebase::Outcome firebase::post(const std::string& text) {
    QNetworkReply* reply = mNetworkManager->post(mRequest, QByteArray::fromStdString(text));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A host that never answers must not hold the thread when sending stops or the sender goes.
    QTimer stopWatch;
    stopWatch.setInterval(100);
    QObject::connect(&stopWatch, &QTimer::timeout, reply, [this, reply] {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStop) reply->abort();
    });
    stopWatch.start();
    if (!reply->isFinished()) loop.exec();
    stopWatch.stop();
    QNetworkReply::NetworkError error = reply->error();
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    // The error text quotes the URL, and with it the secret: only the codes are logged.
    qDebug("firebase::run %d (HTTP status %d)", static_cast<int>(error), status);
    if (error == QNetworkReply::NoError) return Outcome::Delivered;
    // The service refused this event as it stands; sent again it would be refused again.
    if (status >= 400 && status < 500 && status != 408 && status != 429) return Outcome::Refused;
    return Outcome::Failed;
}

void firebase::run() {
    if (!mNetworkManager) mNetworkManager = new QNetworkAccessManager();
    bool lastFailed = false;
    for (;;) {
        std::string fragment;
        uint64_t number = 0;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            if (mStop) break;
            if (lastFailed) {
                // After a failure the full interval passes (unless sending stops) before a retry.
                mCondition.wait_for(lock, mRetryInterval, [this] { return mStop; });
            } else {
                mCondition.wait_for(lock, mRetryInterval, [this] { return mStop || !mEvents.empty(); });
            }
            if (mStop) break;
            if (mEvents.empty()) {
                lastFailed = false;
                continue;
            }
            fragment = mEvents.front().fragment;
            number = mEvents.front().number;
        }
        std::string text = body(fragment);
        qDebug("firebase::run %s", text.c_str());
        Outcome outcome = post(text);
        std::lock_guard<std::mutex> lock(mMutex);
        // stop_sending may have emptied the queue, and a full queue may have pushed the front out,
        // while the post ran: remove only the event that was posted, not an equal one queued after.
        bool frontIsPosted = !mEvents.empty() && mEvents.front().number == number;
        if (outcome == Outcome::Failed) {
            lastFailed = true;
        } else {
            if (outcome == Outcome::Refused) qWarning("firebase::run the service refused an event; it is dropped");
            if (frontIsPosted) mEvents.pop_front();
            lastFailed = false;
        }
    }
    // The first TLS use of the process may have been this thread's (Qt Network loads OpenSSL there).
    SenderPlatform::endThreadTls();
}

}  // namespace Sender
