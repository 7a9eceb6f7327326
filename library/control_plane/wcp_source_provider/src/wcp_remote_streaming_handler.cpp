/*
 * Passes remote-view requests down to the protocol module and raises the module's answers to the
 * application. An operation that returns WCP_OK has only handed its request to the module; the
 * outcome reaches the application through the matching response slot. Those slots first turn the
 * record's text ids into numbers and give up when a needed one is unusable, then fetch the
 * application's callbacks and translate enum values. The handler keeps no record of open streams,
 * so it does not check that a start follows an accepted open. Construction installs it in the
 * module and destruction removes it, so the module has to outlive it.
 */
#include "wcp_remote_streaming_handler.h"

#include <QHostAddress>
#include <QUrl>
#include <cassert>
#include <optional>

#include "wcp_id_text.h"
#include "wcp_log.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {


namespace {

constexpr const char* kHandler = "WCPRemoteStreamingHandler";

// Both ids of a record, or nothing (with the drop line).
bool bothIds(const std::string& clientText, const std::string& otherText, const char* operation, int32_t& clientId,
             int32_t& otherId) {
    // The second id is labelled RemoteID for the drop line, so this helper suits records that pair
    // a client id with a remote id.
    return idPairOrDrop(kHandler, operation, clientText, clientId, otherText, "RemoteID", otherId);
}

}  // namespace

WCPRemoteStreamingHandler::WCPRemoteStreamingHandler(WCPSource* source, wcp::RemoteStreamingModule* module,
                                                     std::string receiverAddress)
    : WCPFeatureHandler(source, module, "RemoteStreaming", "WCPRemoteStreamingHandler"),
      mReceiverAddress(std::move(receiverAddress)) {
    enter("WCPRemoteStreamingHandler");
    // A non-null module is a precondition: NDEBUG builds drop this check, and the operations and
    // destructor use the pointer untested.
    assert(mModule != nullptr && "mModule != nullptr");
    // Installed last, when mReceiverAddress is already set, so a start answer arriving straight
    // afterwards has an address to be compared with.
    mModule->setModuleFunctionHandler(this);
    leave("WCPRemoteStreamingHandler");
}

WCPRemoteStreamingHandler::~WCPRemoteStreamingHandler() {
    enter("~WCPRemoteStreamingHandler");
    // Runs before the members are destroyed, so the module lets go of the handler while
    // mReceiverAddress still exists.
    mModule->setModuleFunctionHandler(nullptr);
    leave("~WCPRemoteStreamingHandler");
}

// ---- value tables

wcp::RemoteStreamingControl WCPRemoteStreamingHandler::toModuleControl(RemoteStreamingControl control) {
    // Both layers have an enum called RemoteStreamingControl; the wcp:: names are the module's.
    // Anything but pause and resume becomes NO_ACTION, which controlStreaming still sends.
    if (control == REMOTE_STREAMING_PAUSE) return wcp::REMOTE_STREAMING_CONTROL_PAUSE;
    if (control == REMOTE_STREAMING_RESUME) return wcp::REMOTE_STREAMING_CONTROL_RESUME;
    return wcp::REMOTE_STREAMING_CONTROL_NO_ACTION;
}

// Not a full inverse of toModuleControl: NO_ACTION and unknown values both come back as
// REMOTE_STREAMING_OTHER.
RemoteStreamingControl WCPRemoteStreamingHandler::fromModuleControl(wcp::RemoteStreamingControl control) {
    if (control == wcp::REMOTE_STREAMING_CONTROL_PAUSE) return REMOTE_STREAMING_PAUSE;
    if (control == wcp::REMOTE_STREAMING_CONTROL_RESUME) return REMOTE_STREAMING_RESUME;
    return REMOTE_STREAMING_OTHER;
}

RemoteStreamingState WCPRemoteStreamingHandler::fromModuleState(wcp::RemoteStreamingState state) {
    switch (state) {
        case wcp::REMOTE_STREAMING_STATE_PLAYING: return REMOTE_STREAMING_STATE_PLAYING;
        case wcp::REMOTE_STREAMING_STATE_PAUSED: return REMOTE_STREAMING_STATE_PAUSED;
        case wcp::REMOTE_STREAMING_STATE_STOPPED: return REMOTE_STREAMING_STATE_STOPPED;
        // Keeps a state outside the three known ones visible to the application as OTHER instead
        // of losing the notification.
        default: return REMOTE_STREAMING_STATE_OTHER;
    }
}

// Judges the parsed parts, not the raw text, so a receiver address that appears in the user name
// or path does not count as the host.
bool WCPRemoteStreamingHandler::isReceiverStream(const std::string& url, const std::string& receiverAddress) {
    // Strict mode makes a malformed address invalid; Qt's default tolerant mode would try to
    // repair it first.
    QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    // An empty host has to stop here: with an empty receiver address, the text comparison at the
    // end would find the two equal.
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    QString scheme = parsed.scheme().toLower();
    if (scheme != "rtsp" && scheme != "rtsps") return false;
    QHostAddress host;
    QHostAddress receiver;
    // When both sides are numeric they are compared by value, so two spellings of one IPv6 address
    // match. If either is a name, the text comparison below decides.
    if (host.setAddress(parsed.host()) && receiver.setAddress(QString::fromStdString(receiverAddress))) {
        // An IPv4 address written in its IPv6-mapped form equals the plain IPv4 form under this
        // conversion.
        return host.isEqual(receiver, QHostAddress::ConvertV4MappedToIPv4);
    }
    // No name lookup takes place: a host name does not match a receiver known by its numeric
    // address, even if it resolves to it.
    return parsed.host().compare(QString::fromStdString(receiverAddress), Qt::CaseInsensitive) == 0;
}

// ---- operations

int32_t WCPRemoteStreamingHandler::checkIds(const char* operation, int clientId, int remoteId) const {
    // Zero is a valid id; -1, for example, is refused for either argument.
    if (clientId < 0 || remoteId < 0) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPRemoteStreamingHandler::%s invalid client id (%d) or remote id (%d).\n",
                                operation, clientId, remoteId);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    // Callers test the result as a condition, so WCP_OK must stay zero and any refusal must be
    // non-zero.
    return WCP_OK;
}

int32_t WCPRemoteStreamingHandler::openStreaming(int clientId) {
    enter("openStreaming");
    WCPSource* owner = source();
    // Readiness is judged by the source's own client id; the argument goes to the module as given.
    // There is no remote id to check yet, since openResponse delivers it.
    if (owner == nullptr || owner->getClientId() == -1) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPRemoteStreamingHandler::%s invalid client id.\n", "openStreaming");
        return WCP_ERROR_NOT_READY;
    }
    mModule->open(clientId);
    leave("openStreaming");
    return WCP_OK;
}

int32_t WCPRemoteStreamingHandler::closeStreaming(int clientId, int remoteId) {
    enter("closeStreaming");
    // A refusal returns before leave, so its trace shows the entry without the exit.
    if (int32_t refused = checkIds("closeStreaming", clientId, remoteId)) return refused;
    mModule->close(clientId, remoteId);
    leave("closeStreaming");
    return WCP_OK;
}

int32_t WCPRemoteStreamingHandler::startStreaming(int clientId, int remoteId) {
    enter("startStreaming");
    if (int32_t refused = checkIds("startStreaming", clientId, remoteId)) return refused;
    // The stream's address comes back in startResponse, which may still refuse it.
    mModule->start(clientId, remoteId);
    leave("startStreaming");
    return WCP_OK;
}

int32_t WCPRemoteStreamingHandler::stopStreaming(int clientId, int remoteId) {
    enter("stopStreaming");
    if (int32_t refused = checkIds("stopStreaming", clientId, remoteId)) return refused;
    mModule->stop(clientId, remoteId);
    leave("stopStreaming");
    return WCP_OK;
}

int32_t WCPRemoteStreamingHandler::controlStreaming(int clientId, int remoteId, RemoteStreamingControl control) {
    enter("controlStreaming");
    wcp::RemoteStreamingControl action = toModuleControl(control);
    if (int32_t refused = checkIds("controlStreaming", clientId, remoteId)) return refused;
    mModule->control(clientId, remoteId, action);
    leave("controlStreaming");
    return WCP_OK;
}

// ---- module up-calls. The sender never runs the module as server: the request slots only trace.

#define TRACE_ONLY(Slot, Parm)                         \
    void WCPRemoteStreamingHandler::Slot(wcp::Parm&) { \
        enter(#Slot);                      \
        leave(#Slot);                       \
    }

// The macro builds both the method and its trace text from the slot name. The definitions are
// needed because the header declares these overrides.
TRACE_ONLY(openRequest, RemoteStreamingOpenRequestParm)
TRACE_ONLY(closeRequest, RemoteStreamingCloseRequestParm)
TRACE_ONLY(startRequest, RemoteStreamingStartRequestParm)
TRACE_ONLY(stopRequest, RemoteStreamingStopRequestParm)
TRACE_ONLY(controlRequest, RemoteStreamingControlRequestParm)

void WCPRemoteStreamingHandler::openResponse(wcp::RemoteStreamingOpenResponseParm& parm) {
    enter("openResponse");
    auto clientId = idOrDrop(kHandler, parm.clientId, "ClientID", "openResponse");
    if (!clientId) return;
    std::optional<int32_t> remoteId;
    // A refusal is reported without looking at its remote id; demanding one here would lose
    // refusals that carry none.
    if (parm.isAccept) {
        remoteId = idOrDrop(kHandler, parm.remoteId, "RemoteID", "openResponse");
        if (!remoteId) return;
    }
    if (auto* callback = sourceCallbacks()) {
        // remoteId holds a value exactly when isAccept is set, so this same test guards the
        // dereference.
        if (parm.isAccept) {
            callback->remoteStreamingOpenSuccess(*clientId, *remoteId);
        } else {
            callback->remoteStreamingOpenFailure(*clientId, parm.rejectCode);
        }
    }
    leave("openResponse");
}

void WCPRemoteStreamingHandler::closeResponse(wcp::RemoteStreamingCloseResponseParm& parm) {
    enter("closeResponse");
    int32_t clientId = 0, remoteId = 0;
    if (!bothIds(parm.clientId, parm.remoteId, "closeResponse", clientId, remoteId)) return;
    if (auto* callback = sourceCallbacks()) callback->remoteStreamingClosed(clientId, remoteId);
    leave("closeResponse");
}

void WCPRemoteStreamingHandler::startResponse(wcp::RemoteStreamingStartResponseParm& parm) {
    enter("startResponse");
    int32_t clientId = 0, remoteId = 0;
    if (!bothIds(parm.clientId, parm.remoteId, "startResponse", clientId, remoteId)) return;
    // Works on a copy, so clearing a refused address leaves the module's record untouched.
    std::string url = parm.streamingUrl;
    bool hasUrl = parm.result;
    // The player opens what it is given: only the connected receiver's own RTSP stream is passed on.
    if (hasUrl && !isReceiverStream(url, mReceiverAddress)) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                "WCPRemoteStreamingHandler::%s StreamingURL is not an rtsp stream of the receiver, refused\n",
                                "startResponse");
        // A refused address is still reported, as a start without a URL, so the application gets
        // an answer to its request instead of silence.
        url.clear();
        hasUrl = false;
    }
    if (auto* callback = sourceCallbacks()) {
        callback->remoteStreamingStartResult(clientId, remoteId, url, hasUrl);
    }
    leave("startResponse");
}

void WCPRemoteStreamingHandler::stopResponse(wcp::RemoteStreamingStopResponseParm& parm) {
    enter("stopResponse");
    int32_t clientId = 0, remoteId = 0;
    if (!bothIds(parm.clientId, parm.remoteId, "stopResponse", clientId, remoteId)) return;
    if (auto* callback = sourceCallbacks()) {
        callback->remoteStreamingStopResult(clientId, remoteId, parm.result);
    }
    leave("stopResponse");
}

void WCPRemoteStreamingHandler::controlResponse(wcp::RemoteStreamingControlResponseParm& parm) {
    enter("controlResponse");
    int32_t clientId = 0, remoteId = 0;
    if (!bothIds(parm.clientId, parm.remoteId, "controlResponse", clientId, remoteId)) return;
    if (auto* callback = sourceCallbacks()) {
        callback->remoteStreamingControlResult(clientId, remoteId, parm.result);
    }
    leave("controlResponse");
}

void WCPRemoteStreamingHandler::requestControlNotification(wcp::RemoteStreamingRequestControlNotificationParm& parm) {
    enter("requestControlNotification");
    int32_t clientId = 0, remoteId = 0;
    if (!bothIds(parm.clientId, parm.remoteId, "requestControlNotification", clientId, remoteId)) return;
    if (auto* callback = sourceCallbacks()) {
        // Only reports what the receiver asks for; nothing is paused or resumed here, and an
        // unknown action arrives as REMOTE_STREAMING_OTHER.
        callback->remoteStreamingRequestControlNotification(clientId, remoteId, fromModuleControl(parm.action));
    }
    leave("requestControlNotification");
}

void WCPRemoteStreamingHandler::stateNotifyNotification(wcp::RemoteStreamingStateNotifyNotificationParm& parm) {
    enter("stateNotifyNotification");
    int32_t clientId = 0, remoteId = 0;
    if (!bothIds(parm.clientId, parm.remoteId, "stateNotifyNotification", clientId, remoteId)) return;
    if (auto* callback = sourceCallbacks()) {
        // Reported as received, without comparing it with an earlier state, so repeated states
        // produce repeated callbacks.
        callback->remoteStreamingStateNotifyNotification(clientId, remoteId, fromModuleState(parm.state));
    }
    leave("stateNotifyNotification");
}

}  // namespace wcpsourceprovider
