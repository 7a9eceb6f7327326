// The session controller on the real data plane, against the test receiver's answerer as a
// process, under Xvfb with a private sound server whose virtual device plays a tone: the streaming
// session's peer connection comes up end to end, the receiver decodes the screen and the sound, and
// the receiver's confirmations drive the tracks. The moderator's preview channel carries the
// receiver's thumbnails up to the handler.
#include <gtest/gtest.h>

#include <thread>

// The engine's headers before Qt's: Qt's keyword macros break them.
#include "audio_device_testing/audio_test_support.h"
#include "peer_connection/peer_connection_client.h"
#include "session/session_data_plane_webrtc.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "session_fixture.h"

using namespace sessiontest;
using namespace std::chrono_literals;
using wcpsourceprovider::STREAMING_TYPE_MEETING;
using wcpsourceprovider::STREAMING_TYPE_SCREEN;

namespace {

constexpr double kToneHz = 1000.0;

std::string readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The samples of the receiver's 16-bit mono WAV file.
std::vector<int16_t> wavSamples(const std::string& bytes) {
    std::vector<int16_t> samples;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return samples;
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// Seconds of sound after the first loud sample (the recording side starts a moment late).
double loudSeconds(const std::vector<int16_t>& samples) {
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 1000) ++first;
    return double(samples.size() - first) / 48000;
}

}  // namespace

class WebrtcSession : public Session {
protected:
    std::unique_ptr<Sender::SessionDataPlane> makeDataPlane(Sender::LogFunction log) override {
        auto made = Sender::webrtcSessionDataPlaneFactory()(log);
        webrtc = static_cast<Sender::WebrtcSessionDataPlane*>(made.get());
        return made;
    }

    DataPlaneWebrtc::PeerConnectionClient* client(int channel) {
        return webrtc->facade().clientForTesting(static_cast<CommonDataPlane::DataPlanePCType>(channel));
    }

    // Connected to a receiver that logs each decoded frame and writes what it hears.
    void connectedWithMedia(std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--frame-log", frameLog(), "--dump-sound", receiver.folder()});
        connected(options);
    }

    // Opens a session of the type and waits for its report, which comes with ICE completed.
    void opened(int type) {
        ASSERT_EQ(controller->openSession(type, 0), 0);
        ASSERT_TRUE(handler.waitFor("sessionOpenReslt true", 1, 40s)) << receiver.log();
    }

    std::string frameLog() const { return receiver.folder() + "/frames.log"; }
    int framesDecoded() {
        std::istringstream lines(readAll(QString::fromStdString(frameLog())));
        int n = 0;
        for (std::string line; std::getline(lines, line);) n += line.rfind("frame ", 0) == 0 ? 1 : 0;
        return n;
    }
    // What the receiver heard of this connection.
    std::vector<int16_t> heard() {
        QDir folder(QString::fromStdString(receiver.folder()));
        const QStringList files = folder.entryList({"sound-*.wav"}, QDir::Files);
        return files.isEmpty() ? std::vector<int16_t>() : wavSamples(readAll(folder.filePath(files.first())));
    }
    // The codec of the receiver's answer for the sound (the first of its audio section, as
    // "name/rate/channels"), "" when no answer was sent.
    std::string answeredAudioCodec() {
        std::istringstream lines(receiver.log());
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" SEND ") == std::string::npos) continue;
            const size_t audio = line.find("m=audio 9 UDP/TLS/RTP/SAVPF ");
            if (audio == std::string::npos) continue;
            const size_t from = audio + std::strlen("m=audio 9 UDP/TLS/RTP/SAVPF ");
            const std::string payload = line.substr(from, line.find_first_not_of("0123456789", from) - from);
            const size_t map = line.find("a=rtpmap:" + payload + " ");
            if (map == std::string::npos) return "";
            const size_t name = map + std::strlen("a=rtpmap: ") + payload.size();
            return line.substr(name, line.find('\\', name) - name);
        }
        return "";
    }
    // The setup notifications the receiver got: all of them, and those under the session's id and
    // type. From one reading of its log and its whole lines only: the sender's candidates may still
    // trickle in while it is read, and the last line may be half written.
    struct Setups {
        int all = 0;
        int ofSession = 0;
    };
    Setups setups(int session, const char* type) {
        const std::string text = receiver.log();
        const std::string mark = "\"SessionID\":\"" + std::to_string(session) + "\",\"Type\":\"" + type + "\"";
        Setups counted;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string_view line(text.data() + start, end - start);
            if (line.find(" RECV ") == std::string_view::npos || line.find("\"Streaming.Setup\"") == std::string_view::npos)
                continue;
            ++counted.all;
            if (line.find(mark) != std::string_view::npos) ++counted.ofSession;
        }
        return counted;
    }

    Sender::WebrtcSessionDataPlane* webrtc = nullptr;
};

// How the receiver hands back its answer and candidates.
struct Negotiation {
    const char* name;
    std::vector<std::string> options;
};
class StreamingOnTheAnswerer : public WebrtcSession, public testing::WithParamInterface<Negotiation> {};

TEST_P(StreamingOnTheAnswerer, OpenStartConfirmedControlsAndStop) {
    connectedWithMedia(GetParam().options);
    clienttest::LogCapture::clear();
    const int session = controller->sessionId();
    opened(1);
    auto* streaming = client(CommonDataPlane::kStreaming);
    ASSERT_NE(streaming, nullptr);
    EXPECT_EQ(streaming->streamType(), 1);
    EXPECT_EQ(streaming->peerConnection()->ice_connection_state(), webrtc::PeerConnectionInterface::kIceConnectionCompleted);
    // The offer and every candidate went as the screen session's setup (type 1) under its id.
    const Setups screen = setups(session, "screen");
    EXPECT_GE(screen.all, 2);
    EXPECT_EQ(screen.ofSession, screen.all);
    EXPECT_EQ(receiver.messages("RECV", "\"SDP\":\"v=0"), 1);
    EXPECT_GE(receiver.messages("RECV", "\"ICE\":\"{"), 1);
    // The answer was applied before any candidate of the receiver, also when both come together.
    EXPECT_FALSE(clienttest::LogCapture::contains("Failed to apply the received candidate"));
    EXPECT_EQ(client(CommonDataPlane::kMeeting), nullptr);

    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(handler.waitFor("sessionStartReslt true true"));
    EXPECT_EQ(handler.count("sessionOpenReslt"), 1);
    // The receiver decodes the screen and hears the virtual device's tone, sent in Opus at 48 kHz.
    EXPECT_EQ(answeredAudioCodec(), "opus/48000/2");
    ASSERT_TRUE(eventually([&] { return framesDecoded() >= 30; }, 20s)) << receiver.log();
    ASSERT_TRUE(eventually([&] { return loudSeconds(heard()) > 2.5; }, 20s));
    auto samples = heard();
    std::vector<int16_t> last(samples.end() - 24000, samples.end() - 4800);
    EXPECT_NEAR(audiotest::ToneFrequency(last, 48000), kToneHz, 10.0);

    // Pause, resume and mute: the tracks follow the receiver's confirmation; mute leaves them.
    struct Case {
        const char* name;
        std::function<int32_t()> command;
        std::string notification;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"pause", [&] { return controller->pauseSession(); }, "sessionPausedStateNotify", false},
        {"resume", [&] { return controller->resumeSession(); }, "sessionPlayingStateNotify", true},
        {"mute", [&] { return controller->muteAudio(); }, "sessionAudioStateNotify false", true},
        {"unmute", [&] { return controller->unmuteAudio(); }, "sessionAudioStateNotify true", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handler.clear();
        ASSERT_EQ(c.command(), 0);
        ASSERT_TRUE(handler.waitFor(c.notification));
        EXPECT_TRUE(eventually([&] {
            return streaming->videoTrack()->enabled() == c.enabled && streaming->audioTrack()->enabled() == c.enabled;
        }));
    }
    // The receiver holds the sound off: the sender's own audio control goes until it lets go.
    ASSERT_TRUE(receiver.command("hold-mute"));
    ASSERT_TRUE(eventually([&] { return !controller->isAudioControlEnabled(); }));
    ASSERT_TRUE(receiver.command("release-mute"));
    ASSERT_TRUE(eventually([&] { return controller->isAudioControlEnabled() && controller->getAudioState(); }));

    // Stopped here: the peer connection goes at once, a late setup notification finds none.
    ASSERT_EQ(controller->stopSession(), 0);
    EXPECT_EQ(client(CommonDataPlane::kStreaming), nullptr);
    EXPECT_EQ(controller->sessionId(), -1);
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\""));
    ASSERT_TRUE(handler.waitFor("sessionStopReslt " + std::to_string(session) + " true"));
    onSessionThread([&] { controller->streamingSetupNotification(1, session, STREAMING_TYPE_SCREEN, "v=0 late", ""); });
    EXPECT_EQ(client(CommonDataPlane::kStreaming), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Receivers, StreamingOnTheAnswerer,
                         testing::Values(Negotiation{"AnswerThenCandidates", {}},
                                         Negotiation{"AnswerWithTheFirstCandidate", {"--hostile-candidates", "with-answer"}}),
                         [](const testing::TestParamInfo<Negotiation>& info) { return std::string(info.param.name); });

// The user disconnects while sharing (Leave, or "Disconnect All"), from a receiver that refuses the
// share's stop or never answers it and keeps its side of the media open: the peer connection is
// closed as disconnect returns, Basic.Disconnect comes and the socket closes within a few seconds.
// What the receiver saw is written out as figures (a measurement, not a limit): when the last
// picture and the last sound arrived there, when Basic.Disconnect came and when the socket closed,
// each in seconds after the disconnect.
class DisconnectWhileSharingOnTheAnswerer : public WebrtcSession, public testing::WithParamInterface<Negotiation> {};

namespace {

int64_t monotonicNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value after "key=" in a line, -1 when it has none.
long long field(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size() + 1);
}

// The receiver's log time (UTC, ISO 8601 with milliseconds) at the start of a line.
QDateTime logTime(const std::string& line) {
    return QDateTime::fromString(QString::fromStdString(line.substr(0, line.find(' '))), Qt::ISODateWithMs);
}

// When the receiver decoded its last picture (its frame log) and when it saw its last video and
// sound packets arrive (its printed arrivals, polled every 0.1 s), in its monotonic time in ns; 0
// for none. Either time of the picture is at or after its packets' arrival: a busy receiver decodes
// late, and sees a count late when its poll is late.
struct LastArrivals {
    long long picture = 0;
    long long video = 0;
    long long sound = 0;
};

LastArrivals lastArrivals(const std::string& frameLog, const std::string& output) {
    LastArrivals last;
    std::istringstream frames(frameLog);
    for (std::string line; std::getline(frames, line);) {
        if (line.rfind("frame ", 0) == 0) last.picture = field(line, "time_ns");
    }
    std::istringstream arrivals(output);
    long long audio = 0, video = 0;
    for (std::string line; std::getline(arrivals, line);) {
        if (line.find("arrived audio=") == std::string::npos) continue;
        if (field(line, "audio") > audio) last.sound = field(line, "time_ns");
        if (field(line, "video") > video) last.video = field(line, "time_ns");
        audio = std::max(audio, field(line, "audio"));
        video = std::max(video, field(line, "video"));
    }
    return last;
}

}  // namespace

TEST_P(DisconnectWhileSharingOnTheAnswerer, ThePictureAndTheSoundEndThereAtOnce) {
    std::vector<std::string> options = GetParam().options;
    options.push_back("--print-arrivals");
    connectedWithMedia(options);
    opened(1);
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(handler.waitFor("sessionStartReslt true true"));
    ASSERT_TRUE(eventually([&] { return framesDecoded() >= 30; }, 20s)) << receiver.log();
    ASSERT_TRUE(eventually([&] { return loudSeconds(heard()) > 1.0; }, 20s));

    const QDateTime wallAtDisconnect = QDateTime::currentDateTimeUtc();
    const int64_t atDisconnect = monotonicNow();
    ASSERT_EQ(controller->disconnect(), 0);
    const double disconnectTook = double(monotonicNow() - atDisconnect) / 1e9;
    EXPECT_EQ(client(CommonDataPlane::kStreaming), nullptr);
    EXPECT_FALSE(controller->getSessionState());
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult true", 1, 30s)) << receiver.log();
    ASSERT_TRUE(eventually([&] { return receiver.log().find(" disconnected") != std::string::npos; })) << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\""), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 1);

    // The receiver's side, in seconds after the disconnect.
    auto after = [&](long long ns) { return ns > 0 ? double(ns - atDisconnect) / 1e9 : -1e9; };
    const LastArrivals last = lastArrivals(readAll(QString::fromStdString(frameLog())), receiver.output());
    const double lastPicture = after(last.picture), lastSound = after(last.sound);
    double stopCame = -1, disconnectCame = -1, socketClosed = -1;
    {
        std::istringstream lines(receiver.log());
        for (std::string line; std::getline(lines, line);) {
            const double seconds = wallAtDisconnect.msecsTo(logTime(line)) / 1000.0;
            if (line.find(" RECV ") != std::string::npos && line.find("\"Streaming.Stop\"") != std::string::npos)
                stopCame = seconds;
            if (line.find(" RECV ") != std::string::npos && line.find("\"Basic.Disconnect\"") != std::string::npos)
                disconnectCame = seconds;
            if (line.find(" disconnected") != std::string::npos) socketClosed = seconds;
        }
    }
    std::printf("measure %s: last picture %+.3f s, last sound %+.3f s (arrivals polled every 0.1 s), "
                "Streaming.Stop %+.3f s, Basic.Disconnect %+.3f s, socket closed %+.3f s after the disconnect "
                "(which returned after %.3f s)\n",
                GetParam().name, lastPicture, lastSound, stopCame, disconnectCame, socketClosed, disconnectTook);
    RecordProperty("last_picture_s", std::to_string(lastPicture));
    RecordProperty("last_sound_s", std::to_string(lastSound));
    RecordProperty("basic_disconnect_s", std::to_string(disconnectCame));
    RecordProperty("socket_closed_s", std::to_string(socketClosed));
    // The receiver heard the sound and saw the picture up to the disconnect.
    EXPECT_GT(lastPicture, -5.0);
    EXPECT_GT(lastSound, -5.0);
}

INSTANTIATE_TEST_SUITE_P(Receivers, DisconnectWhileSharingOnTheAnswerer,
                         testing::Values(Negotiation{"RefusingTheStop", {"--refuse", "stop"}},
                                         Negotiation{"IgnoringTheStop", {"--unanswered", "Streaming.Stop"}}),
                         [](const testing::TestParamInfo<Negotiation>& info) { return std::string(info.param.name); });

// A receiver refuses the start ("FAIL") and keeps its side of the media open and decoding: from 2.5 s
// after the refusal on (a busy machine's margin) neither a picture nor a sound reaches it, and the
// session it opened is closed (no stop: nothing was started). What it saw is written out as
// figures, in seconds after it sent the refusal: the last picture and the last sound that arrived,
// and Streaming.Close.
TEST_F(WebrtcSession, ARefusedStartLetsNothingMoreThrough) {
    connectedWithMedia({"--refuse", "start", "--print-arrivals"});
    opened(1);
    // The media flows before the start (as with any receiver): seen, so that its end means something.
    ASSERT_TRUE(eventually([&] { return framesDecoded() >= 10; }, 20s)) << receiver.log();
    ASSERT_TRUE(eventually([&] { return loudSeconds(heard()) > 0.5; }, 20s));
    const int session = controller->sessionId();
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(handler.waitFor("sessionStartReslt false true"));
    // Long enough for a picture every 30 ms and a sound every 20 ms to be seen if they still came.
    std::this_thread::sleep_for(4s);
    const QDateTime wallNow = QDateTime::currentDateTimeUtc();
    const int64_t monotonicAtWall = monotonicNow();

    // The receiver's side, in seconds after it sent the refusal: its log in wall-clock time, its
    // frames and arrivals in monotonic time.
    QDateTime refused;
    double closeCame = -1, stopCame = -1;
    std::istringstream lines(receiver.log());
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" SEND ") != std::string::npos && line.find("\"result\":\"FAIL\"") != std::string::npos)
            refused = logTime(line);
        if (!refused.isValid() || line.find(" RECV ") == std::string::npos) continue;
        if (line.find("\"Streaming.Close\"") != std::string::npos) closeCame = refused.msecsTo(logTime(line)) / 1000.0;
        if (line.find("\"Streaming.Stop\"") != std::string::npos) stopCame = refused.msecsTo(logTime(line)) / 1000.0;
    }
    ASSERT_TRUE(refused.isValid()) << receiver.log();
    const double watched = refused.msecsTo(wallNow) / 1000.0;
    auto afterRefusal = [&](long long ns) { return ns > 0 ? watched - double(monotonicAtWall - ns) / 1e9 : -1e9; };
    const LastArrivals last = lastArrivals(readAll(QString::fromStdString(frameLog())), receiver.output());
    const double lastDecoded = afterRefusal(last.picture), lastVideo = afterRefusal(last.video),
                 lastSound = afterRefusal(last.sound);
    std::printf("measure refused start: last picture %+.3f s (decoded; its packets seen %+.3f s), last sound %+.3f s "
                "(arrivals polled every 0.1 s), Streaming.Close %s, after the receiver's refusal (watched for %.3f s)\n",
                lastDecoded, lastVideo, lastSound,
                closeCame < 0 ? "never" : QString::asprintf("%+.3f s", closeCame).toUtf8().constData(), watched);
    RecordProperty("last_picture_s", std::to_string(std::min(lastDecoded, lastVideo)));
    RecordProperty("last_sound_s", std::to_string(lastSound));
    RecordProperty("streaming_close_s", std::to_string(closeCame));
    // The picture's last arrival is at or before both of its times. Media that went on would arrive
    // to the end of the four seconds watched; a busy machine may take a second or two to stop it.
    EXPECT_LT(std::min(lastDecoded, lastVideo), 2.5);
    EXPECT_LT(lastSound, 2.5);
    EXPECT_GE(closeCame, 0.0) << receiver.log();
    EXPECT_EQ(stopCame, -1);
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\",\"params\":{\"SessionID\":\"" + std::to_string(session) + "\""), 1);
    EXPECT_EQ(client(CommonDataPlane::kStreaming), nullptr);
    EXPECT_FALSE(controller->getSessionState());
}

TEST_F(WebrtcSession, WithoutTheReceiversConfirmationTheTracksStayAsTheyAre) {
    connectedWithMedia({"--unanswered", "Streaming.Control"});
    opened(1);
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(handler.waitFor("sessionStartReslt true true"));
    auto* streaming = client(CommonDataPlane::kStreaming);
    ASSERT_NE(streaming, nullptr);
    handler.clear();
    ASSERT_EQ(controller->pauseSession(), 0);
    ASSERT_EQ(controller->muteAudio(), 0);
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Control\"", 2));
    settle();
    EXPECT_TRUE(streaming->videoTrack()->enabled());
    EXPECT_TRUE(streaming->audioTrack()->enabled());
    EXPECT_EQ(handler.count("sessionPausedStateNotify") + handler.count("sessionAudioStateNotify"), 0);
    const int before = framesDecoded();
    EXPECT_TRUE(eventually([&] { return framesDecoded() > before + 10; }, 20s)) << "the screen still flows";
}

TEST_F(WebrtcSession, AMeetingGoesOnItsOwnChannelAndTheConferenceStopClosesIt) {
    connectedWithMedia();
    // Before any peer connection a setup notification is dropped.
    onSessionThread([&] { controller->streamingSetupNotification(1, 1, STREAMING_TYPE_MEETING, "v=0 early", ""); });
    EXPECT_EQ(client(CommonDataPlane::kMeeting), nullptr);

    const int session = controller->sessionId();
    opened(10);
    EXPECT_EQ(controller->dataPlaneChannel(), CommonDataPlane::kMeeting);
    auto* meeting = client(CommonDataPlane::kMeeting);
    ASSERT_NE(meeting, nullptr);
    EXPECT_EQ(meeting->streamType(), 10);
    EXPECT_EQ(meeting->peerConnection()->ice_connection_state(), webrtc::PeerConnectionInterface::kIceConnectionCompleted);
    EXPECT_EQ(client(CommonDataPlane::kStreaming), nullptr);
    const Setups meetings = setups(session, "meeting");
    EXPECT_GE(meetings.all, 2);
    EXPECT_EQ(meetings.ofSession, meetings.all);

    // The receiver's stop of the conference session closes the meeting channel.
    onSessionThread([&] { controller->streamingStopResult(2048, true); });
    EXPECT_EQ(client(CommonDataPlane::kMeeting), nullptr);
    EXPECT_TRUE(handler.waitFor("sessionStopReslt 2048 true"));
    onSessionThread([&] { controller->streamingSetupNotification(1, session, STREAMING_TYPE_MEETING, "v=0 late", ""); });
    EXPECT_EQ(client(CommonDataPlane::kMeeting), nullptr);
}

namespace {

// A white window over the whole screen: the shared screen's picture is white, a paused track's
// black.
class WhiteScreen : public QRasterWindow {
public:
    WhiteScreen() {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        show();
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (!mPainted && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QCoreApplication::processEvents();
    }
    bool painted() const { return mPainted; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white);
        mPainted = true;
    }

private:
    bool mPainted = false;
};

// The mean of a binary PPM's samples, -1 when it cannot be read.
double ppmMean(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0) return -1;
    const size_t size = size_t(width) * height * 3;
    const size_t from = size_t(in.tellg());
    if (bytes.size() < from + size) return -1;
    double sum = 0;
    for (size_t i = from; i < from + size; ++i) sum += static_cast<unsigned char>(bytes[i]);
    return sum / double(size);
}

}  // namespace

// A conference share pauses, resumes, is suspended and continues on its own peer connection, the
// meeting's: while the receiver has it paused, or shows another sender, no picture of the screen
// reaches the receiver (a paused track sends black, a suspended capture nothing); once it plays, or
// is shown again, the screen's pictures come again.
TEST_F(WebrtcSession, AConferenceSharePausesAndIsSuspendedOnItsOwnChannel) {
    WhiteScreen white;
    ASSERT_TRUE(white.painted());
    connectedWithMedia({"--dump-frames", receiver.folder(), "--dump-every", "3", "--dump-region", "400,300,32,32"});
    opened(10);
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(handler.waitFor("sessionStartReslt true true"));
    // The screen's pictures decoded at the receiver since a moment (its monotonic time).
    auto picturesSince = [&](int64_t since) {
        std::istringstream lines(readAll(QString::fromStdString(frameLog())));
        int pictures = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("dump ", 0) != 0 || field(line, "time_ns") < since) continue;
            const size_t file = line.find(" file=");
            if (file != std::string::npos && ppmMean(readAll(QString::fromStdString(line.substr(file + 6)))) > 128) ++pictures;
        }
        return pictures;
    };
    ASSERT_TRUE(eventually([&] { return picturesSince(0) >= 3; }, 20s)) << receiver.log();
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* heard;
        bool pictures;
    };
    const std::vector<Step> steps = {
        {"paused", [&] { EXPECT_EQ(controller->pauseSession(), 0); }, "sessionPausedStateNotify", false},
        {"resumed", [&] { EXPECT_EQ(controller->resumeSession(), 0); }, "sessionPlayingStateNotify", true},
        {"another sender shown", [&] { EXPECT_TRUE(receiver.command("fullscreen 5")); }, "onAlreadyShown false", false},
        {"shown again", [&] { EXPECT_TRUE(receiver.command("fullscreen -1")); }, "onAlreadyShown true", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        handler.clear();
        step.act();
        ASSERT_TRUE(handler.waitFor(step.heard));
        // What was on its way before.
        std::this_thread::sleep_for(1s);
        const int64_t since = monotonicNow();
        if (step.pictures) {
            EXPECT_TRUE(eventually([&] { return picturesSince(since) >= 3; }, 20s)) << receiver.log();
        } else {
            std::this_thread::sleep_for(2s);
            EXPECT_EQ(picturesSince(since), 0);
        }
    }
}

TEST_F(WebrtcSession, TheReceiversThumbnailsReachTheModerator) {
    connectedWithMedia({"--moderator-password", "4321"});
    ASSERT_EQ(controller->requestRole(wcpsourceprovider::MODERATION_ROLE_MODERATOR, "4321"), 0);
    ASSERT_TRUE(handler.waitFor("moderationRequestModeratorResult true"));
    // The grant opens the preview channel: a data channel only, its ICE completed.
    ASSERT_TRUE(eventually([&] {
        auto* preview = client(CommonDataPlane::kModeration);
        // Held while it is read: the signalling thread replaces the channel with the receiver's.
        const auto channel = preview != nullptr ? preview->dataChannel() : nullptr;
        return channel != nullptr && channel->state() == webrtc::DataChannelInterface::kOpen;
    }, 40s)) << receiver.log();
    EXPECT_EQ(client(CommonDataPlane::kModeration)->streamType(), 11);
    EXPECT_EQ(client(CommonDataPlane::kStreaming), nullptr);

    for (int batch = 1; batch <= 2; ++batch) {
        SCOPED_TRACE(batch);
        ASSERT_EQ(controller->requestThumbnailModeration(), 0);
        ASSERT_TRUE(handler.waitFor("moderationThumbnail", batch, 20s)) << receiver.log();
    }
    // Each batch holds the receiver's pictures whole: PNG files of some size.
    for (const auto& call : handler.calls()) {
        if (call.rfind("moderationThumbnail", 0) != 0) continue;
        EXPECT_NE(call.find(":\x89PNG"), std::string::npos) << call;
        EXPECT_EQ(call.find(" 0:"), std::string::npos) << call;
    }
}

int main(int argc, char** argv) {
    // The controller measures screens and the stream captures one: a private X server. The virtual
    // audio device, whose monitor the stream records, plays a tone.
    sendertest::XvfbServer xvfb;
    if (!xvfb.start()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    sendertest::PulseAudioServer pulse;
    if (!audiotest::StartPulse(pulse, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}) ||
        pulse.pactl("load-module module-sine sink=virtual_out frequency=" + std::to_string(int(kToneHz))).empty()) {
        fprintf(stderr, "PulseAudio did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    clienttest::LogCapture::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
