// Moderation: one sender at a receiver moderates the others. The moderator sees the presenter list
// and their thumbnails (over a peer connection of its own) and controls their sessions; every other
// sender follows the receiver's role notifications and the moderator's requests.
#include <charconv>
#include <optional>

#include "session/session_controller.h"
#include "session/session_controller_internal.h"

namespace Sender {

using namespace wcpsourceprovider;
using namespace detail;

namespace {

// A client id as the receiver writes it: decimal digits, nothing else.
std::optional<int32_t> decimalId(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading space, needs no terminator and reports a number too large for
    // int32_t through error.
    auto [next, error] = std::from_chars(text.data(), end, value);
    // All of the text must be used up: "12a" yields 12 but stops at the "a", so next != end turns
    // it down. "99999999999" is turned down as out of range.
    if (text.empty() || error != std::errc() || next != end) return std::nullopt;
    return value;
}

}  // namespace

// The common path of the moderation requests: check the preconditions, then run send on the source
// through withSource. 0 means the request went out; its outcome comes later in one of the
// callbacks below. The name serves the log lines. The open check comes before the role check, so a
// sender that fails both gets kNotReady, not kNotModerator.
int32_t SessionController::moderationCommand(const char* name, bool needsOpen, bool needsModerator,
                                             const std::function<int32_t(WCPSource&)>& send) {
    if (mSource.load() == nullptr) return kGeneralFailure;
    if (needsOpen && !mModerationOpen) {
        qDebug("SessionController::%s Moderation not open", name);
        return kNotReady;
    }
    if (needsModerator && mRole != MODERATION_ROLE_MODERATOR) {
        qDebug("SessionController::%s Not moderator", name);
        return kNotModerator;
    }
    // withSource can still report kNoSource although the look above found a source. Callers see
    // kGeneralFailure for that as for any nonzero code of the request, so they need not know the
    // source's own codes.
    int32_t result = withSource(send);
    if (result == kNoSource) return kGeneralFailure;
    if (result != 0) {
        qDebug("SessionController::%s connect to server fail", name);
        return kGeneralFailure;
    }
    return 0;
}

// Needs no open moderation, since this begins the opening: moderationOpenSuccess answers it and
// calls startModeration, and moderationStartResult then sets mModerationOpen.
int32_t SessionController::openModeration() {
    Trace trace("openModeration");
    return moderationCommand("openModeration", false, false, [](WCPSource& source) { return source.openModeration(); });
}

// Changes no state here: mModerationOpen and the preview channel fall when moderationClosed
// arrives.
int32_t SessionController::closeModeration() {
    Trace trace("closeModeration");
    return moderationCommand("closeModeration", false, false, [](WCPSource& source) { return source.closeModeration(); });
}

// Must not ask for open moderation: mModerationOpen becomes true with the answer to this very
// request, so the check would block it for good.
int32_t SessionController::startModeration() {
    Trace trace("startModeration");
    return moderationCommand("startModeration", false, false, [](WCPSource& source) { return source.startModeration(); });
}

// The role and the preview channel are reset by moderationStopResult, not here.
int32_t SessionController::stopModeration() {
    Trace trace("stopModeration");
    return moderationCommand("stopModeration", false, false, [](WCPSource& source) { return source.stopModeration(); });
}

// Asks the receiver for a role. mRole stays as it is until the answer arrives. The checks are made
// here, ahead of moderationCommand, because the flag and the password are stored before sending: a
// request refused by a check must leave both untouched. That is why the command below is told to
// check neither.
int32_t SessionController::requestRole(ModerationRole role, std::string password) {
    Trace trace("requestRole");
    if (mSource.load() == nullptr) return kGeneralFailure;
    if (!mModerationOpen) {
        qDebug("SessionController::requestRole Moderation not open");
        return kNotReady;
    }
    // A presenter is under another's moderation and has to leave that role before it can ask to
    // moderate.
    if (mRole == MODERATION_ROLE_PRESENTER && role == MODERATION_ROLE_MODERATOR) {
        qDebug("SessionController::requestRole Moderation started, cannot request to be Moderator");
        return kPresenterAsksModerator;
    }
    // Marks that an answer is awaited. Without it moderationRoleChangeResult reports no refusal to
    // the handler and moderationRoleNotifyNotification ignores a moderator grant.
    if (role == MODERATION_ROLE_MODERATOR) mRequestModerator = true;
    {
        // The block ends before the request is sent, so the lock is not held over it. The stored
        // password is used again by releaseModerator, by passwordChangeModeration as the current
        // one, and in the replies to role notifications.
        std::lock_guard lock(mModerationMutex);
        mModeratorPassword = password;
    }
    ModerationLoginType login = password.empty() ? MODERATION_LOGIN_NONE : MODERATION_LOGIN_PASSWORD;
    return moderationCommand("requestRole", false, false, [&](WCPSource& source) {
        return source.roleChangeModeration(login, password, password, role);
    });
}

// Gives the moderator role back by asking to be an attendee. mRole stays moderator until
// moderationRoleChangeResult reports status 0.
int32_t SessionController::releaseModerator() {
    Trace trace("releaseModerator");
    if (mSource.load() == nullptr) return kGeneralFailure;
    if (!mModerationOpen) {
        qDebug("SessionController::releaseModerator Moderation not open");
        return kNotReady;
    }
    if (mRole != MODERATION_ROLE_MODERATOR) {
        qDebug("SessionController::releaseModerator Not moderator");
        return kNotModerator;
    }
    // The preview goes before the request is sent. The close that follows the receiver's
    // confirmation then finds the channel closed and does nothing.
    closeModerationChannel();
    std::string password;
    {
        std::lock_guard lock(mModerationMutex);
        password = mModeratorPassword;
    }
    // Goes by the receiver's current setting, not by whether the stored password is empty as
    // requestRole does: mModerationOpenSecurity is true when no password is asked for.
    ModerationLoginType login = mModerationOpenSecurity ? MODERATION_LOGIN_NONE : MODERATION_LOGIN_PASSWORD;
    return moderationCommand("releaseModerator", false, false, [&](WCPSource& source) {
        return source.roleChangeModeration(login, password, password, MODERATION_ROLE_ATTENDEE);
    });
}

// The first argument is ignored. The session description and the candidate text go out unchanged,
// and only from a moderator while moderation is open.
int32_t SessionController::setupModeration(int, ModerationSessionType type, std::string sdp, std::string ice) {
    Trace trace("setupModeration");
    // The receiver knows the preview channel as session 0.
    return moderationCommand("setupModeration", true, true,
                             [&](WCPSource& source) { return source.setupModeration(0, type, sdp, ice); });
}

// The answer comes to moderationListSyncResult, which hands it to presenterList.
int32_t SessionController::listSyncModeration() {
    Trace trace("listSyncModeration");
    return moderationCommand("listSyncModeration", true, true, [](WCPSource& source) { return source.listSyncModeration(); });
}

// The values are passed on as given. The receiver's answer, moderationControlResult, is only
// logged, so the return value tells no more than whether the request went out.
int32_t SessionController::controlModeration(int32_t presenterId, int32_t sessionId, ModerationControl action,
                                             ModerationFocus focus, ModerationPosition position, int32_t permission) {
    Trace trace("controlModeration");
    return moderationCommand("controlModeration", true, true, [&](WCPSource& source) {
        return source.controlModeration(presenterId, sessionId, action, focus, position, permission);
    });
}

// The new password is kept as pending and becomes the current one when
// moderationPasswordChangeResult reports status 0. Until then role requests go on with the old
// one.
int32_t SessionController::passwordChangeModeration(ModerationLoginType loginType, std::string newPassword) {
    Trace trace("passwordChangeModeration");
    std::string current;
    auto send = [&](WCPSource& source) {
        {
            // Stored inside send, so a call refused for its role or for closed moderation leaves
            // the pending values alone. The current password is read under the same lock, which is
            // let go before the request is sent.
            std::lock_guard lock(mModerationMutex);
            mNewModerationLoginType = loginType;
            mNewModeratorPassword = newPassword;
            current = mModeratorPassword;
        }
        return source.passwordChangeModeration(loginType, current, newPassword);
    };
    return moderationCommand("passwordChangeModeration", true, true, send);
}

// Asks for thumbnails with presenter and session 0. The return value is 0 in every case, also when
// controlModeration refused; the channel's ready state is logged but not required.
int32_t SessionController::requestThumbnailModeration() {
    qDebug("SessionController::requestThumbnailModeration Data channel state = %d", mModerationChannelReady.load());
    controlModeration(0, 0, MODERATION_CONTROL_THUMBNAIL, MODERATION_FOCUS_FALSE, MODERATION_POSITION_NONE, 0);
    return 0;
}

// Brings up the moderator's preview connection. It does nothing without a data plane or while the
// channel is open, so a repeated grant cannot start a second one.
void SessionController::openModerationChannel() {
    if (mDataSourceProvider == nullptr || mModerationChannelOpen) return;
    std::string target;
    {
        std::lock_guard lock(mTargetIpMutex);
        target = mTargetIp;
    }
    // The order is the data plane's rule: the address applies to connections opened after it, and
    // the stream type must be set before start makes the offer.
    mDataSourceProvider->setupTargetIp(SessionDataPlane::kModeration, target);
    mDataSourceProvider->open(SessionDataPlane::kModeration);
    // Stream type 11: a peer connection with the "FileSharing" data channel only.
    mDataSourceProvider->setupStreaming(11, 0, false);
    mDataSourceProvider->start(SessionDataPlane::kModeration);
    // From here on moderationSetupNotification lets the receiver's answer and candidates through.
    mModerationChannelOpen = true;
}

void SessionController::closeModerationChannel() {
    // Several paths end the preview, and one loss of the role can pass through two of them. The
    // exchange lets just the first caller after an open go on; the others return here, so stop and
    // close run once for each open.
    if (mDataSourceProvider == nullptr || !mModerationChannelOpen.exchange(false)) return;
    mDataSourceProvider->stop(SessionDataPlane::kModeration);
    mDataSourceProvider->close(SessionDataPlane::kModeration);
    mModerationChannelReady = false;
}

// ---- Callbacks (session thread) ----

void SessionController::moderationModuleSetupOk() {
    Trace trace("moderationModuleSetupOk");
    // First link of the chain that opens moderation: openModeration, moderationOpenSuccess,
    // startModeration, moderationStartResult.
    openModeration();
}

void SessionController::moderationOpenSuccess(int32_t clientId) {
    Trace trace("moderationOpenSuccess");
    qDebug("SessionController::moderationOpenSuccess client id  = %d", clientId);
    // A sender begins as an attendee. Role requests are still refused with kNotReady, since
    // moderation counts as open only after the start result.
    mRole = MODERATION_ROLE_ATTENDEE;
    startModeration();
}

void SessionController::moderationOpenFailure(int32_t clientId) {
    Trace trace("moderationOpenFailure");
    qDebug("SessionController::moderationOpenFailure client id  = %d", clientId);
    mModerationOpen = false;
}

void SessionController::moderationClosed(int32_t clientId) {
    Trace trace("moderationClosed");
    qDebug("SessionController::moderationClosed client id  = %d", clientId);
    mModerationOpen = false;
    // No moderation, no moderator's preview.
    closeModerationChannel();
}

void SessionController::moderationStartResult(bool openSecurity, int32_t passwordLength) {
    Trace trace("moderationStartResult");
    qDebug("SessionController::moderationStartResult open security  = %d passwordLength  = %d", openSecurity,
           passwordLength);
    up([&](auto& handler) { handler.moderationSettingsNotify(openSecurity, passwordLength); });
    // This flag is what lets requestRole, releaseModerator and the commands with needsOpen pass.
    mModerationOpen = true;
    mModerationOpenSecurity = openSecurity;
    mModerationPasswordLength = passwordLength;
}

void SessionController::moderationStopResult(bool result) {
    Trace trace("moderationStopResult");
    qDebug("SessionController::moderationStopResult result  = %d", result);
    // With the role at none, commands that need a moderator are refused from here on. The result
    // value is logged and decides nothing.
    mRole = MODERATION_ROLE_NONE;
    closeModerationChannel();
}

// Turns the receiver's list into the one shown to the user, in three passes: move this sender to
// the front if it has no session, find who has the full screen, then copy the entries and adjust
// their sound state. For example, with own id 7, clients 3, 7, 9 become 7, 3, 9 when 7 has no
// session, and stay 3, 7, 9 when it has one.
void SessionController::presenterList(std::vector<ModerationClientInfo> clients) {
    std::vector<ModerationClientInfo> out;
    out.reserve(clients.size());
    const int32_t self = mClientId;
    for (auto it = clients.begin(); it != clients.end(); ++it) {
        std::optional<int32_t> id = decimalId(it->clientId);
        if (!id) {
            qDebug("SessionController::presenterList client id is not a number: entry kept as it is");
            continue;
        }
        if (*id != self) continue;
        // This sender without a session of its own heads the list; with sessions it keeps its place.
        if (it->sessions.empty()) {
            out.push_back(*it);
            // Erasing after the copy keeps this sender from being listed twice. It also
            // invalidates the iterator, so the loop has to end with the break below.
            clients.erase(it);
        }
        break;
    }
    bool fullScreenTaken = false;
    std::string fullScreenClient;
    for (const auto& client : clients) {
        qDebug("SessionController::presenterList client id  = %s client name  = %s client streaming  = %d",
               logtext::printable(client.clientId).c_str(), logtext::printable(client.clientName).c_str(),
               client.clientStreaming);
        for (const auto& session : client.sessions) {
            qDebug("SessionController::presenterList session id = %s state = %d type = %d audio = %d focus = %d "
                   "position = %d",
                   logtext::printable(session.sessionId).c_str(), session.state, static_cast<int>(session.type), session.audio,
                   session.focus, static_cast<int>(session.position));
            // If more than one session has focus, the last one in the list decides. This pass must
            // be complete before sound is adjusted, since the focused client may stand behind
            // those it hides.
            if (session.focus) {
                fullScreenTaken = true;
                fullScreenClient = client.clientId;
                qDebug("SessionController::presenterList fullSreenClientId  = %s",
                       logtext::printable(fullScreenClient).c_str());
            }
        }
    }
    for (const auto& client : clients) {
        ModerationClientInfo entry = client;
        for (auto& session : entry.sessions) {
            // No sound control for a session that is not heard: behind another's full screen, or paused.
            bool hidden = fullScreenTaken && entry.clientId != fullScreenClient && session.state != 0;
            // With client 3 in full screen, a session of client 9 in state 1 gets audio 2, while
            // one in state 0 keeps its value. State 2 gives audio 2 for any client, the full
            // screen one included.
            if (hidden || session.state == 2) session.audio = 2;
        }
        out.push_back(std::move(entry));
    }
    // The handler gets a pointer to a local list, valid only during this call; what it wants to
    // keep it must copy.
    up([&](auto& handler) { handler.moderationListNotify(&out); });
}

void SessionController::moderationListSyncResult(std::vector<ModerationClientInfo> clients) {
    Trace trace("moderationListSyncResult");
    presenterList(std::move(clients));
}

// A list sent unasked takes the same way as the answer to listSyncModeration, so both reach the
// handler in the same form.
void SessionController::moderationListNotifyNotification(std::vector<ModerationClientInfo> clients) {
    Trace trace("moderationListNotifyNotification");
    presenterList(std::move(clients));
}

// The receiver's answer to a role request. Status 0 makes the role current and opens or closes the
// preview to match; any other status leaves mRole alone and matters only if the moderator role was
// asked for.
void SessionController::moderationRoleChangeResult(ModerationRole role, int32_t status) {
    Trace trace("moderationRoleChangeResult");
    qDebug("SessionController::moderationRoleChangeResult status  = %d", status);
    if (status == 0) {
        // Stored before the channel is opened: listSyncModeration below would otherwise be refused
        // with kNotModerator.
        mRole = role;
        {
            // The lock serves the log line. Its block must end before openModerationChannel, which
            // takes the same mutex.
            std::lock_guard lock(mTargetIpMutex);
            qDebug("SessionController::moderationRoleChangeResult role  = %d mTargetIp  = %s", static_cast<int>(role),
                   mTargetIp.c_str());
        }
        if (mRole == MODERATION_ROLE_MODERATOR) {
            // A second grant while the preview runs neither restarts it nor asks for the list
            // again.
            if (!mModerationChannelOpen) {
                openModerationChannel();
                listSyncModeration();
            }
        } else {
            // The preview is the moderator's: a role given up or taken away closes it, and the
            // next grant opens one of its own.
            closeModerationChannel();
        }
        return;
    }
    // Taking the flag makes one request give at most one refusal. A success returned above with
    // the flag still set, because moderationRoleNotifyNotification needs it to accept the grant.
    // Status 2 reports a refusal and status 3 that the role is occupied; other values just clear
    // the flag.
    if (!mRequestModerator.exchange(false)) return;
    if (status == 2) up([](auto& handler) { handler.moderationRequestModeratorResult(false); });
    else if (status == 3) up([](auto& handler) { handler.moderationRequestModeratorOccupied(); });
}

void SessionController::moderationControlResult(int32_t status) {
    qDebug("SessionController::moderationControlResult status  = %d", status);
}

void SessionController::moderationPasswordChangeResult(int32_t status) {
    Trace trace("moderationPasswordChangeResult");
    qDebug("SessionController::moderationPasswordChangeResult status  = %d", status);
    // A refused change leaves the old password in force.
    if (status != 0) return;
    // One lock covers taking over the password and clearing the pending copy, so no reader of the
    // password sees a half-written string.
    std::lock_guard lock(mModerationMutex);
    mModeratorPassword = mNewModeratorPassword;
    // A pending password "1234" gives security not open and length 4. With login type none the
    // receiver counts as open, and releaseModerator then logs in without a password.
    if (mNewModerationLoginType != MODERATION_LOGIN_NONE) {
        mModerationOpenSecurity = false;
        mModerationPasswordLength = static_cast<int32_t>(mNewModeratorPassword.size());
    } else {
        mModerationOpenSecurity = true;
    }
    mNewModeratorPassword.clear();
}

void SessionController::moderationSetupNotification(int32_t clientId, int32_t sessionId, ModerationSessionType type,
                                                    std::string sdp, std::string ice) {
    Trace trace("moderationSetupNotification");
    qDebug("SessionController::moderationSetupNotification clientId = %d sessionId = %d type = %d", clientId, sessionId,
           static_cast<int>(type));
    // Answers and candidates belong to the open preview; what arrives after it was closed is
    // dropped.
    if (mDataSourceProvider == nullptr || !mModerationChannelOpen) return;
    // Sizes only: the receiver's texts carry the connection's ICE credentials.
    if (!sdp.empty() && !mDataSourceProvider->setup(SessionDataPlane::kModeration, SessionDataPlane::kRemoteAnswer, sdp)) {
        qDebug("SessionController::moderationSetupNotification Error! data plane setup fail, type = %d,sdp = (%zu bytes)",
               static_cast<int>(type), sdp.size());
    }
    if (!ice.empty() && !mDataSourceProvider->setup(SessionDataPlane::kModeration, SessionDataPlane::kRemoteCandidate, ice)) {
        qDebug("SessionController::moderationSetupNotification Error! data plane setup fail, type = %d,ice = (%zu bytes)",
               static_cast<int>(type), ice.size());
    }
}

// The receiver announces a role. A new attendee or presenter role is answered with a request for
// that same role, and mRole follows when the request is confirmed. A moderator role counts only as
// the reply to this sender's own request.
void SessionController::moderationRoleNotifyNotification(ModerationRole role, std::string moderatorName) {
    Trace trace("moderationRoleNotifyNotification");
    qDebug("SessionController::moderationRoleNotifyNotification role  = %d mRole  = %d mRequestModerator  = %d",
           static_cast<int>(role), mRole.load(), mRequestModerator.load());
    std::string password;
    {
        // Copied out because requestRole takes the same mutex: calling it with the lock held would
        // block this thread on itself.
        std::lock_guard lock(mModerationMutex);
        password = mModeratorPassword;
    }
    // The receiver took the moderator role away: its preview goes at once, before the confirmation.
    if ((role == MODERATION_ROLE_ATTENDEE || role == MODERATION_ROLE_PRESENTER) && mRole == MODERATION_ROLE_MODERATOR) {
        closeModerationChannel();
    }
    switch (role) {
        case MODERATION_ROLE_ATTENDEE:
            // The role is held already, so this is the echo of a change made before. Answering it
            // with another request could go round without end.
            if (mRole == MODERATION_ROLE_ATTENDEE) {
                qDebug("SessionController::moderationRoleNotifyNotification confirm role = %d", static_cast<int>(role));
                return;
            }
            // Accepts the role at the receiver with the password known so far. requestRole stores
            // that same password again, so nothing is lost by it.
            requestRole(MODERATION_ROLE_ATTENDEE, password);
            up([](auto& handler) { handler.moderationEnableNotify(false); });
            up([](auto& handler) { handler.moderationModeratorNameNotify(""); });
            break;
        case MODERATION_ROLE_MODERATOR:
            // A grant nobody here asked for, or one already confirmed, changes nothing.
            if (!mRequestModerator) return;
            qDebug("SessionController::moderationRoleNotifyNotification confirm role = %d", static_cast<int>(role));
            up([](auto& handler) { handler.moderationRequestModeratorResult(true); });
            // The preview is not opened here; moderationRoleChangeResult does that when it brings
            // the moderator role.
            mRole = MODERATION_ROLE_MODERATOR;
            mRequestModerator = false;
            break;
        case MODERATION_ROLE_PRESENTER:
            if (mRole == MODERATION_ROLE_PRESENTER) {
                qDebug("SessionController::moderationRoleNotifyNotification confirm role = %d", static_cast<int>(role));
                return;
            }
            // As for the attendee, the request goes out first; then the handler learns that it is
            // being moderated and by whom.
            requestRole(MODERATION_ROLE_PRESENTER, password);
            up([](auto& handler) { handler.moderationEnableNotify(true); });
            up([&](auto& handler) { handler.moderationModeratorNameNotify(moderatorName); });
            break;
        default: break;
    }
}

// A moderator's command for this sender. Nothing is stopped or locked here: each command is turned
// into calls to the handler, which has to act on them.
void SessionController::moderationRequestControlNotification(ModerationControl action, int32_t permission) {
    Trace trace("moderationRequestControlNotification");
    qDebug("SessionController::moderationRequestControlNotification action =%d permission =%d", static_cast<int>(action),
           permission);
    switch (action) {
        case MODERATION_CONTROL_STOP:
            up([](auto& handler) { handler.moderationControlStreamingNotify(MODERATION_CONTROL_STOP); });
            break;
        case MODERATION_CONTROL_DISCONNECT: up([](auto& handler) { handler.moderationDisconnectNotify(); }); break;
        case MODERATION_CONTROL_LOCK:
        case MODERATION_CONTROL_UNLOCK: {
            // The permission is a set of bits: 1 for the general lock, 2 for audio, 4 for the
            // remote view. A lock with permission 5 reports true, false, true. An unlock reports
            // false three times whatever the bits are, so it lifts all three.
            const bool lock = action == MODERATION_CONTROL_LOCK;
            up([&](auto& handler) { handler.moderationLockNotify(lock && (permission & 1) != 0); });
            up([&](auto& handler) { handler.moderationLockAudioNotify(lock && (permission & 2) != 0); });
            up([&](auto& handler) { handler.moderationLockRemoteViewNotify(lock && (permission & 4) != 0); });
            break;
        }
        default: break;
    }
}

void SessionController::moderationPasswordChangeNotification(int32_t passwordLength) {
    Trace trace("moderationPasswordChangeNotification");
    qDebug("SessionController::moderationPasswordChangeNotification passwordLength =%d", passwordLength);
    // Just the length arrives, not the password. Length 0 means that none is asked for, so
    // releaseModerator logs in without one; length 4 makes it use the password login.
    mModerationOpenSecurity = passwordLength == 0;
    mModerationPasswordLength = passwordLength;
    up([&](auto& handler) { handler.moderationPasswordChangeNotify(passwordLength); });
}

}  // namespace Sender
