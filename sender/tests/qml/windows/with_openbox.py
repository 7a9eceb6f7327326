#!/usr/bin/python3
"""Runs a command on an X server of its own with openbox managing the windows.

usage: with_openbox.py OUTPUT_DIR COMMAND...

Xvfb picks a free display (-displayfd); openbox runs with a private configuration folder; the command
gets the display in SENDER_QML_TEST_DISPLAY and DISPLAY and runs in OUTPUT_DIR. Both servers are
stopped by process id when the command ends; the command's exit status is returned.
"""
import os
import subprocess
import sys
import tempfile
import time


def main():
    out_dir, command = sys.argv[1], sys.argv[2:]
    os.makedirs(out_dir, exist_ok=True)
    read_fd, write_fd = os.pipe()
    # -noreset: without it the server resets whenever its last client leaves (each xprop probe),
    # and a client connecting during the reset is refused.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-noreset", "-screen", "0", "1920x1080x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        sys.exit("Xvfb did not report a display")
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display, SENDER_QML_TEST_DISPLAY=display)
    with tempfile.TemporaryDirectory(prefix="openbox-config-") as config:
        env_wm = dict(env, XDG_CONFIG_HOME=config, HOME=config)
        log_path = os.path.join(config, "openbox.log")
        wm = None
        try:
            # openbox is started again if it ends before it announces itself (a busy machine's
            # server can refuse its first connection); each start gets 30 s.
            up = False
            probe_output = ""
            for attempt in range(3):
                with open(log_path, "ab") as log:
                    log.write(("-- openbox start %d\n" % (attempt + 1)).encode())
                    log.flush()
                    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env_wm,
                                          stdout=log, stderr=log)
                deadline = time.monotonic() + 30
                while time.monotonic() < deadline and wm.poll() is None:
                    probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                           capture_output=True, text=True)
                    probe_output = probe.stdout + probe.stderr
                    if "window id" in probe.stdout and wm.poll() is None:
                        up = True
                        break
                    time.sleep(0.1)
                if up:
                    break
                if wm.poll() is None:
                    wm.kill()
                wm.wait()
            if not up:
                with open(log_path, "rb") as log:
                    sys.stderr.write(log.read().decode(errors="replace"))
                sys.stderr.write("xprop: " + probe_output + "\n")
                sys.stderr.write("Xvfb running: %s\n" % (xvfb.poll() is None))
                sys.exit("openbox did not come up")
            status = subprocess.run(command, env=env, cwd=out_dir).returncode
        finally:
            if wm is not None and wm.poll() is None:
                wm.terminate()
                wm.wait(timeout=10)
            xvfb.terminate()
            xvfb.wait(timeout=10)
    sys.exit(status)


if __name__ == "__main__":
    main()
