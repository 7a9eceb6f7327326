#include "shell/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The logger whose collected text the termination signals flush; one at a time.
Logger* gSignalLogger = nullptr;
int gSignalWriteFd = -1;
struct sigaction gPreviousTerm {};
struct sigaction gPreviousInt {};

void onTerminationSignal(int signo) {
    const unsigned char byte = static_cast<unsigned char>(signo);
    // Only async-signal-safe work here: the signal thread does the rest.
    if (gSignalWriteFd >= 0) (void)!::write(gSignalWriteFd, &byte, 1);
}

// How long the end of the logger, and a flush, give the console to take what is waiting for it.
constexpr std::chrono::milliseconds kConsoleDrainLimit(2000);

// Writes all of text to fd; false when the console is gone (a closed pipe, a bad descriptor).
bool writeAll(int fd, const QByteArray& text) {
    const char* at = text.constData();
    qint64 left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n > 0) {
            at += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor its owner made non-blocking: wait until it takes more.
            pollfd wait{fd, POLLOUT, 0};
            ::poll(&wait, 1, 100);
            continue;
        }
        return false;
    }
    return true;
}

// The folder or file keeps its owner's access only (one of someone else's is left alone).
void keepPrivate(const QString& path, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && info.st_uid == ::getuid() && (info.st_mode & 07777) != mode)
        ::chmod(name.constData(), mode);
}

}  // namespace

struct Logger::Console {
    std::mutex mutex;
    std::condition_variable wake;  // text queued, or the end
    std::condition_variable idle;  // everything queued was written, or the thread ended
    QByteArray pending;
    uint64_t dropped = 0;
    bool writing = false;
    bool stop = false;
    bool gone = false;
    bool finished = false;

    void run() {
        // A closed pipe must end this write with EPIPE, not the process with SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        for (;;) {
            QByteArray text;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stop || !pending.isEmpty(); });
                if (pending.isEmpty()) {
                    finished = true;
                    idle.notify_all();
                    return;
                }
                text.swap(pending);
                // The lines that did not fit came after those just taken.
                if (dropped > 0) {
                    text += "Logger: " + QByteArray::number(static_cast<qulonglong>(dropped)) +
                            " lines were not shown here (the console did not keep up); the log file has them\n";
                    dropped = 0;
                }
                writing = true;
            }
            const bool written = writeAll(STDOUT_FILENO, text);
            std::lock_guard<std::mutex> lock(mutex);
            writing = false;
            if (!written) {
                gone = true;
                pending.clear();
            }
            idle.notify_all();
        }
    }

    bool drain(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex);
        return idle.wait_for(lock, limit, [this] { return gone || finished || (pending.isEmpty() && !writing); });
    }
};

Logger::Logger(QString logDir, int32_t maxKeepLogFileTimeMin, int64_t maxSingleFileSizeBytes,
               int64_t maxTotalLogFileSizeBytes, uint32_t flushIntervalMs)
    : mLogDir(std::move(logDir)),
      mMaxKeepLogFileTimeMin(maxKeepLogFileTimeMin),
      mMaxSingleFileSizeBytes(maxSingleFileSizeBytes),
      mMaxTotalLogFileSizeBytes(maxTotalLogFileSizeBytes),
      mFlushIntervalMs(flushIntervalMs) {
    assert(mMaxKeepLogFileTimeMin >= DEFAULT_MIN_KEEP_FILE_TIME_MIN);
    assert(mMaxSingleFileSizeBytes >= DEFAULT_MIN_SINGLE_FILE_SIZE);
    assert(mMaxTotalLogFileSizeBytes <= DEFAULT_MAX_TOTAL_LOG_FILE_SIZE);
    assert(mFlushIntervalMs > 0);
    mConsole = std::make_shared<Console>();
    // Detached with its share of the state: a console that never drains keeps it, not the logger.
    std::thread([console = mConsole] { console->run(); }).detach();
}

Logger::~Logger() {
    removeSignalFlush();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRunning = false;
    }
    mCondition.signalOne();
    if (mWriterThread.joinable()) mWriterThread.join();
    if (mBuffers[0]) {
        // A block handed over just before the stop is written too, then the rest.
        writerPass(true);
        mLogFile.flush();
        mLogFile.close();
        mBuffers[0].reset();
        mBuffers[1].reset();
    }
    {
        std::lock_guard<std::mutex> lock(mConsole->mutex);
        mConsole->stop = true;
    }
    mConsole->wake.notify_one();
    mConsole->drain(kConsoleDrainLimit);
}

bool Logger::init() {
    if (mLogDir.isEmpty()) mLogDir = QDir::homePath() + "/" + ".lumenweave" + "/";
    if (!mLogDir.endsWith('/')) mLogDir += '/';
    QDir dir(mLogDir);
    if (!dir.exists() && ::mkdir(QFile::encodeName(mLogDir).constData(), 0700) != 0) return false;
    // A plain file of that name passes neither check above as a folder we can use.
    if (!QFileInfo(mLogDir).isDir()) return false;
    // Addresses, names and the remote view's address are in the log: the folder and the files the
    // application wrote before are its owner's alone, whatever the umask made of them.
    keepPrivate(mLogDir, 0700);
    for (const QFileInfo& file : dir.entryInfoList({"*.log"}, QDir::Files)) keepPrivate(file.absoluteFilePath(), 0600);
    purgeOldLogFiles();
    openNewLogFile();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mBuffers[0] = std::make_unique<QByteArray>();
        mBuffers[1] = std::make_unique<QByteArray>();
        mBuffers[0]->reserve(static_cast<int>(mMaxBufferLength));
        mRunning = true;
    }
    mWriterThread = std::thread(&Logger::writerTask, this);
    installSignalFlush();
    return true;
}

void Logger::write(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard<std::mutex> lock(mMutex);
    const QString line =
        QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz") + " " + message + "\n";
    // Queued under the lock, so both outputs keep one order; written by the console thread.
    toConsole(line.toLocal8Bit());
    if (!mBuffers[0]) return;
    const int32_t n = line.size();
    if (mBufferLength + n < mMaxBufferLength || mBufferLength == 0) {
        mBuffers[mActiveBuffer]->append(line.toUtf8());
        mBufferLength += n;
        return;
    }
    if (mWriterHolds) {
        // The writer is still busy with the previous block: keep collecting whole lines here; the
        // writer takes this buffer as soon as it has cleared the other one.
        mHandOverPending = true;
        mBuffers[mActiveBuffer]->append(line.toUtf8());
        mBufferLength += n;
        return;
    }
    mActiveBuffer = static_cast<uint8_t>(1 - mActiveBuffer);
    mWriterHolds = true;
    mCondition.signalOne();
    mBuffers[mActiveBuffer]->append(line.toUtf8());
    mBufferLength = n;
}

void Logger::flush() {
    if (mBuffers[0]) writerPass(true);
    mConsole->drain(kConsoleDrainLimit);
}

void Logger::toConsole(const QByteArray& text) {
    {
        std::lock_guard<std::mutex> lock(mConsole->mutex);
        if (mConsole->gone) return;
        if (!mConsole->pending.isEmpty() && mConsole->pending.size() + text.size() > CONSOLE_BACKLOG_BYTES) {
            ++mConsole->dropped;
            return;
        }
        mConsole->pending += text;
    }
    mConsole->wake.notify_one();
}

void Logger::writerTask() {
    for (;;) {
        mCondition.wait_for(mFlushIntervalMs);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mRunning) return;
        }
        writerPass(false);
    }
}

void Logger::writerPass(bool drain) {
    std::lock_guard<std::mutex> fileLock(mFileMutex);
    for (;;) {
        QByteArray* held = nullptr;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mWriterHolds && mBufferLength > 0) {
                // The timer's (or a flush's) turn: take what has been collected so far.
                mActiveBuffer = static_cast<uint8_t>(1 - mActiveBuffer);
                mBufferLength = 0;
                mWriterHolds = true;
            }
            if (!mWriterHolds) return;
            held = mBuffers[1 - mActiveBuffer].get();
        }
        writeBlock(*held);
        held->clear();
        if (mCurrentFileSizeBytes >= mMaxSingleFileSizeBytes) {
            purgeOldLogFiles();
            openNewLogFile();
            mCurrentFileSizeBytes = 0;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        mWriterHolds = false;
        if (!mHandOverPending) {
            // A block handed over before a flush or the stop leaves the lines collected after it:
            // they go too, at the top of the loop, instead of waiting for a tick that never comes.
            if (drain && mBufferLength > 0) continue;
            return;
        }
        // The active buffer filled up meanwhile: take it at once rather than at the next tick.
        mHandOverPending = false;
        mActiveBuffer = static_cast<uint8_t>(1 - mActiveBuffer);
        mBufferLength = 0;
        mWriterHolds = true;
    }
}

void Logger::writeBlock(QByteArray& block) {
    if (block.isEmpty()) return;
    if (!mLogFile.isOpen()) {
        toConsole("Logger: the log file " + mLogFileName.toLocal8Bit() + " is not open; " +
                  QByteArray::number(block.size()) + " bytes not written\n");
        return;
    }
    const qint64 written = mLogFile.write(block);
    // QFile buffers; the flush makes the bytes reach the file now and shows a failure now.
    const bool flushed = mLogFile.flush();
    if (written != block.size() || !flushed) {
        toConsole("Logger: writing to " + mLogFileName.toLocal8Bit() + " failed: " +
                  mLogFile.errorString().toLocal8Bit() + "\n");
        mLogFile.unsetError();
    }
    // Only bytes that reached the file count towards the rotation.
    if (written > 0 && flushed) mCurrentFileSizeBytes += written;
}

void Logger::purgeOldLogFiles() {
    const QDateTime now = QDateTime::currentDateTime();
    QDir dir(mLogDir);
    const QFileInfoList files = dir.entryInfoList({"*.log", "*.zip"}, QDir::Files, QDir::Time | QDir::Reversed);
    if (files.isEmpty()) return;
    const qint64 keepSeconds = static_cast<qint64>(mMaxKeepLogFileTimeMin) * 60;
    std::vector<qint64> sizes(files.size(), 0);
    qint64 total = 0;
    for (int i = 0; i < files.size(); ++i) {
        const qint64 age = files[i].lastModified().secsTo(now);
        if (age < keepSeconds) {
            sizes[i] = files[i].size();
            total += sizes[i];
        } else {
            QFile::remove(files[i].absoluteFilePath());
        }
    }
    for (int i = 0; i < files.size() && total >= mMaxTotalLogFileSizeBytes; ++i) {
        total -= sizes[i];
        QFile::remove(files[i].absoluteFilePath());
    }
}

void Logger::openNewLogFile() {
    if (mLogFile.isOpen()) mLogFile.close();
    mLogFileName = mLogDir + QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss") + ".log";
    // Made 0600 whatever the umask; one continued from the same second is made so too.
    const int fd = ::open(QFile::encodeName(mLogFileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        toConsole("Logger: cannot open " + mLogFileName.toLocal8Bit() + ": " + QByteArray(std::strerror(errno)) + "\n");
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    if (!mLogFile.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        toConsole("Logger: cannot open " + mLogFileName.toLocal8Bit() + ": " + mLogFile.errorString().toLocal8Bit() +
                  "\n");
        ::close(fd);
    }
}

void Logger::installSignalFlush() {
    if (gSignalLogger != nullptr || ::pipe2(mSignalPipe, O_CLOEXEC) != 0) return;
    gSignalLogger = this;
    gSignalWriteFd = mSignalPipe[1];
    mSignalThread = std::thread(&Logger::signalTask, this);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &gPreviousTerm);
    sigaction(SIGINT, &action, &gPreviousInt);
    mSignalsInstalled = true;
}

void Logger::removeSignalFlush() {
    if (!mSignalsInstalled) return;
    sigaction(SIGTERM, &gPreviousTerm, nullptr);
    sigaction(SIGINT, &gPreviousInt, nullptr);
    const unsigned char stop = 0;
    (void)!::write(mSignalPipe[1], &stop, 1);
    mSignalThread.join();
    gSignalWriteFd = -1;
    gSignalLogger = nullptr;
    ::close(mSignalPipe[0]);
    ::close(mSignalPipe[1]);
    mSignalsInstalled = false;
}

void Logger::signalTask() {
    unsigned char signo = 0;
    for (;;) {
        const ssize_t got = ::read(mSignalPipe[0], &signo, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || signo == 0) return;
        flush();
        std::fflush(stdout);
        // Then the signal does what it would have done without us.
        const struct sigaction& previous = signo == SIGTERM ? gPreviousTerm : gPreviousInt;
        if (previous.sa_handler == SIG_IGN) continue;
        sigaction(signo, &previous, nullptr);
        ::raise(signo);
        return;
    }
}
