#!/usr/bin/python3
"""End-to-end runs of the sender application against the test receiver, driven as a person would.

Each run has a desk of its own: an Xvfb screen of 1920x1080 with openbox for the sender, a second
small Xvfb screen for the receiver's window, a private D-Bus session bus and PulseAudio daemon, a
temporary HOME. It runs inside a private network namespace (testing/netns-run), so the receiver
advertises itself over mDNS where nothing leaves the machine, on port 3140 of that namespace's
loopback. Every process is started here and stopped by its process id. Clicks go to positions in
the pages' design units divided by the size ratio the application picks for a 1920x1080 screen;
each step leaves a PNG of the screen under the shots folder, and the receiver's output is the
evidence of what arrived.

    e2e.py --build BUILD_DIR --shots SHOTS_DIR SCENARIO
SCENARIO: walk | failed-negotiation | refused-start | late-stop | receiver-killed | app-killed | leak-check | quit-hung-services |
          annotation-picture | annotation-picture-composited | wayland
(annotation-picture-composited with a compositing manager, xcompmgr, beside openbox; wayland on a Wayland desktop
started for the run: testing/wayland/wayland_session.py)
"""

import argparse
import datetime
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The size ratio for a 1920x1080 screen (sender/qml/sizeRatio.js).
RATIO = 1.1
LOGIN_CODE = "4739"
WRONG_CODE = "1111"
# The password page takes at most eight characters unless the receiver's settings say more.
MODERATOR_PASSWORD = "e2e-Mod7"
RECEIVER_ADDRESS = "127.0.0.2"
RECEIVER_NAME = "Room E2E"
# The sender's keepalive time-out (the control plane client's default); the pages get 10 s more.
KEEPALIVE_TIMEOUT_S = 30
# How long discovery keeps a receiver's record without a fresh answer.
ROOM_RECORD_LIFE_S = 15
# Remote View and moderation offered on the sharing page; annotation while sharing and in the remote
# view, with its tools, and the laser pointer.
FEATURES = "205=1,212=1,211=1,232=1,243=1,245=1"
# What a hostile receiver puts in the texts it chooses, to forge log lines: a line break, a line that
# reads like one of ours, and a terminal escape (testing/include/testing/hostile_text.h says the same).
FORGED_LINE = "2026-01-01 00:00:00.000 [PROVIDER][E] FORGED"


def hostile_text(head):
    return head + "\n" + FORGED_LINE + "\x1b[2J"


def hostile_text_shown(head):
    """As an escaped log line shows it."""
    return head + "\\n" + FORGED_LINE + "\\x1b[2J"


def hostile_receiver_options():
    """The receiver's options that put such text in the frames it sends once the sender is logged in,
    the version of each module in its module sync answer and a configuration value."""
    in_json = json.dumps(hostile_text("Forged"))[1:-1]
    frames = ['{"jsonrpc":"2.0",\n"method":"Basic.%s","params":{}}' % in_json,
              '{"jsonrpc":"2.0","method":"%s.Event","params":{}}' % json.dumps(hostile_text("Nobody"))[1:-1],
              "\x1b[2J{not JSON\n" + FORGED_LINE]
    options = ["--sync-version", hostile_text("1.0"), "--features", FEATURES + ",999=" + hostile_text("on")]
    for frame in frames:
        options += ["--send", frame]
    return options


class Failure(Exception):
    pass


def design(x, y):
    """A point of a page in design units, as pixels of the window."""
    return round(x / RATIO), round(y / RATIO)


# Points of the main window (design units from its top left corner, the title bar included).
MAIN = {
    "close": (22, 15),
    "first_room": (250, 303),
    "code_join": (249, 396),
    "exit": (42, 65),
    "mirroring": (249, 308),
    "remote_view": (249, 470),
    "moderation": (410, 65),
}


class Process:
    def __init__(self, name, popen, log):
        self.name, self.popen, self.log = name, popen, log

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def stop(self, grace=5.0):
        if not self.alive():
            return self.popen.returncode
        self.popen.send_signal(signal.SIGTERM)
        try:
            return self.popen.wait(grace)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            return self.popen.wait()

    def text(self):
        with open(self.log, errors="replace") as f:
            return f.read()


def wait_for(what, condition, timeout):
    """Polls condition until it gives a true value; a Failure naming `what` after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


class Desk:
    def __init__(self, build, shots, scenario):
        self.build = build
        self.shots = os.path.join(shots, scenario)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.tmp = tempfile.mkdtemp(prefix="e2e-" + scenario + "-")
        os.chmod(self.tmp, 0o700)
        self.home = self.dir("home")
        self.runtime = self.dir("run")
        self.processes = []
        self.shot_number = 0
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "LANG": "C.UTF-8",
            "TMPDIR": self.tmp,
            "QT_QPA_PLATFORM": "xcb",
        }
        self.receiver = None
        self.app = None
        self.app_runs = 0
        # Whether a compositing manager runs beside the window manager (up() starts it).
        self.compositor = False

    def dir(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    # --- processes ---
    def start(self, name, argv, env=None, stdin=subprocess.DEVNULL, pass_fds=()):
        log = os.path.join(self.tmp, name + ".log")
        out = open(log, "ab")
        popen = subprocess.Popen(argv, stdin=stdin, stdout=out, stderr=subprocess.STDOUT, env=env or self.env,
                                 pass_fds=pass_fds, start_new_session=True)
        out.close()
        process = Process(name, popen, log)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            process.stop()
        for process in self.processes:
            dest = os.path.join(self.shots, process.name + ".log")
            if os.path.exists(process.log):
                shutil.copyfile(process.log, dest)
        # The receiver's record of every message, the evidence of what the walk's clicks sent.
        messages = os.path.join(self.tmp, "messages.log")
        if os.path.exists(messages):
            shutil.copyfile(messages, os.path.join(self.shots, "receiver-messages.log"))
        shutil.rmtree(self.tmp, ignore_errors=True)

    def xvfb(self, name, size):
        read, write = os.pipe()
        process = self.start(name, ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-noreset",
                                    "-screen", "0", size + "x24"], pass_fds=(write,))
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure(name + " did not start: " + process.text())
            number += chunk
        os.close(read)
        return ":" + number.decode().strip()

    def up(self):
        self.display = self.xvfb("xvfb-sender", "1920x1080")
        self.receiver_display = self.xvfb("xvfb-receiver", "1280x720")
        self.env["DISPLAY"] = self.display
        self.start("openbox", ["openbox", "--sm-disable"])
        wait_for("openbox", lambda: "_NET_SUPPORTING_WM_CHECK" in self.x("xprop", "-root", check=False), 20)
        if self.compositor:
            self.start("xcompmgr", ["xcompmgr"])
            wait_for("xcompmgr owning the compositing manager's selection",
                     lambda: "compositing=yes" in self.x(self.tool("e2e_helper"), "compositing", check=False), 20)
        self.session_bus, self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus("dbus", "bus")
        self.sound_server()
        pattern = self.start("pattern", [self.tool("e2e_helper"), "pattern"])
        wait_for("the pattern window", lambda: "pattern up" in pattern.text(), 20)

    def bus(self, name, socket):
        """A D-Bus daemon of its own, listening on `socket` in the runtime folder; (process, address)."""
        read, write = os.pipe()
        process = self.start(name, ["dbus-daemon", "--session", "--nofork", "--print-address=" + str(write),
                                    "--address=unix:path=" + os.path.join(self.runtime, socket)], pass_fds=(write,))
        os.close(write)
        address = b""
        while not address.endswith(b"\n"):
            chunk = os.read(read, 256)
            if not chunk:
                raise Failure(name + " did not start")
            address += chunk
        os.close(read)
        return process, address.decode().strip()

    def sound_server(self):
        pulse = self.dir("pulse")
        socket = os.path.join(pulse, "native")
        with open(os.path.join(pulse, "default.pa"), "w") as f:
            f.write("load-module module-native-protocol-unix socket=%s auth-anonymous=1\n" % socket)
            f.write("load-module module-null-sink sink_name=e2e_speakers rate=48000\n")
            f.write("load-module module-null-sink sink_name=e2e_headset rate=48000\n")
            # The virtual audio driver's stand-in, as its set-up loads it: the shared sound goes there.
            f.write("load-module module-null-sink sink_name=Brisquel_Audio rate=48000 "
                    "sink_properties=device.description=Brisquel_Audio\n")
            f.write("set-default-sink e2e_speakers\n")
            f.write("set-default-source e2e_headset.monitor\n")
        self.env["PULSE_SERVER"] = "unix:" + socket
        self.env["PULSE_RUNTIME_PATH"] = pulse
        self.start("pulseaudio", ["pulseaudio", "-n", "-F", os.path.join(pulse, "default.pa"), "--daemonize=no",
                                  "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr"])
        wait_for("PulseAudio", lambda: self.sound_defaults()[0] == "e2e_speakers", 20)
        self.defaults = self.sound_defaults()

    def tool(self, name):
        return os.path.join(self.build, "sender/tests/e2e", name)

    def x(self, *argv, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise Failure(" ".join(argv) + ": " + result.stderr.strip())
        return result.stdout

    def sound_defaults(self):
        result = subprocess.run(["pactl", "info"], env=self.env, capture_output=True, text=True)
        sink = re.search(r"^Default Sink: (.*)$", result.stdout, re.M)
        source = re.search(r"^Default Source: (.*)$", result.stdout, re.M)
        return (sink.group(1) if sink else None, source.group(1) if source else None)

    # --- the receiver ---
    def start_receiver(self, *extra):
        env = dict(self.env, DISPLAY=self.receiver_display)
        presenters = os.path.join(self.tmp, "presenters.json")
        with open(presenters, "w") as f:
            f.write('[{"name": "Alice", "id": "101"}, {"name": "Bob", "id": "102"}]\n')
        self.frames = self.dir("frames")
        argv = [os.path.join(self.build, "tools/receiver/receiver"), "--address", RECEIVER_ADDRESS, "--port", "3140",
                "--code", LOGIN_CODE, "--name", RECEIVER_NAME, "--mdns", "--mdns-hostname", RECEIVER_NAME,
                "--window", "--print-fps", "--dump-frames", self.frames, "--dump-every", "15",
                "--moderator-password", MODERATOR_PASSWORD, "--log", os.path.join(self.tmp, "messages.log"),
                "--rtsp-port", "0", "--presenters", presenters, "--features", FEATURES] + list(extra)
        self.receiver = self.start("receiver", argv, env=env, stdin=subprocess.PIPE)
        wait_for("the receiver", lambda: "listening on" in self.receiver.text(), 30)

    def command(self, line):
        """One stdin command of the receiver's user; waits for its answer."""
        before = self.receiver.text().count("command ")
        self.receiver.popen.stdin.write((line + "\n").encode())
        self.receiver.popen.stdin.flush()
        wait_for("the receiver's answer to " + line, lambda: self.receiver.text().count("command ") > before, 10)
        answer = [l for l in self.receiver.text().splitlines() if l.startswith("command ")][-1]
        if not answer.startswith("command done"):
            raise Failure(answer)

    # --- the application ---
    def start_app(self, env=None):
        self.app_runs += 1
        self.app = self.start("app-%d" % self.app_runs, [os.path.join(self.build, "sender/lumenweave")],
                              env=dict(self.env, **(env or {})))
        self.main_window = wait_for("the main window", self.find_main_window, 30)

    def find_main_window(self):
        ids = self.x("xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid), check=False).split()
        for wid in ids:
            geometry = self.geometry(wid)
            # The main window is 500 x 835 design units.
            if geometry and abs(geometry[2] - round(500 / RATIO)) <= 2:
                return wid
        return None

    def geometry(self, wid):
        text = self.x("xdotool", "getwindowgeometry", "--shell", wid, check=False)
        values = dict(re.findall(r"^(\w+)=(\d+)$", text, re.M))
        if not all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
            return None
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def app_windows(self):
        """Geometries of the application's visible windows."""
        ids = self.x("xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid), check=False).split()
        return [g for g in (self.geometry(w) for w in ids) if g]

    def click_main(self, name):
        x, y = design(*MAIN[name])
        # The pages may put up a new main window (after a disconnect): found afresh each time.
        self.main_window = wait_for("the main window", self.find_main_window, 10)
        left, top, _, _ = self.geometry(self.main_window)
        self.click(left + x, top + y)

    def move(self, x, y):
        """The pointer to (x, y), once it is there. A move with --sync waits for the pointer to move:
        to where it already is (a second click on the same button) it waited some 15 s for a motion
        that never comes."""
        where = dict(re.findall(r"^(\w+)=(\d+)$", self.x("xdotool", "getmouselocation", "--shell", check=False), re.M))
        if (where.get("X"), where.get("Y")) != (str(x), str(y)):
            self.x("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, x, y):
        self.move(x, y)
        self.x("xdotool", "click", "1")

    def type(self, text):
        self.x("xdotool", "type", "--delay", "60", text)

    def key(self, name):
        self.x("xdotool", "key", name)

    def app_text(self):
        return self.app.text()

    def state_entries(self):
        return re.findall(r"entry => (\w+)", self.app_text())

    def wait_state(self, state, timeout=20, after=0):
        """Waits for the state machine to enter `state` after the first `after` entries; gives the
        number of entries up to that one, the `after` of a wait for what follows it (the entries
        counted when the wait returns may hold the next state already)."""
        def entered():
            entries = self.state_entries()
            return entries.index(state, after) + 1 if state in entries[after:] else 0
        return wait_for("state " + state, entered, timeout)

    def entries(self):
        return len(self.state_entries())

    def grab(self, name, display=None, area=(), colour=()):
        self.shot_number += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.shot_number, name))
        env = dict(self.env, DISPLAY=display or self.display)
        result = subprocess.run([self.tool("e2e_helper"), "grab", path] + [str(v) for v in area] + list(colour),
                                env=env, capture_output=True, text=True)
        if result.returncode != 0:
            raise Failure("screenshot %s: %s" % (name, result.stderr.strip()))
        print("shot", path, result.stdout.strip().replace("\n", " "), flush=True)
        self.last_shot = path
        return result.stdout

    def shot(self, name, display=None, area=()):
        """A PNG of the screen; gives the number of colours on it, or inside area (x, y, width, height)."""
        colours = re.search(r"colours=(\d+)", self.grab(name, display, area))
        return int(colours.group(1)) if colours else 0

    def find_box(self, name, area, colour):
        """A PNG of the screen; the box (x, y, width, height) of the pixels of about that colour
        ("#rrggbb") inside area, or None."""
        box = re.search(r"box=(\d+),(\d+),(\d+),(\d+)", self.grab(name, area=area, colour=(colour,)))
        return tuple(int(v) for v in box.groups()) if box else None

    def find(self, name, area, colour):
        """The centre of find_box's box, or None."""
        box = self.find_box(name, area, colour)
        return (box[0] + box[2] // 2, box[1] + box[3] // 2) if box else None

    # --- the receiver's evidence ---
    def fps_lines(self):
        return re.findall(r"^fps client=(\d+) session=(\d+) ([\d.]+) (\d+)x(\d+)$", self.receiver.text(), re.M)

    def dumps(self):
        return sorted(f for f in os.listdir(self.frames) if f.endswith(".ppm"))


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    match = re.match(rb"P6\n(\d+) (\d+)\n255\n", data)
    return int(match.group(1)), int(match.group(2)), data[match.end():]


HERE = os.path.dirname(os.path.abspath(__file__))
WAYLAND_SESSION = os.path.join(HERE, "..", "..", "..", "testing", "wayland", "wayland_session.py")
# The output's colour on the Wayland desktop, where no window covers it.
WAYLAND_BACKGROUND = "3366cc"


class WaylandDesk(Desk):
    """The sender on a Wayland desktop: a headless sway with its XWayland (the application's X
    display), PipeWire and the screen-cast portal, whose chooser picks the output without a dialog
    (set_chooser: or answers like a closed dialog); stop_portal leaves the desktop without the
    portal. The receiver keeps its Xvfb. Screenshots of the desktop are the compositor's own (grim)."""

    def __init__(self, build, shots, scenario):
        super().__init__(build, shots, scenario)
        # For a look at the media engine's own lines (the capturer's PipeWire stream).
        if "LUMENWEAVE_ENGINE_LOG" in os.environ:
            self.env["LUMENWEAVE_ENGINE_LOG"] = os.environ["LUMENWEAVE_ENGINE_LOG"]
        self.wayland = None

    def up(self):
        self.receiver_display = self.xvfb("xvfb-receiver", "1280x720")
        self.start_wayland()
        self.sound_server()
        pattern = self.start("pattern", [self.tool("e2e_helper"), "pattern"])
        wait_for("the pattern window", lambda: "pattern up" in pattern.text(), 20)

    def start_wayland(self):
        # The compositor runs as another user (sway refuses root): it must pass through to its folder.
        os.chmod(self.tmp, 0o711)
        self.wayland_dir = os.path.join(self.tmp, "wayland")
        shutil.rmtree(self.wayland_dir, ignore_errors=True)
        os.makedirs(self.wayland_dir, mode=0o700)
        argv = ["/usr/bin/python3", WAYLAND_SESSION, self.wayland_dir, "--background", WAYLAND_BACKGROUND,
                "--shim", os.path.join(self.build, "testing", "screencopy_shm_only.so")]
        self.wayland = self.start("wayland", argv)
        env_file = os.path.join(self.wayland_dir, "env")
        wait_for("the Wayland desktop", lambda: os.path.exists(env_file) or not self.wayland.alive(), 120)
        if not os.path.exists(env_file):
            sway = os.path.join(self.wayland_dir, "sway.log")
            tail = open(sway, errors="replace").read()[-2000:] if os.path.exists(sway) else ""
            raise Failure("the Wayland desktop did not start: " + self.wayland.text() + tail)
        with open(env_file) as f:
            for line in f:
                name, _, value = line.strip().partition("=")
                if name:
                    self.env[name] = value
        self.display = self.env["DISPLAY"]

    def stop_wayland(self):
        self.wayland.stop(grace=60)
        for name in ("sway", "xdpw", "portal", "pipewire"):
            path = os.path.join(self.wayland_dir, name + ".log")
            if os.path.exists(path):
                shutil.copyfile(path, os.path.join(self.shots, "wayland-%s-%d.log" % (name, self.app_runs)))

    def close(self):
        if self.wayland and self.wayland.alive():
            # The desktop's own processes are stopped by its supervisor, which needs the time.
            for process in reversed(self.processes):
                if process is not self.wayland:
                    process.stop()
            self.stop_wayland()
        super().close()

    def grab(self, name, display=None, area=(), colour=()):
        if display is not None and display != self.display:
            return super().grab(name, display, area, colour)
        # XWayland shows its own clients only: the desktop's picture comes from the compositor.
        self.shot_number += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.shot_number, name))
        result = subprocess.run(["grim", path], env=self.env, capture_output=True, text=True)
        if result.returncode != 0:
            raise Failure("screenshot %s: %s" % (name, result.stderr.strip()))
        result = subprocess.run([self.tool("e2e_helper"), "inspect", path] + [str(v) for v in (area or (0, 0) + SCREEN)]
                                + list(colour), env=self.env, capture_output=True, text=True)
        print("shot", path, result.stdout.strip().replace("\n", " "), flush=True)
        return result.stdout

    def set_chooser(self, mode):
        """What the desktop's dialog answers from now on: "pick" (the output) or "cancel"."""
        with open(os.path.join(self.wayland_dir, "chooser.mode"), "w") as f:
            f.write(mode + "\n")

    def stop_portal(self):
        """The desktop goes on without its portal (as one without the portal packages)."""
        self.wayland.popen.send_signal(signal.SIGUSR1)
        wait_for("the portal stopped", lambda: "xdg-desktop-portal stopped" in self.wayland.text(), 30)

    def end_casts(self):
        """Ends the desktop's screen casts as its own stop control does; the sessions ended."""
        result = subprocess.run(["/usr/bin/python3", WAYLAND_SESSION, self.wayland_dir, "--end-casts"],
                                capture_output=True, text=True)
        print("end casts:", result.stdout.strip(), result.stderr.strip(), flush=True)
        return [l for l in result.stdout.splitlines() if l.startswith("closed ")]

    def chooser_asked(self):
        path = os.path.join(self.wayland_dir, "chooser.log")
        if not os.path.exists(path):
            return 0
        with open(path) as f:
            return sum(1 for line in f if line.strip() == "asked")


def notice_window(desk):
    """The notice the pages show (the 360 x 180 message window), or None."""
    windows = [g for g in desk.app_windows() if abs(g[2] - round(360 / RATIO)) <= 2 and abs(g[3] - round(180 / RATIO)) <= 2]
    return windows[0] if windows else None


def background_share(frame):
    """The share of a received frame's pixels that have the desktop's background colour."""
    width, height, data = frame
    r, g, b = (int(WAYLAND_BACKGROUND[i:i + 2], 16) for i in (0, 2, 4))
    hits = total = 0
    for y in range(0, height, 36):
        for x in range(0, width, 64):
            i = 3 * (y * width + x)
            total += 1
            hits += abs(data[i] - r) < 12 and abs(data[i + 1] - g) < 12 and abs(data[i + 2] - b) < 12
    return hits / total


def no_failure_message(desk, name):
    """Whether the sharing page is free of a failure message: its Mirroring card's band (as wide as
    the page) shows in the buttons' colour, which under a message only the message's OK has. The
    pointer is moved away first (no hover colour)."""
    desk.move(5, 5)
    left, top, width, height = desk.geometry(desk.main_window)
    middle = (left, top + height // 4, width, height // 2)
    return (desk.find_box(name, middle, "#415284") or (0, 0, 0, 0))[2] > width // 2


def click_share_in_picker(desk):
    """Mirroring, then Share in the picker (nothing waited for after it)."""
    desk.click_main("mirroring")
    picker = wait_for("the picker", lambda: [g for g in desk.app_windows() if g[2] > 600], 20)
    left, top, width, height = picker[0]
    x, y = design(*PICKER_SHARE)
    desk.click(left + width - x, top + height - y)


def scenario_wayland(desk):
    """Sharing from a Wayland desktop, one desktop for every road:
    - a cancelled dialog ends the share as a refused start, the pages back on the sharing page and
      nothing opened at the receiver, no notice;
    - the portal hands the output over, the receiver decodes the compositor's picture (its
      background and the XWayland windows on it) at 1920x1080; the receiver's remote-control grant
      is refused with a notice; a second share is not asked again;
    - a share the desktop ends (its own stop control) ends here and at the receiver, and the next
      one starts as before;
    - once the desktop has no portal, a share does not start and the notice says why."""
    start_session(desk, sharing=False)

    # The user closes the desktop's dialog.
    desk.set_chooser("cancel")
    start = desk.entries()
    click_share_in_picker(desk)
    wait_for("the cancelled dialog", lambda: "the portal answered: cancelled" in desk.app_text(), 30)
    desk.wait_state("stateWaitStartStreaming", after=start, timeout=30)
    check(desk.chooser_asked() == 1, "the dialog was shown once")
    check('"Streaming.Open"' not in messages(desk), "nothing was opened at the receiver")
    check(notice_window(desk) is None, "a cancel is no fault: no notice")
    check(no_failure_message(desk, "cancelled-no-message"), "nor a failure message on the sharing page")
    desk.shot("cancelled-back-on-sharing-page")

    # The user picks the output.
    desk.set_chooser("pick")
    share(desk, shots=True)
    desk.shot("sharing")
    check(desk.chooser_asked() == 2, "the desktop asked again for the source (%d)" % desk.chooser_asked())
    wait_for("two dumped frames", lambda: len(desk.dumps()) >= 2, 30)
    frame = read_ppm(os.path.join(desk.frames, desk.dumps()[-1]))
    check(frame[:2] == (1920, 1080), "the received picture is 1920x1080 (%dx%d)" % frame[:2])
    share_of_background = background_share(frame)
    check(share_of_background > 0.3,
          "the receiver decodes the compositor's picture: %.0f%% of it the desktop's background #%s"
          % (100 * share_of_background, WAYLAND_BACKGROUND))
    desk.shot("desktop-shared")
    colours = desk.shot("receiver-window", display=desk.receiver_display)
    check(colours > 50, "the receiver's window shows a picture (%d colours)" % colours)
    # The receiver granted remote control; this desktop takes no injected input.
    wait_for("the refused grant", lambda: "the grant is refused" in desk.app_text(), 20)
    wait_for("RemoteControl.Close at the receiver", lambda: '"RemoteControl.Close"' in messages(desk), 20)
    check('"RemoteControl.Setup"' not in messages(desk), "no remote-control set-up was sent")
    notice = wait_for("the remote-control notice", lambda: notice_window(desk), 20)
    desk.shot("remote-control-notice")
    left, top, width, height = notice
    x, y = design(*NOTICE_OK)
    desk.click(left + x, top + y)
    wait_for("the notice closed", lambda: notice_window(desk) is None, 20)
    stop_from_bar(desk)
    # Shared again: the restore token kept in the settings spares the user the dialog.
    share(desk, shots=False)
    check(desk.chooser_asked() == 2, "the second share was not asked again (%d)" % desk.chooser_asked())
    wait_for("the second grant refused", lambda: desk.app_text().count("the grant is refused") >= 2, 20)
    check(notice_window(desk) is None, "the user is told once, not at every share")
    desk.shot("shared-again")

    # The desktop ends the share itself: its portal closes the session and stops the stream. The
    # share ends as one whose window closed: the bar goes, the pages are back on the sharing page
    # and the receiver is told (the last picture does not stay up there as if shared).
    start = desk.entries()
    mark = len(messages(desk))
    check(len(desk.end_casts()) == 1, "the desktop ended its one screen cast")
    desk.wait_state("stateWaitStartStreaming", after=start, timeout=60)
    wait_for("the share's close at the receiver", lambda: '"method":"Streaming.Close"' in messages(desk)[mark:], 30)
    received = messages(desk)[mark:]
    check('"method":"Streaming.Stop"' in received, "the share's stop reaches the receiver")
    check('"method":"Basic.Disconnect"' not in received, "the connection stays")
    check("the desktop ended the share" in desk.app_text(), "the application's log says the desktop ended it")
    wait_for("the control bar gone", lambda: control_bar(desk) is None, 20)
    desk.shot("ended-by-the-desktop")
    # Nothing of the ended share is left in the way of the next one.
    share(desk, shots=False)
    stop_from_bar(desk)

    # The desktop without its portal: the share does not start, and the user is told why.
    desk.stop_portal()
    start = desk.entries()
    mark = len(messages(desk))
    click_share_in_picker(desk)
    wait_for("the missing portal", lambda: "the portal answered: no portal" in desk.app_text(), 30)
    desk.wait_state("stateWaitStartStreaming", after=start, timeout=30)
    notice = wait_for("the notice", lambda: notice_window(desk), 20)
    desk.shot("no-portal-notice")
    check('"Streaming.Open"' not in messages(desk)[mark:], "nothing was opened at the receiver")
    left, top, width, height = notice
    x, y = design(*NOTICE_OK)
    desk.click(left + x, top + y)
    wait_for("the notice closed", lambda: notice_window(desk) is None, 20)
    check(no_failure_message(desk, "no-portal-no-message"), "the notice alone says it: no failure message besides")
    quit_app(desk)


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message, flush=True)


# --- the steps ---

def log_in(desk, rooms=False):
    """The room list shows the advertised receiver; a wrong code, then the right one. With `rooms`,
    more rooms than the list shows are heard first, and the list holds its place while scrolled."""
    desk.shot("room-list-searching")
    wait_room_listed(desk)
    if rooms:
        room_list_holds_its_place(desk)
    # One click on the room is enough: the list keeps its rows when it is refreshed under the pointer.
    start = desk.entries()
    desk.click_main("first_room")
    desk.wait_state("stateWaitInputLoginCode", after=start, timeout=8)
    desk.shot("login-code")
    start = desk.entries()
    desk.type(WRONG_CODE)
    desk.click_main("code_join")
    # A wrong code leads back to the code page, with the error line.
    desk.wait_state("stateWaitInputLoginCode", after=start)
    desk.shot("login-code-wrong")
    start = desk.entries()
    desk.type(LOGIN_CODE)
    desk.click_main("code_join")
    desk.wait_state("stateWaitStartStreaming", after=start)
    desk.shot("sharing-page")
    # The sharing page and the bar name the receiver by the name its connect answer gives.
    check("receiverName = " + RECEIVER_NAME in desk.app_text(), "the session names the receiver " + RECEIVER_NAME)


# The row of the room in the list as the pages fill it from the bridge (getDevice's log line).
ROOM_ROW_LOGGED = 'host name = "%s"' % RECEIVER_NAME


def room_row_area(desk):
    """The first row of the room list on the screen (x, y, width, height)."""
    left, top, _, _ = desk.geometry(desk.main_window)
    x, y = design(*MAIN["first_room"])
    half = round(30 / RATIO)
    return left + round(40 / RATIO), top + y - half, round(420 / RATIO), 2 * half


def room_row_colours(desk, name):
    """The colours of the first row (the mouse moved away first: no hover colour)."""
    desk.move(5, 5)
    return desk.shot(name, area=room_row_area(desk))


def wait_room_listed(desk):
    """Waits until the room's row is on the screen: its record reaches the log up to one search round
    before the pages fill the list, and a click before that lands on nothing."""
    wait_for("the receiver in the room list", lambda: ROOM_ROW_LOGGED in desk.app_text(), 30)
    desk.main_window = wait_for("the main window", desk.find_main_window, 10)
    # An empty row is one colour (white); the room's discs and name make many.
    wait_for("the room's row on the screen", lambda: room_row_colours(desk, "room-list") > 10, 15)


MDNS_RESPONDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../testing/mdns_responder.py")
# Rooms that only announce themselves: one heard first, at an address of its own, then 29 more heard
# together. The discs of the first and the last of those 29 are violet, a colour no other row has
# (whichever of the two the list puts last), the others' green.
FIRST_ROOM_ADDRESS = "127.0.0.3"
MORE_ROOMS_ADDRESS = "127.0.0.4"
VIOLET = "#BF5AF2"
# The test receiver's first disc (its default colours, red and blue).
RECEIVER_RED = "#E4002B"
# The room list: its rows below the address entry, down to the window's bottom edge (design units of
# the main window), short of the scroll bar at its right.
ROOM_LIST = (20, 270, 450, 560)


def announce_rooms(desk, name, address, rooms):
    """An mDNS responder answering every query with the pairing records of `rooms` ((number, colour)
    pairs), one datagram each to the group."""
    table = []
    for number, colour in rooms:
        record = {"id": "e2e-room-%02d" % number, "hostname": "Room %02d" % number, "ipaddr": address, "age": 100,
                  "pwd": "0", "solution": "Lumenweave", "color_info_t": [[colour], [colour]]}
        txt = "PAIRING_INFO=" + json.dumps(record, separators=(",", ":"))
        table.append({"message": {"answers": [{"name": "room-%02d._wps_pairing._tcp.local." % number, "type": 16,
                                                "txt": [txt]}]}})
    path = os.path.join(desk.tmp, name + ".json")
    with open(path, "w") as f:
        json.dump(table, f)
    responder = desk.start(name, ["/usr/bin/python3", MDNS_RESPONDER, "--table", path, "--source", address,
                                  "--when", "query"])
    wait_for(name + " ready", lambda: "ready" in responder.text(), 10)
    return responder


# A room heard only in Wi-Fi beacons (one access point of NetworkManager's stand-in, its beacons
# from beacon_shim.c), with orange discs. Rooms are listed by the signal measured, the strongest
# first; a room heard over mDNS counts as -100 dBm.
BEACON_ROOM = "Room 31"
BEACON_BSSID = "02:00:00:00:00:31"
ORANGE = "#F2A900"
# The vendor element that carries a room's record in its beacons: its identifier, then the record.
BEACON_VENDOR_ELEMENT = (221, bytes([0x02, 0x4C, 0x57]))


def hear_beacons(desk):
    """The Wi-Fi device's access point, and the environment that has the application's scans see
    the beacons `set_beacon` writes (none at first)."""
    check(dbus_send(desk, desk.env["DBUS_SYSTEM_BUS_ADDRESS"], NM_NAME, NM_PATH,
                    "org.freedesktop.DBus.Mock.AddAccessPoint", "string:" + WIFI_DEVICE[0], "string:room31",
                    "string:E2E Beacons", "string:" + BEACON_BSSID, "uint32:2", "uint32:2437", "uint32:54000",
                    "byte:60", "uint32:0") is not None, "NetworkManager's stand-in has the beacon room's access point")
    desk.beacons = os.path.join(desk.tmp, "beacons.txt")
    set_beacon(desk, None)
    return {"LD_PRELOAD": desk.tool("beacon_shim.so"), "E2E_BEACON_TABLE": desk.beacons,
            "E2E_BEACON_INTERFACE": WIFI_DEVICE[1]}


def set_beacon(desk, signal):
    """The beacon room's beacon as the next scan sees it, at `signal` dBm (None: not heard)."""
    lines = ""
    if signal is not None:
        record = {"id": "e2e-room-31", "hostname": BEACON_ROOM, "ipaddr": "127.0.0.5", "age": 100, "pwd": "0",
                  "ssid": "E2E Beacons", "solution": "Lumenweave", "color_info_t": [[2], [2]]}
        data = BEACON_VENDOR_ELEMENT[1] + json.dumps(record, separators=(",", ":")).encode()
        element = bytes([BEACON_VENDOR_ELEMENT[0], len(data)]) + data
        lines = "%s %d %s\n" % (BEACON_BSSID.replace(":", ""), signal, element.hex())
    with open(desk.beacons + ".new", "w") as f:
        f.write(lines)
    os.replace(desk.beacons + ".new", desk.beacons)


def pass_on_page(desk, what, since, test, timeout):
    """Waits for a list of rooms the bridge takes from discovery after `since` (characters of the
    log) whose names, in the list's order, pass `test`, and then for the pass that brings it to
    the page; gives where in the log that list was."""
    def listed():
        text = desk.app_text()
        start = since
        for size in re.finditer(r"mDeviceList size = \d+", text[since:]):
            names = re.findall(r'host name = "([^"]*)"', text[start:since + size.start()])
            start = since + size.end()
            if test(names):
                return start
        return None
    at = wait_for(what, listed, timeout)
    wait_for(what + " on the page", lambda: "UiManager: eventRefesh" in desk.app_text()[at:], 15)
    return at


def room_list_area(desk):
    left, top, _, _ = desk.geometry(desk.main_window)
    x, y = design(ROOM_LIST[0], ROOM_LIST[1])
    width, height = design(ROOM_LIST[2], ROOM_LIST[3])
    return left + x, top + y, width, height


def differing(desk, first, second, area):
    result = subprocess.run([desk.tool("e2e_helper"), "compare", first, second] + [str(v) for v in area],
                            env=desk.env, capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure("comparing %s with %s: %s" % (first, second, result.stderr.strip()))
    return int(re.search(r"differing=(\d+)", result.stdout).group(1))


def passes(desk):
    return desk.app_text().count("UiManager: eventRefesh")


def room_list_holds_its_place(desk):
    """31 rooms: the list scrolled to its end, the pointer on a row. Three search passes with the same
    rooms, one without a room above the view, one with a room heard in beacons coming below the view
    and one with that room moved from below the view to the top of the list: each time the rows in
    the view stay where they are, so the pointer stays on the room it was on."""
    first = announce_rooms(desk, "rooms-first", FIRST_ROOM_ADDRESS, [(1, 4)])
    wait_for("Room 01 in the room list", lambda: 'host name = "Room 01"' in desk.app_text(), 30)
    announce_rooms(desk, "rooms-more", MORE_ROOMS_ADDRESS, [(n, 7 if n in (2, 30) else 4) for n in range(2, 31)])
    wait_for("31 rooms in the room list", lambda: "mDeviceList size = 31" in desk.app_text(), 30)
    area = room_list_area(desk)
    # The wheel over the list, down to its end, until the rows stand still.
    x, y = area[0] + area[2] // 2, area[1] + area[3] // 2
    desk.move(x, y)
    desk.x("xdotool", "click", "--repeat", "60", "--delay", "20", "5")

    def still():
        desk.grab("room-list-scrolling", area=area)
        before = desk.last_shot
        time.sleep(0.5)
        desk.grab("room-list-scrolling", area=area)
        return desk.last_shot if differing(desk, before, desk.last_shot, area) == 0 else None
    wait_for("the room list standing still", still, 20)
    bottom = (area[0], area[1] + area[3] * 3 // 4, area[2] // 4, area[3] // 4)
    check(desk.find_box("room-list-end", bottom, VIOLET), "the list is at its end: the last room's violet discs at the bottom")
    # The pointer stays on the row it is on (lit in the hover colour) from here on.
    desk.grab("room-list-held", area=area)
    held = desk.last_shot
    print("room list held:", held, flush=True)

    def holds(what):
        shot = desk.last_shot
        changed = differing(desk, held, shot, area)
        check(changed < 50, "%s: the list holds its place (%d pixels differ from %s, in %s)"
              % (what, changed, os.path.basename(held), os.path.basename(shot)))

    for number in range(1, 4):
        count = passes(desk)
        wait_for("search pass %d" % number, lambda: passes(desk) > count, 15)
        watch(desk, "room-list-pass-%d" % number, area, lambda: holds("search pass %d" % number))
    # Room 01, above the view, is no longer heard: it leaves the list once its record has aged out.
    # Meanwhile the beacon room is heard, weaker than all: it comes last, below the view.
    first.stop()
    mark = len(desk.app_text())
    set_beacon(desk, -105)
    pass_on_page(desk, "Room 01 gone from the room list", mark, lambda names: "Room 01" not in names,
                 ROOM_RECORD_LIFE_S + 15)
    watch(desk, "room-list-without-room-01", area, lambda: holds("the pass without Room 01"))
    pass_on_page(desk, "the beacon room last", mark, lambda names: names[-1:] == [BEACON_ROOM], 30)
    watch(desk, "room-list-beacon-room-below", area, lambda: holds("the pass with the beacon room below the view"))
    # Its signal the strongest: the next pass moves it from below the view to the top of the list.
    mark = len(desk.app_text())
    set_beacon(desk, -40)
    pass_on_page(desk, "the beacon room first", mark, lambda names: names[:1] == [BEACON_ROOM], 30)
    watch(desk, "room-list-beacon-room-to-top", area,
          lambda: holds("the pass moving the beacon room from below the view to the top"))
    # Up at the top, the beacon room is the first row; weaker again (the pointer off the list), it
    # moves to the end, and the receiver's room, heard first, is the first row again.
    desk.x("xdotool", "click", "--repeat", "60", "--delay", "20", "4")
    wait_for("the room list standing still at its top", still, 20)
    check(desk.find_box("room-list-top-beacon-room", room_row_area(desk), ORANGE),
          "the first row is the beacon room (its orange disc)")
    desk.move(5, 5)
    mark = len(desk.app_text())
    set_beacon(desk, -105)
    pass_on_page(desk, "the beacon room last again", mark, lambda names: names[-1:] == [BEACON_ROOM], 30)
    wait_for("the room list standing still", still, 20)
    set_beacon(desk, None)
    check(desk.find_box("room-list-top", room_row_area(desk), RECEIVER_RED),
          "the first row is the receiver's room again (its red disc)")


def watch(desk, name, area, check_shot):
    """Screenshots of `area` for a second and a half after a pass (its rows are laid out and drawn
    by the next frames), each checked."""
    deadline = time.monotonic() + 1.5
    while True:
        desk.grab(name, area=area)
        check_shot()
        if time.monotonic() > deadline:
            return
        time.sleep(0.5)


def share(desk, shots=True):
    start = desk.entries()
    fps_before = len(desk.fps_lines())
    desk.click_main("mirroring")
    picker = wait_for("the picker", lambda: [g for g in desk.app_windows() if g[2] > 600], 20)
    left, top, width, height = picker[0]
    if shots:
        # Wholly on the screen it opened on, its previews drawn.
        check(left >= 0 and top >= 0 and left + width <= SCREEN[0] and top + height <= SCREEN[1],
              "the picker is on the screen (%d, %d, %d x %d)" % (left, top, width, height))
        # Drawn: its title bar's colour across its top (clear of the main window on its left).
        title = (left + 200, top + 2, width - 200, 20)
        wait_for("the picker drawn", lambda: (desk.find_box("picker", title, "#415284") or (0, 0, 0))[2] > width - 260, 15)
    x, y = design(*PICKER_SHARE)
    desk.click(left + width - x, top + height - y)
    desk.wait_state("stateStreamingStarted", after=start, timeout=30)
    wait_for("1920x1080 frames at the receiver",
             lambda: [l for l in desk.fps_lines()[fps_before:] if l[3:] == ("1920", "1080")], 30)


# OK in the question window the receiver's mute request brings up (360 x 180 design units).
QUESTION_OK = (105, 140)
# OK in the same window as a notice, alone in the middle.
NOTICE_OK = (180, 140)
SCREEN = (1920, 1080)
# The test receiver's pictures of its simulated presenters (hues 0 and 137, saturation 200, value 160).
ALICE_HUE = "#a02323"
BOB_HUE = "#23a046"
# Share in the picker, in design units from its bottom right corner.
PICKER_SHARE = (89, 46)
# The control bar's buttons: (corner, x, y) in design units from its top left or top right corner.
BAR = {
    "pause": ("left", 43, 105),
    "full_split": ("left", 121, 105),
    "sound": ("left", 199, 105),
    "annotation": ("left", 277, 105),
    "stop": ("right", 43, 105),
}


def control_bar(desk):
    """The control bar's geometry: the application's window 150 design units high."""
    bars = [g for g in desk.app_windows() if abs(g[3] - round(150 / RATIO)) <= 2]
    return bars[0] if bars else None


def click_bar(desk, name):
    corner, x, y = BAR[name]
    left, top, width, _ = wait_for("the control bar", lambda: control_bar(desk), 20)
    x, y = design(x, y)
    desk.click(left + x if corner == "left" else left + width - x, top + y)


def bar_button_colours(desk, name):
    """The colours inside a bar button (the mouse is moved away first: no hover frame)."""
    corner, x, y = BAR[name]
    left, top, width, _ = wait_for("the control bar", lambda: control_bar(desk), 20)
    x, y = design(x, y)
    centre = left + x if corner == "left" else left + width - x
    desk.move(5, 5)
    side = round(30 / RATIO)
    return desk.shot("bar-" + name, area=(centre - side // 2, top + y - side // 2, side, side))


def stop_from_bar(desk):
    """Returns the number of state entries before the stop."""
    start = desk.entries()
    click_bar(desk, "stop")
    desk.wait_state("stateWaitStartStreaming", after=start)
    return start


def start_session(desk, sharing=True, checks=False, rooms=False, receiver=()):
    """The start every scenario makes: the receiver (with the options `receiver`), the application,
    the log-in and, with `sharing`, the first share and its screenshot ("sharing"); `checks` checks
    the picker on the way, `rooms` the room list with more rooms than it shows (one of them heard in
    Wi-Fi beacons)."""
    desk.start_receiver(*receiver)
    if rooms:
        network_manager_with_wifi(desk)
        desk.start_app(env=hear_beacons(desk))
    else:
        desk.start_app()
    log_in(desk, rooms)
    if sharing:
        share(desk, shots=checks)
        desk.shot("sharing")


def scenario_walk(desk):
    # Mirroring, the picker, Share: the receiver shows the pattern, the control bar is on screen.
    start_session(desk, checks=True, rooms=True)
    colours = desk.shot("receiver-window", display=desk.receiver_display)
    check(colours > 50, "the receiver's window shows a picture (%d colours)" % colours)
    wait_for("two dumped frames", lambda: len(desk.dumps()) >= 2, 20)
    first, last = desk.dumps()[0], desk.dumps()[-1]
    a, b = read_ppm(os.path.join(desk.frames, first)), read_ppm(os.path.join(desk.frames, last))
    check(a[:2] == (1920, 1080) and a[2] != b[2], "the received screen moves (%s, %s)" % (first, last))
    check(control_bar(desk) is not None, "the control bar is on screen")

    # Paused and playing from the receiver; mute from the bar and on the receiver's request; full
    # and split.
    for command, state in (("pause", "stateStreamingPaused"), ("play", "stateStreamingStarted")):
        start = desk.entries()
        desk.command(command)
        desk.wait_state(state, after=start)
        desk.shot("receiver-" + command)
        # The pause button's icon is drawn on the white bar (more than the background's one colour).
        check(bar_button_colours(desk, "pause") > 3, "the bar's pause button shows its icon after " + command)
    # The bar's sound button flips between mute and unmute, each sent to the receiver.
    actions = []
    for press in range(2):
        mark = len(desk.app_text())
        click_bar(desk, "sound")
        found = wait_for("a mute or unmute from the bar",
                         lambda: re.search(r'"method":"Streaming.Control","params":\{"Action":"(mute|unmute)"',
                                           desk.app_text()[mark:]), 15)
        actions.append(found.group(1))
        desk.shot("bar-" + found.group(1))
    check(sorted(actions) == ["mute", "unmute"], "the bar's sound button mutes and unmutes (%s)" % actions)
    # The receiver's mute request asks the user first; OK mutes. Its unmute request is only noted.
    mark = len(desk.app_text())
    desk.command("request-mute")
    question = wait_for("the question on the receiver's mute request",
                        lambda: [g for g in desk.app_windows() if abs(g[2] - round(360 / RATIO)) <= 3], 15)
    # Sized to its content: the buttons (found by their colour in the window's lower half) end above
    # its bottom edge. One grab a try: the question answers itself "NO" after 10 s.
    left, top, width, height = question[0]
    x, y = design(*QUESTION_OK)
    lower = (left, top + height // 2, width, height - height // 2)
    buttons = wait_for("the question's buttons drawn",
                       lambda: desk.find_box("receiver-request-mute-question", lower, "#425064"), 8)
    desk.click(left + x, top + y)
    check(buttons[1] + buttons[3] <= top + round(164 / RATIO),
          "the question window ends below its buttons (buttons to %d, window to %d)" % (buttons[1] + buttons[3], top + height))
    wait_for("the sender's mute on the receiver's request",
             lambda: re.search(r'"method":"Streaming.Control","params":\{"Action":"mute"', desk.app_text()[mark:]), 15)
    desk.shot("receiver-request-mute")
    mark = len(desk.app_text())
    desk.command("request-unmute")
    wait_for("the receiver's unmute request noted", lambda: "unmuteStreamingRequest" in desk.app_text()[mark:], 15)
    client = desk.fps_lines()[-1][0]
    for command in ("fullscreen " + client, "fullscreen -1"):
        desk.command(command)
        desk.shot("receiver-" + command.replace(" ", "-"))
        check(bar_button_colours(desk, "full_split") > 3, "the bar's full/split button shows its icon after " + command)

    bar_pause_and_placement(desk)
    annotation_overlay(desk)

    # Stop from the bar: back on the sharing page, still connected, the bar gone.
    start = stop_from_bar(desk)
    wait_for("the control bar gone after stop", lambda: control_bar(desk) is None, 10)
    check(wait_or_none(lambda: not [e for e in desk.state_entries()[start:] if "Discovery" in e], 3, settle=True),
          "still connected after stop, on the sharing page")
    desk.shot("stopped")
    remote_view(desk)
    moderation(desk)

    # Disconnect, then quit from the main window.
    start = desk.entries()
    desk.click_main("exit")
    wait_for("the room list", lambda: [e for e in desk.state_entries()[start:] if "Discover" in e], 20)
    desk.shot("disconnected")
    quit_app(desk)


def bar_pause_and_placement(desk):
    """The bar's own pause and full/split buttons: each press reaches the receiver, and the bar follows
    it (paused, its sound and annotation buttons are off)."""
    for action, state in (("pause", "stateStreamingPaused"), ("resume", "stateStreamingStarted")):
        mark = len(messages(desk))
        start = desk.entries()
        click_bar(desk, "pause")
        wait_for("the bar's " + action + " at the receiver",
                 lambda: re.search(r'RECV .*"method":"Streaming.Control","params":\{"Action":"%s"'
                                   % action, messages(desk)[mark:]), 15)
        desk.wait_state(state, after=start)
        check(bar_button_colours(desk, "pause") > 3, "the bar's pause button shows its icon after its " + action)
        desk.shot("bar-own-" + action)
    sent = []
    for press in range(2):
        mark = len(messages(desk))
        click_bar(desk, "full_split")
        found = wait_for("a full or split screen request from the bar",
                         lambda: re.search(r'RECV .*"method":"Streaming\.Control","params":\{"Focus":(true|false)',
                                           messages(desk)[mark:]), 15)
        sent.append("full" if found.group(1) == "true" else "split")
        desk.shot("bar-own-" + sent[-1])
        check(bar_button_colours(desk, "full_split") > 3, "the bar's full/split button shows its icon after " + sent[-1])
    check(len(set(sent)) == 2, "the bar's full/split button asks for the one, then the other (%s)" % sent)


# The annotation overlay's toolbar: centred on the 1920x1080 screen, 0.231 of its width with the laser
# button, 0.058 of its height; buttons 0.133 of the bar's width apart by 0.024, from 0.042.
OVERLAY_BAR = (round((1920 - 0.231 * 1920) / 2), round((1080 - 0.058 * 1080) / 2), round(0.231 * 1920), round(0.058 * 1080))


def overlay_button(index):
    left, top, width, height = OVERLAY_BAR
    return (round(left + width * (0.042 + index * (0.133 + 0.024) + 0.133 / 2)), round(top + height / 2))


def drag(desk, points):
    """A left-button drag through the points."""
    desk.move(points[0][0], points[0][1])
    desk.x("xdotool", "mousedown", "1")
    for x, y in points[1:]:
        desk.move(x, y)
    desk.x("xdotool", "mouseup", "1")


def pictures(desk):
    folder = os.path.join(desk.home, "Pictures")
    return sorted(f for f in os.listdir(folder) if f.endswith(".png")) if os.path.isdir(folder) else []


def inspect(desk, path, area, colour=None):
    """colours and the box of colour inside area of a picture file (e2e_helper inspect)."""
    result = subprocess.run([desk.tool("e2e_helper"), "inspect", path] + [str(v) for v in area] + ([colour] if colour else []),
                            env=desk.env, capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure("inspect %s: %s" % (path, result.stderr.strip()))
    colours = int(re.search(r"colours=(\d+)", result.stdout).group(1))
    size = tuple(int(v) for v in re.search(r"size=(\d+)x(\d+)", result.stdout).groups())
    box = re.search(r"box=(\d+),(\d+),(\d+),(\d+)", result.stdout)
    return colours, size, tuple(int(v) for v in box.groups()) if box else None


# The pen stroke over the pattern window (560, 140, 800 x 600): across its yellow, cyan and green bars.
STROKE_Y = 300
STROKE = [(700 + 20 * i, STROKE_Y) for i in range(16)]


def annotation_overlay(desk, opened=None, stroked=None):
    """The bar's annotation button opens the overlay over the shared screen; a pen stroke, Save: the file
    in the pictures folder holds the shared screen with the red stroke over it and none of the overlay's
    own controls; its exit button closes it. opened(desk) and stroked(desk), when given, look on once the
    toolbar is up and once the stroke is drawn."""
    before = pictures(desk)
    click_bar(desk, "annotation")
    overlay = wait_for("the annotation overlay", lambda: [g for g in desk.app_windows() if g[2] == 1920 and g[3] == 1080], 20)
    wait_for("the overlay's toolbar", lambda: desk.find_box("annotation-overlay", OVERLAY_BAR, "#415284"), 15)
    if opened:
        opened(desk)
    drag(desk, STROKE)
    desk.move(5, 5)
    # The canvas paints on its own time: the whole stroke, and the toolbar back after the release.
    stroke = wait_for("the stroke drawn",
                      lambda: (lambda box: box if box and box[2] > 250 else None)(
                          desk.find_box("annotation-stroke", (680, STROKE_Y - 10, 360, 20), "#ff0000")), 10)
    check(stroke[3] < 12, "the overlay draws the pen stroke (%d x %d)" % stroke[2:])
    wait_for("the toolbar back after the stroke", lambda: desk.find_box("annotation-toolbar-back", OVERLAY_BAR, "#415284"), 10)
    if stroked:
        stroked(desk)
    desk.shot("annotation-receiver", display=desk.receiver_display)
    desk.click(*overlay_button(4))
    saved = wait_for("the saved picture", lambda: [p for p in pictures(desk) if p not in before], 15)
    desk.shot("annotation-saved")
    path = os.path.join(desk.home, "Pictures", saved[0])
    check(re.match(r"^\d{8}_\d{4}_\d{2}\.png$", saved[0]), "the picture is named by the time (%s)" % saved[0])
    # Written twice (the strokes, then the picture under them): read once the save notice is up.
    wait_for("the save notice", lambda: desk.find_box("annotation-notice", (665, 800, 590, 200), "#666666"), 15)
    _, size, line = inspect(desk, path, (680, STROKE_Y - 10, 360, 20), "#ff0000")
    check(size == SCREEN, "the picture is the whole shared screen (%d x %d)" % size)
    check(line and line[2] > 250 and line[3] < 12, "the picture holds the stroke (%s)" % (line,))
    colours, _, _ = inspect(desk, path, (560, 150, 800, 100))
    check(colours >= 6, "under the stroke the picture holds the shared pattern's bars (%d colours)" % colours)
    _, _, bar = inspect(desk, path, OVERLAY_BAR, "#415284")
    check(bar is None, "the picture holds none of the overlay's toolbar (%s)" % (bar,))
    # Kept with the screenshots for whoever looks at the run (the home folder goes with the desk).
    shutil.copyfile(path, os.path.join(desk.shots, "annotation-saved-picture.png"))
    desk.click(*overlay_button(5))
    wait_for("the overlay closed", lambda: not [g for g in desk.app_windows() if g[2] == 1920 and g[3] == 1080], 15)
    desk.shot("annotation-closed")


# A point of the shared pattern well away from the overlay's toolbar, the walking block and the stroke:
# its yellow bar.
PICTURE_POINT = (731, 200)
PATTERN_YELLOW = "#ffff00"
# Across the rows the pattern's black block walks along: every frame of the pattern differs there.
PATTERN_BAND = (600, 410, 700, 60)
# Where the laser pointer is held, on the yellow bar between the picture point and the stroke.
LASER_POINT = (731, 245)


def colour_distance(a, b):
    """The largest difference of one channel between two "#rrggbb" colours."""
    return max(abs(int(a[i:i + 2], 16) - int(b[i:i + 2], 16)) for i in (1, 3, 5))


def screen_pixel(desk, name, point):
    """A screenshot, and the colour at point on it."""
    desk.grab(name)
    result = subprocess.run([desk.tool("e2e_helper"), "pixel", desk.last_shot, str(point[0]), str(point[1])],
                            env=desk.env, capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure("pixel of %s: %s" % (desk.last_shot, result.stderr.strip()))
    return re.search(r"pixel=(#[0-9a-f]{6})", result.stdout).group(1)


def frame_pixel(frame, point):
    width, _, data = frame
    i = 3 * (point[1] * width + point[0])
    return "#%02x%02x%02x" % tuple(data[i:i + 3])


def frame_share(frame, area, test, step=4):
    """The share of a frame's pixels inside area (sampled every step pixels) for which test(i) holds, i
    the offset of the pixel's first byte in the frame's data."""
    width = frame[0]
    x0, y0, w, h = area
    hits = total = 0
    for y in range(y0, y0 + h, step):
        for x in range(x0, x0 + w, step):
            total += 1
            hits += bool(test(3 * (y * width + x)))
    return hits / total


def frames_differ(a, b, area, step=4):
    """The share of the pixels inside area (sampled every step pixels) that differ between two frames by
    more than the codec's noise."""
    first, second = a[2], b[2]
    return frame_share(a, area, lambda i: max(abs(first[i + c] - second[i + c]) for c in range(3)) > 60, step)


def toolbar_shown(frame):
    """Whether a frame shows the overlay's toolbar: its colour over a quarter of its place at least."""
    data, colour = frame[2], (0x41, 0x52, 0x84)
    return frame_share(frame, OVERLAY_BAR, lambda i: max(abs(data[i + c] - colour[c]) for c in range(3)) < 40) > 0.25


def received_frames(desk, after):
    """The receiver's whole 1920x1080 frames dumped since the dumps in `after` (the one being written is
    skipped until it is whole)."""
    frames = []
    for name in desk.dumps():
        if name in after:
            continue
        frame = read_ppm(os.path.join(desk.frames, name))
        if frame[:2] == SCREEN and len(frame[2]) == SCREEN[0] * SCREEN[1] * 3:
            frames.append((name, frame))
    return frames


def received_with(desk, what, after, test, timeout=60):
    """The first frame dumped since `after` for which test(frame) holds: (name, frame)."""
    def found():
        return next(((n, f) for n, f in received_frames(desk, after) if test(f)), None)
    return wait_for("a frame at the receiver with " + what, found, timeout)


# The colour of the control bar's title bar; nothing else on the desk near the bar has it.
BAR_TITLE = "#415284"


def bar_title_share(frame, area):
    """The share of a received frame's pixels inside area in the colour of the bar's title bar."""
    data, colour = frame[2], (0x41, 0x52, 0x84)
    return frame_share(frame, area, lambda i: max(abs(data[i + c] - colour[c]) for c in range(3)) < 40, step=2)


def bar_leaves_no_picture(desk):
    """The control bar, above the open overlay, dragged up by its title bar: where it was, the screen
    and the receiver's frames show what is there without it (the overlay's picture of the screen holds
    no bar), as they show the bar where it went."""
    left, top, width, _ = wait_for("the control bar", lambda: control_bar(desk), 20)
    title_height = round(44 / RATIO)
    # Clear of the minimise button at the title's left end.
    grip = (left + width // 2, top + title_height // 2)
    dumps = set(desk.dumps())
    drag(desk, [(grip[0], grip[1] - dy) for dy in range(0, 401, 25)])
    desk.move(5, 5)
    moved = wait_for("the control bar dragged up", lambda: [g for g in [control_bar(desk)] if g and g[1] <= top - 200], 10)[0]
    was = (left, top, width, title_height)
    now = (moved[0], moved[1], moved[2], title_height)
    print("control bar moved from %s to %s" % (was, now), flush=True)
    wait_for("the control bar drawn where it went", lambda: desk.find_box("annotation-bar-moved", now, BAR_TITLE), 10)
    # What was under the bar is drawn again on its owners' time (the X server exposes it): waited for,
    # on the screen and in the frames that show the bar where it went.
    on_screen = wait_or_none(lambda: desk.find_box("annotation-bar-left", was, BAR_TITLE) is None, 10)
    _, frame = received_with(desk, "the control bar where it went", dumps, lambda f: bar_title_share(f, now) > 0.5)
    left_behind = {"share": bar_title_share(frame, was)}

    def none_where_it_was(f):
        if bar_title_share(f, now) <= 0.5:
            return False
        left_behind["share"] = bar_title_share(f, was)
        return left_behind["share"] < 0.02
    received = wait_or_none(lambda: any(none_where_it_was(f) for _, f in received_frames(desk, dumps)), 30)
    check_all([(on_screen, "where the control bar was, the screen shows no title bar of it (%s)" % (was,)),
               (received, "where the control bar was, the receiver's frames that show it where it went show none of "
                          "it (its title colour over %.0f %% of %s in the last)" % (100 * left_behind["share"], was))])


def scenario_annotation_picture(desk):
    """Annotation while the screen is shared, on a desk without a compositing manager (openbox alone)
    and on one with xcompmgr: with the overlay open, the screen and the receiver's decoded frames show
    the shared pattern away from the toolbar (its yellow), not black, with the toolbar, the pen stroke
    and the laser pointer drawn over it. Without a compositing manager the overlay holds the picture as
    it was when it opened; with one it stays transparent and the live picture shows through it. Either
    way the control bar, moved away over the overlay, leaves no picture of itself where it was."""
    start_session(desk)
    state = {"dumps": set(desk.dumps()), "mark": len(desk.app_text())}
    answer = "running" if desk.compositor else "none"

    def opened(desk):
        on_screen = screen_pixel(desk, "annotation-picture-screen", PICTURE_POINT)
        first = desk.last_shot
        # A frame the receiver decoded after the overlay opened: one with the toolbar in it.
        name, frame = received_with(desk, "the overlay's toolbar", state["dumps"], toolbar_shown)
        received = frame_pixel(frame, PICTURE_POINT)
        desk.shot("annotation-picture-receiver", display=desk.receiver_display)
        print("annotation open: the pixel at %s is %s on the screen, %s at the receiver (%s)"
              % (PICTURE_POINT, on_screen, received, name), flush=True)
        check(colour_distance(on_screen, PATTERN_YELLOW) <= 40 and colour_distance(received, PATTERN_YELLOW) <= 40,
              "with the overlay open the shared pattern's yellow %s shows at %s on the screen (%s) and at the receiver "
              "(%s in %s)" % (PATTERN_YELLOW, PICTURE_POINT, on_screen, received, name))

        def band_differs(shot):
            result = subprocess.run([desk.tool("e2e_helper"), "compare", first, shot] + [str(v) for v in PATTERN_BAND],
                                    env=desk.env, capture_output=True, text=True)
            return int(re.search(r"differing=(\d+)", result.stdout).group(1)) > 200

        if desk.compositor:
            # Transparent: the pattern goes on moving under the overlay, on the screen and at the receiver.
            def screen_moved():
                desk.grab("annotation-picture-live")
                return band_differs(desk.last_shot)
            wait_for("the live pattern moving under the overlay on the screen", screen_moved, 20)
            received_with(desk, "the live pattern moving under the overlay", state["dumps"] | {name},
                          lambda f: toolbar_shown(f) and frames_differ(f, frame, PATTERN_BAND) > 0.02)
        else:
            # The picture as it was: nothing under the overlay moves on the screen.
            time.sleep(1.5)
            desk.grab("annotation-picture-held")
            check(not band_differs(desk.last_shot), "the overlay holds the picture as it was when it opened")
        # What decided it: whether somebody owns the compositing manager's selection.
        found = wait_for("the application's look for a compositing manager",
                         lambda: re.search(r"transparentWindowsShowBlack compositing manager = (\w+)",
                                           desk.app_text()[state["mark"]:]), 15)
        check(found.group(1) == answer, "the application finds a compositing manager %s (%s)" % (answer, found.group(1)))
        bar_leaves_no_picture(desk)
        state["dumps"], state["frame"] = set(desk.dumps()), frame

    def stroked(desk):
        # The stroke over the picture at the receiver (its row changed from the frame before it: the
        # pattern's bars stand still there), the yellow beside it.
        line = (STROKE[0][0] + 5, STROKE_Y, STROKE[-1][0] - STROKE[0][0] - 10, 1)
        name, frame = received_with(desk, "the pen stroke", state["dumps"],
                                    lambda f: frames_differ(f, state["frame"], line, step=1) > 0.5)
        colour = frame_pixel(frame, PICTURE_POINT)
        check(colour_distance(colour, PATTERN_YELLOW) <= 40,
              "beside the stroke the receiver's frame shows the pattern's yellow (%s in %s)" % (colour, name))
        # The laser pointer, held over the picture: drawn over it on the screen and at the receiver.
        desk.click(*overlay_button(0))
        state["dumps"] = set(desk.dumps())
        desk.move(*LASER_POINT)
        desk.x("xdotool", "mousedown", "1")
        try:
            desk.move(LASER_POINT[0] + 4, LASER_POINT[1])
            spot = (LASER_POINT[0] - 12, LASER_POINT[1] - 12, 24, 24)
            wait_for("the laser pointer on the screen", lambda: desk.find_box("annotation-laser", spot, "#ff3b30"), 15)
            colour = screen_pixel(desk, "annotation-laser-picture", PICTURE_POINT)
            check(colour_distance(colour, PATTERN_YELLOW) <= 40,
                  "beside the laser pointer the screen shows the pattern's yellow (%s)" % colour)
            received_with(desk, "the laser pointer", state["dumps"],
                          lambda f: frames_differ(f, frame, spot, step=2) > 0.3
                          and colour_distance(frame_pixel(f, PICTURE_POINT), PATTERN_YELLOW) <= 40)
        finally:
            desk.x("xdotool", "mouseup", "1")
        desk.move(5, 5)
        wait_for("the toolbar back after the laser pointer",
                 lambda: desk.find_box("annotation-laser-done", OVERLAY_BAR, "#415284"), 10)

    annotation_overlay(desk, opened, stroked)
    stop_from_bar(desk)
    quit_app(desk)


def text_of(path):
    """A log file's text; empty while it does not exist."""
    if not os.path.exists(path):
        return ""
    with open(path, errors="replace") as f:
        return f.read()


def messages(desk):
    """The receiver's log of every message it received and sent."""
    return text_of(os.path.join(desk.tmp, "messages.log"))


# The pattern window's right edge on the sender's screen (e2e_helper pattern, placed by openbox).
PATTERN_RIGHT = 1380


def remote_view(desk):
    """Remote View plays the receiver's RTSP source in a window of its own; the window's close stops it."""
    mark = len(messages(desk))
    desk.click_main("remote_view")
    # The remote-view window is 1600 x 900 pixels whatever the ratio.
    window = wait_for("the remote-view window", lambda: [g for g in desk.app_windows() if g[2] >= 1000], 20)[0]
    wait_for("the remote view started at the receiver", lambda: "RemoteStreaming.Start" in messages(desk)[mark:], 20)
    # The source's picture on screen: many colours in the part of the window right of the pattern
    # window, where the desk behind is plain black (the window's own background is black too).
    left, top, width, height = window
    beside = (PATTERN_RIGHT, top + 40, left + width - PATTERN_RIGHT, height - 80)
    colours = wait_for("the receiver's source playing in the remote-view window",
                       lambda: desk.shot("remote-view", area=beside) > 20 or None, 30)
    check(colours, "the remote-view window plays the receiver's source")
    remote_view_tools(desk, window)
    mark = len(messages(desk))
    ids = desk.x("xdotool", "search", "--onlyvisible", "--pid", str(desk.app.pid), check=False).split()
    wid = [w for w in ids if (desk.geometry(w) or (0, 0, 0, 0))[2] >= 1000][0]
    desk.x("xdotool", "windowactivate", "--sync", wid)
    desk.key("alt+F4")
    wait_for("the remote-view window closed", lambda: not [g for g in desk.app_windows() if g[2] >= 1000], 20)
    wait_for("the remote view stopped at the receiver",
             lambda: re.search(r"RemoteStreaming\.(Stop|Close)", messages(desk)[mark:]), 20)
    check(desk.state_entries()[-1] == "stateWaitStartStreaming", "back on the sharing page after the remote view")
    desk.shot("remote-view-closed")


# The remote-view window's tools, in design units from its bottom left corner: the tool area's annotation
# button, and the tool bar's laser, pen and exit buttons that take its place.
REMOTE_TOOLS = {"annotation": (167, 66), "laser": (86, 66), "pen": (169, 66), "exit": (418, 66)}


def click_remote_tool(desk, window, name):
    left, top, _, height = window
    x, y = design(*REMOTE_TOOLS[name])
    desk.click(left + x, top + height - y)


def received(desk, mark, pattern):
    """The lines of the messages the receiver got since mark that match pattern."""
    return re.findall(r"^.* RECV .*" + pattern + ".*$", messages(desk)[mark:], re.M)


def remote_view_tools(desk, window):
    """The remote view's annotation: a pen stroke goes to the receiver as drawing messages, the laser
    pointer's drag as pointer moves; the exit closes both at the receiver."""
    left, top, width, height = window
    mark = len(messages(desk))
    click_remote_tool(desk, window, "annotation")
    wait_for("the remote annotation opened at the receiver", lambda: received(desk, mark, r'"method":"RemoteAnnotation\.Open"'), 15)
    desk.shot("remote-view-annotation")
    drag(desk, [(left + 400 + 40 * i, top + 300 + 10 * i) for i in range(10)])
    # A press, moves (the player's surface sends them as they come, not one per pointer event: on a
    # busy machine the drag's moves may come as one), a release.
    wait_for("the pen stroke at the receiver",
             lambda: received(desk, mark, r'"method":"RemoteAnnotation\.DrawNotify","params":\{"Action":"up"'), 15)
    actions = re.findall(r'"Action":"(\w+)"', "\n".join(received(desk, mark, r'"method":"RemoteAnnotation\.DrawNotify"')))
    check(actions[0] == "down" and actions[-1] == "up" and actions.count("move") >= 1,
          "the pen stroke reaches the receiver as drawing messages (%s)" % " ".join(actions))
    desk.shot("remote-view-pen")
    click_remote_tool(desk, window, "laser")
    wait_for("the laser pointer opened at the receiver", lambda: received(desk, mark, r'"method":"LaserPointer\.Open"'), 15)
    pointer_moves = lambda: len(received(desk, mark, r'"method":"LaserPointer\.(Control|ControlNotify|Move)"'))
    shown_hidden = lambda: len(received(desk, mark, r'"method":"LaserPointer\.HideShowNotify"'))
    moves = pointer_moves()
    drag(desk, [(left + width // 2 + 30 * i, top + height // 2) for i in range(8)])
    # Shown on the press, moved, hidden again on the release.
    wait_for("the laser pointer shown, moved and hidden at the receiver",
             lambda: pointer_moves() > moves and shown_hidden() >= 2, 15)
    count = pointer_moves() - moves
    check(count > 0, "the laser pointer's drag reaches the receiver: shown and hidden again, %d pointer moves" % count)
    desk.shot("remote-view-laser")
    click_remote_tool(desk, window, "exit")
    wait_for("the annotation and the laser pointer closed at the receiver",
             lambda: received(desk, mark, r'"method":"RemoteAnnotation\.Close"')
             and received(desk, mark, r'"method":"LaserPointer\.Close"'), 15)
    desk.shot("remote-view-tools-closed")


def moderation(desk):
    """The moderator request: a wrong password is refused on the page, the right one opens the
    moderation window with the receiver's presenters and their thumbnails."""
    desk.click_main("moderation")
    desk.shot("moderator-password")
    for password, accepted in (("wrong-12", False), (MODERATOR_PASSWORD, True)):
        mark = len(desk.app_text())
        start = desk.entries()
        # The page puts the keyboard focus in its password field.
        desk.key("ctrl+a")
        desk.key("BackSpace")
        desk.type(password)
        desk.key("Return")
        answer = wait_for("the receiver's answer to the moderator request",
                          lambda: re.search(r'"result":\{"ClientID":"\d+","Status":"(\w+)"\}', desk.app_text()[mark:]), 15)
        if accepted:
            check(answer.group(1) == "success", "the moderator password is taken (%s)" % answer.group(1))
            desk.wait_state("stateModeration", after=start)
        else:
            check(answer.group(1) == "invalid_password", "a wrong moderator password is refused (%s)" % answer.group(1))
            check("stateModeration" not in desk.state_entries()[start:], "the refused request stays on the sharing page")
            desk.shot("moderator-password-wrong")
    receiver_mark = len(desk.receiver.text())
    window = wait_for("the moderation window", lambda: [g for g in desk.app_windows() if g[2] >= 1500], 20)[0]
    wait_for("the presenters' thumbnails", lambda: "a thumbnail batch of 2 pictures" in desk.receiver.text(), 30)
    desk.shot("moderation-window")
    check(window, "the moderation window is on screen with the presenters")
    left, top, width, _ = window
    # The window fills the screen's height: openbox moves it up by its title bar's height after
    # the position xdotool reports, so the points are taken from the screen's top instead.
    top = 22
    # Alice's share button in the standby list: the moderator puts her on a split screen, and the
    # receiver (she is one of its simulated presenters) shows her there.
    mark = len(messages(desk))
    x, y = design(95, 680)
    desk.click(left + width - x, top + y)
    wait_for("the moderator's start of Alice",
             lambda: re.search(r'"method":"Moderation.Control","params":\{"Action":"start"[^}]*"PresenterID":"101"',
                               messages(desk)[mark:]), 15)
    wait_for("Alice's thumbnail batch", lambda: "a thumbnail batch of 1 pictures" in desk.receiver.text()[receiver_mark:], 30)
    # Her picture in the first place: the test receiver's pictures are a hue each, hers red.
    place_width, place_height = (width - round(moderation_list_width(width))) // 2, 480
    first_place = (left + 20, top + design(0, 70)[1] + 20, place_width - 40, place_height - 40)
    desk.move(5, 5)
    picture = wait_for("Alice's picture in the first place",
                       lambda: desk.find_box("moderation-placed", first_place, ALICE_HUE), 30)
    check(picture[2] > place_width // 2 and picture[3] > place_height // 4,
          "the first split screen shows Alice's thumbnail (%d x %d)" % picture[2:])
    listed = len(desk.app_text())
    # Stop in her playing row takes her off the split screen again.
    mark = len(messages(desk))
    x, y = design(95, 167)
    desk.move(left + width - x, top + y)
    desk.shot("moderation-playing-row")
    desk.click(left + width - x, top + y)
    wait_for("the moderator's stop of Alice",
             lambda: re.search(r'"method":"Moderation.Control","params":\{"Action":"stop"[^}]*"PresenterID":"101"',
                               messages(desk)[mark:]), 15)
    # Both back on standby, her picture gone from the place.
    wait_for("Alice back on standby", lambda: "mModerationList size = 2" in desk.app_text()[listed:], 15)
    wait_for("the first place without her picture",
             lambda: desk.find_box("moderation-stopped", first_place, ALICE_HUE) is None, 15)
    # The receiver's own user puts Bob on its second split screen: the first of the moderator's
    # places shows him, the only one playing, until the receiver takes him off again.
    listed = len(desk.app_text())
    desk.command("place 102 1")
    wait_for("Bob playing", lambda: "mModerationList size = 1" in desk.app_text()[listed:], 15)
    picture = wait_for("Bob's picture in the first place",
                       lambda: desk.find_box("moderation-receiver-placed", first_place, BOB_HUE), 30)
    check(picture[2] > place_width // 2, "the receiver's place command shows Bob's thumbnail (%d x %d)" % picture[2:])
    listed = len(desk.app_text())
    desk.command("place 102 off")
    wait_for("Bob back on standby", lambda: "mModerationList size = 2" in desk.app_text()[listed:], 15)
    try:
        desk.command("place 999 0")
        refused = None
    except Failure as failure:
        refused = str(failure)
    check(refused and "no simulated presenter 999" in refused, "the receiver refuses to place nobody (%s)" % refused)
    # Lock: taking a right away from the attendees in the permission menu locks them with that right.
    header = (left + width // 2, top, width // 2 - 200, design(0, 70)[1])
    button = wait_for("the permission button", lambda: desk.find("moderation-header", header, "#444444"), 10)
    desk.click(*button)
    # The menu's white card over the black places (the area stops short of the light list column);
    # the one right allowed by default (Remote View) is the one ticked box in its column of check
    # boxes. The column starts below the menu's title, whose blue letters blend with the white into
    # colours near the box's.
    header_height = design(0, 70)[1]
    menu = (left + width // 3, top + header_height, width - round(moderation_list_width(width)) - width // 3 - 20, 400)
    card = wait_for("the permission menu", lambda: desk.find_box("moderation-permission-menu", menu, "#ffffff"), 10)
    check_boxes = (card[0] + design(20, 45)[0], card[1] + design(20, 45)[1], design(40, 0)[0], card[3] - design(0, 45)[1])
    box = wait_for("the ticked box", lambda: desk.find_box("moderation-permission-boxes", check_boxes, "#4996da"), 10)
    check(box[2] < 60 and box[3] < 60, "the permission menu shows one ticked box (%d x %d)" % box[2:])
    mark = len(messages(desk))
    desk.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
    wait_for("the moderator's lock", lambda: re.search(r'"method":"Moderation.Control","params":\{"Action":"lock"',
                                                       messages(desk)[mark:]), 15)
    desk.shot("moderation-lock")
    desk.click(*button)
    # Leave, then "Leave the Room": the sharing page again.
    x, y = design(140, 35)
    desk.click(left + x, top + y)
    desk.shot("moderation-leave-menu")
    start = desk.entries()
    x, y = design(221, 143)
    desk.click(left + x, top + y)
    desk.wait_state("stateWaitStartStreaming", after=start)
    wait_for("the moderation window gone", lambda: not [g for g in desk.app_windows() if g[2] >= 1500], 15)
    desk.shot("moderation-left")


def moderation_list_width(width):
    """The moderation window's list column in pixels (a fifth of the window and 76 design units)."""
    return width * 0.2 + 76 / RATIO


def wait_or_none(condition, timeout, settle=False):
    """True once condition holds (or, with settle, when it still holds at the end); else False."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value and not settle:
            return True
        if not value and settle:
            return False
        time.sleep(0.1)
    return bool(condition())


def quit_app(desk, shared=True):
    """`shared`: a share ran (the log holds it)."""
    # Whatever page is up, the main window's close button ends the application.
    start = desk.entries()
    desk.click_main("close")
    desk.wait_state("stateEnd", after=start)
    code = desk.app.popen.wait(20)
    check(code == 0, "the application exits with 0 (%d)" % code)
    left = subprocess.run(["pgrep", "-s", str(desk.app.pid)], capture_output=True, text=True).stdout.split()
    check(not left, "no process of the application is left (%s)" % left)
    check_log(desk, shared)
    check(desk.sound_defaults() == desk.defaults, "the sound defaults are restored (%s)" % (desk.sound_defaults(),))


def app_log(desk):
    folder = os.path.join(desk.home, ".lumenweave")
    text = ""
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name), errors="replace") as f:
            text += f.read()
    return text


ENGINE_LINE = re.compile(r"^\S+ \S+ \([\w.]+\.cc:\d+\): ")


def check_log(desk, shared=True):
    text = app_log(desk)
    if shared:
        check("stateStreamingStarted" in text, "the log holds the session")
    # The media engine's own lines ("(file.cc:line): ...") are full of timings and counters that
    # hit any four digits now and then; the engine is never given the code.
    ours = "\n".join(l for l in text.splitlines() if not ENGINE_LINE.search(l))
    found = re.search(r"^.*(?<!\d)" + LOGIN_CODE + r"(?!\d).*$", ours, re.M)
    check(not found, "the log never holds the login code (%s)" % (found.group(0)[:200] if found else "none"))
    check(MODERATOR_PASSWORD not in text, "the log never holds the moderator password")
    check(not re.search("^" + re.escape(FORGED_LINE), text, re.M), "no line of the log is one a receiver made")
    check("\x1b" not in text, "the log holds no terminal escape")


def receiver_text_escaped(desk):
    """What the receiver chose reaches the application's log escaped: in the lines of the engine
    ([WCP]), of the control plane client ([PROVIDER]) and of the application itself."""
    for fragment in ("[WCP][V] Protocol::onMessageReceive <=== \\x1b[2J{not JSON\\n" + FORGED_LINE,
                     "[WCP][E] BasicModule::jsonNotificationMessageHandler Notification method not find : Basic."
                     + hostile_text_shown("Forged"),
                     "[PROVIDER][D] WCPBasicHandler::moduleSyncResponse version = " + hostile_text_shown("1.0"),
                     "SessionController::configSyncResult config name = 999 value = " + hostile_text_shown("on")):
        wait_for("the receiver's text escaped in the log: " + fragment, lambda: fragment in app_log(desk), 20)


def share_goes_no_further(desk, name):
    """Mirroring and Share in the picker, for a share that goes no further: the pages back on the
    sharing page, the receiver's close of the share, a screenshot. Gives the number of state entries
    up to the starting page and what the receiver's log holds since the click."""
    start = desk.entries()
    mark = len(messages(desk))
    click_share_in_picker(desk)
    starting = desk.wait_state("stateStreamingStarting", after=start, timeout=30)
    desk.wait_state("stateWaitStartStreaming", after=starting, timeout=60)
    wait_for("the share's close at the receiver", lambda: '"method":"Streaming.Close"' in messages(desk)[mark:], 20)
    desk.shot(name)
    return starting, messages(desk)[mark:]


def still_connected(desk, starting, seconds):
    check(wait_or_none(lambda: not [e for e in desk.state_entries()[starting:] if "Discover" in e or "Fail" in e],
                       seconds, settle=True), "still connected, on the sharing page")


def put_away_failure_message(desk, name):
    """The message's OK (its button's colour, in the middle of the page) puts it away. Under the
    darkened page only the button has that colour; once the message is gone the Mirroring card's
    band (as wide as the page) has it too."""
    left, top, width, height = desk.geometry(desk.main_window)
    middle = (left, top + height // 4, width, height // 2)
    ok = wait_for("the message's OK", lambda: desk.find_box(name + "-ok", middle, "#415284"), 10)
    check(ok[2] < width // 3, "the message's OK button is found (%s)" % (ok,))
    desk.click(ok[0] + ok[2] // 2, ok[1] + ok[3] // 2)
    wait_for("the message put away", lambda: no_failure_message(desk, name + "-gone"), 10)


def scenario_failed_negotiation(desk):
    """The walk's road of a share whose media connection cannot be made: the receiver accepts the
    share but answers its offer with a description the engine must refuse. The share ends on both
    sides by itself (Streaming.Stop and Close, no picture at the receiver), the sharing page says that
    the media connection could not be made (not that the receiver is full), and the connection stays:
    a second try ends the same way."""
    desk.start_receiver("--hostile-answer", "refused", *hostile_receiver_options())
    desk.start_app()
    log_in(desk)
    receiver_text_escaped(desk)
    for attempt in (1, 2):
        starting, received = share_goes_no_further(desk, "media-connection-failed-%d" % attempt)
        check('"method":"Streaming.Stop"' in received, "the failed share's stop reaches the receiver")
        check('"method":"Basic.Disconnect"' not in received, "the connection stays after the failed share")
        check(not desk.fps_lines(), "no picture reached the receiver")
        check(control_bar(desk) is None, "no control bar after the failed share")
        still_connected(desk, starting, 3)
        put_away_failure_message(desk, "media-connection-failed")
    quit_app(desk, shared=False)


def log_time(line):
    """The wall-clock time (seconds since the epoch) at the start of a line of the receiver's
    message log (UTC, ISO 8601 with milliseconds)."""
    stamp = datetime.datetime.strptime(line.split(" ", 1)[0], "%Y-%m-%dT%H:%M:%S.%fZ")
    return stamp.replace(tzinfo=datetime.timezone.utc).timestamp()


def last_arrivals(desk, frame_log, session=r"\d+"):
    """When the last picture (of that session) was decoded and the last sound packet arrived at the
    receiver, in wall-clock seconds (None for none): its frame log and its printed arrivals are in
    monotonic time."""
    offset = time.time() - time.monotonic_ns() / 1e9
    picture = sound = None
    if os.path.exists(frame_log):
        with open(frame_log) as f:
            stamps = re.findall(r"^frame client=\d+ session=%s .* time_ns=(\d+) " % session, f.read(), re.M)
        picture = int(stamps[-1]) / 1e9 + offset if stamps else None
    audio = 0
    for count, stamp in re.findall(r"arrived audio=(\d+) video=\d+ time_ns=(\d+)", desk.receiver.text()):
        if int(count) > audio:
            audio, sound = int(count), int(stamp) / 1e9 + offset
    return picture, sound


def scenario_refused_start(desk):
    """The walk's road of a share the receiver refuses to start: it accepts the share and answers its
    offer, then answers Streaming.Start with "FAIL" and keeps its side of the media open and
    decoding. The sharing page says "Maximum connection limit reached", and the share is over on both
    sides: nothing reaches the receiver from a second after its refusal on, it gets the session's
    Streaming.Close (no stop: nothing was started), no control bar comes up, and the connection
    stays: a second share goes the whole way again and ends the same way."""
    frame_log = os.path.join(desk.tmp, "frames.log")
    desk.start_receiver("--refuse", "start", "--frame-log", frame_log, "--print-arrivals")
    desk.start_app()
    log_in(desk)
    for attempt in (1, 2):
        starting, received = share_goes_no_further(desk, "start-refused-%d" % attempt)
        received = received.splitlines()
        refusal = [l for l in received if " SEND " in l and '"result":"FAIL"' in l]
        check(len(refusal) == 1, "the receiver refused the start")
        close = [l for l in received if " RECV " in l and '"method":"Streaming.Close"' in l]
        check(not [l for l in received if '"method":"Streaming.Stop"' in l], "no stop for a share that never started")
        check(not [l for l in received if '"method":"Basic.Disconnect"' in l], "the connection stays after the refusal")
        check(desk.app_text().count("UiManager: eventReject in state") == attempt, "the pages were told of the refusal")
        check(control_bar(desk) is None, "no control bar after the refused start")
        # Watched a while: what still came would show.
        time.sleep(3)
        refused = log_time(refusal[0])
        picture, sound = last_arrivals(desk, frame_log)
        print("measure attempt %d: last picture %s, last sound %s, Streaming.Close %+.3f s after the refusal"
              % (attempt, "%+.3f s" % (picture - refused) if picture else "none",
                 "%+.3f s" % (sound - refused) if sound else "none", log_time(close[0]) - refused), flush=True)
        # (The start goes out as soon as the media connection is up: the refusal can come before the
        # first picture or sound packet got there, and then none arrived at all.)
        check(picture is None or picture - refused < 1.0, "no picture reaches the receiver from a second after the refusal")
        check(sound is None or sound - refused < 1.0, "no sound reaches the receiver from a second after the refusal")
        still_connected(desk, starting, 1)
        put_away_failure_message(desk, "start-refused")
    quit_app(desk, shared=False)


# How late the receiver of the late-stop road answers Streaming.Stop: long enough for the next share
# to be started, granted remote control and held down on by then on a busy machine, well short of
# the keepalive time-out that gives it up.
LATE_STOP_MS = 12000
# How long after that answer the next share must still be going.
AFTER_LATE_ANSWER_S = 10


def wire(desk, mark=0):
    """The receiver's message log since mark as (wall-clock seconds, "RECV" or "SEND", message)."""
    found = []
    for line in messages(desk)[mark:].splitlines():
        parts = line.split(" ", 4)
        if len(parts) < 5 or parts[3] not in ("RECV", "SEND"):
            continue
        try:
            message = json.loads(parts[4])
        except ValueError:
            continue
        if isinstance(message, dict):
            found.append((log_time(line), parts[3], message))
    return found


def requests(log, method):
    """The (time, message) of the requests or notifications of that method the receiver got."""
    return [(t, m) for t, direction, m in log if direction == "RECV" and m.get("method") == method]


def session_of(message):
    params = message.get("params")
    return params.get("SessionID") if isinstance(params, dict) else None


def answer_to(log, request):
    """The time the receiver sent its answer to that request, or None."""
    return next((t for t, direction, m in log
                 if direction == "SEND" and "method" not in m and m.get("id") == request["id"]), None)


def check_all(results):
    """Every (condition, message) is printed as ok or FAILED; one Failure names all that failed."""
    failed = []
    for condition, message in results:
        print("ok:" if condition else "FAILED:", message, flush=True)
        if not condition:
            failed.append(message)
    if failed:
        raise Failure("; ".join(failed))


# Where the receiver's user holds the left button down on B's picture (its control area is the
# screen's own size): the bare desk, clear of the pattern window and of the control bar.
HOLD_POINT = (100, 1000)
# The key held with it: left Shift, which the X server does not repeat into a window and the desk
# binds to nothing.
HOLD_KEY = 59
HELD = (["1"], ["Shift_L"])


def remote_input(desk, session, action):
    """The receiver's user presses ("down") or lets go ("up") the button and the key on the picture
    of that share."""
    x, y = HOLD_POINT
    for event in ({"MouseEvent": {"MouseAction": action, "MouseKey": "left", "x": x, "y": y}},
                  {"KeyboardEvent": {"KeyboardAction": action, "KeyCode": HOLD_KEY}}):
        desk.command("remote-event " + json.dumps(dict(event, SessionID=session)))


def held(desk):
    """The buttons and the keys held down on the desk's X server: (["1", ...], ["Shift_L", ...])."""
    found = dict(re.findall(r"(\w+)=(\S+)", desk.x(desk.tool("e2e_helper"), "held")))
    return tuple([] if found.get(what, "none") == "none" else found[what].split(",") for what in ("buttons", "keys"))


def held_text(reading):
    return "buttons %s, keys %s" % tuple(",".join(v) or "none" for v in reading)


def readings_text(readings):
    """Readings of held, each (seconds after a moment, reading), as a text."""
    return " | ".join("%+.1f s: %s" % (t, held_text(reading)) for t, reading in readings) or "none"


def scenario_late_stop(desk):
    """The road of a receiver slow to stop: it answers Streaming.Stop LATE_STOP_MS late (having
    carried it out at once), and the user presses Stop, then Mirroring and Share at once. The second
    share B opens, offers and starts under its own session id while the first share A's stop is
    still unanswered, and the receiver grants B remote control: its user holds a button and a key
    down on B before A's answer. A's late answer ends what is left of A alone (its Streaming.Close,
    the only one, goes out after the answer): the button and the key stay held on the X server, B's
    pictures still reach the receiver AFTER_LATE_ANSWER_S after it, nothing stops or closes B, the
    connection stays, and the pages stay on the share with the control bar. The receiver's user then
    lets go, and that reaches the X server too."""
    frame_log = os.path.join(desk.tmp, "frames.log")
    start_session(desk, receiver=("--late-answer", "Streaming.Stop=%d" % LATE_STOP_MS, "--frame-log", frame_log))
    first_starts = requests(wire(desk), "Streaming.Start")
    check(len(first_starts) == 1, "share A started once")
    share_a = session_of(first_starts[0][1])
    stop_mark = len(messages(desk))
    stop_from_bar(desk)
    desk.shot("a-stopped-answer-held")
    wait_for("the receiver holding its answer to A's stop",
             lambda: "holds its answer to Streaming.Stop" in messages(desk)[stop_mark:], 10)
    # At once, as the user would: the sharing page is up again.
    started = desk.entries()
    share(desk, shots=False)
    b_started = desk.wait_state("stateStreamingStarted", after=started)
    desk.shot("b-sharing")
    desk.shot("receiver-window-b-sharing", display=desk.receiver_display)
    log = wire(desk, stop_mark)
    stop_a = requests(log, "Streaming.Stop")
    check(len(stop_a) == 1 and session_of(stop_a[0][1]) == share_a, "Stop sent A's Streaming.Stop (session %s)" % share_a)
    starts = requests(log, "Streaming.Start")
    check(starts, "share B started at the receiver")
    share_b = session_of(starts[0][1])

    def granted():
        since = wire(desk, stop_mark)
        setups = [m for _, m in requests(since, "RemoteControl.Setup") if session_of(m) == share_b]
        return setups and answer_to(since, setups[0])
    # What the receiver's user sends after its answer to B's set-up comes after it, inside the
    # control area the answer gives.
    wait_for("the receiver's answer to B's RemoteControl.Setup", granted, 30)
    remote_input(desk, share_b, "down")
    holding = wait_for("B's button and key held on the X server", lambda: held(desk) == HELD and time.time(), 30)
    desk.shot("b-holding")
    check(not answer_to(wire(desk, stop_mark), stop_a[0][1]),
          "B holds its button and key before A's late stop answer: the road is walked")
    late = wait_for("the receiver's late answer to A's stop",
                    lambda: answer_to(wire(desk, stop_mark), stop_a[0][1]), LATE_STOP_MS / 1000 + 20)
    desk.shot("a-answered-late")
    desk.shot("receiver-window-at-the-answer", display=desk.receiver_display)
    # Watched until well past the time: whatever ended B or let go of what it holds would show by
    # then. The X server's state is read all the while, the last time after that.
    readings = []
    while True:
        readings.append((time.time() - late, held(desk)))
        if time.time() > late + AFTER_LATE_ANSWER_S + 1.0:
            break
        time.sleep(1.0)
    desk.shot("b-%d-s-after-the-late-answer" % AFTER_LATE_ANSWER_S)
    desk.shot("receiver-window-%d-s-after" % AFTER_LATE_ANSWER_S, display=desk.receiver_display)

    log = wire(desk, stop_mark)
    opens, starts = requests(log, "Streaming.Open"), requests(log, "Streaming.Start")
    check(opens and starts, "share B opened and started at the receiver")
    start_answered = answer_to(log, starts[0][1])
    check(start_answered is not None and start_answered < late,
          "B's start was answered before A's late stop answer (%s s before it): the road is walked"
          % ("%.1f" % (late - start_answered) if start_answered else "never"))
    setups = sorted({session_of(m) for _, m in requests(log, "Streaming.Setup")})
    after = [(t, m) for t, direction, m in log if direction == "RECV" and t >= late and m.get("method") != "keepalive"]
    said_after = ", ".join("%s(%s)" % (m.get("method"), session_of(m) or "") for _, m in after) or "nothing"
    ended_b = [m["method"] for _, direction, m in log if direction == "RECV" and session_of(m) == share_b
               and m.get("method") in ("Streaming.Stop", "Streaming.Close", "RemoteControl.Close")]
    closes_a = [t for t, m in requests(log, "Streaming.Close") if session_of(m) == share_a]
    closed = [session_of(m) for _, m in requests(log, "Streaming.Close")]
    let_go = [(t, reading) for t, reading in readings if reading != HELD]
    picture, _ = last_arrivals(desk, frame_log, session=share_b)
    # Re-entered on a notice of the receiver's is still the share; anything else has left it.
    left = [e for e in desk.state_entries()[b_started:] if e != "stateStreamingStarted"]
    print("measure: share A %s, B %s; B's start answered %.1f s before A's late answer; last picture of B %s after "
          "it; the receiver got after it: %s; the pages entered since B started: %s"
          % (share_a, share_b, late - start_answered, "%+.3f s" % (picture - late) if picture else "none", said_after,
             desk.state_entries()[b_started:] or "nothing"), flush=True)
    print("measure: B's button and key held on the X server %.1f s before A's late answer; held after it: %s; "
          "Streaming.Close sent for %s" % (late - holding, readings_text(readings), closed or "nothing"), flush=True)
    # B's remote control goes on: the receiver's user lets go, and that reaches the X server.
    remote_input(desk, share_b, "up")
    released = wait_or_none(lambda: held(desk) == ([], []), 30)
    check_all([
        (share_b != share_a, "B has a session id of its own (A %s, B %s)" % (share_a, share_b)),
        ([session_of(m) for _, m in opens] == [share_b],
         "B's Streaming.Open goes out under B's id %s (sent: %s)" % (share_b, [session_of(m) for _, m in opens])),
        (setups == [share_b], "B's offer and candidates go under B's id %s (sent under %s)" % (share_b, setups)),
        (picture is not None and picture - late >= AFTER_LATE_ANSWER_S,
         "the receiver decodes B's pictures %d s after A's late answer (its last picture of B: %s after the answer)"
         % (AFTER_LATE_ANSWER_S, "%+.3f s" % (picture - late) if picture else "none")),
        (not ended_b, "nothing stops or closes B (the receiver got %s for session %s)" % (ended_b or "nothing", share_b)),
        (closes_a and min(closes_a) >= late,
         "A's Streaming.Close goes out after A's late answer (%s)"
         % (", ".join("%+.3f s" % (t - late) for t in closes_a) or "none sent")),
        (closed == [share_a], "only A's Streaming.Close goes out (sent for %s)" % (closed or "nothing")),
        (not let_go, "B's button and key stay held on the X server after A's late answer (first reading without: %s)"
         % readings_text(let_go[:1])),
        (released, "the receiver's user lets go on B, and nothing stays held on the X server (%s)" % held_text(held(desk))),
        (not requests(log, "Basic.Disconnect"),
         "no Basic.Disconnect (the receiver got after the late answer: %s)" % said_after),
        (not left, "the pages stay on B's share (entered since it started: %s)" % (left or "nothing")),
        (control_bar(desk) is not None, "the control bar is on screen %d s after the late answer (application windows: %s)"
         % (AFTER_LATE_ANSWER_S, desk.app_windows())),
    ])
    check(bar_button_colours(desk, "pause") > 3, "the bar is drawn: its pause button shows its icon")
    # The main window is hidden while sharing: B is stopped from the bar first (its answer late too).
    stop_from_bar(desk)
    quit_app(desk)


def scenario_receiver_killed(desk):
    start_session(desk)
    start = desk.entries()
    mark = len(desk.app_text())
    os.kill(desk.receiver.pid, signal.SIGKILL)
    killed = time.monotonic()
    desk.receiver.popen.wait()
    # The failure screen or the room list, within the keepalive time-out.
    reached = wait_for("the failure screen or the room list",
                       lambda: [e for e in desk.state_entries()[start:]
                                if e in ("stateConnectFail", "stateStartDeviceDiscovery", "stateWaitConnect")],
                       KEEPALIVE_TIMEOUT_S + 10)
    desk.shot("receiver-gone")
    print("reached", reached, flush=True)
    check(desk.app.alive(), "the application lives on")
    # Its room leaves the list once its last record has aged out: a record lives 15 s, the store is
    # swept each second and the list handed on every 5 s, so at most about 21 s after the last answer.
    wait_for("the room gone from the list", lambda: "mDeviceList size = 0" in desk.app_text()[mark:],
             ROOM_RECORD_LIFE_S + 10)
    gone = time.monotonic() - killed
    desk.shot("room-gone")
    check(gone <= ROOM_RECORD_LIFE_S + 7, "the room leaves the list %.1f s after its receiver was killed" % gone)
    quit_app(desk)


def pins(desk):
    path = os.path.join(desk.env["XDG_CONFIG_HOME"], "lumenweave", "receiver-pins")
    with open(path) as f:
        return f.read()


def scenario_receiver_replaced(desk):
    """A room whose display was replaced: the receiver at the address comes back with another
    certificate. The application pinned the first one at the first log-in; connecting again is
    refused before anything is sent, the pages say so (with the address and the pin file) instead
    of "Connecting..." for good, and the pin stays."""
    desk.start_receiver()
    desk.start_app()
    log_in(desk)
    pinned = pins(desk)
    check(re.search(r"^%s [0-9a-f]{64}$" % re.escape(RECEIVER_ADDRESS), pinned, re.M),
          "the first log-in pinned the receiver's certificate (%r)" % pinned)
    start = desk.entries()
    desk.click_main("exit")
    wait_for("the room list", lambda: [e for e in desk.state_entries()[start:] if "Discover" in e], 20)
    desk.receiver.stop()
    # Another receiver at the address: a certificate of its own, a message log of its own.
    replaced_log = os.path.join(desk.tmp, "replaced-messages.log")
    desk.start_receiver("--log", replaced_log)
    # Its log goes on the first one's: the second "listening on" is its own.
    wait_for("the second receiver", lambda: desk.receiver.text().count("listening on") >= 2, 30)
    mark = len(desk.app_text())
    wait_for("the room listed again", lambda: ROOM_ROW_LOGGED in desk.app_text()[mark:], 30)
    wait_room_listed(desk)
    start = desk.entries()
    clicked = time.monotonic()
    desk.click_main("first_room")
    desk.wait_state("stateConnectFail", after=start, timeout=20)
    took = time.monotonic() - clicked
    desk.move(5, 5)
    left, top, width, height = desk.geometry(desk.main_window)
    box = wait_for("the message", lambda: desk.find_box("receiver-replaced", (left, top, width, height), "#ffffff"), 10)
    check(box[2] > round(340 / RATIO), "the pages show the changed receiver's message, wider than the connection "
          "error's (its box %s)" % (box,))
    check(took < 10, "the refusal reaches the pages %.1f s after the click" % took)
    check("differs from the pinned one" in desk.app_text(), "the log says why the receiver was refused")
    check(pins(desk) == pinned, "the pin is kept")
    received = open(replaced_log).read() if os.path.exists(replaced_log) else ""
    check(" RECV " not in received, "the replaced receiver got nothing (%s)" % received[:200])
    # Its OK, at the box's bottom right (the darkened page around it has colours near the button's).
    corner = (box[0] + box[2] // 2, box[1] + box[3] * 3 // 4, box[2] // 2, box[3] // 4)
    ok = wait_for("the message's OK", lambda: desk.find_box("receiver-replaced-ok", corner, "#415284"), 10)
    desk.click(ok[0] + ok[2] // 2, ok[1] + ok[3] // 2)
    desk.wait_state("stateStartDeviceDiscovery", after=start, timeout=10)
    desk.move(5, 5)

    def room_list_bare():
        # The list's white reaches far down the window once nothing darkens it.
        white = desk.find_box("receiver-replaced-gone", (left, top, width, height), "#ffffff")
        return white is not None and white[3] > height // 2
    check(wait_or_none(room_list_bare, 10), "the message is put away, the room list bare under it")
    quit_app(desk, shared=False)


def scenario_app_killed(desk):
    start_session(desk)
    during = desk.sound_defaults()
    check(during != desk.defaults, "the sound defaults move to the virtual device while sharing (%s)" % (during,))
    killed = datetime.datetime.now()
    os.kill(desk.app.pid, signal.SIGKILL)
    desk.app.popen.wait()
    # The log kept its last seconds: its newest line was written less than 3 s before the kill. The
    # application logs a few lines a second while sharing, but a busy machine can leave a second
    # without one; a log kept in the process's buffers (a few kilobytes) would lose far more.
    stamps = re.findall(r"^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) ", app_log(desk), re.M)
    check(stamps, "the log file has lines")
    newest = datetime.datetime.strptime(stamps[-1], "%Y-%m-%d %H:%M:%S.%f")
    gap = (killed - newest).total_seconds()
    check(gap < 3.0, "the log kept its last seconds (newest line %.3f s before the kill)" % gap)
    desk.start_app()
    wait_for("the sound defaults restored at the next start", lambda: desk.sound_defaults() == desk.defaults, 20)
    desk.shot("next-start")
    quit_app(desk)


def process_counts(pid):
    return len(os.listdir("/proc/%d/task" % pid)), len(os.listdir("/proc/%d/fd" % pid))


# After the first cycle has warmed everything up, ten cycles may leave this many more (pools that
# grow on demand, a cached font or picture file).
THREAD_TOLERANCE = 2
FD_TOLERANCE = 4


def scenario_leak_check(desk):
    start_session(desk, sharing=False)
    counts = []
    for cycle in range(10):
        share(desk, shots=cycle == 0)
        # Stopped by the receiver: the road back to the sharing page that keeps the connection.
        start = desk.entries()
        desk.command("stop")
        desk.wait_state("stateWaitStartStreaming", after=start)
        check(wait_or_none(lambda: not [e for e in desk.state_entries()[start:] if "Discovery" in e], 1, settle=True),
              "cycle %d: still connected after the receiver's stop" % (cycle + 1))
        wait_for("the control bar gone", lambda: control_bar(desk) is None, 10)
        counts.append(process_counts(desk.app.pid))
        print("cycle", cycle + 1, "threads, descriptors:", counts[-1], flush=True)
    desk.shot("after-ten-cycles")
    threads, fds = counts[0]
    check(counts[-1][0] <= threads + THREAD_TOLERANCE,
          "threads after ten cycles %d, after the first %d" % (counts[-1][0], threads))
    check(counts[-1][1] <= fds + FD_TOLERANCE,
          "descriptors after ten cycles %d, after the first %d" % (counts[-1][1], fds))
    quit_app(desk)


def dbus_send(desk, address, destination, path, method, *arguments):
    """One call with dbus-send; its printed reply, or None when it failed."""
    result = subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", "--dest=" + destination, path, method]
                            + list(arguments), env=desk.env, capture_output=True, text=True, timeout=30)
    return result.stdout if result.returncode == 0 else None


NM_PATH, NM_NAME = "/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager"
# The Wi-Fi device of NetworkManager's stand-in.
WIFI_DEVICE = ("/org/freedesktop/NetworkManager/Devices/wifi0", "wlan0")


def network_manager_with_wifi(desk):
    """NetworkManager (python-dbusmock's, on a system bus of the run's own) with a Wi-Fi device, not
    connected; (its process, the bus's process, the bus's address)."""
    system_bus, address = desk.bus("system-bus", "system_bus")
    desk.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
    network_manager = desk.start("networkmanager", ["/usr/bin/python3", "-m", "dbusmock", "--template", "networkmanager"])
    wait_for("NetworkManager's stand-in",
             lambda: dbus_send(desk, address, NM_NAME, NM_PATH, NM_NAME + ".GetDevices") is not None, 60)
    check(dbus_send(desk, address, NM_NAME, NM_PATH, "org.freedesktop.DBus.Mock.AddWiFiDevice", "string:wifi0",
                    "string:" + WIFI_DEVICE[1], "uint32:30") is not None, "NetworkManager's stand-in has a Wi-Fi device")
    return network_manager, system_bus, address


# Quitting may take this long, whatever the services on the buses do.
QUIT_LIMIT_S = 2.0


def close_in_time(desk, held):
    """The main window's close button, with the processes `held` stopped: the window closes and the
    process ends within QUIT_LIMIT_S."""
    try:
        start = time.monotonic()
        desk.click_main("close")
        wait_for("the main window gone",
                 lambda: not desk.x("xdotool", "search", "--onlyvisible", "--pid", str(desk.app.pid), check=False).split(),
                 30)
        closed = time.monotonic() - start
        try:
            code = desk.app.popen.wait(60)
        except subprocess.TimeoutExpired:
            code = None
        ended = time.monotonic() - start
    finally:
        for process in held:
            os.kill(process.pid, signal.SIGCONT)
    print("window closed %.2f s, process ended %.2f s after the click" % (closed, ended), flush=True)
    check(closed <= QUIT_LIMIT_S, "the window closes within %.0f s (%.2f s)" % (QUIT_LIMIT_S, closed))
    check(ended <= QUIT_LIMIT_S, "the process ends within %.0f s (%.2f s)" % (QUIT_LIMIT_S, ended))
    check(code == 0, "the application exits with 0 (%s)" % code)


def scenario_quit_hung_services(desk):
    """NetworkManager (python-dbusmock's, on a system bus of the run's own) and the session bus take
    calls and never answer: their processes are held stopped while the application shows the room
    list, with its keep-awake held (a screen saver mock on the session bus, logind's on the system
    bus) and the machine's network being asked at each search pass. The main window's close button
    still closes the window and ends the process within two seconds. The same when both buses were
    held stopped before the application started (the keep-awake asks them from the start)."""
    network_manager, system_bus, address = network_manager_with_wifi(desk)
    desk.start("logind", ["/usr/bin/python3", "-m", "dbusmock", "--template", "logind"])
    saver_log = os.path.join(desk.tmp, "screensaver-calls.log")
    saver = ("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver")
    desk.start("screensaver", ["/usr/bin/python3", "-m", "dbusmock", "-l", saver_log, saver[0], saver[1], saver[0]])
    session = desk.env["DBUS_SESSION_BUS_ADDRESS"]
    wait_for("the screen saver's stand-in",
             lambda: dbus_send(desk, session, saver[0], saver[1], "org.freedesktop.DBus.Mock.AddMethod",
                               "string:" + saver[0], "string:Inhibit", "string:ss", "string:u", "string:ret = 42"), 60)
    dbus_send(desk, session, saver[0], saver[1], "org.freedesktop.DBus.Mock.AddMethod", "string:" + saver[0],
              "string:UnInhibit", "string:u", "string:", "string:")
    # A room, so that search passes come (each reads the machine's network).
    announce_rooms(desk, "rooms", FIRST_ROOM_ADDRESS, [(1, 4)])

    # Both buses held up from before the start: the run goes without the session bus, the keep-awake
    # and the Wi-Fi controller without the system bus, and the window comes and goes as ever.
    held = [desk.session_bus, system_bus]
    for process in held:
        os.kill(process.pid, signal.SIGSTOP)
    try:
        desk.start_app()
        desk.wait_state("stateWaitConnect", timeout=40)
        check("does not answer: this run goes without it" in desk.app_text(), "the run goes without the session bus")
        check("the system bus does not answer: Wi-Fi is not available" in desk.app_text(),
              "Wi-Fi goes without the system bus")
        desk.shot("room-list-without-buses")
    except BaseException:
        for process in held:
            os.kill(process.pid, signal.SIGCONT)
        raise
    close_in_time(desk, held)

    desk.start_app()
    desk.wait_state("stateWaitConnect", timeout=40)
    wait_for("the keep-awake taken", lambda: 'Inhibit "Sender"' in text_of(saver_log), 20)
    desk.shot("room-list")
    held = [network_manager, desk.session_bus]
    for process in held:
        os.kill(process.pid, signal.SIGSTOP)
    try:
        # The next pass asks NetworkManager for the machine's network, which it no longer answers.
        count = passes(desk)
        wait_for("a search pass with NetworkManager silent", lambda: passes(desk) > count, 20)
    except BaseException:
        for process in held:
            os.kill(process.pid, signal.SIGCONT)
        raise
    close_in_time(desk, held)


SCENARIOS = {
    "walk": scenario_walk,
    "failed-negotiation": scenario_failed_negotiation,
    "refused-start": scenario_refused_start,
    "late-stop": scenario_late_stop,
    "receiver-killed": scenario_receiver_killed,
    "receiver-replaced": scenario_receiver_replaced,
    "app-killed": scenario_app_killed,
    "leak-check": scenario_leak_check,
    "wayland": scenario_wayland,
    "quit-hung-services": scenario_quit_hung_services,
    "annotation-picture": scenario_annotation_picture,
    "annotation-picture-composited": scenario_annotation_picture,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    if args.scenario == "wayland":
        desk = WaylandDesk(os.path.abspath(args.build), os.path.abspath(args.shots), args.scenario)
    else:
        desk = Desk(os.path.abspath(args.build), os.path.abspath(args.shots), args.scenario)
        desk.compositor = args.scenario.endswith("-composited")
    try:
        desk.up()
        SCENARIOS[args.scenario](desk)
    except Failure as failure:
        if desk.app and desk.app.alive():
            print("application windows (x, y, width, height):", desk.app_windows(), flush=True)
        try:
            desk.shot("failure")
        except Exception:
            pass
        desk.close()
        for name in ("receiver", "app-1"):
            path = os.path.join(desk.shots, name + ".log")
            if os.path.exists(path):
                print("--- last lines of", name)
                with open(path, errors="replace") as f:
                    print("".join(f.readlines()[-40:]))
        print("FAILED:", failure, "(screenshots and logs in %s)" % desk.shots, flush=True)
        return 1
    except BaseException:
        # A fault of the run itself: its processes are stopped all the same.
        desk.close()
        raise
    desk.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
