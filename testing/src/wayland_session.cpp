/*
 * Runs a Wayland desktop for tests through a Python supervisor script and points this process at
 * it. start() launches the script, waits for it to write an env file, and copies each NAME=value
 * line into the process environment, keeping the earlier values; stop() ends the supervisor and
 * puts them back. The remaining queries work on the same session directory: they read its logs, or
 * run the script again to end casts.
 */
#include "testing/wayland_session.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace sendertest {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool WaylandSession::start(const Options& options) {
    stop();
    if (mDir.path().empty()) return false;
    std::vector<std::string> argv = {"/usr/bin/python3", WAYLAND_SESSION_SCRIPT, mDir.path(), "--background",
                                     options.background, "--shim", WAYLAND_SESSION_PORTAL_SHIM};
    if (options.cancelChooser) argv.insert(argv.end(), {"--chooser", "cancel"});
    if (!options.portal) argv.push_back("--no-portal");
    const std::string envFile = mDir.path() + "/env";
    // The file's existence is the ready signal, so one left from an earlier start() would end the
    // wait below before the new session is up.
    std::filesystem::remove(envFile);
    if (!mSupervisor.start(argv, {}, mDir.path() + "/supervisor.log")) return false;
    // Generous: on a loaded two-core machine sway, XWayland and the portal take a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(envFile)) {
        if (!mSupervisor.running() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::istringstream lines(readFile(envFile));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        mEnvironment[name] = value;
        const char* previous = std::getenv(name.c_str());
        // Only the first value seen for a name is saved, so a repeated line cannot overwrite the
        // original. A nullopt records that the variable was unset, and stop() then unsets it.
        if (!mSaved.count(name)) mSaved[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv(name.c_str(), value.c_str(), 1);
    }
    return true;
}

void WaylandSession::stop() {
    if (mSupervisor.running()) {
        // The supervisor stops its own children; it is given the time that takes.
        kill(mSupervisor.pid(), SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // With WNOHANG, waitpid returns 0 while the child still runs; its pid or an error ends the
        // wait early.
        while (waitpid(mSupervisor.pid(), &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    mSupervisor.stop();
    for (const auto& [name, value] : mSaved) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    mSaved.clear();
    mEnvironment.clear();
}

std::vector<std::string> WaylandSession::environment() const {
    std::vector<std::string> entries;
    for (const auto& [name, value] : mEnvironment) entries.push_back(name + "=" + value);
    return entries;
}

int WaylandSession::chooserAsked() const {
    std::istringstream lines(readFile(mDir.path() + "/chooser.log"));
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line == "asked";
    return count;
}

int WaylandSession::endCasts(std::string* report) const {
    const std::string output =
        runCommand(std::string("/usr/bin/python3 '") + WAYLAND_SESSION_SCRIPT + "' '" + mDir.path() + "' --end-casts 2>&1");
    if (report) *report = output;
    std::istringstream lines(output);
    int count = 0;
    // rfind with position 0 matches only at the start of the line, so "closed " later in a line
    // does not count.
    for (std::string line; std::getline(lines, line);) count += line.rfind("closed ", 0) == 0;
    return count;
}

std::string WaylandSession::logs() const {
    std::string text;
    for (const char* name : {"supervisor", "sway", "xdpw", "portal", "pipewire", "wireplumber"}) {
        const std::string log = readFile(mDir.path() + "/" + name + ".log");
        if (log.empty()) continue;
        // Keeps the last 3000 bytes: a log of 5000 is cut from offset 2000, a shorter one is kept
        // whole.
        text += std::string("--- ") + name + ".log (last lines)\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
    return text;
}

}  // namespace sendertest
