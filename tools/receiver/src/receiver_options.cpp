/*
 * Turns the command line into one ReceiverOptions value, or into a text saying why that failed.
 * The options are first declared and registered with Qt's parser, together with the mDNS, media
 * and RTSP groups that helper functions add. Only after the parse are values read, checked and
 * copied across, in a fixed order. The first check that fails ends the work, so a caller gets
 * either a complete set of options or none. The remote-control events are the one setting loaded
 * here from a JSON file rather than from the argument itself.
 */
#include "receiver_options.h"

#include <QCommandLineParser>
#include <QFile>

namespace testreceiver {

namespace {

// Appends to events as it goes and does not clear or roll back. With a file holding [{}, 5] the
// first entry is already in the vector when the second fails, and the message names entry 1
// because counting starts at zero. The caller drops its whole options object on false, so the
// partial list is not seen there.
bool readRemoteInput(const QString& path, std::vector<nlohmann::json>* events, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QString("--remote-input: cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The last argument turns exceptions off: malformed text, an empty file included, comes back
    // as a discarded value and has to be tested for before use.
    nlohmann::json list = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    // An empty array passes and simply yields no events, while a single object that is not wrapped
    // in an array is refused.
    if (list.is_discarded() || !list.is_array()) {
        *error = QString("--remote-input: %1 does not hold a JSON array").arg(path);
        return false;
    }
    // Only the kind of each entry is checked here. Which fields an event holds is not looked at,
    // so an object with unknown or absent fields passes.
    for (size_t index = 0; index < list.size(); ++index) {
        if (!list[index].is_object()) {
            *error = QString("--remote-input: entry %1 of %2 is not a JSON object").arg(index).arg(path);
            return false;
        }
        events->push_back(list[index]);
    }
    return true;
}

}  // namespace

// Writes through error without testing it, so the caller must pass a valid pointer. An empty
// result does not always mean a mistake: a request for help also returns nothing, with the help
// text in error.
std::optional<ReceiverOptions> parseOptions(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription("A receiver of the control protocol, for tests and demonstrations.");
    parser.addHelpOption();
    // The fourth argument is a default, which the parser returns from value() when the option is
    // absent. Options without one give an empty string instead, and this decides below which of
    // them need an isSet() test before they are converted.
    QCommandLineOption address("address", "Address to listen on.", "address", "127.0.0.1");
    QCommandLineOption port("port", "Port to listen on (0 = any free port).", "port", "3140");
    QCommandLineOption cert("cert", "TLS certificate (PEM); a self-signed one is made when absent.", "file");
    QCommandLineOption key("key", "TLS private key (PEM) for --cert.", "file");
    QCommandLineOption writeCert("write-cert", "Write the certificate in use to this file (PEM).", "file");
    QCommandLineOption log("log", "Log every message received and sent to this file.", "file");
    QCommandLineOption name("name", "Receiver name.", "name", "Test Receiver");
    QCommandLineOption type("type", "Receiver type sent in the version check.", "type", "Receiver");
    QCommandLineOption code("code", "Login code the sender must give (none when absent).", "code");
    QCommandLineOption attempts("attempts", "Wrong codes allowed before \"forbidden\".", "n", "5");
    QCommandLineOption locked("locked", "Start in the locked state.");
    QCommandLineOption features("features", "Feature flags, name=value,name=value.", "list");
    QCommandLineOption modules("modules", "Modules confirmed in the module set-up, comma separated.", "list");
    QCommandLineOption reject("reject-connect", "Refuse every connect with this reject code.", "code");
    QCommandLineOption presenters("presenters", "Presenter list for moderation (JSON file).", "file");
    QCommandLineOption moderatorPassword("moderator-password", "Moderator password.", "password");
    QCommandLineOption laserScreen("laser-screen", "After each laser-pointer setup, tell this screen size.", "WxH");
    QCommandLineOption annotationColor("annotation-color", "Default pen colour of the annotation setup answer.", "code",
                                       "#FF0000");
    QCommandLineOption refuse("refuse",
                              "Refuse: streaming, start (Streaming.Start answered \"FAIL\", the media kept open), stop "
                              "(Streaming.Stop answered false), remote-view, remote-control, annotation, moderation "
                              "(repeatable).",
                              "what");
    QCommandLineOption streamingReject("streaming-reject-code", "The reject code of a refused streaming open.", "code",
                                       "RejectNone");
    QCommandLineOption remoteInput("remote-input",
                                   "After each remote-control setup, send these events (JSON array of "
                                   "RemoteControl.Event params).",
                                   "file");
    QCommandLineOption noKeepalive("no-keepalive", "Hostile: never send keepalives.");
    QCommandLineOption silentAfter("silent-after", "Hostile: send nothing after N messages.", "n");
    QCommandLineOption garbage("garbage", "Hostile: send a garbage frame before every answer.");
    QCommandLineOption errorReplies("error-replies", "Hostile: answer every request with an error reply.");
    QCommandLineOption errorReply("error-reply", "Hostile: answer requests of this method with an error reply (repeatable).",
                                  "method");
    QCommandLineOption unanswered("unanswered", "Hostile: leave requests of this method unanswered (repeatable).", "method");
    QCommandLineOption lateAnswer("late-answer",
                                  "Hostile: answer requests of this method MS milliseconds late, in order, and "
                                  "everything else at once (METHOD=MS, repeatable).",
                                  "method=ms");
    QCommandLineOption closeOn("close-on",
                               "Hostile: close the connection, unanswered, on a request of this method (repeatable).",
                               "method");
    QCommandLineOption remoteViewUrl("remote-view-url", "Hostile: answer a remote-view start with this address.", "url");
    QCommandLineOption receiverRequests("receiver-requests", "Hostile: send requests that only a receiver serves.");
    QCommandLineOption stall("stall-handshake", "Hostile: accept connections but never complete TLS.");
    QCommandLineOption closeMid("close-mid-message", "Hostile: after N received messages, close in mid-frame.", "n");
    QCommandLineOption oversized("oversized", "Hostile: once connected, send one binary message of this many bytes.",
                                 "bytes");
    QCommandLineOption send("send",
                            "Hostile: once logged in, send this text as one message, as it stands: any bytes, a "
                            "line break or an escape sequence too (repeatable, in order).",
                            "text");
    QCommandLineOption syncVersion("sync-version", "Hostile: answer the module sync with this version for every module.",
                                   "text");
    QCommandLineOption answer("answer",
                              "Hostile: answer requests of this method with this result, a JSON value as it stands, "
                              "instead of serving them (METHOD=JSON, repeatable).",
                              "method=json");
    // Registration has to come before the parse: an option declared above but left out of this
    // list would be reported as unknown when a user gives it. The same objects serve afterwards as
    // the keys for isSet(), value() and values().
    parser.addOptions({address, port, cert, key, writeCert, log, name, type, code, attempts, locked, features, modules,
                       reject, presenters, moderatorPassword, laserScreen, annotationColor, refuse, streamingReject, remoteInput, noKeepalive, silentAfter, garbage, errorReplies,
                       errorReply, unanswered, lateAnswer, closeOn, remoteViewUrl, receiverRequests, stall, closeMid, oversized, send, syncVersion,
                       answer});
    // These three groups share the parser, so their option names must not clash with the ones
    // above. Each has a matching read function further down that takes its values out after the
    // parse.
    addMdnsOptions(parser);
    addMediaOptions(parser);
    addRtspOptions(parser);
    // parse() only reports failure, whereas process() would print a message and exit the program
    // itself. That leaves the caller to decide what to do with the text.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Tested before any value is checked, so --help together with --port=abc still gives the help
    // text. An unknown option wins over it, since the parse has then failed already.
    if (parser.isSet("help")) {
        *error = parser.helpText();
        return std::nullopt;
    }
    // The receiver takes no bare words. A stray one, such as a value separated from its option by
    // mistake, stops the start instead of being ignored.
    if (!parser.positionalArguments().isEmpty()) {
        *error = "unexpected argument: " + parser.positionalArguments().first();
        return std::nullopt;
    }

    // Reads an option as a whole number within low and high, both included. On failure it fills
    // error and leaves out untouched: --port=70000 gives "--port needs a number from 0 to 65535".
    // An absent option without a default reads as empty text and fails too, so calls for such
    // options are guarded by isSet().
    auto number = [&](const QCommandLineOption& option, int low, int high, int* out) {
        bool ok = false;
        int value = parser.value(option).toInt(&ok);
        if (!ok || value < low || value > high) {
            *error = QString("--%1 needs a number from %2 to %3").arg(option.names().first()).arg(low).arg(high);
            return false;
        }
        *out = value;
        return true;
    };

    ReceiverOptions options;
    options.address = parser.value(address);
    int portValue = 0;
    if (!number(port, 0, 65535, &portValue)) return std::nullopt;
    // The narrowing loses nothing because the range check just above has held the value to 65535
    // at most.
    options.port = static_cast<quint16>(portValue);
    options.certificateFile = parser.value(cert);
    options.keyFile = parser.value(key);
    // The two tests differ exactly when one file is named and the other is not. Both given or both
    // absent passes.
    if (options.certificateFile.isEmpty() != options.keyFile.isEmpty()) {
        *error = "--cert and --key go together";
        return std::nullopt;
    }
    options.writeCertificate = parser.value(writeCert);
    options.logFile = parser.value(log);
    options.name = parser.value(name);
    options.receiverType = parser.value(type);
    options.code = parser.value(code);
    if (!number(attempts, 0, 1000, &options.attemptLimit)) return std::nullopt;
    options.locked = parser.isSet(locked);
    if (parser.isSet(features)) {
        // Empty parts are skipped, so "a=1,,b=2" gives two flags and a trailing comma does no
        // harm.
        for (const QString& pair : parser.value(features).split(',', Qt::SkipEmptyParts)) {
            // The split is at the first equals sign: "a=b=c" sets a to "b=c". A name is required
            // but a value is not, so "a=" is accepted and "=1" is refused. When a name is
            // repeated, the last value stays.
            int equals = pair.indexOf('=');
            if (equals <= 0) {
                *error = "--features takes name=value pairs: " + pair;
                return std::nullopt;
            }
            options.features[pair.left(equals).toStdString()] = pair.mid(equals + 1).toStdString();
        }
    }
    // Without the option the field keeps the default of ReceiverOptions, which is not the same as
    // giving a list that holds no names.
    if (parser.isSet(modules)) options.confirmedModules = parser.value(modules).split(',', Qt::SkipEmptyParts);
    options.rejectConnect = parser.value(reject);
    options.presentersFile = parser.value(presenters);
    options.moderatorPassword = parser.value(moderatorPassword);
    if (parser.isSet(laserScreen)) {
        const QStringList sides = parser.value(laserScreen).split('x');
        // Both flags start false, so a wrong number of parts fails the same test as a bad number.
        // "1920x1080" splits in two and passes; "1920x1080x2" and "1920X1080" do not.
        bool wide = false, high = false;
        if (sides.size() == 2) {
            options.laserScreenWidth = sides[0].toInt(&wide);
            options.laserScreenHeight = sides[1].toInt(&high);
        }
        if (!wide || !high || options.laserScreenWidth <= 0 || options.laserScreenHeight <= 0) {
            *error = "--laser-screen takes WxH: " + parser.value(laserScreen);
            return std::nullopt;
        }
    }
    options.annotationColor = parser.value(annotationColor);
    options.streamingRejectCode = parser.value(streamingReject);
    // One word is taken from each use of the option and the flags add up. "--refuse streaming
    // --refuse stop" sets two of them, but "--refuse streaming,stop" is compared as one word and
    // refused.
    for (const QString& what : parser.values(refuse)) {
        if (what == "streaming") options.refuseStreaming = true;
        else if (what == "start") options.refuseStart = true;
        else if (what == "stop") options.refuseStop = true;
        else if (what == "remote-view") options.refuseRemoteView = true;
        else if (what == "remote-control") options.refuseRemoteControl = true;
        else if (what == "annotation") options.refuseAnnotation = true;
        else if (what == "moderation") options.refuseModeration = true;
        else {
            *error = "--refuse takes streaming, start, stop, remote-view, remote-control, annotation or moderation: " + what;
            return std::nullopt;
        }
    }
    // The file is opened only when the option is given, and the reader has filled error by the
    // time it returns false.
    if (parser.isSet(remoteInput) && !readRemoteInput(parser.value(remoteInput), &options.remoteInput, error)) {
        return std::nullopt;
    }
    if (!readMediaOptions(parser, &options.media, error)) return std::nullopt;
    if (!readRtspOptions(parser, &options.rtsp, error)) return std::nullopt;
    // A reference into options, not a copy: what is set through it below is part of the value
    // returned at the end.
    HostileOptions& hostile = options.hostile;
    hostile.noKeepalive = parser.isSet(noKeepalive);
    // This option has no default, so without the isSet() test its absence would count as a bad
    // number. When absent, the field keeps its initial value.
    if (parser.isSet(silentAfter) && !number(silentAfter, 0, 1000000, &hostile.silentAfter)) return std::nullopt;
    hostile.garbage = parser.isSet(garbage);
    hostile.errorReplies = parser.isSet(errorReplies);
    hostile.errorReplyMethods = parser.values(errorReply);
    hostile.unanswered = parser.values(unanswered);
    for (const QString& late : parser.values(lateAnswer)) {
        const int equals = late.indexOf('=');
        bool ok = false;
        // Without a method name before the equals sign nothing is converted and ok stays false, so
        // "=250" is refused like "Method=abc". "Method=250" gives 250.
        const int ms = equals > 0 ? late.mid(equals + 1).toInt(&ok) : 0;
        // An hour is far past any keep-alive time-out: more is a typing slip.
        if (!ok || ms < 0 || ms > 3600000) {
            *error = "--late-answer takes METHOD=MS with MS from 0 to 3600000: " + late;
            return std::nullopt;
        }
        // Keyed by method, so a second delay for the same method replaces the first.
        hostile.lateAnswers[late.left(equals)] = ms;
    }
    for (const QString& given : parser.values(answer)) {
        // Only the first equals sign separates, so the JSON may hold more of them inside its
        // strings.
        const int equals = given.indexOf('=');
        const QByteArray text = equals > 0 ? given.mid(equals + 1).toUtf8() : QByteArray();
        // Any JSON value will do, not just an object: M=null and M=5 are accepted. A string needs
        // its own quotes, so M=yes is discarded as malformed while M="yes" passes.
        nlohmann::json result = nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        if (equals <= 0 || result.is_discarded()) {
            *error = "--answer takes METHOD=JSON: " + given;
            return std::nullopt;
        }
        hostile.answers[given.left(equals)] = std::move(result);
    }
    hostile.closeOn = parser.values(closeOn);
    hostile.remoteViewUrl = parser.value(remoteViewUrl);
    hostile.receiverRequests = parser.isSet(receiverRequests);
    hostile.sendFrames = parser.values(send);
    hostile.syncVersion = parser.value(syncVersion);
    hostile.stallHandshake = parser.isSet(stall);
    if (parser.isSet(closeMid) && !number(closeMid, 0, 1000000, &hostile.closeMidMessageAfter)) return std::nullopt;
    // The lower bound is 1 here, unlike the message counts, which may be 0. The upper bound, 1 <<
    // 30, is 1073741824 and still fits an int.
    if (parser.isSet(oversized) && !number(oversized, 1, 1 << 30, &hostile.oversizedBytes)) return std::nullopt;
    if (!readMdnsOptions(parser, &options.mdns, error)) return std::nullopt;
    return options;
}

}  // namespace testreceiver
