// The bridge's update check and self-upgrade against testing/https_server.py on 127.0.0.1 (its
// certificate issued by a CA the test makes and names in the CA-file setting): the request, the
// signals and settings for each kind of reply, the package download with its progress and its
// failures, package entries that must not write anywhere else, and the signature check before the
// package goes to the desktop (an xdg-open stand-in first on PATH records what it is given).
// Under Xvfb, with a private HOME, XDG folders and TMPDIR.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "testing/https_server.h"
#include "testing/processes.h"

using namespace std::chrono_literals;
using bridgetest::eventually;
using sendertest::HttpsRoute;
using sendertest::HttpsTestServer;

namespace {

// The key the bridge sends with a check. TearDown searches the captured log for this exact text,
// so a message that prints the request headers in full fails the test that caused it.
const std::string kApiKey = "0123456789abcdef0123456789abcdef:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0NTY3ODk=";
// The three products have different ids so that the path of a request shows which product the
// bridge chose. The choice follows from the running version and the debug marker, as the table of
// check replies shows.
const std::string kOfficialId = "11111111-1111-1111-1111-111111111111";
const std::string kSqaId = "22222222-2222-2222-2222-222222222222";
const std::string kTestId = "33333333-3333-3333-3333-333333333333";
const std::string kCheckPrefix = "/api/OTA/LatestOTAByProduct/";

std::string gHome;
std::string gOpenRecord;

// Guards gLog, because Qt calls the message handler on whichever thread logs. It is not recursive:
// code that holds it must not call anything that may log.
std::mutex gLogMutex;
std::vector<std::string> gLog;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    // Read once, at the first message. Any value of the variable turns the echo on, even an empty
    // one, since just its presence is tested.
    static const bool echo = std::getenv("UPDATE_TEST_LOG") != nullptr;
    if (echo) fprintf(stderr, "%s\n", qPrintable(text));
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog.push_back(text.toStdString());
}

// Counts lines, so a line that holds the text twice adds one. The log carries over from test to
// test; a caller that needs an exact count compares with an earlier count, clears the log, or
// looks for a text that no other test causes.
int loggedContaining(const std::string& part) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    int n = 0;
    for (const auto& line : gLog) n += line.find(part) != std::string::npos;
    return n;
}

// Gives the bridge a fixed answer about the network, so that the online and offline paths do not
// depend on the machine that runs the tests.
class ForcedOnline : public Sender::OnlineCheck {
public:
    explicit ForcedOnline(bool online) : mOnline(online) {}
    bool online() override { return mOnline; }

private:
    bool mOnline;
};

// Each call opens the user's settings anew. QSettings cannot be copied, so returning it by value
// relies on C++17 building the object directly in the caller.
QSettings settingsStore() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "vorune", "sender"); }

// A missing key and a key with an empty value both come back as "", so an expected "" in these
// tests means that there is no value of either kind.
std::string setting(const char* key) { return settingsStore().value(key).toString().toStdString(); }

void writeSetting(const char* key, const std::string& value) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "vorune", "sender");
    store.setValue(key, QString::fromStdString(value));
    store.sync();
}

// A file that cannot be opened reads as "". Polling for a file's content can therefore start
// before the file exists, but a test of existence has to ask QFileInfo.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& data) {
    // The stream is a temporary, closed at the end of the statement, so the data is in the file
    // before the function returns and another process can read it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// A reply of the update server: the description is a JSON text inside the JSON.
std::string reply(const QJsonObject& description, const QJsonArray& softwares, bool withSoftwares = true) {
    QJsonObject product;
    product["description"] = QString::fromUtf8(QJsonDocument(description).toJson(QJsonDocument::Compact));
    QJsonObject top;
    top["product"] = product;
    // Leaving the key out is a different reply from an empty array, and the "no softwares" case
    // needs the former.
    if (withSoftwares) top["softwares"] = softwares;
    return QJsonDocument(top).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject description(const QString& latest, const QString& minimum = QString(), QJsonArray notes = {}) {
    QJsonObject d;
    // The test is for null, not for empty: description("1.2.8", "") writes minimum_ver as an empty
    // text, while description("1.2.8") leaves the key out. The table of check replies uses both
    // forms.
    if (!latest.isNull()) d["latest_ver"] = latest;
    if (!minimum.isNull()) d["minimum_ver"] = minimum;
    d["release_notes"] = notes;
    return d;
}

QJsonArray software(const QString& version, const QString& fileName = "pkg.deb", const QString& uri = QString()) {
    QJsonObject s;
    if (!version.isNull()) s["version"] = version;
    s["packageFileName"] = fileName;
    // Without an address the entry has no uri key at all. That is enough for tests that stop at
    // the check and download nothing.
    if (!uri.isNull()) s["uri"] = uri;
    return QJsonArray{s};
}

// A package body that shows truncation and reordering.
std::string packageBytes(size_t size) {
    std::string data(size, '\0');
    // Since 131 is odd, i * 131 alone would repeat every 256 bytes. Adding i / 251 shifts the
    // pattern by one every 251 bytes: byte 251 is 114 instead of 113. A block that is lost or
    // swapped therefore changes the comparison.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return data;
}

// Every update signal of the bridge as a line.
class UpdateSignals {
public:
    // The connections name no receiver object, so they last as long as the bridge. A recorder has
    // to be alive whenever its bridge may emit.
    explicit UpdateSignals(Sender::NativeUiManager& bridge) {
        using B = Sender::NativeUiManager;
        QObject::connect(&bridge, &B::upgradeResultNoInternet, [this] { add("NoInternet"); });
        QObject::connect(&bridge, &B::upgradeResultFoundNewVersion,
                         [this](bool optional) { add(std::string("FoundNewVersion ") + (optional ? "1" : "0")); });
        QObject::connect(&bridge, &B::upgradeResultServerFail, [this] { add("ServerFail"); });
        QObject::connect(&bridge, &B::upgradeResultDownloadFinished, [this] { add("DownloadFinished"); });
        QObject::connect(&bridge, &B::upgradeResultDownloadFail, [this] { add("DownloadFail"); });
        // Progress values are kept out of the lines because their number depends on how the data
        // arrives. The lines can then be compared as an exact list.
        QObject::connect(&bridge, &B::upgradeResultPercentageChanged, [this](int value) { percentages.push_back(value); });
        QObject::connect(&bridge, &B::upgradeResultAnnouncements, [this](QString version, QString notes) {
            add("Announcements " + version.toStdString() + "|" + notes.toStdString());
        });
    }
    void add(const std::string& line) { lines.push_back(line); }
    // Matches a whole line, so a waiting test has to name the argument too, as in "FoundNewVersion
    // 1".
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
    std::vector<int> percentages;
};

class Update : public ::testing::Test {
protected:
    // Some tests call this again for each case of a table, so it clears what an earlier case may
    // have left: settings, saved reply and package, the opener's record and the debug marker.
    void SetUp() override {
        settingsStore().clear();
        settingsStore().sync();
        QDir(Sender::NativeUiManager::updateFolder()).removeRecursively();
        QFile::remove(QString::fromStdString(gOpenRecord));
        QDir(QString::fromStdString(gHome + "/.lumenweave")).removeRecursively();
        ASSERT_TRUE(server.start({}, 404));
        // The settings follow the start of the server because its address and CA file are taken
        // from the started server. Tests that need other values overwrite them afterwards.
        writeSetting("update_server_address", "https://" + server.hostAndPort());
        writeSetting("update_product_official", kOfficialId);
        writeSetting("update_product_sqa", kSqaId);
        writeSetting("update_product_test", kTestId);
        writeSetting("update_api_key", kApiKey);
        writeSetting("update_ca_file", server.caFile());
    }

    // Runs after the test body, when its bridges are gone, so messages from their destruction are
    // searched too. Lines of earlier tests still in the log are searched again.
    void TearDown() override {
        std::lock_guard<std::mutex> lock(gLogMutex);
        for (const auto& line : gLog) EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
    }

    // The default version is one step behind the 1.2.8 that most replies offer, so a test that
    // does not care about versions gets a newer one. The form of the version also matters:
    // "1.2.7", "J42" and "nightly" are treated differently.
    std::unique_ptr<Sender::NativeUiManager> makeBridge(const QString& version = "1.2.7", bool online = true) {
        auto bridge = std::make_unique<Sender::NativeUiManager>();
        bridge->setOnlineCheck(std::make_unique<ForcedOnline>(online));
        bridge->setRunningVersion(version);
        return bridge;
    }

    std::string packageUri(const std::string& path) const { return "https://" + server.hostAndPort() + path; }

    void setDebugMarker() {
        QDir().mkpath(QString::fromStdString(gHome + "/.lumenweave"));
        // The file is empty, so its presence is what counts. SetUp removes the folder, which is
        // why a test sets the marker after SetUp and not before.
        writeFile(gHome + "/.lumenweave/vorune-debug.txt", "");
    }

    // Runs a check against `replyText` (for any product) and waits for its first signal.
    void check(Sender::NativeUiManager& bridge, UpdateSignals& seen, const std::string& replyText, int status = 200) {
        // All three products get the same reply, so callers need not know which one the bridge
        // will ask for. The test of the check replies compares the path itself.
        for (const auto& id : {kOfficialId, kSqaId, kTestId}) server.setRoute(kCheckPrefix + id, {status, replyText});
        // Both counts are taken before the check starts, so the helper also works with a recorder
        // and a server that have been used already.
        size_t before = seen.lines.size();
        size_t requests = server.requests().size();
        bridge.startCheckNewSWVersion();
        // A failed ASSERT here leaves this helper and not the calling test, which goes on and may
        // report further failures that follow from this one.
        ASSERT_TRUE(eventually([&] { return seen.lines.size() > before; })) << "no signal after the check";
        // Exactly one more request: a check is sent once, and an error reply does not make the
        // bridge try again.
        ASSERT_EQ(server.requests().size(), requests + 1);
        // Anything else the reply causes comes with it; a late signal would show in the next checks.
        QCoreApplication::processEvents();
    }

    HttpsTestServer server;
};

// ---- The check ----

struct CheckCase {
    const char* name;
    QString running;
    bool debugMarker;
    std::string originBefore;
    std::string notesBefore;
    int status;
    std::string replyText;
    std::string productId;
    std::vector<std::string> signalLines;
    std::string originAfter;
    std::string notesAfter;
    bool haveNewVersion;
};

TEST_F(Update, CheckRepliesGiveTheirSignalsSettingsAndAnswers) {
    // The 3 stands among the texts on purpose: an entry that is not a text is skipped, so the
    // stored notes are "a\nb\n", with a line end after each note.
    const QJsonArray notes{"a", 3, "b"};
    // Two versions in a reply are judged separately. The description decides the signal: 1.2.7 is
    // below the minimum 1.3.0, so the upgrade is not optional and the line ends in 0. The
    // softwares entry decides isHaveNewVersion: with latest_ver missing, its 1.2.9 still gives
    // true. In debug mode even J10 counts for a running j42.
    const std::vector<CheckCase> cases = {
        {"newer official", "1.2.7", false, "", "", 200, reply(description("1.2.8", "", notes), software("1.2.8")),
         kOfficialId, {"FoundNewVersion 1"}, "1.2.7", "a\nb\n", true},
        {"below the minimum", "1.2.7", false, "", "", 200, reply(description("1.2.8", "1.3.0"), software("1.2.8")),
         kOfficialId, {"FoundNewVersion 0"}, "1.2.7", "", true},
        {"latest older", "1.2.7", false, "", "", 200, reply(description("1.2.6"), software("1.2.6")), kOfficialId,
         {"FoundNewVersion 1"}, "", "", false},
        {"latest missing", "1.2.7", false, "", "", 200, reply(description(QString()), software("1.2.9")),
         kOfficialId, {"FoundNewVersion 1"}, "", "", true},
        // Develop versions number by their first run of digits.
        {"develop", "J42", false, "", "", 200, reply(description("J43", "", notes), software("J43")), kTestId,
         {"FoundNewVersion 1"}, "J42", "a\nb\n", true},
        {"develop in debug mode", "j42", true, "", "", 200, reply(description("J40"), software("J10")), kTestId,
         {"FoundNewVersion 1"}, "", "", true},
        {"official in debug mode", "1.2.7", true, "", "", 200, reply(description("1.2.8"), software("1.2.7")), kSqaId,
         {"FoundNewVersion 1"}, "1.2.7", "", false},
        // Neither kind: no settings, and any official version counts as newer.
        {"test version", "nightly", false, "", "", 200, reply(description("1.2.8"), software("1.2.8")), kTestId,
         {"FoundNewVersion 1"}, "", "", true},
        {"no softwares", "1.2.7", false, "", "", 200, reply(description("1.2.8"), {}, false), kOfficialId,
         {"FoundNewVersion 1"}, "1.2.7", "", false},
        {"not JSON", "1.2.7", false, "", "", 200, "<xml/>", kOfficialId, {"DownloadFail"}, "", "", false},
        {"server error, first start of a newer version", "1.2.7", false, "1.2.6", "old\n", 500, "", kOfficialId,
         {"Announcements 1.2.7|old\n", "ServerFail"}, "1.2.7", "old\n", false},
        {"server error, notes accounted for", "1.2.7", false, "1.2.7", "old\n", 500, "", kOfficialId,
         {"ServerFail"}, "1.2.7", "old\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore().clear();
        settingsStore().sync();
        // Starts the server again for this case. The check for exactly one request below counts on
        // a request list that begins empty.
        SetUp();
        if (c.debugMarker) setDebugMarker();
        if (!c.originBefore.empty()) writeSetting("origin_version", c.originBefore);
        if (!c.notesBefore.empty()) writeSetting("release_notes", c.notesBefore);
        auto bridge = makeBridge(c.running);
        UpdateSignals seen(*bridge);
        check(*bridge, seen, c.replyText, c.status);
        // Comparing whole lists checks the order and also that no further signal came. In the
        // first server error case the saved notes must be announced before the failure.
        EXPECT_EQ(seen.lines, c.signalLines);
        EXPECT_EQ(setting("origin_version"), c.originAfter);
        EXPECT_EQ(setting("release_notes"), c.notesAfter);
        EXPECT_EQ(bridge->isHaveNewVersion(), c.haveNewVersion);
        auto requests = server.requests();
        // An ASSERT, because the lines below index the first request and an empty list would have
        // none.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, kCheckPrefix + c.productId);
        EXPECT_EQ(requests[0].headers["accept"], "text/plain");
        // The space after the key is part of the expected header: the comparison is exact, so
        // dropping it in the bridge would fail here.
        EXPECT_EQ(requests[0].headers["authorization"], "QVX-API-KEY " + kApiKey + " ");
        // The bridge goes before the server stops, so that the end of the server cannot reach it
        // as a network failure.
        bridge.reset();
        server.stop();
    }
}

TEST_F(Update, TheFirstStartOfTheLatestVersionAnnouncesItsNotesOnce) {
    auto bridge = makeBridge("1.2.8");
    UpdateSignals seen(*bridge);
    const std::string text = reply(description("1.2.8", "", {"new"}), software("1.2.8"));
    check(*bridge, seen, text);
    // The running version equals the latest and origin_version is still empty, so the notes are
    // announced instead of an upgrade. The check then stores 1.2.8 as origin_version, which keeps
    // the second check silent.
    EXPECT_EQ(seen.lines, std::vector<std::string>{"Announcements 1.2.8|new\n"});
    EXPECT_EQ(setting("origin_version"), "1.2.8");
    EXPECT_FALSE(bridge->isHaveNewVersion());
    // The next check with the same reply says nothing at all.
    seen.lines.clear();
    // A silent check gives no signal to wait for, so the log line stands in for it. The first
    // check may have logged the same text, hence the comparison with the count before.
    const int finishedBefore = loggedContaining("file = ");
    for (const auto& id : {kOfficialId}) server.setRoute(kCheckPrefix + id, {200, text});
    bridge->startCheckNewSWVersion();
    // One request came from the first check and one from this call. Its arrival alone does not
    // prove that the bridge has read the answer, so the log is awaited as well.
    ASSERT_TRUE(eventually([&] { return server.requests().size() >= 2; }));
    ASSERT_TRUE(eventually([&] { return loggedContaining("file = ") > finishedBefore; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.lines.empty());
}

TEST_F(Update, WithoutAnAddressOrOfflineNothingIsSent) {
    {
        // No address (the default): the notes from the settings, then a failed check.
        writeSetting("update_server_address", "");
        writeSetting("origin_version", "1.2.6");
        writeSetting("release_notes", "saved\n");
        auto bridge = makeBridge();
        UpdateSignals seen(*bridge);
        bridge->startCheckNewSWVersion();
        // Compared right after the call, with no event loop in between: these signals have to be
        // emitted inside startCheckNewSWVersion. The saved notes are announced because the running
        // 1.2.7 differs from the stored 1.2.6.
        EXPECT_EQ(seen.lines, (std::vector<std::string>{"Announcements 1.2.7|saved\n", "ServerFail"}));
        EXPECT_EQ(bridge->getDownloadPercentage(), -1);
    }
    {
        // Plain HTTP would carry the API key in the clear.
        writeSetting("update_server_address", "http://" + server.hostAndPort());
        auto bridge = makeBridge();
        UpdateSignals seen(*bridge);
        bridge->startCheckNewSWVersion();
        // No announcement this time: the first block's bridge has already accounted for the notes
        // of 1.2.7, and the settings carry over from block to block.
        EXPECT_EQ(seen.lines, std::vector<std::string>{"ServerFail"});
    }
    {
        writeSetting("update_server_address", "https://" + server.hostAndPort());
        // The address is good again, so the forced offline answer is the one thing that can hold
        // the request back.
        auto bridge = makeBridge("1.2.7", false);
        UpdateSignals seen(*bridge);
        bridge->startCheckNewSWVersion();
        EXPECT_EQ(seen.lines, std::vector<std::string>{"NoInternet"});
        EXPECT_FALSE(bridge->isHaveNewVersion());
    }
    // A request that had been queued by mistake would need the event loop to leave, so the loop
    // gets a turn before the server's list is expected to be empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Update, ACheckAfterAFailedCheckIsRead) {
    auto bridge = makeBridge();
    UpdateSignals seen(*bridge);
    check(*bridge, seen, "", 500);
    EXPECT_EQ(seen.lines, std::vector<std::string>{"ServerFail"});
    seen.lines.clear();
    // The same bridge is used again on purpose: the failure of the first check must not stick to
    // it or to the reply it has saved.
    check(*bridge, seen, reply(description("1.2.8"), software("1.2.8")));
    EXPECT_EQ(seen.lines, std::vector<std::string>{"FoundNewVersion 1"});
    EXPECT_TRUE(bridge->isHaveNewVersion());
}

TEST_F(Update, ThePerUserFolderIsPrivateAndPlantedLinksAreNotFollowed) {
    const QString folder = Sender::NativeUiManager::updateFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const std::string victim = gHome + "/victim";
    writeFile(victim, "keep");
    // Links are planted at two names the bridge writes to. Had it opened either path as it stands,
    // the reply or the package would have replaced "keep" in the victim file.
    ASSERT_EQ(::symlink(victim.c_str(), (folder + "/Upgrade.xml").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), (folder + "/pkg.deb").toUtf8().constData()), 0);

    auto bridge = makeBridge();
    UpdateSignals seen(*bridge);
    server.setRoute("/pkg.deb", {200, "package"});
    server.setRoute("/pkg.deb.sig", {200, "signature"});
    check(*bridge, seen, reply(description("1.2.8"), software("1.2.8", "pkg.deb", QString::fromStdString(packageUri("/pkg.deb")))));
    EXPECT_EQ(seen.lines, std::vector<std::string>{"FoundNewVersion 1"});
    bridge->startUpgradeSW(false);
    ASSERT_TRUE(eventually([&] { return seen.has("DownloadFinished"); }));
    EXPECT_EQ(bridge->getDownloadPercentage(), 1.0);

    EXPECT_EQ(readFile(victim), "keep");
    struct stat info {};
    // lstat looks at the entry itself. With stat, a link to the victim would pass as a regular
    // file and the checks below would prove nothing.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    // The folder was there before with mode 0755, so creating it with the right mode is not
    // enough: the bridge has to tighten one that already exists.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const char* name : {"/Upgrade.xml", "/pkg.deb", "/pkg.deb.sig"}) {
        ASSERT_EQ(::lstat(QFile::encodeName(folder + name).constData(), &info), 0) << name;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
        // Masks the group and other bits and leaves the owner's bits open, so 0600 and 0700 would
        // both pass.
        EXPECT_EQ(info.st_mode & 0077, 0u) << name;
    }
    EXPECT_EQ(readFile((folder + "/pkg.deb").toStdString()), "package");
}

// ---- The download ----

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST_F(Update, ProgressIsTheFractionOfTheLength) {
    auto bridge = makeBridge();
    UpdateSignals seen(*bridge);
    bridge->downloadProgress(512, 1024);
    bridge->downloadProgress(700, 0);
    // No length at all (-1) is no fraction either.
    bridge->downloadProgress(900, -1);
    // 512 of 1024 is 0.5, shown as 50. The next two calls have no usable total, so they keep the
    // last fraction, yet each still emits: three values for three calls.
    EXPECT_EQ(seen.percentages, (std::vector<int>{50, 50, 50}));
    EXPECT_EQ(bridge->getDownloadPercentage(), 0.5);
    // Only losing the network fails the download.
    bridge->networkStatusChanged(QNetworkAccessManager::Accessible);
    bridge->networkStatusChanged(QNetworkAccessManager::UnknownAccessibility);
    EXPECT_TRUE(seen.lines.empty());
    EXPECT_EQ(bridge->getDownloadPercentage(), 0.5);
    bridge->networkStatusChanged(QNetworkAccessManager::NotAccessible);
    EXPECT_EQ(seen.lines, std::vector<std::string>{"DownloadFail"});
    EXPECT_EQ(bridge->getDownloadPercentage(), -1);
}
#pragma GCC diagnostic pop

// One row of the transfer table. A percentage of -1 stands for a failed download and 1.0 for a
// complete one.
struct DownloadCase {
    const char* name;
    HttpsRoute package;
    HttpsRoute signature;
    std::vector<std::string> signalLines;
    double percentage;
    std::string stored;  // what the package file holds (a cut transfer: a start of it)
    bool cut;
};

TEST_F(Update, PackageTransfersEndAsTheirAnswersSay) {
    const std::string body = packageBytes(1 << 20);
    // The "short" answer announces half of the 1048576 bytes, so the client takes 524288 and sees
    // a complete transfer. In the failing rows DownloadFinished still follows DownloadFail: it
    // marks the end of the attempt and not its success.
    const std::vector<DownloadCase> cases = {
        {"right length", {200, body}, {200, "sig"}, {"DownloadFinished"}, 1.0, body, false},
        {"no length", {200, body, "missing"}, {200, "sig"}, {"DownloadFinished"}, 1.0, body, false},
        // HTTP cannot tell: the signature check refuses such a package later.
        {"length too short", {200, body, "short"}, {200, "sig"}, {"DownloadFinished"}, 1.0, body.substr(0, body.size() / 2), false},
        {"closed mid-body", {200, body, "right", 300000}, {200, "sig"}, {"DownloadFail", "DownloadFinished"}, -1,
         body.substr(0, 300000), true},
        {"not found", {404, "gone"}, {200, "sig"}, {"DownloadFail", "DownloadFinished"}, -1, "gone", false},
        {"server error", {500, ""}, {200, "sig"}, {"DownloadFail", "DownloadFinished"}, -1, "", false},
        {"no signature", {200, body}, {404, ""}, {"DownloadFail", "DownloadFinished"}, -1, body, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto bridge = makeBridge();
        UpdateSignals seen(*bridge);
        server.setRoute("/dl/pkg.deb", c.package);
        server.setRoute("/dl/pkg.deb.sig", c.signature);
        check(*bridge, seen, reply(description("1.2.8"), software("1.2.8", "pkg.deb", QString::fromStdString(packageUri("/dl/pkg.deb")))));
        seen.lines.clear();
        bridge->startUpgradeSW(true);
        // Waiting for DownloadFinished suits every row, because it comes last after a failure too.
        // Waiting for DownloadFail would hang on the good rows.
        ASSERT_TRUE(eventually([&] { return seen.has("DownloadFinished"); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(seen.lines, c.signalLines);
        EXPECT_EQ(bridge->getDownloadPercentage(), c.percentage);
        for (int value : seen.percentages) EXPECT_TRUE(value >= 0 && value <= 100) << value;
        const std::string stored = readFile((Sender::NativeUiManager::updateFolder() + "/pkg.deb").toStdString());
        // How much of a cut transfer reaches the file depends on when the connection closes. Any
        // beginning of the first 300000 bytes is accepted, while extra or changed bytes are not.
        if (c.cut) {
            EXPECT_LE(stored.size(), c.stored.size());
            EXPECT_TRUE(stored == c.stored.substr(0, stored.size()));
        } else {
            EXPECT_EQ(stored.size(), c.stored.size());
            // EXPECT_TRUE on the comparison keeps a failure from printing a megabyte of binary
            // data. The size check above gives the readable hint.
            EXPECT_TRUE(stored == c.stored);
        }
        const bool signatureKept = QFileInfo::exists(Sender::NativeUiManager::updateFolder() + "/pkg.deb.sig");
        // The signature file must be there only when both transfers succeeded. In the "not found"
        // row the server does offer a signature, and still none may be left beside the failed
        // package.
        EXPECT_EQ(signatureKept, c.percentage == 1.0);
        bridge.reset();
        server.stop();
    }
}

TEST_F(Update, ATransferStartedDuringAnotherEndsThatOneFirst) {
    auto bridge = makeBridge();
    UpdateSignals seen(*bridge);
    const std::string text = reply(description("1.2.8"), software("1.2.8", "pkg.deb", QString::fromStdString(packageUri("/big.deb"))));
    server.setRoute("/big.deb", {200, packageBytes(8 << 20)});
    check(*bridge, seen, text);
    seen.lines.clear();
    // No events run between this call and the check below, so the 8 MiB download cannot have
    // finished when the check cuts it off.
    bridge->startUpgradeSW(false);
    // The check cuts the download off; the pages waiting for it hear it failed (and only that: no
    // package was finished), then the check's answer.
    double percentageAtItsEnd = 0;
    // Reads the percentage inside the signal, as a page would. It has to be -1 already at that
    // moment; the starting value 0 would show that the handler never ran.
    QObject::connect(bridge.get(), &Sender::NativeUiManager::upgradeResultDownloadFail,
                     [&] { percentageAtItsEnd = bridge->getDownloadPercentage(); });
    bridge->startCheckNewSWVersion();
    ASSERT_TRUE(eventually([&] { return seen.has("FoundNewVersion 1"); }));
    // Several turns of the event loop give a late signal of the aborted transfer time to appear
    // before the exact list is compared.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"DownloadFail", "FoundNewVersion 1"}));
    EXPECT_EQ(percentageAtItsEnd, -1);
    // And a download during a check ends the check, whose fresh reply file holds nothing yet.
    seen.lines.clear();
    bridge->startCheckNewSWVersion();
    bridge->startUpgradeSW(false);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    // The aborted check adds no signal of its own. The one ServerFail comes from the upgrade,
    // which finds no package entry in the empty reply file.
    EXPECT_EQ(seen.lines, std::vector<std::string>{"ServerFail"});
}

// Where the package's address leads: its signature beside it (the address's query kept), a
// redirect to an https address followed, one to any other address refused as a failed download.
TEST_F(Update, TheSignatureLiesBesideThePackageAndRedirectsStayOnHttps) {
    const std::string body = packageBytes(200000);
    const std::string here = "https://" + server.hostAndPort();
    struct Case {
        const char* name;
        std::string path;  // the package address in the reply, after the host
        std::map<std::string, HttpsRoute> routes;
        std::vector<std::string> signalLines;
        double percentage;
    };
    auto moved = [](const std::string& to) {
        HttpsRoute route{302, ""};
        route.location = to;
        return route;
    };
    // In the first case .sig goes on the path and before the query: /dl/pkg.deb?token=a1 leads to
    // /dl/pkg.deb.sig?token=a1. In the last case the target has a route, so the refusal comes from
    // the http scheme and not from a missing page.
    const std::vector<Case> cases = {
        {"a query", "/dl/pkg.deb?token=a1", {{"/dl/pkg.deb?token=a1", {200, body}}, {"/dl/pkg.deb.sig?token=a1", {200, "sig"}}},
         {"DownloadFinished"}, 1.0},
        {"moved on https", "/old/pkg.deb",
         {{"/old/pkg.deb", moved(here + "/new/pkg.deb")}, {"/new/pkg.deb", {200, body}},
          {"/old/pkg.deb.sig", moved(here + "/new/pkg.deb.sig")}, {"/new/pkg.deb.sig", {200, "sig"}}},
         {"DownloadFinished"}, 1.0},
        {"moved to http", "/old/pkg.deb",
         {{"/old/pkg.deb", moved("http://" + server.hostAndPort() + "/new/pkg.deb")}, {"/new/pkg.deb", {200, body}}},
         {"DownloadFail", "DownloadFinished"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One server serves all the cases here, so routes stay from one to the next. The signature
        // route of the second case still exists in the third, where no signature file may appear.
        QDir(Sender::NativeUiManager::updateFolder()).removeRecursively();
        auto bridge = makeBridge();
        UpdateSignals seen(*bridge);
        for (const auto& [path, route] : c.routes) server.setRoute(path, route);
        check(*bridge, seen, reply(description("1.2.8"), software("1.2.8", "pkg.deb", QString::fromStdString(here + c.path))));
        seen.lines.clear();
        {
            // The lock has its own block because startUpgradeSW may log, and captureLog takes the
            // same mutex: holding it across that call would deadlock. Clearing the log makes the
            // count of 1 below belong to this case alone.
            std::lock_guard<std::mutex> lock(gLogMutex);
            gLog.clear();
        }
        bridge->startUpgradeSW(false);
        ASSERT_TRUE(eventually([&] { return seen.has("DownloadFinished"); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(seen.lines, c.signalLines);
        EXPECT_EQ(bridge->getDownloadPercentage(), c.percentage);
        const std::string stored = readFile((Sender::NativeUiManager::updateFolder() + "/pkg.deb").toStdString());
        if (c.percentage == 1.0) {
            EXPECT_TRUE(stored == body);
            EXPECT_EQ(readFile((Sender::NativeUiManager::updateFolder() + "/pkg.deb.sig").toStdString()), "sig");
        } else {
            EXPECT_EQ(loggedContaining("redirected to an address that is not https, or too often; refused"), 1);
            EXPECT_FALSE(QFileInfo::exists(Sender::NativeUiManager::updateFolder() + "/pkg.deb.sig"));
        }
    }
}

// The check carries the API key: a redirect answer is not followed, and the check fails.
TEST_F(Update, ACheckThatIsRedirectedFails) {
    auto bridge = makeBridge();
    UpdateSignals seen(*bridge);
    HttpsRoute moved{301, ""};
    moved.location = "https://" + server.hostAndPort() + "/elsewhere";
    // The target holds a perfectly good reply. A bridge that followed the redirect would report
    // FoundNewVersion, and the server would have seen two requests.
    server.setRoute("/elsewhere", {200, reply(description("1.2.8"), software("1.2.8"))});
    for (const auto& id : {kOfficialId, kSqaId, kTestId}) server.setRoute(kCheckPrefix + id, moved);
    bridge->startCheckNewSWVersion();
    ASSERT_TRUE(eventually([&] { return !seen.lines.empty(); }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(seen.lines, std::vector<std::string>{"ServerFail"});
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(loggedContaining("redirected the check"), 1);
}

TEST_F(Update, BadPackageEntriesWriteNothingAnywhere) {
    const std::string good = packageUri("/ok.deb");
    struct Entry {
        QString fileName;
        std::string uri;
    };
    // The first five entries have a bad file name with a good address, the other four a good name
    // with a bad address: plain http, no scheme, a local file, and https without a host. Each row
    // thus has a single reason to be refused.
    const std::vector<Entry> entries = {
        {"../x", good}, {"a/b", good}, {".", good}, {"..", good}, {"", good},
        {"x", "http://" + server.hostAndPort() + "/ok.deb"}, {"x", server.hostAndPort() + "/ok.deb"},
        {"x", "file:///etc/hostname"}, {"x", "https:///ok.deb"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.fileName.toStdString() + " " + e.uri);
        auto bridge = makeBridge();
        UpdateSignals seen(*bridge);
        check(*bridge, seen, reply(description("1.2.8"), software("1.2.8", e.fileName, QString::fromStdString(e.uri))));
        const size_t requests = server.requests().size();
        // The listing is taken after the check, because the check itself saves its reply in this
        // folder. What is compared is the effect of the upgrade alone.
        const QStringList before = QDir(Sender::NativeUiManager::updateFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        seen.lines.clear();
        bridge->startUpgradeSW(false);
        // Expected before any event runs: a bad entry is refused inside startUpgradeSW. There is
        // no DownloadFinished, since no transfer began.
        EXPECT_EQ(seen.lines, std::vector<std::string>{"DownloadFail"});
        QCoreApplication::processEvents();
        EXPECT_EQ(server.requests().size(), requests);
        EXPECT_EQ(QDir(Sender::NativeUiManager::updateFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
        // The listings cover just the update folder, so a file written one level above it by
        // "../x" needs a check of its own.
        EXPECT_FALSE(QFileInfo::exists(Sender::NativeUiManager::updateFolder() + "/../x"));
    }
    // No saved reply at all.
    QDir(Sender::NativeUiManager::updateFolder()).removeRecursively();
    auto bridge = makeBridge();
    UpdateSignals seen(*bridge);
    bridge->startUpgradeSW(false);
    // ServerFail and not DownloadFail: with no saved reply there is no entry to judge, and the two
    // cases are told apart for the pages.
    EXPECT_EQ(seen.lines, std::vector<std::string>{"ServerFail"});
}

// ---- The relaunch ----

class Relaunch : public Update {
protected:
    void SetUp() override {
        Update::SetUp();
        keys = std::make_unique<sendertest::TempDir>("update-keys");
        const std::string& d = keys->path();
        int rc = 0;
        // The exit inside the loop matters: without it the shell would report the status of the
        // last round, and a failure for the first key would go unseen.
        sendertest::runCommand("cd '" + d + "' && for k in maker other; do "
                               "openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out $k.key && "
                               "openssl pkey -in $k.key -pubout -out $k.pub || exit 1; done >keys.log 2>&1",
                               &rc);
        ASSERT_EQ(rc, 0);
        writeSetting("update_public_key_file", d + "/maker.pub");
    }

    // Signs with the private key of the given pair name. Each call overwrites the same two files,
    // so the signature is returned as bytes and several can be held at once.
    std::string sign(const std::string& data, const std::string& key) {
        const std::string& d = keys->path();
        writeFile(d + "/data", data);
        int rc = 0;
        sendertest::runCommand("openssl dgst -sha256 -sign '" + d + "/" + key + ".key' -out '" + d + "/data.sig' '" + d +
                                   "/data' 2>/dev/null",
                               &rc);
        EXPECT_EQ(rc, 0);
        return readFile(d + "/data.sig");
    }

    // Downloads the package with the given signature and runs the event loop through
    // overwriteAndRelaunch; its result is 0 when the bridge ended it, 7 when it ran on. `after`
    // gets the signals of the relaunch.
    int downloadAndRelaunch(Sender::NativeUiManager& bridge, const std::string& package, const HttpsRoute& signature,
                            std::vector<std::string>* after = nullptr) {
        UpdateSignals seen(bridge);
        // The routes are percent-encoded while the reply names the address with a plain space, so
        // the bridge has to encode it for the request. The stored file keeps the space in its
        // name.
        server.setRoute("/pkgs/new%20package.deb", {200, package});
        server.setRoute("/pkgs/new%20package.deb.sig", signature);
        check(bridge, seen, reply(description("1.2.8"), software("1.2.8", "new package.deb",
                                                                   QString::fromStdString(packageUri("/pkgs/new package.deb")))));
        bridge.startUpgradeSW(false);
        EXPECT_TRUE(eventually([&] { return seen.has("DownloadFinished"); }));
        // The check stores the running version here when it finds a newer one. Emptying it means
        // that a value seen later was written by the relaunch.
        writeSetting("origin_version", "");
        seen.lines.clear();
        // The relaunch has to run inside exec, since ending the application has no effect before
        // the loop has started. The exit with 7 is queued behind it: if the bridge ends the loop,
        // exec returns 0 first, and otherwise the 7 shows that the application ran on.
        QTimer::singleShot(0, &bridge, [&bridge] {
            bridge.overwriteAndRelaunch();
            QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
        });
        const int code = QCoreApplication::exec();
        if (after) *after = seen.lines;
        return code;
    }

    std::unique_ptr<sendertest::TempDir> keys;
};

TEST_F(Relaunch, OnlyAPackageSignedByTheMakersKeyIsOpened) {
    const std::string package = packageBytes(200000);
    struct Case {
        const char* name;
        HttpsRoute signature;
        bool keySet;
    };
    // Each row breaks one condition. In the last one the signature is right, so the refusal can
    // come only from the missing public key.
    const std::vector<Case> refused = {
        {"no signature", {404, ""}, true},
        {"a bad signature", {200, "not a signature"}, true},
        {"another key's signature", {200, sign(package, "other")}, true},
        {"a signature of other bytes", {200, sign(package + "x", "maker")}, true},
        {"no public key set", {200, sign(package, "maker")}, false},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // The setting is not restored between rows, so the row without a key has to stay last; a
        // row after it would be refused for this reason instead of its own.
        if (!c.keySet) writeSetting("update_public_key_file", "");
        auto bridge = makeBridge();
        std::vector<std::string> after;
        EXPECT_EQ(downloadAndRelaunch(*bridge, package, c.signature, &after), 7);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(gOpenRecord)));
        EXPECT_EQ(setting("origin_version"), "");
        // The pages that asked for the relaunch hear that the package is no good (a package with
        // no signature failed its download already and is not offered).
        if (c.signature.status == 200) {
            EXPECT_EQ(after, std::vector<std::string>{"DownloadFail"});
            EXPECT_EQ(bridge->getDownloadPercentage(), -1);
        }
    }
}

TEST_F(Relaunch, ASignedPackageGoesToTheDesktopAndTheApplicationEnds) {
    const std::string package = packageBytes(300000);
    auto bridge = makeBridge();
    EXPECT_EQ(downloadAndRelaunch(*bridge, package, {200, sign(package, "maker")}), 0);
    // The stand-in runs detached: its record appears once it has run.
    ASSERT_TRUE(eventually([] { return readFile(gOpenRecord).find('\n') != std::string::npos; }));
    const QString path = Sender::NativeUiManager::updateFolder() + "/new package.deb";
    // The whole record is one line, so the opener got exactly one argument: the file's address in
    // encoded form, with the space of the name as %20.
    EXPECT_EQ(readFile(gOpenRecord), QUrl::fromLocalFile(path).toEncoded().toStdString() + "\n");
    // The version that is being replaced is noted before the application ends. The next version
    // then finds a value other than its own at its first start and announces the notes.
    EXPECT_EQ(setting("origin_version"), "1.2.7");
    EXPECT_EQ(readFile(path.toStdString()), package);
}

// The short answer above is refused here, where it matters.
TEST_F(Relaunch, ATruncatedPackageIsNotOpened) {
    const std::string package = packageBytes(300000);
    auto bridge = makeBridge();
    UpdateSignals seen(*bridge);
    server.setRoute("/t.deb", {200, package, "short"});
    // The signature covers all 300000 bytes, but the "short" answer delivers 150000. The download
    // therefore counts as finished, and the signature check is what stops the package.
    server.setRoute("/t.deb.sig", {200, sign(package, "maker")});
    check(*bridge, seen, reply(description("1.2.8"), software("1.2.8", "t.deb", QString::fromStdString(packageUri("/t.deb")))));
    bridge->startUpgradeSW(false);
    ASSERT_TRUE(eventually([&] { return seen.has("DownloadFinished"); }));
    QTimer::singleShot(0, bridge.get(), [&] {
        bridge->overwriteAndRelaunch();
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(gOpenRecord)));
}

}  // namespace

int main(int argc, char** argv) {
    sendertest::TempDir home{"update-home"};
    gHome = home.path();
    // The private folders are set before the application object and the first use of the settings,
    // so that nothing is read from or written to the real user's home.
    bridgetest::usePrivateHome(gHome);
    setenv("XDG_CACHE_HOME", (gHome + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (gHome + "/data").c_str(), 1);
    setenv("TMPDIR", (gHome + "/tmp").c_str(), 1);
    QDir().mkpath(QString::fromStdString(gHome + "/tmp"));
    // The desktop's opener: a stand-in first on PATH that records its arguments.
    const std::string bin = gHome + "/bin";
    QDir().mkpath(QString::fromStdString(bin));
    gOpenRecord = gHome + "/opened";
    // The script writes to a second file and then renames it. A rename is a single step, so a test
    // that polls for the record finds either no file or a complete one.
    writeFile(bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >>'" + gOpenRecord + ".new'\n"
                                 "mv '" + gOpenRecord + ".new' '" + gOpenRecord + "'\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    // Started before QGuiApplication, which connects to the display in its constructor. Being
    // declared first, it is also destroyed last, after the application has closed its connection.
    sendertest::XvfbServer xvfb;
    if (!xvfb.start()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    // Installed before the first test, so that the key search in TearDown sees what the bridges
    // log from the start.
    qInstallMessageHandler(captureLog);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
