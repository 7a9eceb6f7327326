// What the test receiver does, set from its command line.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "mdns_advertiser.h"
#include "media_options.h"
#include "rtsp_source.h"

namespace testreceiver {

// Misbehaviours for the sender's failure paths.
struct HostileOptions {
    bool noKeepalive = false;          // never send a keepalive (the sender never gets past init)
    int silentAfter = -1;              // send nothing more after this many messages (-1: never silent)
    bool garbage = false;              // answer each message with an extra frame of garbage first
    bool errorReplies = false;         // answer every request with an error reply
    QStringList errorReplyMethods;     // methods whose requests get an error reply
    QStringList unanswered;            // methods whose requests are left unanswered
    // Methods whose answers go out this many milliseconds after they were made, in the order they
    // were made, while every other message goes at once: a receiver slow to carry out those requests.
    std::map<QString, int> lateAnswers;
    QStringList closeOn;               // methods whose requests, unanswered, make it close the connection
    bool receiverRequests = false;     // once connected, send requests only a receiver may serve
    bool stallHandshake = false;       // accept TCP, never complete the TLS handshake
    int closeMidMessageAfter = -1;     // after this many received messages, close in the middle of a frame
    int oversizedBytes = 0;            // once connected, send one binary message of this many bytes (0: none)
    QStringList sendFrames;            // once logged in, send each as one message, byte for byte as given
    QString syncVersion;               // the version the module sync answers for every module (empty: the sender's)
    // Methods whose requests are answered with this result (JSON, as it stands) instead of being served.
    std::map<QString, nlohmann::json> answers;
    QString remoteViewUrl;             // the address a remote-view start answer names (empty: its own source)
};

struct ReceiverOptions {
    QString address = "127.0.0.1";
    quint16 port = 3140;
    QString certificateFile;  // PEM; made at start when empty
    QString keyFile;
    QString writeCertificate;  // write the certificate in use here (PEM), for tests to trust
    QString logFile;

    QString name = "Test Receiver";
    QString receiverType = "Receiver";
    QString code;           // empty: no login code
    int attemptLimit = 5;
    bool locked = false;
    std::map<std::string, std::string> features;  // Basic.ConfigSync answer: name -> value
    QStringList confirmedModules = {"Streaming",    "RemoteStreaming", "RemoteControl",
                                    "Moderation",   "LaserPointer",    "RemoteAnnotation"};
    QString rejectConnect;  // non-empty: refuse every connect with this code
    QString presentersFile;  // JSON list of presenters for moderation
    QString moderatorPassword;
    bool refuseStreaming = false;
    QString streamingRejectCode = "RejectNone";  // the reject code of a refused streaming open
    bool refuseStop = false;                     // answer Streaming.Stop with false, the session kept
    // Answer Streaming.Start with "FAIL" and keep the session's media open and decoding, through
    // its close as well: a receiver that refuses a start and goes on watching.
    bool refuseStart = false;
    bool refuseModeration = false;               // refuse Moderation.Open ("reach_limit")
    bool refuseRemoteView = false;
    bool refuseRemoteControl = false;
    bool refuseAnnotation = false;
    // The receiver's screen as it tells a laser pointer after each setup answer (0 x 0: not told).
    int laserScreenWidth = 0;
    int laserScreenHeight = 0;
    QString annotationColor = "#FF0000";  // the default pen colour of an annotation setup answer
    // Input the receiver's user "makes" once a remote-control setup is answered: the "params" of
    // one "RemoteControl.Event" each, sent as they stand (ids filled in where absent), granted or not.
    std::vector<nlohmann::json> remoteInput;

    MediaOptions media;
    RtspOptions rtsp;
    HostileOptions hostile;
    MdnsOptions mdns;
};

// Parses the arguments; on error returns nullopt and sets error.
std::optional<ReceiverOptions> parseOptions(const QStringList& arguments, QString* error);

}  // namespace testreceiver
