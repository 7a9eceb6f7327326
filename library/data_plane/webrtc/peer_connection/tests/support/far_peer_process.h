// A far peer's process (the aiortc script) with a line-based pipe each way: lines written to its
// standard input, the lines of its standard output collected by a reader thread.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pctest {

// The far peer's process with a line-based pipe each way.
class FarPeerProcess {
public:
    bool start(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return false;
        // Made before the fork: the child of this process, with the media engine's threads, may not
        // allocate (a lock another thread held at the fork stays held in the child for ever).
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        mPid = fork();
        if (mPid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        mIn = in[1];
        mOut = out[0];
        mReader = std::thread([this] {
            std::string pending;
            char buffer[65536];
            for (ssize_t n; (n = read(mOut, buffer, sizeof buffer)) > 0;) {
                pending.append(buffer, size_t(n));
                for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                    std::lock_guard<std::mutex> lock(mMutex);
                    mLines.push_back(pending.substr(0, end));
                }
            }
        });
        return mPid > 0;
    }
    ~FarPeerProcess() {
        if (mIn >= 0) close(mIn);
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
        if (mReader.joinable()) mReader.join();
        if (mOut >= 0) close(mOut);
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        (void)!write(mIn, text.data(), text.size());
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

private:
    pid_t mPid = -1;
    int mIn = -1, mOut = -1;
    std::thread mReader;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};


}  // namespace pctest
