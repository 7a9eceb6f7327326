// A private Wayland desktop for a test (testing/wayland/wayland_session.py): a headless sway with
// XWayland, PipeWire, WirePlumber and xdg-desktop-portal with its wlroots back end, on a private
// D-Bus and runtime folder. start() points this process at it (WAYLAND_DISPLAY, DISPLAY, the bus,
// the runtime folder, XDG_SESSION_TYPE) and stop() puts the previous values back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/processes.h"

namespace sendertest {

class WaylandSession {
public:
    struct Options {
        std::string background = "3366cc";  // the output's colour, RRGGBB
        bool cancelChooser = false;          // the portal's chooser answers like a closed dialog
        bool portal = true;                  // false: no xdg-desktop-portal on the bus
    };

    ~WaylandSession() { stop(); }
    bool start(const Options& options);
    bool start() { return start(Options()); }
    void stop();

    // The values a client of this desktop needs ("NAME=value").
    std::vector<std::string> environment() const;
    const std::string& folder() const { return mDir.path(); }
    // How many times the portal's chooser was asked (a share that had to ask the user).
    int chooserAsked() const;
    // Ends every screen cast as the desktop's own stop control does (the portal's back end closes
    // its sessions and their streams); the number ended, with their paths in *report.
    int endCasts(std::string* report = nullptr) const;
    // The supervisor's and the services' logs, for a failing test's message.
    std::string logs() const;

private:
    TempDir mDir{"wayland-session"};
    ChildProcess mSupervisor;
    std::map<std::string, std::string> mEnvironment;
    std::map<std::string, std::optional<std::string>> mSaved;
};

}  // namespace sendertest
