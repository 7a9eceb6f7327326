// The receiver's end of the moderator's preview connection: answers the moderator's offer (a data
// channel only), opens the "FileSharing" channel to it, and sends a batch of presenter pictures on
// it for each thumbnail request (hostile batches with --hostile-thumbnails, hostile messages before
// them with --channel-send).
#pragma once

#include <QObject>

#include <cstddef>
#include <memory>
#include <vector>

#include "protocol/moderation_module.h"
#include "receiver_options.h"

namespace testreceiver {

class MediaAnswerer;

class ModerationPreview {
public:
    ModerationPreview(wirelesscollaborationprotocol::ModerationModule* module, const ReceiverOptions& options, int clientId);
    ~ModerationPreview();  // the connection and its threads go first: nothing is queued after it

    // A "Moderation.Setup" of the moderator: an offer makes a new connection (an earlier one is
    // dropped); a candidate goes to the connection there is.
    void setup(const wirelesscollaborationprotocol::ModerationSetupNotificationParm& parm);
    // One batch with a picture per presenter named by its list position; queued until the channel is open.
    void sendThumbnails(const std::vector<int>& presenters);

private:
    wirelesscollaborationprotocol::ModerationModule* mModule;
    const ReceiverOptions& mOptions;
    int mClientId;
    bool mLoopback;
    QObject mContext;  // the target of what the engine threads queue for the protocol's thread
    std::unique_ptr<MediaAnswerer> mAnswerer;
    int mSession = 0;
};

}  // namespace testreceiver
