// The shareable windows for the window picker: the list, icons and pictures from the platform's
// window controller, a background refresh, and the image providers QML reads them from.
#include <QDebug>
#include <QThread>

#include <pthread.h>

#include "bridge/image_provider.h"
#include "bridge/native_ui_manager.h"

namespace Sender {

namespace {
// Upper bound on one sleep of the list worker, and so on how long a cleared stop flag can go
// unseen when nothing notifies the condition.
constexpr std::chrono::seconds kWindowUpdatePeriod{10};
}  // namespace

// The order matters: the picture providers exist before the controller gets its callback, because
// the callbacks write into them without a null check, and the worker starts last because it uses
// the controller unchecked.
void NativeUiManager::startWindowPieces() {
    mWindowIconProvider = new ImageProvider("white");
    mImageProvider = new ImageProvider("black");
    mThumbnailProvider = new ImageProvider("black");
    // The moderator's preview places go to the preview provider unless a test put its own sink.
    if (!mPreviewPlaceSink) {
        // The provider pointer is captured by value, so the sink does not go through this object,
        // but it must not be called once the provider is gone.
        mPreviewPlaceSink = [provider = mThumbnailProvider](int place, const QPixmap& picture) {
            provider->updateView(place, picture);
        };
    }
    mWindowThread = new QThread();
    mWindowThread->setObjectName("window");
    mWindowControllerFactory = std::make_unique<SenderPlatform::WindowControllerFactory>();
    mWindowControllerFactory->moveToThread(mWindowThread);
    mWindowController = mWindowControllerFactory->CreateWindowController();
    if (mWindowController == nullptr) qFatal("mWindowController != nullptr");
    mWindowController->setwindowcallback(this);
    mWindowController->getWindowListInfo();
    mWindowThread->start(QThread::InheritPriority);
    mWindowUpdateThread = std::thread([this] { windowUpdateTask(); });
}

// Teardown runs from user to used: the worker is joined before the controller it calls is reset,
// and the window thread has finished before the factory that was moved to it is destroyed.
void NativeUiManager::stopWindowPieces() {
    {
        // Under the worker's lock, so the wake-up cannot fall between its check and its wait.
        std::lock_guard<std::mutex> lock(mWindowUpdateMutex);
        mWindowUpdateRunning = false;
    }
    mWindowUpdateCondition.notify_all();
    if (mWindowUpdateThread.joinable()) mWindowUpdateThread.join();
    mWindowController.reset();
    if (mWindowThread != nullptr) {
        mWindowThread->quit();
        // Deleting a QThread that is still running is fatal, so the thread's end is awaited first.
        mWindowThread->wait();
        delete mWindowThread;
        mWindowThread = nullptr;
    }
    mWindowControllerFactory.reset();
    // The providers belong to the QML engine that registered them; one that never did leaks them
    // rather than risk freeing what an engine still holds.
}

// Refreshes once per request rather than periodically. The mutex is held during a refresh, so
// stopWindowPieces waits for one under way to finish.
void NativeUiManager::windowUpdateTask() {
    // Named, so that a profile (and a look at the process's threads) tells it apart.
    pthread_setname_np(pthread_self(), "window list");
    while (mWindowUpdateRunning) {
        std::unique_lock<std::mutex> lock(mWindowUpdateMutex);
        // Returns the predicate's value, also on time-out. With the stop flag set it sleeps up to
        // ten seconds and yields false; with the flag cleared it yields true at once.
        bool ready = mWindowUpdateCondition.wait_for(
            lock, kWindowUpdatePeriod, [this] { return !mWindowUpdateRunning || !mWindowUpdateStopped; });
        qDebug("NativeUiManager::windowUpdateTask wake");
        // The predicate is also true on shutdown, and stopUpdateWindow sets its flag without this
        // mutex, so both flags are tested again before the controller is used.
        if (ready && mWindowUpdateRunning && !mWindowUpdateStopped) {
            mWindowController->getWindowListInfo();
            // Uses up the request: another refresh by this worker needs a new startUpdateWindow.
            mWindowUpdateStopped = true;
            qDebug("NativeUiManager::windowUpdateTask refreshed");
        }
    }
}

void NativeUiManager::getPlatformWindowListInfo() {
    qDebug("NativeUiManager::getPlatformWindowListInfo ++");
    // Gone after shutDown, with the providers it would write into.
    if (mWindowController) mWindowController->getWindowListInfo();
    qDebug("NativeUiManager::getPlatformWindowListInfo --");
}

// Takes the snapshot that getWindowList indexes, so call it first. A list arriving halfway through
// a caller's loop then cannot shift the entries.
int NativeUiManager::countWindowList() {
    qDebug("NativeUiManager::countWindowList ++");
    {
        std::lock_guard<std::mutex> lock(mWindowListMutex);
        mWindowListCache = mWindowList;
    }
    qDebug("NativeUiManager::countWindowList --");
    return mWindowListCache.size();
}

// Reads the snapshot without a lock, so it belongs on the same thread as countWindowList. An index
// outside the snapshot gives an empty list.
QStringList NativeUiManager::getWindowList(int index) {
    qDebug("NativeUiManager::getWindowList ++");
    QStringList entry;
    if (index >= 0 && index < mWindowListCache.size()) {
        entry = mWindowListCache.at(index);
    } else {
        qDebug() << "NativeUiManager::getWindowList index" << index << "outside" << mWindowListCache.size();
    }
    qDebug("NativeUiManager::getWindowList --");
    return entry;
}

// Empties only the live list and emits nothing; the snapshot keeps its old entries until the next
// countWindowList.
void NativeUiManager::forceCleanWindowList() {
    qDebug("NativeUiManager::forceCleanWindowList ++");
    {
        std::lock_guard<std::mutex> lock(mWindowListMutex);
        mWindowList.clear();
    }
    qDebug("NativeUiManager::forceCleanWindowList --");
}

void NativeUiManager::getWindowBound(int windowId) {
    qDebug("NativeUiManager::getWindowBound ++");
    if (mWindowController) mWindowController->getWindowBound(windowId);
    qDebug("NativeUiManager::getWindowBound --");
}

bool NativeUiManager::isWindow(int windowid) {
    qDebug("NativeUiManager::isWindow ++");
    bool result = mWindowController && mWindowController->IsWindow(windowid);
    qDebug("NativeUiManager::isWindow --");
    return result;
}

// Does not notify the worker, which sees the request when its current wait ends.
void NativeUiManager::startUpdateWindow() {
    qDebug("NativeUiManager::startUpdateWindow ++");
    mWindowUpdateStopped = false;
    qDebug("NativeUiManager::startUpdateWindow --");
}

void NativeUiManager::stopUpdateWindow() {
    qDebug("NativeUiManager::stopUpdateWindow ++");
    mWindowUpdateStopped = true;
    qDebug("NativeUiManager::stopUpdateWindow --");
}

QQuickImageProvider* NativeUiManager::thumbnailProvider() { return mThumbnailProvider; }
QQuickImageProvider* NativeUiManager::imageProvider() { return mImageProvider; }
QQuickImageProvider* NativeUiManager::iconProvider() { return mWindowIconProvider; }

QRect NativeUiManager::windowRect() const {
    std::lock_guard<std::mutex> lock(mWindowRectMutex);
    return mWindowRect;
}

// The pointer must refer to a vector of windowList, as the cast checks nothing. Each entry becomes
// three strings: index, window id and name, such as "0", "42", "Editor".
void NativeUiManager::windowListData(void* data) {
    if (data == nullptr) return;
    const auto* windows = static_cast<std::vector<SenderPlatform::windowList>*>(data);
    {
        std::lock_guard<std::mutex> lock(mWindowListMutex);
        mWindowList.clear();
        for (const auto& window : *windows) {
            mWindowList.append(QStringList{QString::number(window.index), QString::number(window.windowID), window.name});
        }
    }
    // Emitted after the lock is released, since a directly connected slot may call
    // countWindowList, which takes the same mutex.
    emit windowListUpdate();
}

// Shared by icons and window images; the signal is passed as a member pointer. A picture's
// position is its key: the third is stored under 2 and announced with 2.
template <typename Signal>
void NativeUiManager::storePictures(void* data, std::vector<QPixmap>** cache, ImageProvider* provider, Signal signal) {
    if (data == nullptr) return;
    auto* pictures = static_cast<std::vector<QPixmap>*>(data);
    *cache = pictures;
    for (size_t i = 0; i < pictures->size(); ++i) {
        // Stored before the signal goes out, so a reader reacting to it finds the new picture.
        provider->updateView(static_cast<int>(i), (*pictures)[i]);
        emit(this->*signal)(static_cast<int>(i));
    }
    // Empties the caller's vector in place without deleting it; clear alone would keep the
    // capacity, which shrink_to_fit asks to release.
    pictures->clear();
    pictures->shrink_to_fit();
}

void NativeUiManager::windowIconData(void* data) {
    storePictures(data, &mWindowIcon_vectorCache, mWindowIconProvider, &NativeUiManager::windowListIconUpdate);
}

void NativeUiManager::windowImageData(void* data) {
    storePictures(data, &mWindowImage_vectorCache, mImageProvider, &NativeUiManager::windowListImageUpdate);
}

// Keeps just the latest rectangle, whichever window it belongs to; the id is only logged.
void NativeUiManager::windowBoundData(int windowId, int x, int y, int width, int height) {
    qDebug() << "NativeUiManager::windowBoundData windowId =" << windowId;
    QRect rect(x, y, width, height);
    {
        std::lock_guard<std::mutex> lock(mWindowRectMutex);
        mWindowRect = rect;
    }
    emit windowBoundUpdate(rect);
}

}  // namespace Sender
