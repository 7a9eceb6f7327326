#pragma once
// The application's one log: every Qt message becomes a timestamped line, copied to standard output
// and collected in memory; a writer thread appends the collected text to the current file in
// "~/.lumenweave/" (the folder 0700, its files 0600: addresses and names are in them) in blocks, at
// least about once a second, starts a new file at the size limit and purges old files by age and by
// the folder's total size.
//
// The copy for standard output goes through a bounded backlog that a console thread of its own
// writes out: a terminal or pipe that stalls holds up no thread that logs. While the backlog is full
// further lines reach the file only, and the console is told how many it missed; a console that is
// gone (a closed pipe) gets nothing more.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/counting_condition.h"

class Logger {
public:
    static constexpr int32_t DEFAULT_MIN_KEEP_FILE_TIME_MIN = 14400;       // ten days
    static constexpr int64_t DEFAULT_MIN_SINGLE_FILE_SIZE = 0x1400000;     // 20 MiB
    static constexpr int64_t DEFAULT_MAX_TOTAL_LOG_FILE_SIZE = 0x1f400000; // 500 MiB
    static constexpr uint32_t DEFAULT_FLUSH_INTERVAL_MS = 1000;
    // The most text waiting for the console; lines beyond it are not shown there.
    static constexpr int64_t CONSOLE_BACKLOG_BYTES = 0x100000;

    // An empty folder means "~/.lumenweave/". The limits are asserted against the class bounds.
    // flushIntervalMs: the longest a collected line waits before the writer appends it to the file.
    Logger(QString logDir, int32_t maxKeepLogFileTimeMin, int64_t maxSingleFileSizeBytes,
           int64_t maxTotalLogFileSizeBytes, uint32_t flushIntervalMs = DEFAULT_FLUSH_INTERVAL_MS);
    // Stops the writer and writes what is left.
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Makes the folder (one level), purges, opens the first file, starts the writer and takes over
    // SIGTERM and SIGINT so that what is collected reaches the file before the process ends.
    // False when the folder could not be made: lines then go to standard output only.
    bool init();

    // The message handler's signature; type and context are not used. Any thread.
    void write(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // Appends everything collected so far to the file and returns when it is there; the console
    // gets a moment to take its backlog too. Any thread (not the writer's); used on SIGTERM/SIGINT.
    void flush();

    const QString& logDir() const { return mLogDir; }

private:
    void purgeOldLogFiles();
    void openNewLogFile();
    void writerTask();
    // One pass of the writer: takes the collected text over, appends it to the file, rotates.
    // With `drain` it goes on until nothing is collected (a flush, the stop).
    void writerPass(bool drain);
    // Appends a block to the file; counts only what was written, says a failure on standard output.
    void writeBlock(QByteArray& block);
    // Queues text for standard output; never waits for the console.
    void toConsole(const QByteArray& text);
    void installSignalFlush();
    void removeSignalFlush();
    void signalTask();

    struct Console;
    // Shared with the console thread, which may outlive the logger when the console never drains.
    std::shared_ptr<Console> mConsole;

    QString mLogDir;
    int32_t mMaxKeepLogFileTimeMin;
    int64_t mCurrentFileSizeBytes = 0;
    int64_t mMaxSingleFileSizeBytes;
    int64_t mMaxTotalLogFileSizeBytes;
    int64_t mMaxBufferLength = 0x100000;
    int32_t mBufferLength = 0;
    QFile mLogFile;
    // mLogFile's path (a file opened on a descriptor has no name of its own).
    QString mLogFileName;
    uint8_t mActiveBuffer = 0;
    std::unique_ptr<QByteArray> mBuffers[2];
    std::mutex mMutex;
    bool mRunning = false;
    std::thread mWriterThread;
    CountingCondition mCondition;

    uint32_t mFlushIntervalMs;
    // Under mMutex: the inactive buffer belongs to the writer until it has written and cleared it.
    bool mWriterHolds = false;
    // Under mMutex: the active buffer reached the limit while the writer still held the other one;
    // it keeps collecting, whole lines only, and the writer takes it as soon as it is free.
    bool mHandOverPending = false;
    // Serialises the writer's passes with flush() callers: the file and the held buffer are used
    // under it, never under mMutex, so logging threads do not wait for the disk.
    std::mutex mFileMutex;
    // SIGTERM/SIGINT: the handler only writes the signal's number into the pipe; this thread flushes
    // and then lets the signal end the process as it would have.
    std::thread mSignalThread;
    int mSignalPipe[2] = {-1, -1};
    bool mSignalsInstalled = false;
};
