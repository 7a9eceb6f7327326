#!/usr/bin/python3
"""The test receiver's remote-view source: an RTSP server with one path, "/screen", that plays SMPTE
colour bars in H.264 over RTP on UDP only (no interleaved TCP), bound to the receiver's address.

Prints "rtsp port N" once it serves, then runs until SIGTERM or SIGINT.
Variants: plain; sound (a PCMA tone beside the picture); 444 (High 4:4:4); 60fps; resize (the
picture turns into --resize-to after --resize-after seconds of each client's playback).
"""
import argparse
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
gi.require_version("GstRtsp", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

VARIANTS = ("plain", "sound", "444", "60fps", "resize")


def size(text):
    width, _, height = text.partition("x")
    return int(width), int(height)


def launch_line(args):
    fmt = "Y444" if args.variant == "444" else "I420"
    profile = "high-4:4:4" if args.variant == "444" else "constrained-baseline"
    fps = 60 if args.variant == "60fps" else args.fps
    width, height = args.size
    video = (
        f"videotestsrc is-live=true pattern=smpte ! videoconvert ! videoscale ! "
        f"capsfilter name=size caps=video/x-raw,format={fmt},width={width},height={height},framerate={fps}/1 ! "
        f"x264enc tune=zerolatency speed-preset=ultrafast key-int-max={fps} bitrate=4000 ! "
        f"video/x-h264,profile={profile} ! rtph264pay name=pay0 pt=96 config-interval=-1"
    )
    if args.variant == "sound":
        video += (" audiotestsrc is-live=true wave=sine ! audio/x-raw,rate=8000,channels=1 ! "
                  "alawenc ! rtppcmapay name=pay1 pt=8")
    return f"( {video} )"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0: a free port")
    parser.add_argument("--variant", choices=VARIANTS, default="plain")
    parser.add_argument("--size", type=size, default=(640, 360), help="WIDTHxHEIGHT")
    parser.add_argument("--fps", type=int, default=30)
    parser.add_argument("--resize-to", type=size, default=(480, 480))
    parser.add_argument("--resize-after", type=float, default=2.0)
    args = parser.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address(args.address)
    server.set_service(str(args.port))
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(launch_line(args))
    factory.set_protocols(GstRtsp.RTSPLowerTrans.UDP)

    if args.variant == "resize":
        def on_configure(_factory, media):
            capsfilter = media.get_element().get_by_name("size")

            def resize():
                caps = capsfilter.get_property("caps").copy()
                caps.set_value("width", args.resize_to[0])
                caps.set_value("height", args.resize_to[1])
                capsfilter.set_property("caps", caps)
                print(f"resized to {args.resize_to[0]}x{args.resize_to[1]}", flush=True)
                return False

            GLib.timeout_add(int(args.resize_after * 1000), resize)

        factory.connect("media-configure", on_configure)

    server.get_mount_points().add_factory("/screen", factory)
    if server.attach(None) == 0:
        print(f"rtsp source: cannot listen on {args.address}:{args.port}", file=sys.stderr)
        return 1
    loop = GLib.MainLoop()
    for signo in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signo, loop.quit)
    print(f"rtsp port {server.get_bound_port()}", flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
