// The sender's side of remote view: the receiver offers its own screen as an RTSP stream. Maps the
// client layer's values onto the module's and turns every reply and notification into one
// application callback. A stream address is handed up only when it is rtsp or rtsps on the
// receiver this source is connected to.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/remote_streaming_module.h"
#include "wcp_handlers.h"
#include "wcpsourceprovider/wcp_types.h"

namespace wcpsourceprovider {

class WCPRemoteStreamingHandler
    : public WCPFeatureHandler<wirelesscollaborationprotocol::RemoteStreamingModule>,
      public wirelesscollaborationprotocol::RemoteStreamingModule::RemoteStreamingModuleCallbackFunctionHandler {
public:
    // receiverAddress: the address the source connected to, the only host a stream may come from.
    WCPRemoteStreamingHandler(WCPSource* source, wirelesscollaborationprotocol::RemoteStreamingModule* module,
                              std::string receiverAddress);
    // Uninstalls itself from the module first: the module calls its handler for as long as it is set.
    ~WCPRemoteStreamingHandler() override;

    // -32765 while the source has no client id.
    int32_t openStreaming(int clientId);
    // -32757 for a negative id.
    int32_t closeStreaming(int clientId, int remoteId);
    int32_t startStreaming(int clientId, int remoteId);
    int32_t stopStreaming(int clientId, int remoteId);
    int32_t controlStreaming(int clientId, int remoteId, RemoteStreamingControl control);

    static wirelesscollaborationprotocol::RemoteStreamingControl toModuleControl(RemoteStreamingControl control);
    static RemoteStreamingControl fromModuleControl(wirelesscollaborationprotocol::RemoteStreamingControl control);
    static RemoteStreamingState fromModuleState(wirelesscollaborationprotocol::RemoteStreamingState state);
    // True for an rtsp or rtsps address whose host is the receiver's address.
    static bool isReceiverStream(const std::string& url, const std::string& receiverAddress);

    void openRequest(wirelesscollaborationprotocol::RemoteStreamingOpenRequestParm& parm) override;
    void closeRequest(wirelesscollaborationprotocol::RemoteStreamingCloseRequestParm& parm) override;
    void startRequest(wirelesscollaborationprotocol::RemoteStreamingStartRequestParm& parm) override;
    void stopRequest(wirelesscollaborationprotocol::RemoteStreamingStopRequestParm& parm) override;
    void controlRequest(wirelesscollaborationprotocol::RemoteStreamingControlRequestParm& parm) override;
    void openResponse(wirelesscollaborationprotocol::RemoteStreamingOpenResponseParm& parm) override;
    void closeResponse(wirelesscollaborationprotocol::RemoteStreamingCloseResponseParm& parm) override;
    void startResponse(wirelesscollaborationprotocol::RemoteStreamingStartResponseParm& parm) override;
    void stopResponse(wirelesscollaborationprotocol::RemoteStreamingStopResponseParm& parm) override;
    void controlResponse(wirelesscollaborationprotocol::RemoteStreamingControlResponseParm& parm) override;
    void requestControlNotification(wirelesscollaborationprotocol::RemoteStreamingRequestControlNotificationParm& parm) override;
    void stateNotifyNotification(wirelesscollaborationprotocol::RemoteStreamingStateNotifyNotificationParm& parm) override;

private:
    int32_t checkIds(const char* operation, int clientId, int remoteId) const;

    std::string mReceiverAddress;
};

}  // namespace wcpsourceprovider
