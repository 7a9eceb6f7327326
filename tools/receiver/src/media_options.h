// What the receiver does with the media of a streaming connection, and how it misbehaves in the
// negotiation, set from its command line.
#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace testreceiver {
class FrameWindow;
}

namespace testreceiver {

struct MediaOptions {
    QString frameLog;        // one line per decoded frame: client, session, monotonic time (ns), size
    QString dumpFramesDir;   // every dumpEvery-th decoded frame as a picture file (and a line in the frame log)
    int dumpEvery = 30;
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;  // width 0: the whole frame
    };
    Region dumpRegion;       // a part of the frame only
    bool dumpRaw = false;    // I420 planes instead of a PPM picture
    QString dumpSoundDir;    // the received sound of each connection as a WAV file
    bool printFps = false;   // decoded frames per second on standard output, once a second
    // The RTP packets of each kind received so far, on standard output whenever they grew (polled
    // ten times a second): when the sender's picture and sound last arrived.
    bool printArrivals = false;
    bool window = false;     // show what is received in a window of the receiver's own
    FrameWindow* frameWindow = nullptr;  // that window, once made (outlives every connection)

    // Hostile negotiation: what goes to the sender in place of the real answer and candidates.
    enum class Answer { Real, Bad, Refused };
    // WithAnswer: the answer waits for the first candidate and both go in one notification.
    enum class Candidates { Real, WrongShape, OtherAddress, BeforeAnswer, WithAnswer };
    Answer answer = Answer::Real;
    Candidates candidates = Candidates::Real;
    // Hostile: the connection is closed by the receiver as soon as it is up.
    bool dropCall = false;
    // Hostile text where the sender logs what it is sent, each as it stands (any bytes, a line break
    // or an escape sequence too): the origin line ("o=...") of every answer instead of its own; texts
    // sent as candidates before the first real one; a text after the foundation of every real
    // candidate (no blank or line break in it, or the line no longer parses); messages on the
    // FileSharing channel before each thumbnail batch.
    QString answerOrigin;
    QStringList candidateTexts;
    QString candidateFoundation;
    QStringList channelTexts;
    // Hostile thumbnail batches (see hostile_thumbnails.h); empty: well-formed batches only.
    QString thumbnails;
    int thumbnailChunk = 1000;  // bytes per chunk of a picture
};

void addMediaOptions(QCommandLineParser& parser);
// False with a message when a value does not fit.
bool readMediaOptions(const QCommandLineParser& parser, MediaOptions* options, QString* error);

}  // namespace testreceiver
