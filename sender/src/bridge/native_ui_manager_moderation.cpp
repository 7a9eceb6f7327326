// Moderation: the moderator role, the presenter lists and their controls, the moderator's thumbnail
// timer and pictures, and the moderation reports of the session controller as signals.
#include "bridge/native_ui_manager.h"

#include <QDebug>

#include "bridge/invokable_trace.h"
#include "log_text/log_text.h"

namespace Sender {

namespace {

// Pass a std::string, not a string literal: a literal is a pointer, which converts to bool before
// it converts to std::string, so text("abc") would pick the other overload and give "true".
QString text(const std::string& value) { return QString::fromStdString(value); }
QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The order of the columns is the contract with the readers: id, name, state, audio, focus,
// position. moderationListNotify builds an entry by hand for a client without sessions and has to
// keep these six places in step.
QStringList sessionEntry(const wcpsourceprovider::ModerationClientInfo& client,
                         const wcpsourceprovider::ModerationSessionInfo& session) {
    return {text(client.clientId), text(client.clientName), QString::number(session.state),
            QString::number(session.audio), text(session.focus), QString::number(static_cast<int>(session.position))};
}

// The pages read entries by the range of their last count; anything else gets an empty entry.
QStringList entryAt(const QList<QStringList>& list, int index) {
    return index >= 0 && index < list.size() ? list.at(index) : QStringList();
}

// What one control number from the pages turns into: the action sent to the session controller and
// the usage event recorded with it.
struct ControlMapping {
    wcpsourceprovider::ModerationControl action;
    const char* event;  // null: none
};

// The pages' numbers are translated one by one instead of being cast, so they need not match the
// values of the enum. For example 4 gives START with the event MODERATOR_MIRROR, while 5 gives
// STOP and records nothing.
ControlMapping mapControl(int control) {
    using namespace wcpsourceprovider;
    switch (control) {
        case 0: return {MODERATION_CONTROL_PAUSE, nullptr};
        case 1: return {MODERATION_CONTROL_RESUME, nullptr};
        case 2: return {MODERATION_CONTROL_MUTE, "MODERATOR_MUTE"};
        case 3: return {MODERATION_CONTROL_UNMUTE, "MODERATOR_UNMUTE"};
        case 4: return {MODERATION_CONTROL_START, "MODERATOR_MIRROR"};
        case 5: return {MODERATION_CONTROL_STOP, nullptr};
        case 6: return {MODERATION_CONTROL_DISCONNECT, "MODERATOR_REMOVE"};
        case 7: return {MODERATION_CONTROL_DISCONNECT_ALL, "MODERATOR_DISCONNECT_ALL"};
        case 8: return {MODERATION_CONTROL_THUMBNAIL, nullptr};
        case 9: return {MODERATION_CONTROL_LOCK, nullptr};
        case 10: return {MODERATION_CONTROL_UNLOCK, nullptr};
        // An unknown number is not dropped: controlPresenterModeration still sends NONE, together
        // with the focus, position and permission it was given.
        default: return {MODERATION_CONTROL_NONE, nullptr};
    }
}

constexpr int kThumbnailIntervalMs = 1000;
constexpr int32_t kModeratorOccupied = -32764;

}  // namespace

// ---- Invokables (main thread) ----

bool NativeUiManager::isOpenModeModeration() {
    InvokableTrace trace("isOpenModeModeration");
    return mSessionController && mSessionController->isModerationOpenMode();
}

// Signals failures only. The occupied code raises its own signal, another non-zero result raises
// moderationModeratorResult(false), and 0 emits nothing here: a grant is reported by
// moderationRequestModeratorResult.
void NativeUiManager::requestoderatorRoleModeration(QString code) {
    InvokableTrace trace("requestoderatorRoleModeration");
    if (!mSessionController) return;
    int32_t result = mSessionController->requestRole(wcpsourceprovider::MODERATION_ROLE_MODERATOR, code.toStdString());
    if (result == kModeratorOccupied) {
        emit moderationModeratorOccupied();
    } else if (result != 0) {
        emit moderationModeratorResult(false);
    }
}

void NativeUiManager::releaseModeratorRoleModeration() {
    InvokableTrace trace("releaseModeratorRoleModeration");
    // A grant starts this timer, so it is stopped before the role is given up and does not tick on
    // without a moderator.
    if (mModerationThumbnailTimer) mModerationThumbnailTimer->stop();
    if (mSessionController) mSessionController->releaseModerator();
    addEvent("MODERATOR_LEAVE");
    addTimedEvent("MODERATOR_TIME", mStreamingStartTime);
}

// Takes the two locks one after the other, never both together, so another thread can briefly see
// one list empty and the other still full. The cached copies stay: until the next count, the
// getters go on returning the entries of the last one.
void NativeUiManager::forceCleanAllModerationList() {
    InvokableTrace trace("forceCleanAllModerationList");
    {
        std::lock_guard<std::mutex> lock(mModerationListMutex);
        mModerationList.clear();
    }
    std::lock_guard<std::mutex> lock(mModerationPlayingListMutex);
    mModerationPlayingList.clear();
}

void NativeUiManager::refreshPresenterListModeration() {
    InvokableTrace trace("refreshPresenterListModeration");
    // Cleared before asking, so that a count made before the next moderationListNotify gives 0 and
    // not the old presenters.
    forceCleanAllModerationList();
    if (mSessionController) mSessionController->listSyncModeration();
}

// One call carries an action, a focus and a place. With control 4, fullscreen 1 and location 2 it
// records MODERATOR_MIRROR and MODERATOR_FULLSCREEN, then sends START, focus TRUE and position 2.
// A location of 4 or -1 goes out as position NONE.
void NativeUiManager::controlPresenterModeration(int presenterId, int sessionId, int control, int fullscreen,
                                                 int location, int permission) {
    InvokableTrace trace("controlPresenterModeration");
    qDebug("presenterId = %d, sessionId = %d, control = %d, fullscreen = %d, location = %d, permission = %d",
           presenterId, sessionId, control, fullscreen, location, permission);
    ControlMapping mapping = mapControl(control);
    if (mapping.event) addEvent(mapping.event);
    if (mapping.action == wcpsourceprovider::MODERATION_CONTROL_DISCONNECT_ALL) {
        addTimedEvent("MODERATOR_TIME", mStreamingStartTime);
    }
    // Stays NONE, with no event, for any fullscreen value other than 0 and 1.
    auto focus = wcpsourceprovider::MODERATION_FOCUS_NONE;
    if (fullscreen == 0) {
        focus = wcpsourceprovider::MODERATION_FOCUS_FALSE;
        addEvent("MODERATOR_SPLITSCREEN");
    } else if (fullscreen == 1) {
        focus = wcpsourceprovider::MODERATION_FOCUS_TRUE;
        addEvent("MODERATOR_FULLSCREEN");
    }
    // An automatic place goes out as none: the receiver chooses.
    auto position = location >= 0 && location <= 3 ? static_cast<wcpsourceprovider::ModerationPosition>(location)
                                                   : wcpsourceprovider::MODERATION_POSITION_NONE;
    if (mSessionController) {
        mSessionController->controlModeration(presenterId, sessionId, mapping.action, focus, position, permission);
    }
}

bool NativeUiManager::getModuleStateModeration() {
    InvokableTrace trace("getModuleStateModeration");
    return mSessionController && mSessionController->moderationOpen();
}

void NativeUiManager::changePasswordModeration(QString newpassword) {
    InvokableTrace trace("changePasswordModeration");
    if (!mSessionController) return;
    // An empty password goes out as the login kind NONE, not as a password of no length.
    if (newpassword.isEmpty()) {
        mSessionController->passwordChangeModeration(wcpsourceprovider::MODERATION_LOGIN_NONE, std::string());
    } else {
        mSessionController->passwordChangeModeration(wcpsourceprovider::MODERATION_LOGIN_PASSWORD,
                                                     newpassword.toStdString());
    }
}

// Takes the snapshot that getModerationList reads, so call this first. If it returns 3 and the
// session thread then cuts the live list to 1, index 2 still gives its entry from the snapshot.
// The copy is made under the lock because moderationListNotify also looks at the cache, from the
// session thread.
int NativeUiManager::countModerationList() {
    InvokableTrace trace("countModerationList");
    std::lock_guard<std::mutex> lock(mModerationListMutex);
    mModerationListCache = mModerationList;
    qDebug("ModerationList size = %d", int(mModerationList.size()));
    qDebug("ModerationList cahce size = %d", int(mModerationListCache.size()));
    return mModerationListCache.size();
}

// Needs no lock: the cache is written only by countModerationList, on this same main thread.
// Before the first count every index gives an empty entry.
QStringList NativeUiManager::getModerationList(int index) { return entryAt(mModerationListCache, index); }

// The same snapshot scheme for the presenters on screen, with its own mutex and cache. The two
// counts are taken separately and may come from different reports.
int NativeUiManager::countModerationPlayingList() {
    InvokableTrace trace("countModerationPlayingList");
    std::lock_guard<std::mutex> lock(mModerationPlayingListMutex);
    mModerationPlayingListCache = mModerationPlayingList;
    qDebug("PlayingList size = %d", int(mModerationPlayingList.size()));
    qDebug("PlayingList cahce size = %d", int(mModerationPlayingListCache.size()));
    return mModerationPlayingListCache.size();
}

QStringList NativeUiManager::getModerationPlayingList(int index) {
    return entryAt(mModerationPlayingListCache, index);
}

// Runs on the session thread too, when moderationRequestModeratorResult calls it directly.
void NativeUiManager::requestModerationThumbnailTask() {
    if (mSessionController) mSessionController->requestThumbnailModeration();
}

// ---- Session controller callbacks (session thread; thumbnails on a data plane thread) ----

void NativeUiManager::moderationSettingsNotify(bool openSecurity, int passwordLength) {
    qDebug("open security  = %d", openSecurity);
    qDebug("passwordLength  = %d", passwordLength);
    // The flag is turned round: the signal says whether a password is needed. Open security with
    // length 0 goes out as (false, 0), the same form moderationPasswordChangeNotify uses.
    emit moderationSettingsResult(!openSecurity, passwordLength);
}

void NativeUiManager::moderationRequestModeratorResult(bool result) {
    qDebug("result  = %d", result);
    if (result) {
        {
            std::lock_guard<std::mutex> lock(mModeratorNameMutex);
            mModeratorName.clear();
        }
        addEvent("MODERATOR");
        // Read here and not in the posted work, so that a wait for the main thread does not
        // shorten the moderator's time.
        const auto grantedAt = std::chrono::system_clock::now();
        // The timer first fires a whole interval after its start; this request gets the first
        // pictures without that second of delay.
        requestModerationThumbnailTask();
        // The timer and the start time belong to the main thread; a second grant restarts the timer.
        onMainThread([this, grantedAt] {
            mStreamingStartTime = grantedAt;
            if (mModerationThumbnailTimer) mModerationThumbnailTimer->start(kThumbnailIntervalMs);
        });
    }
    emit moderationModeratorResult(result);
}

// Raises the same signal as the occupied code in requestoderatorRoleModeration, so the pages
// handle both ways of learning it alike.
void NativeUiManager::moderationRequestModeratorOccupied() { emit moderationModeratorOccupied(); }

void NativeUiManager::moderationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) {
    int playing;
    {
        // Just the count is taken under the lock, which is released before any picture is placed:
        // the sink never runs with the list held.
        std::lock_guard<std::mutex> lock(mModerationPlayingListMutex);
        playing = mModerationPlayingList.size();
    }
    // Stays an empty function when no sink is set; placeModerationThumbnails is called all the
    // same, and its result decides whether the signal goes out.
    PreviewPictureSink toPlaces;
    if (mPreviewPlaceSink) {
        toPlaces = [this](int place, const QImage& picture) { mPreviewPlaceSink(place, QPixmap::fromImage(picture)); };
    }
    if (placeModerationThumbnails(thumbnails, playing, toPlaces)) emit moderationThumbnails();
}

void NativeUiManager::moderationControlStreamingNotify(wcpsourceprovider::ModerationControl control) {
    qDebug("moderationControlStreamingNotify control = %d", static_cast<int>(control));
    switch (control) {
        case wcpsourceprovider::MODERATION_CONTROL_PAUSE: emit moderationControlPause(); break;
        case wcpsourceprovider::MODERATION_CONTROL_RESUME: emit moderationControlResume(); break;
        case wcpsourceprovider::MODERATION_CONTROL_STOP: emit moderationControlStop(); break;
        // Other controls raise no signal here; locks arrive through the separate lock callbacks
        // below.
        default: break;
    }
}

void NativeUiManager::moderationLockNotify(bool locked) { emit moderationLockRequest(locked); }
void NativeUiManager::moderationLockAudioNotify(bool locked) { emit moderationLockAudioRequest(locked); }
void NativeUiManager::moderationLockRemoteViewNotify(bool locked) { emit moderationLockRemoteViewRequest(locked); }

// Rebuilds both lists from the full report, so nothing of the earlier one survives. A null pointer
// leaves both empty and still signals the pages.
void NativeUiManager::moderationListNotify(std::vector<wcpsourceprovider::ModerationClientInfo>* clients) {
    {
        std::lock_guard<std::mutex> listLock(mModerationListMutex);
        mModerationList.clear();
        // Both mutexes are held from here to the end of the block, list before playing list. Code
        // that needs both must take them in this order, or two threads can block each other.
        std::lock_guard<std::mutex> playingLock(mModerationPlayingListMutex);
        mModerationPlayingList.clear();
        if (clients != nullptr) {
            for (const auto& client : *clients) {
                // The receiver's text, escaped: a line break in it would start a line of its own.
                qDebug("client id = %s", logtext::printable(client.clientId).c_str());
                qDebug("client name = %s", logtext::printable(client.clientName).c_str());
                qDebug("client streaming  = %d", client.clientStreaming);
                if (client.sessions.empty()) {
                    qDebug("client.sessions.size() == 0");
                    // A client without sessions still gets a row: the six columns of sessionEntry
                    // with fixed values, its state "0" like the waiting sessions of this list, and
                    // a seventh column for streaming that session rows do not have.
                    mModerationList.append({text(client.clientId), text(client.clientName), "0", "2", "false", "5",
                                            text(client.clientStreaming)});
                    continue;
                }
                for (const auto& session : client.sessions) {
                    QStringList entry = sessionEntry(client, session);
                    // The state picks the list: 0 waits, 1 and 2 play, and any other state is left
                    // out. A client with one session in state 0 and one in state 1 appears in both
                    // lists.
                    if (session.state == 0) {
                        qDebug() << "presenter = " << entry;
                        mModerationList.append(entry);
                    } else if (session.state == 1 || session.state == 2) {
                        qDebug() << "playing = " << entry;
                        mModerationPlayingList.append(entry);
                    }
                }
            }
            // Nobody on screen any more: the first place shows nothing.
            if (!clients->empty() && mModerationPlayingList.isEmpty() && !mModerationListCache.isEmpty() &&
                mPreviewPlaceSink) {
                // Called with both list mutexes held, so the sink must not come back to a count
                // method on this thread.
                mPreviewPlaceSink(0, QPixmap::fromImage(blankPreviewPicture()));
            }
        }
        qDebug("mModerationList size = %d", int(mModerationList.size()));
    }
    // Emitted after the locks are released: a slot connected directly may call
    // countModerationList, which takes the same non-recursive mutex.
    emit moderationListResult();
}

void NativeUiManager::moderationDisconnectNotify() { emit moderationControlDisconnect(); }

void NativeUiManager::moderationEnableNotify(bool enabled) {
    // Only switching on is recorded as an event; the signal goes out for both.
    if (enabled) addEvent("MODERATION_MODE");
    emit moderationEnableRequest(enabled);
}

void NativeUiManager::moderationPasswordChangeNotify(int passwordLength) {
    // The need for a password is derived from its length: 6 gives (true, 6) and 0 gives (false,
    // 0).
    emit moderationSettingsResult(passwordLength > 0, passwordLength);
}

// Stores the name without a signal; the next grant to this side empties it again.
void NativeUiManager::moderationModeratorNameNotify(std::string name) {
    std::lock_guard<std::mutex> lock(mModeratorNameMutex);
    mModeratorName = std::move(name);
}

}  // namespace Sender
