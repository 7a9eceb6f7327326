// Usage events of the application, posted one per request over HTTPS to the analytics collection
// service. Events are queued from any thread; a thread of its own posts them in order. An event the
// network or the service could not take (no answer, a 5xx, 408 or 429) stays at the front and is
// tried again after the retry interval; one the service refuses for good (any other 4xx) is dropped
// so that it cannot hold back every later one.
//
// Nothing is built in: the collection host, the measurement id and the API secret come from the
// caller (settings with empty defaults); with any of them empty the sender never posts. The secret
// travels in the query string, so neither the URL nor Qt's error texts (which quote it) are logged.
#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace Sender {

class firebase : public QThread {
public:
    struct Settings {
        // "name" or "name:port"; the scheme is always https.
        std::string host;
        std::string measurementId;
        std::string apiSecret;
        // PEM file of extra issuers to trust (a private collection host, the tests' CA); empty for
        // the system's store alone.
        std::string caFile;
    };

    firebase(Settings settings, std::string appInstanceId, int maxEvents,
             std::chrono::milliseconds retryInterval = std::chrono::seconds(10));
    ~firebase() override;

    // Any thread.
    void add_event(std::string fragment);
    // Starts the sender thread (no effect while it runs, nor without host, id and secret).
    void start_sending();
    // Empties the queue and ends the sender thread.
    void stop_sending();

    bool configured() const { return mConfigured; }
    // The body posted for one fragment.
    std::string body(const std::string& fragment) const;
    // For the tests: a copy of the queue, oldest first.
    std::vector<std::string> queuedEvents();

protected:
    void run() override;

private:
    enum class Outcome { Delivered, Refused, Failed };
    Outcome post(const std::string& body);

    QNetworkRequest mRequest;
    QNetworkAccessManager* mNetworkManager = nullptr;
    std::string mAppInstanceId;
    int32_t mMaxEvents;
    std::chrono::milliseconds mRetryInterval;
    bool mConfigured = false;
    bool mStop = false;
    // Each fragment with the number it was queued under: equal fragments are told apart when the
    // one posted is taken off the queue.
    struct Event {
        uint64_t number;
        std::string fragment;
    };
    std::deque<Event> mEvents;
    uint64_t mNextNumber = 0;
    std::mutex mMutex;
    std::condition_variable mCondition;
};

}  // namespace Sender
