#include "shell/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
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

// Standard output is a pipe or a file more often than a terminal: without the flush a line would
// wait in stdio's buffer, and be lost with it in a crash.
void say(const QByteArray& text) {
    std::printf("%s", text.constData());
    std::fflush(stdout);
}

}  // namespace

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
}

bool Logger::init() {
    if (mLogDir.isEmpty()) mLogDir = QDir::homePath() + "/" + ".lumenweave" + "/";
    if (!mLogDir.endsWith('/')) mLogDir += '/';
    QDir dir(mLogDir);
    if (!dir.exists() && !QDir().mkdir(mLogDir)) return false;
    // A plain file of that name passes neither check above as a folder we can use.
    if (!QFileInfo(mLogDir).isDir()) return false;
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
    say(line.toLocal8Bit());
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
        say("Logger: the log file " + mLogFile.fileName().toLocal8Bit() + " is not open; " +
            QByteArray::number(block.size()) + " bytes not written\n");
        return;
    }
    const qint64 written = mLogFile.write(block);
    // QFile buffers; the flush makes the bytes reach the file now and shows a failure now.
    const bool flushed = mLogFile.flush();
    if (written != block.size() || !flushed) {
        say("Logger: writing to " + mLogFile.fileName().toLocal8Bit() + " failed: " +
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
    mLogFile.setFileName(mLogDir + QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss") + ".log");
    if (!mLogFile.open(QIODevice::WriteOnly | QIODevice::Append))
        say("Logger: cannot open " + mLogFile.fileName().toLocal8Bit() + ": " +
            mLogFile.errorString().toLocal8Bit() + "\n");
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
