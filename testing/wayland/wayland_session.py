#!/usr/bin/python3
"""A private Wayland desktop for tests: a headless sway (wlroots' headless back end and software
renderer, one 1920x1080 output painted a known colour) with XWayland, a private D-Bus, PipeWire and
WirePlumber, and xdg-desktop-portal with its wlroots back end, whose chooser picks the headless
output without a dialog. Nothing of the machine's own session is touched: every process gets the
private bus and the runtime folder under FOLDER.

  wayland_session.py FOLDER [--background RRGGBB] [--chooser pick|cancel] [--no-portal]
                            [--shim LIBRARY]

When everything is up, FOLDER/env holds the lines NAME=value a client needs (WAYLAND_DISPLAY,
DISPLAY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, XDG_SESSION_TYPE, XDG_CURRENT_DESKTOP), and
FOLDER/chooser.log gets one line each time the portal's chooser is asked (a share that had to ask
the user). On SIGTERM or SIGINT every process is stopped by its id, last started first.

  --chooser cancel   the chooser answers nothing, as a user who closes the dialog
  --no-portal        no xdg-desktop-portal on the bus: a desktop without the portal packages

The chooser reads its answer from FOLDER/chooser.mode ("pick" or "cancel") each time it is asked,
so a test may change it while the desktop runs. SIGUSR1 stops xdg-desktop-portal for the rest of
the run: from then on the desktop is one without the portal.

  wayland_session.py FOLDER --end-casts

ends every screen cast of the desktop running in FOLDER as the desktop's own stop control would:
the wlroots portal is told to close each of its sessions (xdg-desktop-portal lets no one but the
application close its own), and stops their PipeWire streams. Prints the sessions closed; exits 1
when there was none.

sway refuses to run as root (it cannot drop the privileges it would keep); under root it runs as
the unprivileged user "nobody", the rest as the caller."""
import argparse
import os
import pwd
import signal
import subprocess
import sys
import time

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={bus}</listen>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

CHOOSERS = ("pick", "cancel")
# The portal hands the outputs on standard input, one a line, and shares the line printed; a
# cancelled dialog prints nothing.
CHOOSER = """#!/bin/sh
echo asked >> {log}
if [ "$(cat {mode})" = cancel ]; then cat > /dev/null; exit 1; fi
head -n 1
"""


class Stopped(Exception):
    """SIGTERM or SIGINT: stop everything, whatever was being waited for."""


class Session:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.children = []
        self.log_files = []

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def spawn(self, name, argv, env, user=None):
        log = open(self.path(name + ".log"), "wb")
        self.log_files.append(log)
        if user is not None:
            argv = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"] + argv
            if not shared_memory_open_to(user):
                # wlroots makes its buffers with shm_open, in /dev/shm. Where the user cannot write there
                # (a chroot whose /dev is a bind of the host's without its mounts: the folder beneath the
                # host's tmpfs, root's alone), the compositor gets a /dev/shm of its own, in a mount
                # namespace of its own that nothing else sees.
                # (Only /dev is made private there: a chroot's root is no mount point to change.)
                argv = ["unshare", "--mount", "--propagation", "unchanged", "--", "sh", "-c",
                        'mount --make-rprivate /dev && mount -t tmpfs -o mode=1777,size=512m shm /dev/shm'
                        ' && exec "$@"', "sh"] + argv
        child = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                 start_new_session=True)
        self.children.append((name, child))
        return child

    @staticmethod
    def end(child, grace):
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()

    def stop_child(self, wanted):
        for name, child in self.children:
            if name == wanted:
                self.end(child, 10)
        self.children = [(name, child) for name, child in self.children if name != wanted]

    def stop(self):
        for name, child in reversed(self.children):
            self.end(child, 5)
        self.children = []
        for log in self.log_files:
            log.close()


def shared_memory_open_to(user):
    """Whether USER may make files in /dev/shm, as shm_open does."""
    try:
        info = os.stat("/dev/shm")
    except OSError:
        return False
    if info.st_uid == user.pw_uid:
        wanted = 0o300
    elif info.st_gid == user.pw_gid:
        wanted = 0o030
    else:
        wanted = 0o003
    return info.st_mode & wanted == wanted


def wait_for(condition, timeout, what, session):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        for name, child in session.children:
            if child.poll() is not None:
                raise RuntimeError("%s ended (status %s) while waiting for %s; see %s.log"
                                   % (name, child.returncode, what, name))
        time.sleep(0.05)
    raise RuntimeError("timed out waiting for " + what)


def bus_has(env, name):
    result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                            env=env, capture_output=True, text=True)
    return "boolean true" in result.stdout


def xwayland_display(runtime):
    """The display number of the XWayland that our compositor started (wlroots starts it through a
    short-lived intermediate process, so it is found by the runtime folder in its environment)."""
    marker = ("XDG_RUNTIME_DIR=" + runtime).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                argv = cmdline.read().split(b"\0")
            if not argv or not argv[0].endswith(b"Xwayland") or len(argv) < 2 or not argv[1].startswith(b":"):
                continue
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if marker not in environ.read().split(b"\0"):
                    continue
        except OSError:
            continue
        return argv[1].decode()
    return None


def end_casts(folder):
    from gi.repository import Gio, GLib

    env = {}
    with open(os.path.join(folder, "env")) as lines:
        for line in lines:
            name, _, value = line.strip().partition("=")
            env[name] = value
    bus = Gio.DBusConnection.new_for_address_sync(
        env["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    name = "org.freedesktop.impl.portal.desktop.wlr"

    def children(path):
        reply = bus.call_sync(name, path, "org.freedesktop.DBus.Introspectable", "Introspect", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
        node = Gio.DBusNodeInfo.new_for_xml(reply.unpack()[0])
        return [path.rstrip("/") + "/" + child.path for child in node.nodes]

    # Sessions are /org/freedesktop/portal/desktop/session/<application's name>/<token>.
    closed = []
    for owner in children("/org/freedesktop/portal/desktop/session"):
        for session in children(owner):
            bus.call_sync(name, session, "org.freedesktop.impl.portal.Session", "Close", None, None,
                          Gio.DBusCallFlags.NONE, 10000, None)
            closed.append(session)
            print("closed", session, flush=True)
    bus.close_sync(None)
    return 0 if closed else 1


def main():
    if len(sys.argv) == 3 and sys.argv[2] == "--end-casts":
        return end_casts(sys.argv[1])
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--background", default="3366cc")
    parser.add_argument("--chooser", choices=CHOOSERS, default="pick")
    parser.add_argument("--no-portal", action="store_true")
    parser.add_argument("--shim", default=os.environ.get("WAYLAND_SESSION_PORTAL_SHIM", ""))
    args = parser.parse_args()

    session = Session(args.folder)
    stopping = []

    def on_signal(number, frame):
        stopping.append(number)
        raise Stopped()

    portal_stop = []
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    signal.signal(signal.SIGUSR1, lambda number, frame: portal_stop.append(number))
    try:
        run(session, args, stopping, portal_stop)
    except Stopped:
        pass
    except Exception as error:  # reported to the test, which reads the log
        print("wayland_session: %s" % error, file=sys.stderr, flush=True)
        session.stop()
        return 1
    session.stop()
    return 0


def run(session, args, stopping, portal_stop):
    folder = session.folder
    os.makedirs(folder, exist_ok=True)
    # The compositor's user must reach its runtime folder inside the test's private folder.
    os.chmod(folder, 0o711)
    runtime = session.path("run")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    user = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
    if user is not None:
        os.chown(runtime, user.pw_uid, user.pw_gid)
    # XWayland makes its socket there; Xvfb of other tests may share the folder.
    os.makedirs("/tmp/.X11-unix", exist_ok=True)
    if os.geteuid() == 0:
        os.chmod("/tmp/.X11-unix", 0o1777)

    services = session.path("services")
    os.makedirs(services, exist_ok=True)  # empty: nothing is started on demand behind the test's back
    bus = session.path("bus")
    with open(session.path("bus.conf"), "w") as conf:
        conf.write(BUS_CONFIG.format(bus=bus, services=services))
    chooser_log = session.path("chooser.log")
    chooser = session.path("chooser.sh")
    chooser_mode = session.path("chooser.mode")
    with open(chooser_mode, "w") as mode:
        mode.write(args.chooser + "\n")
    with open(chooser, "w") as script:
        script.write(CHOOSER.format(log=chooser_log, mode=chooser_mode))
    os.chmod(chooser, 0o755)
    with open(session.path("xdpw.conf"), "w") as conf:
        conf.write("[screencast]\nchooser_type=dmenu\nchooser_cmd=%s\nmax_fps=30\n" % chooser)
    sway_conf = session.path("sway.conf")
    with open(sway_conf, "w") as conf:
        conf.write("output HEADLESS-1 resolution 1920x1080 position 0 0 bg #%s solid_color\n"
                   "xwayland force\n"
                   "default_border none\n"
                   "default_floating_border none\n"
                   "focus_follows_mouse no\n"
                   # X clients keep the size they ask for (the application's windows are fixed).
                   "for_window [class=\".*\"] floating enable\n" % args.background)
    os.chmod(sway_conf, 0o644)

    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE",
                         "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR", "PULSE_SERVER")}
    base["XDG_RUNTIME_DIR"] = runtime
    base["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
    base["XDG_CURRENT_DESKTOP"] = "sway"
    base["XDG_SESSION_TYPE"] = "wayland"

    session.spawn("dbus", ["dbus-daemon", "--nofork", "--config-file=" + session.path("bus.conf")], base)
    wait_for(lambda: os.path.exists(bus), 30, "the private bus", session)

    sway_env = dict(base, HOME=folder, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                    WLR_LIBINPUT_NO_DEVICES="1", WLR_HEADLESS_OUTPUTS="1")
    session.spawn("sway", ["sway", "-c", sway_conf], sway_env, user)
    wait_for(lambda: any(n.startswith("wayland-") and not n.endswith(".lock") for n in os.listdir(runtime)),
             60, "the compositor's socket", session)
    wayland = sorted(n for n in os.listdir(runtime) if n.startswith("wayland-") and not n.endswith(".lock"))[0]
    display = []
    wait_for(lambda: display.append(xwayland_display(runtime)) or display[-1], 60, "XWayland", session)
    x_display = display[-1]
    base["WAYLAND_DISPLAY"] = wayland
    base["DISPLAY"] = x_display
    if user is not None:
        # XWayland lets in its own user only; the tests and the application run as root.
        def let_root_in():
            grant = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups",
                     "xhost", "+si:localuser:root"]
            return subprocess.run(grant, env=base, capture_output=True).returncode == 0
        wait_for(let_root_in, 60, "XWayland to let the tests in", session)
    wait_for(lambda: subprocess.run(["xdpyinfo", "-display", x_display], env=base, capture_output=True).returncode == 0,
             60, "XWayland to answer", session)

    session.spawn("pipewire", ["pipewire"], base)
    wait_for(lambda: os.path.exists(os.path.join(runtime, "pipewire-0")), 30, "PipeWire", session)
    session.spawn("wireplumber", ["wireplumber"], base)
    if not args.no_portal:
        portal_env = dict(base, XDPW_PERSIST_MODE="permanent")
        if args.shim:
            portal_env["LD_PRELOAD"] = args.shim
        session.spawn("xdpw", ["/usr/libexec/xdg-desktop-portal-wlr", "-c", session.path("xdpw.conf"), "-l", os.environ.get("XDPW_LOG_LEVEL", "DEBUG")],
                      portal_env)
        wait_for(lambda: bus_has(base, "org.freedesktop.impl.portal.desktop.wlr"), 30, "the wlroots portal", session)
        session.spawn("permission-store", ["/usr/libexec/xdg-permission-store", "--replace"], base)
        wait_for(lambda: bus_has(base, "org.freedesktop.impl.portal.PermissionStore"), 30, "the permission store",
                 session)
        session.spawn("portal", ["/usr/libexec/xdg-desktop-portal", "--replace", "--verbose"], base)
        wait_for(lambda: bus_has(base, "org.freedesktop.portal.Desktop"), 30, "xdg-desktop-portal", session)

    names = ("WAYLAND_DISPLAY", "DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE",
             "XDG_CURRENT_DESKTOP")
    with open(session.path("env.tmp"), "w") as out:
        for name in names:
            out.write("%s=%s\n" % (name, base[name]))
    os.rename(session.path("env.tmp"), session.path("env"))
    print("wayland session ready: WAYLAND_DISPLAY=%s DISPLAY=%s" % (wayland, x_display), flush=True)

    while not stopping:
        if portal_stop:
            portal_stop.clear()
            session.stop_child("portal")
            print("wayland session: xdg-desktop-portal stopped", flush=True)
        for name, child in session.children:
            if child.poll() is not None:
                raise RuntimeError("%s ended (status %s); see %s.log" % (name, child.returncode, name))
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
