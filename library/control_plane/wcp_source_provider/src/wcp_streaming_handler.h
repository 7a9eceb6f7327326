// The sender's side of one screen-sharing session: turns the source's streaming operations into
// module calls and the receiver's answers and notifications into application callbacks. Each side
// keeps its own numbering of the enumerations; the tables in the source map them value by value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/streaming_module.h"
#include "wcp_handlers.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_types.h"

namespace wcpsourceprovider {

class WCPSource;

class WCPStreamingHandler : public wirelesscollaborationprotocol::StreamingModule::StreamingModuleCallbackFunctionHandler,
                            public WCPFeatureHandler<wirelesscollaborationprotocol::StreamingModule> {
public:
    WCPStreamingHandler(WCPSource* source, wirelesscollaborationprotocol::StreamingModule* module);
    // Uninstalls itself: the module calls its handler for as long as it is set.
    ~WCPStreamingHandler() override;

    // 0, or -32757 for a refused argument (nothing is sent then).
    int32_t openStreaming(int sessionId);
    int32_t closeStreaming(int sessionId);
    int32_t setupStreaming(int sessionId, StreamingType type, std::string sdp, std::string ice);
    int32_t startStreaming(int sessionId, bool focus, StreamingPosition position, StreamingType type);
    int32_t controlStreaming(int sessionId, StreamingControl control, StreamingFocus focus, StreamingPosition position,
                             int fileIndex);
    int32_t stopStreaming(int sessionId);
    int32_t splitStreaming(int sessionId);

    void openRequest(wirelesscollaborationprotocol::StreamingOpenRequestParm& parm) override;
    void closeRequest(wirelesscollaborationprotocol::StreamingCloseRequestParm& parm) override;
    void startRequest(wirelesscollaborationprotocol::StreamingStartRequestParm& parm) override;
    void stopRequest(wirelesscollaborationprotocol::StreamingStopRequestParm& parm) override;
    void controlRequest(wirelesscollaborationprotocol::StreamingControlRequestParm& parm) override;
    void splitRequest(wirelesscollaborationprotocol::StreamingSplitRequestParm& parm) override;
    void openResponse(wirelesscollaborationprotocol::StreamingOpenResponseParm& parm) override;
    void closeResponse(wirelesscollaborationprotocol::StreamingCloseResponseParm& parm) override;
    void startResponse(wirelesscollaborationprotocol::StreamingStartResponseParm& parm) override;
    void stopResponse(wirelesscollaborationprotocol::StreamingStopResponseParm& parm) override;
    void controlResponse(wirelesscollaborationprotocol::StreamingControlResponseParm& parm) override;
    void splitResponse(wirelesscollaborationprotocol::StreamingSplitResponseParm& parm) override;
    void setupNotification(wirelesscollaborationprotocol::StreamingSetupNotificationParm& parm) override;
    void requestSetupNotification() override;
    void requestControlNotification(wirelesscollaborationprotocol::StreamingRequestControlNotificationParm& parm) override;
    void stateNotifyNotification(wirelesscollaborationprotocol::StreamingStateNotifyNotificationParm& parm) override;
    void floatingStateNotifyNotification(int clientId, bool floatingState) override;
    void fullscreenClientIDNotifyNotification(int clientId, int fullscreenClientId) override;

    // The value tables. Outgoing: nullopt where the client value has no protocol value (a refusal
    // or a fallback, as the operation decides).
    static std::optional<wirelesscollaborationprotocol::StreamingType> toProtocolType(StreamingType type);
    static wirelesscollaborationprotocol::StreamingControl toProtocolControl(StreamingControl control);
    static wirelesscollaborationprotocol::StreamingFocus toProtocolFocus(StreamingFocus focus);
    static wirelesscollaborationprotocol::StreamingPosition toProtocolPosition(StreamingPosition position);
    static StreamingType fromProtocolType(wirelesscollaborationprotocol::StreamingType type);
    static StreamingControl fromProtocolControl(wirelesscollaborationprotocol::StreamingControl control);
    static StreamingFocus fromProtocolFocus(wirelesscollaborationprotocol::StreamingFocus focus);
    static StreamingPosition fromProtocolPosition(wirelesscollaborationprotocol::StreamingPosition position);
    static StreamingState fromProtocolState(wirelesscollaborationprotocol::StreamingState state);
    static StreamingStateChangeReason fromProtocolReason(wirelesscollaborationprotocol::StreamingStateChangeReason reason);

private:
    // The module refused to send (-32767), with its line.
    static int32_t sentNothing(const char* operation);
    int32_t invalidSession(const char* operation, int sessionId);
    // The application's callback interface, or null; logs the exit line when there is none.
    WCPSource::WCPSourceCallbackFunctionHandler* application(const char* operation);
};

}  // namespace wcpsourceprovider
