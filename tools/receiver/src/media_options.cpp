/*
 * Declares the media command-line options and turns their parsed values into a MediaOptions.
 * addMediaOptions has to run before the parser processes the arguments and readMediaOptions after
 * it, since values are looked up again by the same name strings. Reading stops at the first value
 * that does not fit, so the options must not be used after a false return: fields read before that
 * one are already changed.
 */
#include "media_options.h"

#include <QCommandLineParser>

#include "hostile_thumbnails.h"

namespace testreceiver {

// An entry with a value name takes an argument, one without is a plain flag. dump-every,
// dump-format and thumbnail-chunk also carry a default, which value() returns when the option is
// absent, so their checks in readMediaOptions pass.
void addMediaOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {"frame-log", "Append a line per decoded frame (monotonic time in ns, size) to this file.", "file"},
        {"dump-frames", "Write every Nth decoded frame (--dump-every) into this folder.", "dir"},
        {"dump-every", "With --dump-frames: every how many frames one is written.", "n", "30"},
        {"dump-region", "With --dump-frames: only this part of the frame, x,y,width,height.", "rect"},
        {"dump-format", "With --dump-frames: ppm (default) or raw (I420 planes).", "format", "ppm"},
        {"dump-sound", "Write the received sound of each connection as WAV into this folder.", "dir"},
        {"print-fps", "Print the decoded frames per second of each connection once a second."},
        {"print-arrivals", "Print the RTP packets of each kind received so far (with the monotonic time in ns) "
                           "whenever they grew, checked ten times a second."},
        {"window", "Show what is received in a window (needs a display)."},
        {"hostile-answer", "Hostile: answer offers with bad (not SDP) or refused (SDP the sender must refuse).",
         "kind"},
        {"hostile-candidates",
         "Hostile: send candidates of wrong-shape, of other-address, before-answer, or with-answer (the answer "
         "and the first candidate in one notification).", "kind"},
        {"answer-origin", "Hostile: the origin line (o=) of each answer replaced by this text, as it stands.", "text"},
        {"candidate-send", "Hostile: before the first candidate, send this text as a candidate, as it stands "
                           "(repeatable, in order).", "text"},
        {"candidate-foundation", "Hostile: this text after the foundation of every candidate sent (no blank or "
                                 "line break).", "text"},
        {"channel-send", "Hostile: before each thumbnail batch, send this text as one message on the FileSharing "
                         "channel, as it stands (repeatable, in order).", "text"},
        {"drop-call", "Hostile: close each media connection as soon as it is up."},
        {"hostile-thumbnails", "Hostile: precede each thumbnail batch with messages of a kind: " +
                                   hostileThumbnailKinds().join(", ") + ".", "kind"},
        {"thumbnail-chunk", "Bytes per chunk of a thumbnail picture.", "bytes", "1000"},
    });
}

bool readMediaOptions(const QCommandLineParser& parser, MediaOptions* options, QString* error) {
    options->frameLog = parser.value("frame-log");
    options->dumpFramesDir = parser.value("dump-frames");
    bool ok = false;
    // toInt clears ok for text that is no number and for a number beyond int, such as 3000000000.
    // Zero must be refused because the frame recorder takes the frame index modulo this value.
    options->dumpEvery = parser.value("dump-every").toInt(&ok);
    if (!ok || options->dumpEvery < 1) {
        *error = "--dump-every needs a number of 1 or more";
        return false;
    }
    // Without the option the region keeps its default width of 0, which means the whole frame. A
    // given region therefore needs a width of at least 1.
    if (parser.isSet("dump-region")) {
        const QStringList parts = parser.value("dump-region").split(',');
        int values[4] = {};
        bool valid = parts.size() == 4;
        // The loop ends at the first part that is no number: for 10,20,x,40 the third conversion
        // clears valid and the fourth is not tried.
        for (int i = 0; valid && i < 4; ++i) values[i] = parts[i].toInt(&valid);
        if (!valid || values[0] < 0 || values[1] < 0 || values[2] < 1 || values[3] < 1) {
            *error = "--dump-region takes x,y,width,height (width and height 1 or more)";
            return false;
        }
        // The frame size is not known yet, so the recorder cuts the region to each frame it dumps.
        options->dumpRegion = {values[0], values[1], values[2], values[3]};
    }
    const QString format = parser.value("dump-format");
    if (format != "ppm" && format != "raw") {
        *error = "--dump-format takes ppm or raw: " + format;
        return false;
    }
    options->dumpRaw = format == "raw";
    options->dumpSoundDir = parser.value("dump-sound");
    options->printFps = parser.isSet("print-fps");
    options->printArrivals = parser.isSet("print-arrivals");
    options->window = parser.isSet("window");

    // The isSet guard matters: an absent option reads as empty text, which would end in the error
    // branch.
    if (parser.isSet("hostile-answer")) {
        const QString kind = parser.value("hostile-answer");
        if (kind == "bad") options->answer = MediaOptions::Answer::Bad;
        else if (kind == "refused") options->answer = MediaOptions::Answer::Refused;
        else {
            *error = "--hostile-answer takes bad or refused: " + kind;
            return false;
        }
    }
    if (parser.isSet("hostile-candidates")) {
        const QString kind = parser.value("hostile-candidates");
        if (kind == "wrong-shape") options->candidates = MediaOptions::Candidates::WrongShape;
        else if (kind == "other-address") options->candidates = MediaOptions::Candidates::OtherAddress;
        else if (kind == "before-answer") options->candidates = MediaOptions::Candidates::BeforeAnswer;
        else if (kind == "with-answer") options->candidates = MediaOptions::Candidates::WithAnswer;
        else {
            *error = "--hostile-candidates takes wrong-shape, other-address, before-answer or with-answer: " + kind;
            return false;
        }
    }
    options->answerOrigin = parser.value("answer-origin");
    // values() keeps every repeat in the order given, where value() would return only the last.
    options->candidateTexts = parser.values("candidate-send");
    options->candidateFoundation = parser.value("candidate-foundation");
    if (options->candidateFoundation.contains(' ') || options->candidateFoundation.contains('\n')) {
        *error = "--candidate-foundation takes no blank or line break";
        return false;
    }
    options->channelTexts = parser.values("channel-send");
    options->dropCall = parser.isSet("drop-call");
    if (parser.isSet("hostile-thumbnails")) {
        options->thumbnails = parser.value("hostile-thumbnails");
        // The help text prints the same list, so a kind added to hostileThumbnailKinds is accepted
        // and described without a change here.
        if (!hostileThumbnailKinds().contains(options->thumbnails)) {
            *error = "--hostile-thumbnails takes one of " + hostileThumbnailKinds().join(", ") + ": " + options->thumbnails;
            return false;
        }
    }
    options->thumbnailChunk = parser.value("thumbnail-chunk").toInt(&ok);
    if (!ok || options->thumbnailChunk < 1) {
        *error = "--thumbnail-chunk needs a number of 1 or more";
        return false;
    }
    return true;
}

}  // namespace testreceiver
