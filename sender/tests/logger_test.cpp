// The rotating log against a real folder under a temporary HOME: hand-over boundaries, rotation,
// purging by age and size, the flush timer, termination signals, many threads at once, who may read
// the files, and a console that stalls or is gone.
#include "shell/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testing/processes.h"

namespace {

constexpr int kBlock = 0x100000;
constexpr uint32_t kNoTimer = 3600 * 1000;  // the flush timer out of the way
const QMessageLogContext kContext;

// Points standard output somewhere else for a scope (a file, or /dev/null for bulk logging).
class StdoutTo {
public:
    explicit StdoutTo(const std::string& path) {
        std::fflush(stdout);
        mSaved = ::dup(1);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~StdoutTo() {
        std::fflush(stdout);
        ::dup2(mSaved, 1);
        ::close(mSaved);
    }

private:
    int mSaved;
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(mHome.path()));
        mDir = QString::fromStdString(mHome.path()) + "/.lumenweave/";
    }
    void TearDown() override { qputenv("HOME", mOldHome); }

    static std::unique_ptr<Logger> make(uint32_t flushMs = kNoTimer, int64_t total = Logger::DEFAULT_MAX_TOTAL_LOG_FILE_SIZE) {
        return std::make_unique<Logger>(QString(), Logger::DEFAULT_MIN_KEEP_FILE_TIME_MIN,
                                        Logger::DEFAULT_MIN_SINGLE_FILE_SIZE, total, flushMs);
    }
    QStringList logFiles() const {
        return QDir(mDir).entryList({"*.log"}, QDir::Files, QDir::Name);
    }
    // All log files' text, oldest name first.
    QByteArray allText() const {
        QByteArray text;
        for (const QString& name : logFiles()) {
            QFile f(mDir + name);
            f.open(QIODevice::ReadOnly);
            text += f.readAll();
        }
        return text;
    }
    // Waits until the log holds `size` bytes; the file only grows.
    bool awaitSize(qint64 size, int seconds = 10) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (allText().size() >= size) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void makeFile(const QString& name, qint64 size, qint64 ageSeconds = 0) {
        QFile f(mDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        f.close();
        if (ageSeconds > 0) touchAgo(name, ageSeconds);
    }
    void touchAgo(const QString& name, qint64 ageSeconds) {
        const qint64 when = QDateTime::currentSecsSinceEpoch() - ageSeconds;
        int rc = -1;
        sendertest::runCommand("touch -d @" + std::to_string(when) + " '" + (mDir + name).toStdString() + "'", &rc);
        ASSERT_EQ(rc, 0);
    }
    // The text part of each line (the 23-character timestamp and blank removed).
    static QStringList messages(const QByteArray& text) {
        QStringList out;
        for (const QString& line : QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts)) out << line.mid(24);
        return out;
    }

    sendertest::TempDir mHome{"logger-test"};
    QByteArray mOldHome;
    QString mDir;
};

// A line of exactly `chars` characters once the timestamp, blank and newline are added.
QString messageFor(int chars, QChar fill = 'a') {
    return QString(chars - 25, fill);
}

TEST_F(LoggerTest, HandsOverWhenALineWouldFillTheBlockAndNotBefore) {
    struct Case { int lastLine; bool handsOver; };
    // The buffer holds kBlock - 1000 characters; the next line brings it to kBlock - 1, kBlock, kBlock + 1.
    for (const Case c : {Case{999, false}, Case{1000, true}, Case{1001, true}}) {
        SCOPED_TRACE(c.lastLine);
        QDir(mDir).removeRecursively();
        StdoutTo quiet("/dev/null");
        auto logger = make();
        ASSERT_TRUE(logger->init());
        const int lines = (kBlock - 1000) / 1000;
        for (int i = 0; i < lines; ++i) logger->write(QtInfoMsg, kContext, messageFor(1000));
        logger->write(QtInfoMsg, kContext, messageFor(kBlock - 1000 - lines * 1000));
        ASSERT_EQ(allText().size(), 0);
        logger->write(QtInfoMsg, kContext, messageFor(c.lastLine, 'z'));
        if (c.handsOver) {
            ASSERT_TRUE(awaitSize(kBlock - 1000));
            EXPECT_EQ(allText().size(), kBlock - 1000);  // the block alone; the last line stays collected
            EXPECT_FALSE(allText().contains('z'));
        }
        logger.reset();
        EXPECT_EQ(allText().size(), kBlock - 1000 + c.lastLine);
        EXPECT_TRUE(allText().endsWith(QByteArray(c.lastLine - 25, 'z') + "\n"));
    }
}

TEST_F(LoggerTest, CountsCharactersNotBytesForThreeByteText) {
    StdoutTo quiet("/dev/null");
    auto logger = make();
    ASSERT_TRUE(logger->init());
    // 1023 lines of 1025 characters ("€" is three bytes in UTF-8): 1,048,575 characters.
    const QString euro = messageFor(1025, QChar(0x20AC));
    qint64 bytes = 0;
    for (int i = 0; i < 1023; ++i) {
        logger->write(QtInfoMsg, kContext, euro);
        bytes += 24 + 1000 * 3 + 1;
    }
    ASSERT_EQ(allText().size(), 0);
    logger->write(QtInfoMsg, kContext, "next");
    ASSERT_TRUE(awaitSize(bytes));
    EXPECT_EQ(allText().size(), bytes);
    EXPECT_GT(bytes, 3 * 1000 * 1000);
    logger.reset();
    const QStringList got = messages(allText());
    ASSERT_EQ(got.size(), 1024);
    EXPECT_EQ(got.first(), euro);
    EXPECT_EQ(got.last(), "next");
}

TEST_F(LoggerTest, StartsANewFileAfterTheSizeLimitAndLosesNothing) {
    auto logger = make();
    ASSERT_TRUE(logger->init());
    // The rotation must open its file in a later second than the first one was opened.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == second) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const QString line = messageFor(1024);
    const int lines = 21 * 1024;  // 21 MiB
    {
        StdoutTo quiet("/dev/null");
        for (int i = 0; i < lines; ++i) logger->write(QtInfoMsg, kContext, line);
        logger.reset();
    }
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 2) << files.join(",").toStdString();
    EXPECT_GE(QFileInfo(mDir + files[0]).size(), Logger::DEFAULT_MIN_SINGLE_FILE_SIZE);
    EXPECT_LT(QFileInfo(mDir + files[0]).size(), Logger::DEFAULT_MIN_SINGLE_FILE_SIZE + 3 * kBlock);
    EXPECT_EQ(allText().size(), qint64(lines) * 1024);
}

TEST_F(LoggerTest, PurgesByAgeAtTheExactBoundary) {
    ASSERT_TRUE(QDir().mkpath(mDir));
    // Start just after a second ticks, so the ages seen by the purge are the ages set here.
    while (QDateTime::currentMSecsSinceEpoch() % 1000 > 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    makeFile("old.log", 10, 864000);
    makeFile("young.log", 10, 863999);
    makeFile("old.zip", 10, 864000);
    makeFile("old.txt", 10, 2 * 864000);
    auto logger = make();
    ASSERT_TRUE(logger->init());
    EXPECT_FALSE(QFileInfo::exists(mDir + "old.log"));
    EXPECT_FALSE(QFileInfo::exists(mDir + "old.zip"));
    EXPECT_TRUE(QFileInfo::exists(mDir + "young.log"));
    EXPECT_TRUE(QFileInfo::exists(mDir + "old.txt"));
}

TEST_F(LoggerTest, PurgesTheOldestUntilTheTotalIsBelowTheLimit) {
    ASSERT_TRUE(QDir().mkpath(mDir));
    makeFile("a.log", 1000, 300);
    makeFile("b.zip", 1000, 200);
    makeFile("c.log", 1000, 100);
    makeFile("big.txt", 100000, 400);  // never counted, never removed
    auto logger = make(kNoTimer, 3000);  // a kept total equal to the limit removes the oldest
    ASSERT_TRUE(logger->init());
    EXPECT_FALSE(QFileInfo::exists(mDir + "a.log"));
    EXPECT_TRUE(QFileInfo::exists(mDir + "b.zip"));
    EXPECT_TRUE(QFileInfo::exists(mDir + "c.log"));
    EXPECT_TRUE(QFileInfo::exists(mDir + "big.txt"));
}

TEST_F(LoggerTest, ASecondFileInTheSameSecondAppends) {
    ASSERT_TRUE(QDir().mkpath(mDir));
    // Whichever second the open lands in, a file of that name is already there.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s) {
        QFile f(mDir + now.addSecs(s).toString("yyyy-MM-dd-hh-mm-ss") + ".log");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    StdoutTo quiet("/dev/null");
    auto logger = make();
    ASSERT_TRUE(logger->init());
    logger->write(QtInfoMsg, kContext, "later");
    logger.reset();
    int appended = 0;
    for (const QString& name : logFiles()) {
        QFile f(mDir + name);
        f.open(QIODevice::ReadOnly);
        const QByteArray text = f.readAll();
        if (text.size() > 8) {
            ++appended;
            EXPECT_TRUE(text.startsWith("earlier\n"));
            EXPECT_TRUE(text.endsWith(" later\n"));
        }
    }
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(logFiles().size(), 3);
}

TEST_F(LoggerTest, APlainFileInPlaceOfTheFolderLeavesStandardOutput) {
    {
        QFile f(mDir.chopped(1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const std::string out = mHome.path() + "/stdout";
    {
        StdoutTo capture(out);
        auto logger = make();
        EXPECT_FALSE(logger->init());
        logger->write(QtWarningMsg, kContext, "still said");
    }
    QFile f(QString::fromStdString(out));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith(" still said\n"));
    EXPECT_TRUE(QFileInfo(mDir.chopped(1)).isFile());
}

TEST_F(LoggerTest, AFailedWriteIsSaidOnStandardOutput) {
    ASSERT_TRUE(QDir().mkpath(mDir));
    // Whichever second the open lands in, its file name leads to a device that is always full.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s)
        ASSERT_TRUE(QFile::link("/dev/full", mDir + now.addSecs(s).toString("yyyy-MM-dd-hh-mm-ss") + ".log"));
    const std::string out = mHome.path() + "/stdout";
    {
        StdoutTo capture(out);
        auto logger = make();
        ASSERT_TRUE(logger->init());
        logger->write(QtInfoMsg, kContext, "lost on disk");
        logger->flush();
        logger->write(QtInfoMsg, kContext, "still said");
    }
    QFile f(QString::fromStdString(out));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QRegularExpression("lost on disk\n.*Logger: writing to .*failed")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(" still said\n"));
}

TEST_F(LoggerTest, KeepsTheTextAsGivenOnBothOutputs) {
    const std::string out = mHome.path() + "/stdout";
    const QStringList texts = {"100% %s %n %%", QString::fromUtf8("ünïcödé €"), "tab\there", ""};
    {
        StdoutTo capture(out);
        auto logger = make();
        ASSERT_TRUE(logger->init());
        for (const QString& t : texts) logger->write(QtDebugMsg, kContext, t);
    }
    const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} $");
    const QStringList lines = QString::fromUtf8(allText()).split('\n');
    ASSERT_EQ(lines.size(), texts.size() + 1);
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(stamp.match(lines[i].left(24)).hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(lines[i].mid(24), texts[i]);
    }
    QFile f(QString::fromStdString(out));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(messages(f.readAll()).first(), texts.first());
}

TEST_F(LoggerTest, ManyThreadsLoseSplitAndInterleaveNoLine) {
    StdoutTo quiet("/dev/null");
    auto logger = make(20);  // a quick timer too, so timer passes race the hand-overs
    ASSERT_TRUE(logger->init());
    constexpr int kThreads = 8, kLines = 12000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                logger->write(QtInfoMsg, kContext, QString("t%1 %2 ").arg(t).arg(i) + QString(60 + (i % 200), 'p'));
        });
    for (auto& th : threads) th.join();
    logger.reset();
    std::map<int, int> next;
    int total = 0;
    for (const QString& m : messages(allText())) {
        const QStringList parts = m.split(' ');
        ASSERT_EQ(parts.size(), 3) << m.toStdString();
        const int t = parts[0].mid(1).toInt(), i = parts[1].toInt();
        ASSERT_EQ(i, next[t]) << "thread " << t;  // each thread's lines whole and in order
        ASSERT_EQ(parts[2], QString(60 + (i % 200), 'p'));
        ++next[t];
        ++total;
    }
    EXPECT_EQ(total, kThreads * kLines);
}

TEST_F(LoggerTest, ALineReachesTheFileAfterTheFlushIntervalWithoutAFullBlock) {
    StdoutTo quiet("/dev/null");
    auto logger = make(Logger::DEFAULT_FLUSH_INTERVAL_MS);
    ASSERT_TRUE(logger->init());
    logger->write(QtInfoMsg, kContext, "soon on disk");
    ASSERT_TRUE(awaitSize(24 + 12 + 1, 5));
    EXPECT_TRUE(allText().endsWith(" soon on disk\n"));
}

TEST_F(LoggerTest, TerminationSignalsWriteWhatWasCollected) {
    for (const int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo);
        QDir(mDir).removeRecursively();
        std::fflush(stdout);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            auto logger = make();
            if (!logger->init()) ::_exit(3);
            logger->write(QtInfoMsg, kContext, "before the signal");
            ::kill(::getpid(), signo);
            for (int i = 0; i < 100; ++i) ::usleep(100000);  // the signal ends the process first
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signo);
        EXPECT_TRUE(allText().endsWith(" before the signal\n"));
    }
}

// The log holds addresses, names and the remote view's address: only its owner may read it,
// whatever the umask, and also where an earlier run left the folder or its files open to others.
TEST_F(LoggerTest, TheFolderAndItsFilesAreTheOwnersAlone) {
    struct Case {
        const char* name;
        mode_t umaskValue;
        bool folderBefore;
    };
    const Case cases[] = {{"made now, umask 0", 0, false}, {"left open before, umask 022", 022, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(mDir).removeRecursively();
        const mode_t saved = ::umask(c.umaskValue);
        const QString old = mDir + "2000-01-01-00-00-00.log";
        if (c.folderBefore) {
            ASSERT_EQ(::mkdir(mDir.toLocal8Bit().constData(), 0755), 0);
            makeFile("2000-01-01-00-00-00.log", 10);
            ASSERT_EQ(::chmod(old.toLocal8Bit().constData(), 0644), 0);
        }
        {
            StdoutTo quiet("/dev/null");
            auto logger = make();
            ASSERT_TRUE(logger->init());
            logger->write(QtInfoMsg, kContext, "a receiver's address");
        }
        ::umask(saved);
        struct stat info {};
        ASSERT_EQ(::stat(mDir.toLocal8Bit().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        const QStringList files = logFiles();
        ASSERT_EQ(files.size(), c.folderBefore ? 2 : 1);
        for (const QString& name : files) {
            ASSERT_EQ(::stat((mDir + name).toLocal8Bit().constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0600u) << name.toStdString();
        }
        EXPECT_TRUE(allText().endsWith(" a receiver's address\n"));
    }
}

// Standard output is a pipe nobody reads (a terminal on hold does the same): the threads that log
// go on, the file gets every line, and the console gets what it can take, with word of the rest.
TEST_F(LoggerTest, AConsoleThatStallsHoldsUpNoThreadThatLogs) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::fflush(stdout);
    const int saved = ::dup(1);
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[1]);
    constexpr int kLines = 30000;  // about 3 MB: the pipe and the console's backlog hold far less
    std::atomic<bool> logged{false};
    auto logger = make();
    ASSERT_TRUE(logger->init());
    std::thread logging([&] {
        for (int i = 0; i < kLines; ++i) logger->write(QtInfoMsg, kContext, QString("line %1 ").arg(i) + QString(70, 'x'));
        logged = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!logged && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool loggedWhileStalled = logged;
    // Now the console is read, which also lets a logging thread that was held go on.
    std::string console;
    std::thread reading([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) console.append(buffer, n);
    });
    logging.join();
    logger.reset();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    reading.join();
    ::close(pipeFds[0]);
    EXPECT_TRUE(loggedWhileStalled) << "the thread that logs was held by the console";
    const QStringList inFile = messages(allText());
    ASSERT_EQ(inFile.size(), kLines);
    EXPECT_EQ(inFile.last(), QString("line %1 ").arg(kLines - 1) + QString(70, 'x'));
    const QStringList shown = messages(QByteArray::fromStdString(console));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "line 0 " + QString(70, 'x'));
    EXPECT_NE(console.find(" lines were not shown here (the console did not keep up); the log file has them"),
              std::string::npos);
}

// A closed pipe on standard output (the reader of a piped run went away): the process goes on and
// the file gets every line.
TEST_F(LoggerTest, AConsoleThatIsGoneEndsNothing) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) ::_exit(3);
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], 1);
        auto logger = make();
        if (!logger->init()) ::_exit(4);
        for (int i = 0; i < 100; ++i) logger->write(QtInfoMsg, kContext, QString("said %1").arg(i));
        logger->flush();
        logger.reset();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const QStringList inFile = messages(allText());
    ASSERT_EQ(inFile.size(), 100);
    EXPECT_EQ(inFile.last(), "said 99");
}

}  // namespace
