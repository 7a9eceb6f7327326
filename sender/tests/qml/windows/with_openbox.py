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
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24",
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
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env_wm,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                       capture_output=True, text=True)
                if "window id" in probe.stdout:
                    break
                time.sleep(0.1)
            else:
                sys.exit("openbox did not come up")
            status = subprocess.run(command, env=env, cwd=out_dir).returncode
        finally:
            wm.terminate()
            wm.wait(timeout=10)
            xvfb.terminate()
            xvfb.wait(timeout=10)
    sys.exit(status)


if __name__ == "__main__":
    main()
