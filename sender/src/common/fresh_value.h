// A value read from a local service that may take seconds to answer, or not answer at all
// (NetworkManager over D-Bus, the sound server, Qt's network configuration manager): a thread of
// its own asks the service, at once, whenever the value is read, and at least once a period; a
// read returns the last answer without waiting. The GUI thread reads such values, and never waits
// for the service.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace Sender {

template <typename T>
class FreshValue {
public:
    // `probe` runs on the value's own thread only; `changed`, when given, is called there after an
    // answer that differs from the one before (the first answer always counts).
    FreshValue(std::function<T()> probe, T initial, std::function<void(const T&)> changed = {},
               std::chrono::milliseconds period = std::chrono::seconds(10))
        : mProbe(std::move(probe)), mChanged(std::move(changed)), mPeriod(period), mValue(std::move(initial)),
          mThread([this] { run(); }) {}
    // Waits for a probe under way: the owner makes sure what the probe uses outlives this.
    ~FreshValue() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    FreshValue(const FreshValue&) = delete;
    FreshValue& operator=(const FreshValue&) = delete;

    // The last answer (the initial value before the first), and a fresh look asked for.
    T get() {
        std::lock_guard<std::mutex> lock(mMutex);
        mWanted = true;
        mWake.notify_all();
        return mValue;
    }
    // An answer got elsewhere (by whoever just changed what the service says); `changed` is not called.
    void set(T value) {
        std::lock_guard<std::mutex> lock(mMutex);
        mValue = std::move(value);
        mAnswered = true;
    }
    bool answered() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mAnswered;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mStop) {
            mWanted = false;
            lock.unlock();
            T value = mProbe();
            lock.lock();
            const bool differs = !mAnswered || !(value == mValue);
            mValue = value;
            mAnswered = true;
            if (differs && mChanged) {
                lock.unlock();
                mChanged(value);
                lock.lock();
            }
            mWake.wait_for(lock, mPeriod, [this] { return mStop || mWanted; });
        }
    }

    const std::function<T()> mProbe;
    const std::function<void(const T&)> mChanged;
    const std::chrono::milliseconds mPeriod;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    T mValue;
    bool mAnswered = false;
    bool mWanted = false;
    bool mStop = false;
    std::thread mThread;  // last: it starts once everything above is made
};

}  // namespace Sender
