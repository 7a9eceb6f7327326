#!/usr/bin/python3
"""Measures the sender application as a user meets it, on a private Xvfb, with tools/receiver
advertising itself over mDNS inside a private network namespace (the harness runs itself again
through testing/netns-run, so nothing leaves by a real interface).

  app_harness.py start [--runs N]     process start to the main window mapped (an X MapNotify seen by
                                      xev) and to the room list showing the advertised receiver; with
                                      a stall-probe build, the main thread's longest stall from the
                                      probe's start (before the bridge is made) to the room list
                                      [--perf DIR] runs the application under perf from its first
                                      instruction (every thread, on-CPU stacks and where each blocks),
                                      into DIR/start-N.perf.data, stopped 1 s after the room list
  app_harness.py share [--runs N] [--stall-seconds S]
                                      the click on the receiver to its first decoded frame (Mirroring
                                      clicked as soon as its page shows; the harness's own reaction
                                      to the page taken off), the application's resident memory while
                                      sharing 1080p, and with a stall-probe build (SENDER_STALL_PROBE)
                                      the main thread's lateness over S seconds of sharing and its
                                      longest stall from the click on the room to the Mirroring click
                                      taken (the Mirroring page coming up)
                                      [--log-seconds S] also counts the lines the application's log
                                      file gains over S s of sharing (after the 10 s it settles),
                                      and of them the media engine's own
                                      [--perf DIR] also samples every thread of the application with
                                      perf (on-CPU stacks and where each thread blocks, times on the
                                      monotonic clock the probe writes) from its start to 3 s after
                                      the first frame, into DIR/share-N.perf.data
  app_harness.py share --remote-view [--runs N] [--stall-seconds S]
                                      with a stall-probe build: instead of Mirroring, Remote View is
                                      clicked, and the receiver's RTSP address names a port that drops
                                      every handshake (a full listen queue on 127.0.0.2:8554, as a
                                      filter would): the main thread's lateness over S seconds from
                                      the click, while the view opens (and gives up) and stays open
  app_harness.py soak [--minutes M]   shares for M minutes, samples resident memory and threads every
                                      10 s, prints the slopes after the first 2 minutes

Options common to all: --build DIR (default build/bench). Not run in CI.
"""
import argparse
import datetime
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
NETNS_RUN = os.path.join(ROOT, "testing", "netns-run")
ROOM = "Room 1"


def ms(ns):
    return ns / 1e6


def percentile(values, fraction):
    values = sorted(values)
    return values[int(fraction * (len(values) - 1) + 0.5)] if values else 0.0


def only_loopback():
    import socket  # /sys/class/net shows the namespace sysfs was mounted in, not ours
    return [name for _, name in socket.if_nameindex()] == ["lo"]


class Lines:
    """Reads a child's output in a thread; each line kept with the monotonic time it was read."""

    def __init__(self, stream):
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            now = time.monotonic_ns()
            with self.cond:
                self.lines.append((now, raw.decode("utf-8", "replace").rstrip("\n")))
                self.cond.notify_all()

    def wait(self, pattern, timeout, start=0, since=0):
        """The (time, line) of the first line from index `start` matching the pattern, or None; with
        `since` (monotonic ns), the first read no earlier than that."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for entry in self.lines[start:]:
                    if entry[0] >= since and regex.search(entry[1]):
                        return entry
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)


class Stage:
    """Xvfb, the receiver and the application's private home, torn down in reverse order."""

    def __init__(self, build):
        self.build = build
        self.app = os.path.join(build, "sender", "lumenweave")
        self.receiver_binary = os.path.join(build, "tools", "receiver", "receiver")
        for binary in (self.app, self.receiver_binary):
            if not os.access(binary, os.X_OK):
                sys.exit("missing %s (scripts/build bench)" % binary)
        self.dir = tempfile.mkdtemp(prefix="app-harness-")
        self.children = []
        self.env = dict(os.environ)
        self.env.pop("WAYLAND_DISPLAY", None)
        # The font cache is kept between runs (a user's machine has one); the rest starts empty.
        self.env["XDG_CACHE_HOME"] = os.path.join(tempfile.gettempdir(), "app-harness-cache-%d" % os.getuid())
        self.env["LANG"] = self.env["LC_ALL"] = "C.UTF-8"
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)

    def spawn(self, argv, env=None, stdout=subprocess.DEVNULL, **kw):
        child = subprocess.Popen(argv, env=env or self.env, stdout=stdout, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self.children.append(child)
        return child

    def start_x(self):
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                   pass_fds=(write,))
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def start_receiver(self, *extra, features="227=0"):
        self.frame_log = os.path.join(self.dir, "frames.log")
        out = open(os.path.join(self.dir, "receiver.out"), "wb")
        # Feature 227 off: Mirroring shares the whole screen at once, without the window choice.
        self.spawn([self.receiver_binary, "--address", "127.0.0.2", "--mdns", "--mdns-address", "127.0.0.2",
                    "--mdns-id", "room-1", "--name", ROOM, "--features", features, "--frame-log", self.frame_log,
                    *extra], stdout=out)

    def first_frame_ns(self, size=""):
        """When the receiver decoded its first picture (of that size, e.g. "1920x1080", when given)."""
        try:
            with open(self.frame_log) as log:
                for line in log:
                    if "size=" + size in line:
                        return int(re.search(r"time_ns=(\d+)", line).group(1))
        except FileNotFoundError:
            pass
        return None

    def start_app(self, stall_file=None, perf_out=None):
        """Starts the application with an empty home; returns (start time, its output lines). With
        perf_out the application runs under perf (self.app_process is then perf's process)."""
        home = tempfile.mkdtemp(prefix="home-", dir=self.dir)
        self.home = home
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                   XDG_RUNTIME_DIR=home)
        if stall_file:
            env["SENDER_STALL_PROBE_FILE"] = stall_file
        argv = [self.app]
        if perf_out:
            argv = perf_command(perf_out) + ["--", self.app]
        started = time.monotonic_ns()
        self.app_process = self.spawn(argv, env=env, stdout=subprocess.PIPE)
        return started, Lines(self.app_process.stdout)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout

    def close(self):
        for child in reversed(self.children):
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGTERM)
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(child.pid, signal.SIGKILL)
                    child.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def watch_maps(stage):
    """xev on the root window: MapNotify of top-level windows, each with the time it was read."""
    xev = stage.spawn(["xev", "-root", "-event", "substructure", "-event", "property"], stdout=subprocess.PIPE)
    lines = Lines(xev.stdout)
    # xev prints nothing before its first event: a property set on the root shows it is listening.
    for _ in range(50):
        subprocess.run(["xprop", "-root", "-f", "_HARNESS_READY", "8s", "-set", "_HARNESS_READY", "1"], env=stage.env)
        if lines.wait("PropertyNotify", 0.1):
            return lines
    sys.exit("xev does not report events")


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def mappings(pid):
    """Resident and proportional memory (kB) and the mappings by resident size: a list of (rss kB, pss kB,
    name), the anonymous ones ([anon], [heap], [stack]) summed by name, each file by its path."""
    totals = {"Rss": 0, "Pss": 0, "Anonymous": 0, "AnonHugePages": 0}
    by_name, name = {}, None
    with open("/proc/%d/smaps" % pid) as smaps:
        for line in smaps:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split()
                name = parts[5] if len(parts) > 5 else "[anon]"
                by_name.setdefault(name, [0, 0])
            elif line.split(":")[0] in totals:
                key, value = line.split(":")[0], int(line.split()[1])
                totals[key] += value
                if key in ("Rss", "Pss"):
                    by_name[name][0 if key == "Rss" else 1] += value
    ranked = sorted(((rss, pss, n) for n, (rss, pss) in by_name.items()), reverse=True)
    return totals, ranked


def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


def report(name, values, unit="ms", target=None):
    text = "%s: median %.1f %s, p95 %.1f %s, max %.1f %s (%d runs)" % (
        name, statistics.median(values), unit, percentile(values, 0.95), unit, max(values), unit, len(values))
    if target is not None:
        text += ", target < %g %s: %s" % (target, unit, "met" if statistics.median(values) < target else "MISSED")
    print(text, flush=True)


def wait_top_level_map(lines, timeout):
    """The time xev read the first MapNotify of a window that is not override-redirect."""
    deadline = time.monotonic() + timeout
    seen = 0
    while time.monotonic() < deadline:
        entry = lines.wait(r"override NO", deadline - time.monotonic(), seen)
        if entry is None:
            return None
        index = lines.lines.index(entry)
        if index > 0 and lines.lines[index - 1][1].startswith("MapNotify"):
            return entry[0]
        seen = index + 1
    return None


# Where the pages put what is clicked, in the main window at (0, 0) on a 1920x1080 screen: the first
# room of the list and the Mirroring card.
FIRST_ROOM = ("125", "276")
MIRRORING = ("227", "211")
# The Remote View card, below Mirroring (a card of 205 and a gap of 31).
REMOTE_VIEW = ("227", "447")
# Where the receiver's remote view address points without an RTSP source of its own.
RTSP_ADDRESS = ("127.0.0.2", 8554)


class FilteredPort:
    """A listening port whose accept queue is full and never emptied: the kernel drops every further
    handshake, so a connection to it waits as it would for a port behind a filter."""

    def __init__(self, address):
        import socket
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(address)
        self.listener.listen(0)
        self.filler = socket.create_connection(address)  # the queue of one, filled

    def close(self):
        self.filler.close()
        self.listener.close()


def launch(stage, stall_file=None, perf_out=None):
    """Starts the application; returns its start time, output, map time and room-list time."""
    maps = watch_maps(stage)
    started, lines = stage.start_app(stall_file, perf_out)
    mapped = wait_top_level_map(maps, 30)
    listed = lines.wait(r"mDeviceList size = [1-9]", 30)
    if mapped is None or listed is None:
        sys.exit("the main window or the room list did not show; the last lines:\n" +
                 "\n".join(l for _, l in lines.lines[-30:]))
    return started, lines, mapped, listed[0]


def start_benchmark(args):
    to_window, to_list, stalls = [], [], []
    probed = True
    for run in range(args.runs):
        stage = Stage(args.build)
        lines = None
        try:
            stage.start_x()
            stage.start_receiver()
            stall_file = os.path.join(stage.dir, "stalls.txt")
            perf_out = None
            if args.perf:
                os.makedirs(args.perf, exist_ok=True)
                perf_out = os.path.join(args.perf, "start-%d.perf.data" % (run + 1))
            started, lines, mapped, listed = launch(stage, stall_file, perf_out)
            to_window.append(ms(mapped - started))
            to_list.append(ms(listed - started))
            text = "run %d: window mapped %.0f ms, room list %.0f ms" % (run + 1, to_window[-1], to_list[-1])
            time.sleep(1)  # the probe's firings up to the list are written; perf sees the list drawn
            if perf_out:
                os.killpg(stage.app_process.pid, signal.SIGINT)  # perf ends, and the application with it
                stage.app_process.wait()
            probed = os.path.exists(stall_file)
            late = stall_figures(stall_file, started, ms(listed - started) / 1000, with_times=True) if probed else []
            if late:
                worst_ms, worst_at_us = max(late)
                stalls.append(worst_ms)
                text += ", longest main-thread stall to the list %.0f ms (ending %.0f ms after the start)" % (
                    worst_ms, worst_at_us / 1000 - started / 1e6)
            print(text, flush=True)
        finally:
            if args.logs and lines:
                keep_log(args.logs, "start-%d" % (run + 1), stage, lines)
            stage.close()
    report("start to the main window mapped", to_window, target=1000)
    report("start to the first room list (the list reaching the pages)", to_list)
    if stalls:
        report("longest main-thread stall from the start to the room list", stalls, target=100)
    if not probed:
        print(NO_STALL_PROBE, flush=True)


def share(stage, lines):
    """Clicks the first room, then Mirroring as soon as its page shows; returns the click to the first
    decoded picture and to the first at 1920x1080 (the engine may start smaller on a loaded machine),
    both with the harness's reaction taken off, the first raw, and where the time went."""
    # The room is clicked once the pages list it (the bridge's list comes a little before them); a
    # click the list does not take (its row not laid out yet) is made again after 2 s.
    if lines.wait(r"entry => stateWaitConnect", 30) is None:
        sys.exit("the pages did not list the room")
    # A click counts from the moment xdotool is started: the click comes no earlier, while xdotool
    # returns only some 100 ms after it, when the application may already show the next page. What
    # the click caused is read after that moment.
    first_room_click = None
    while True:
        mark = len(lines.lines)
        clicked = time.monotonic_ns()
        first_room_click = first_room_click or clicked
        stage.xdotool("mousemove", *FIRST_ROOM, "click", "1")
        if lines.wait(r"entry => stateConnecting", 2, mark, since=clicked):
            break
        if ms(time.monotonic_ns() - first_room_click) > 60000:
            sys.exit("the room did not take the click")
    page = lines.wait(r"entry => stateWaitStartStreaming", 30, mark, since=clicked)
    if page is None:
        sys.exit("the Mirroring page did not show")
    # What a user waits for is kept: only the harness's reaction to the page, up to its first click.
    # A click the card does not take is made again after 2 s.
    mark = len(lines.lines)
    first_click = None
    while True:
        first_click = first_click or time.monotonic_ns()
        stage.xdotool("mousemove", *MIRRORING, "click", "1")
        accepted = lines.wait(r"entry => stateStreamingStart", 2, mark, since=first_click)
        if accepted:
            break
        if ms(time.monotonic_ns() - page[0]) > 60000:
            sys.exit("Mirroring did not start the streaming")
    while stage.first_frame_ns("1920x1080") is None:
        if ms(time.monotonic_ns() - clicked) > 60000:
            sys.exit("no 1920x1080 frame decoded at the receiver")
        time.sleep(0.005)
    frame, full = stage.first_frame_ns(), stage.first_frame_ns("1920x1080")
    reaction = first_click - page[0]
    # Where the time went, each part from the event that starts it: the click on the room to the
    # page, the page to the click the card took, that to the first picture.
    breakdown = (ms(page[0] - clicked), ms(accepted[0] - page[0]), ms(frame - accepted[0]))
    return (ms(frame - clicked - reaction), ms(full - clicked - reaction), ms(frame - clicked), breakdown, accepted[0],
            (clicked, accepted[0]))


def remote_view(stage, lines):
    """Clicks the first room, then Remote View as soon as its page shows; returns when the click was
    taken, and when the application said how the opening ended (None when it did not)."""
    mark = len(lines.lines)
    # A click the list does not take (it may be redrawn just then) is made again after 5 s.
    for _ in range(6):
        stage.xdotool("mousemove", *FIRST_ROOM, "click", "1")
        if lines.wait(r"entry => stateWaitStartStreaming", 5, mark) is not None:
            break
    else:
        sys.exit("the Mirroring page did not show")
    mark = len(lines.lines)
    started = time.monotonic_ns()
    while True:
        stage.xdotool("mousemove", *REMOTE_VIEW, "click", "1")
        accepted = lines.wait(r"NativeUiManager::startRemoteStreaming \+\+", 2, mark)
        if accepted:
            break
        if ms(time.monotonic_ns() - started) > 60000:
            sys.exit("Remote View did not start")
    answered = lines.wait(r"remoteSessionStartReslt .* result = 1", 30, mark)
    if answered is None:
        sys.exit("the receiver did not answer the remote view")
    ended = lines.wait(r"remote view: the stream could not be opened|remoteview link open failed", 30, mark)
    return accepted[0], ended[0] if ended else None


def remote_view_benchmark(args):
    stalls_max, stalls_p99 = [], []
    for run in range(args.runs):
        stage = Stage(args.build)
        lines = None
        blocker = None
        try:
            stage.start_x()
            blocker = FilteredPort(RTSP_ADDRESS)
            stage.start_receiver(features="227=0,205=1")
            stall_file = os.path.join(stage.dir, "stalls.txt")
            _, lines, _, _ = launch(stage, stall_file)
            if not os.path.exists(stall_file):
                sys.exit("the remote view measures only main-thread stalls: " + NO_STALL_PROBE)
            clicked, ended = remote_view(stage, lines)
            time.sleep(max(0, args.stall_seconds - ms(time.monotonic_ns() - clicked) / 1000))
            late, worst_at = stall_figures(stall_file, clicked, args.stall_seconds)
            if not late:
                sys.exit("the stall probe wrote nothing: is this a SENDER_STALL_PROBE build?")
            stalls_max.append(max(late))
            stalls_p99.append(percentile(late, 0.99))
            print("run %d: the opening %s; main-thread lateness over %d s from the click: p99 %.1f ms, max %.1f ms "
                  "at +%.1f s (%d firings)" % (
                      run + 1, "gave up after %.0f ms" % ms(ended - clicked) if ended else "did not end",
                      args.stall_seconds, stalls_p99[-1], stalls_max[-1], worst_at, len(late)), flush=True)
        finally:
            if args.logs and lines:
                keep_log(args.logs, "remote-view-%d" % (run + 1), stage, lines)
            stage.close()
            if blocker:
                blocker.close()
    report("largest main-thread lateness while a remote view opens to a filtered port", stalls_max, target=50)
    report("p99 main-thread lateness while a remote view opens to a filtered port", stalls_p99)


# The probe opens its file as the application starts (before the main window): a build without it
# writes none, and its other figures stand alone.
NO_STALL_PROBE = ("the main-thread stall figures need a build with the stall probe: configure it with "
                  "-DSENDER_STALL_PROBE=ON (cmake -B build/bench -DSENDER_STALL_PROBE=ON, then scripts/build bench)")


def stall_figures(path, since_ns, seconds, with_times=False):
    """The probe's lateness (ms) over the seconds from since_ns, and when (s after it) the largest was;
    with_times, the (lateness ms, firing time us) pairs instead. A firing counts when the stall it
    ends overlaps the span (the first firing ends the stall of the start itself)."""
    late, worst_at, worst, pairs = [], 0.0, -1.0, []
    with open(path) as samples:
        for line in samples:
            at_us, late_us = map(int, line.split())
            if since_ns / 1000 <= at_us and at_us - late_us - 10000 <= since_ns / 1000 + seconds * 1e6:
                late.append(late_us / 1000)
                pairs.append((late_us / 1000, at_us))
                if late[-1] > worst:
                    worst, worst_at = late[-1], (at_us - since_ns / 1000) / 1e6
    return pairs if with_times else (late, worst_at)


def perf_command(out):
    """perf record of every thread: on-CPU stacks and where each blocks. Its times are CLOCK_MONOTONIC,
    as the stall probe's and the receiver's frame log are, so `perf script --time A,B` takes a stall's
    span."""
    if not shutil.which("perf"):
        sys.exit("--perf needs perf (linux-perf)")
    return ["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-o", out, "-F", "999", "-e", "cpu-clock",
            "-e", "sched:sched_switch", "--call-graph", "dwarf,16384"]


def start_profiler(folder, run, pid):
    """perf on the running application's threads; the caller stops it."""
    os.makedirs(folder, exist_ok=True)
    out = os.path.join(folder, "share-%d.perf.data" % (run + 1))
    profiler = subprocess.Popen(perf_command(out) + ["-p", str(pid)], stdin=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
    time.sleep(0.5)  # perf attaches
    if profiler.poll() is not None:
        sys.exit("perf did not start: " + profiler.stderr.read().decode(errors="replace"))
    return profiler


def stop_profiler(profiler, first_frame_ns):
    while time.monotonic_ns() < first_frame_ns + 3_000_000_000:
        time.sleep(0.05)
    profiler.send_signal(signal.SIGINT)
    profiler.wait()


def keep_log(folder, name, stage, lines):
    """The application's output (each line with its ms since the first, after a line that dates the first
    on the monotonic clock) and the receiver's, kept."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + "-app.log"), "w") as out:
        first = lines.lines[0][0] if lines.lines else 0
        # The clock of perf and of the stall probe, so that a line can be found in their records.
        out.write("# the first line read at CLOCK_MONOTONIC %d ns\n" % first)
        out.writelines("%10.1f %s\n" % (ms(t - first), line) for t, line in lines.lines)
    for kept in ("receiver.out", "frames.log", "stalls.txt"):
        if os.path.exists(os.path.join(stage.dir, kept)):
            shutil.copy(os.path.join(stage.dir, kept), os.path.join(folder, name + "-" + kept))


# The engine's lines in the application's log: its own "(file.cc:line): " prefix after the time.
ENGINE_LINE = re.compile(r"^\S+ \S+ \([^()]+\.(cc|h):\d+\): ")
LOG_TIME = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) ")


def log_lines_between(home, since, until):
    """The lines of the application's log files written from since to until (datetime), and how many
    of them are the engine's. A line without a time of its own (the rest of a message of several
    lines) counts with the line before it."""
    folder = os.path.join(home, ".lumenweave")
    counting = False
    total = engine = 0
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".log"):
            continue
        with open(os.path.join(folder, name), errors="replace") as log:
            for line in log:
                stamp = LOG_TIME.match(line)
                if stamp:
                    at = datetime.datetime.strptime(stamp.group(1), "%Y-%m-%d %H:%M:%S.%f")
                    counting = since <= at < until
                    if counting and ENGINE_LINE.match(line):
                        engine += 1
                if counting:
                    total += 1
    return total, engine


def share_benchmark(args):
    to_frame, to_full, raw, rss, stalls_max, stalls_p99, parts = [], [], [], [], [], [], []
    pss, anonymous, huge, heap = [], [], [], []
    stalls_from_start, stalls_page = [], []
    log_rates, engine_rates = [], []
    probed = True
    for run in range(args.runs):
        stage = Stage(args.build)
        lines = None
        try:
            stage.start_x()
            stage.start_receiver()
            stall_file = os.path.join(stage.dir, "stalls.txt") if args.stall_seconds else None
            _, lines, _, _ = launch(stage, stall_file)
            if stall_file and not os.path.exists(stall_file):
                probed, stall_file = False, None
            profiler = start_profiler(args.perf, run, stage.app_process.pid) if args.perf else None
            figure, full, whole, breakdown, share_started, page_span = share(stage, lines)
            if profiler:
                stop_profiler(profiler, stage.first_frame_ns())
            parts.append(breakdown)
            to_frame.append(figure)
            to_full.append(full)
            raw.append(whole)
            sharing_since = stage.first_frame_ns()
            time.sleep(10)  # sharing settles (encoder, buffers) before its memory is read
            rss.append(resident_kb(stage.app_process.pid) / 1024)
            totals, ranked = mappings(stage.app_process.pid)
            pss.append(totals["Pss"] / 1024)
            anonymous.append(totals["Anonymous"] / 1024)
            huge.append(totals["AnonHugePages"] / 1024)
            heap.append(next((r for r, _, n in ranked if n == "[heap]"), 0) / 1024)
            print("run %d: memory while sharing: RSS %.1f MiB, PSS %.1f MiB, anonymous %.1f MiB (%.1f MiB of it in "
                  "transparent huge pages); the five biggest mappings by resident size: %s" % (
                      run + 1, totals["Rss"] / 1024, totals["Pss"] / 1024, totals["Anonymous"] / 1024,
                      totals["AnonHugePages"] / 1024,
                      "; ".join("%s %.1f MiB (PSS %.1f)" % (n, r / 1024, p / 1024) for r, p, n in ranked[:5])),
                  flush=True)
            text = "run %d: click to first frame %.0f ms (raw %.0f ms), to the first 1920x1080 one %.0f ms, " \
                   "resident %.0f MB; click to page %.0f ms, page to the click Mirroring took %.0f ms, " \
                   "that to the first frame %.0f ms" % (run + 1, figure, whole, full, rss[-1], *breakdown)
            if args.log_seconds:
                since = datetime.datetime.now()
                time.sleep(args.log_seconds)
                until = datetime.datetime.now()
                time.sleep(3)  # the logger writes its buffer out at least once a second
                total, engine = log_lines_between(stage.home, since, until)
                seconds = (until - since).total_seconds()
                log_rates.append(total / seconds)
                engine_rates.append(engine / seconds)
                text += ", log %.0f lines/s over %.0f s (%d lines, %d of them the engine's)" % (
                    log_rates[-1], seconds, total, engine)
            if stall_file:
                time.sleep(max(0, args.stall_seconds - 10))
                late, worst_at = stall_figures(stall_file, sharing_since, args.stall_seconds)
                if not late:
                    sys.exit("the stall probe wrote nothing: is this a SENDER_STALL_PROBE build?")
                stalls_max.append(max(late))
                stalls_p99.append(percentile(late, 0.99))
                text += ", main-thread lateness over %d s: p99 %.1f ms, max %.1f ms at +%.1f s (%d firings)" % (
                    args.stall_seconds, stalls_p99[-1], stalls_max[-1], worst_at, len(late))
                # The share's own start (the control bar appears about when the first frame is decoded,
                # before or after it) counts from the moment the machine took the Mirroring click.
                since_start, _ = stall_figures(stall_file, share_started, ms(sharing_since - share_started) / 1000 + 1)
                stalls_from_start.append(max(since_start) if since_start else 0.0)
                text += ", from the share's start to 1 s after its first frame: max %.1f ms" % stalls_from_start[-1]
                on_page, _ = stall_figures(stall_file, page_span[0], ms(page_span[1] - page_span[0]) / 1000)
                stalls_page.append(max(on_page) if on_page else 0.0)
                text += ", from the click on the room to the Mirroring click taken: max %.1f ms" % stalls_page[-1]
            print(text, flush=True)
        finally:
            if args.logs and lines:
                keep_log(args.logs, "share-%d" % (run + 1), stage, lines)
            stage.close()
    report("click on the receiver to its first decoded frame", to_frame, target=1500)
    report("the same without taking the harness's reaction off", raw)
    report("click on the receiver to its first decoded 1920x1080 frame", to_full)
    report("  of it: the click to the Mirroring page", [p[0] for p in parts])
    report("  of it: the page to the click on Mirroring that was taken", [p[1] for p in parts])
    report("  of it: Mirroring taken to the first decoded frame", [p[2] for p in parts])
    report("resident memory while sharing 1080p", rss, unit="MB", target=250)
    report("proportional memory (PSS) while sharing 1080p", pss, unit="MB")
    report("anonymous memory while sharing 1080p", anonymous, unit="MB")
    report("  of it in transparent huge pages", huge, unit="MB")
    report("  of it the main heap ([heap])", heap, unit="MB")
    if log_rates:
        report("application log while sharing 1080p", log_rates, unit="lines/s")
        report("  of it the engine's lines", engine_rates, unit="lines/s")
    if stalls_max:
        report("largest main-thread lateness while sharing", stalls_max, target=50)
        report("p99 main-thread lateness while sharing", stalls_p99)
        report("largest main-thread lateness from the share's start to 1 s after its first frame", stalls_from_start,
               target=50)
        report("largest main-thread lateness from the click on the room to the Mirroring click taken",
               stalls_page, target=50)
    if not probed:
        print(NO_STALL_PROBE, flush=True)


def slope_per_hour(samples):
    """Least-squares slope of (seconds, value) pairs, per hour."""
    n = len(samples)
    mean_t = sum(t for t, _ in samples) / n
    mean_v = sum(v for _, v in samples) / n
    var = sum((t - mean_t) ** 2 for t, _ in samples)
    return 3600 * sum((t - mean_t) * (v - mean_v) for t, v in samples) / var if var else 0.0


def soak(args):
    stage = Stage(args.build)
    try:
        stage.start_x()
        stage.start_receiver()
        _, lines, _, _ = launch(stage)
        share(stage, lines)
        pid = stage.app_process.pid
        began = time.monotonic()
        samples = []
        while time.monotonic() - began < args.minutes * 60:
            if stage.app_process.poll() is not None:
                sys.exit("the application ended during the soak")
            elapsed = time.monotonic() - began
            samples.append((elapsed, resident_kb(pid) / 1024, threads(pid)))
            print("%6.0f s: resident %.1f MB, %d threads" % samples[-1], flush=True)
            time.sleep(10 - (time.monotonic() - began) % 10)
        frames = sum(1 for _ in open(stage.frame_log))
    finally:
        stage.close()
    after = [s for s in samples if s[0] >= args.warmup * 60]
    if len(after) < 2:
        sys.exit("too short a soak for slopes after the warm-up")
    print("soak of %d min, %d frames decoded at the receiver; after %d min of warm-up: resident %.1f -> %.1f MB "
          "(slope %+.2f MB/h), threads %d -> %d (slope %+.2f /h)" % (
              args.minutes, frames, args.warmup, after[0][1], after[-1][1], slope_per_hour([(t, r) for t, r, _ in after]),
              after[0][2], after[-1][2], slope_per_hour([(t, n) for t, _, n in after])))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--logs", help="keep each run's application and receiver output in this folder")
    modes = parser.add_subparsers(dest="mode", required=True)
    start = modes.add_parser("start")
    start.add_argument("--runs", type=int, default=10)
    start.add_argument("--perf", help="run each start under perf into this folder")
    sharing = modes.add_parser("share")
    sharing.add_argument("--runs", type=int, default=5)
    sharing.add_argument("--stall-seconds", type=int, default=60)
    sharing.add_argument("--perf", help="record each run's application with perf into this folder")
    sharing.add_argument("--log-seconds", type=int, default=0,
                         help="count the application log's lines over this many seconds of sharing")
    sharing.add_argument("--remote-view", action="store_true",
                         help="open a remote view to a filtered port instead of sharing (stall probe build)")
    soaking = modes.add_parser("soak")
    soaking.add_argument("--minutes", type=int, default=30)
    soaking.add_argument("--warmup", type=int, default=2)
    args = parser.parse_args()
    if not only_loopback():
        os.execv(NETNS_RUN, [NETNS_RUN, sys.executable, os.path.abspath(__file__), *sys.argv[1:]])
    print("load: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip(), flush=True)
    if args.mode == "share" and args.remote_view:
        remote_view_benchmark(args)
    else:
        {"start": start_benchmark, "share": share_benchmark, "soak": soak}[args.mode](args)
    print("load: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip(), flush=True)


if __name__ == "__main__":
    main()
