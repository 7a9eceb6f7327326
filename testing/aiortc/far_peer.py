#!/usr/bin/python3
"""A far peer on aiortc, independent of the media engine the sender uses: it answers one offer,
decodes the picture and the sound it receives and reports on them.

Run it only inside a private network namespace (testing/netns-run): it gathers candidates on every
address it finds, and aiortc skips 127.0.0.1, so the namespace gives it 127.0.0.2.

Input on stdin, one JSON object per line:
  {"type": "offer", "sdp": "..."}                          first, once
  {"candidate": "...", "sdpMLineIndex": 0, "sdpMid": "0"}  the sender's candidates, any number
  {"type": "end"}                                          no more candidates (or end of input)
Output on stdout, one JSON object per line:
  {"type": "answer", "sdp": "..."}                         the answer (its candidates inside)
  {"candidate": "...", "sdpMLineIndex": 0, "sdpMid": "0"}  each of those candidates again, in the
                                                           shape the sender's setupIce takes
  {"type": "state", "state": "connected"}                  each change of the connection state
  {"type": "report", "video_frames": n, "width": w, "height": h, "max_width": w, "max_height": h,
   "sps_levels": [l, ...], "audio_samples": n, "audio_rate": r, "tone_hz": f, "final": false}
                                                           once a second; "final": true at the end
                                                           (width and height: the last picture's;
                                                           max_: the largest of any picture so far;
                                                           sps_levels: the level_idc of every H.264
                                                           sequence parameter set received, 31 for 3.1)
  {"type": "thumbnails_sent", "files": n, "messages": m}   with --thumbnail: the batch is out

With --thumbnail (once per picture file) it is the moderator's far end instead: once connected it
opens a "FileSharing" data channel of its own and sends one batch on it, each file as a JSON header
({"messageType": 3, "index", "size", "extension", "isLast"}) and its bytes in chunks of
--thumbnail-chunk bytes, then {"messageType": 2, "notification": 1}.
"""

import argparse
import asyncio
import json
import os
import sys
import threading

from aiortc import RTCConfiguration, RTCPeerConnection, RTCSessionDescription
from aiortc.codecs.h264 import H264Decoder
from aiortc.sdp import candidate_from_sdp

# The levels the sender's sequence parameter sets name, as they arrive (before decoding): what a
# receiver that answered a level would be asked to decode. The decoder runs on a thread of its own.
SPS_LEVELS = set()
SPS_LEVELS_LOCK = threading.Lock()
NAL_TYPE_SPS = 7


def sps_levels(data):
    """level_idc of each sequence parameter set in an Annex B access unit (profile_idc, the
    constraint flags and level_idc are the three bytes after the NAL header)."""
    levels = []
    at = data.find(b"\x00\x00\x01")
    while at >= 0:
        nal = at + 3
        if nal + 3 < len(data) and data[nal] & 0x1F == NAL_TYPE_SPS:
            levels.append(data[nal + 3])
        at = data.find(b"\x00\x00\x01", nal)
    return levels


def decode_noting_levels(decode):
    def wrapper(self, encoded_frame):
        levels = sps_levels(bytes(encoded_frame.data))
        if levels:
            with SPS_LEVELS_LOCK:
                SPS_LEVELS.update(levels)
        return decode(self, encoded_frame)
    return wrapper


H264Decoder.decode = decode_noting_levels(H264Decoder.decode)


def emit(message):
    # Sorted keys and no blanks: the compact form the sender writes its candidates in.
    sys.stdout.write(json.dumps(message, sort_keys=True, separators=(",", ":")) + "\n")
    sys.stdout.flush()


def tone_frequency(samples, rate):
    """Frequency of a steady tone by its rising zero crossings; 0 when there is none."""
    crossings = [i for i in range(1, len(samples)) if samples[i - 1] < 0 <= samples[i]]
    if len(crossings) < 2 or max(abs(s) for s in samples) < 500:
        return 0.0
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


class Report:
    def __init__(self):
        self.video_frames = 0
        self.width = 0
        self.height = 0
        self.max_width = 0
        self.max_height = 0
        self.audio_samples = 0
        self.rate = 48000
        self.recent = []  # the last second of the first channel

    def video(self, frame):
        self.video_frames += 1
        self.width, self.height = frame.width, frame.height
        self.max_width, self.max_height = max(self.max_width, frame.width), max(self.max_height, frame.height)

    def audio(self, frame):
        channels = len(frame.layout.channels)
        samples = frame.to_ndarray().reshape(-1)[::channels].tolist()
        self.rate = frame.sample_rate
        self.audio_samples += len(samples)
        self.recent = (self.recent + samples)[-self.rate:]

    def emit(self, final=False):
        with SPS_LEVELS_LOCK:
            levels = sorted(SPS_LEVELS)
        emit({"type": "report", "video_frames": self.video_frames, "width": self.width, "height": self.height,
              "max_width": self.max_width, "max_height": self.max_height, "sps_levels": levels,
              "audio_samples": self.audio_samples, "audio_rate": self.rate, "tone_hz": round(tone_frequency(self.recent, self.rate), 2),
              "final": final})


def answer_candidates(sdp):
    """The candidates of the answer's first media section, which carries the bundle."""
    candidates, index, mid = [], -1, None
    for line in sdp.splitlines():
        if line.startswith("m="):
            index += 1
            if index > 0 and candidates:
                break
        elif line.startswith("a=mid:"):
            mid = line[len("a=mid:"):]
        elif line.startswith("a=candidate:"):
            candidates.append({"candidate": line[2:], "sdpMLineIndex": index, "sdpMid": mid})
    return candidates


async def consume(track, report):
    while True:
        try:
            frame = await track.recv()
        except Exception:  # the track ended
            return
        if track.kind == "video":
            report.video(frame)
        else:
            report.audio(frame)


def thumbnail_messages(paths, chunk):
    """The batch: (payload, binary) in sending order."""
    messages = []
    for index, path in enumerate(paths):
        with open(path, "rb") as picture:
            data = picture.read()
        header = {"messageType": 3, "index": index, "size": len(data),
                  "extension": os.path.splitext(path)[1].lstrip("."), "isLast": index == len(paths) - 1}
        messages.append((json.dumps(header, sort_keys=True), False))
        for at in range(0, max(len(data), 1), chunk):
            messages.append((data[at:at + chunk], True))
    messages.append((json.dumps({"messageType": 2, "notification": 1}, sort_keys=True), False))
    return messages


async def run(arguments):
    loop = asyncio.get_running_loop()
    # No STUN or TURN server: aiortc would ask a public one by default.
    pc = RTCPeerConnection(RTCConfiguration(iceServers=[]))
    report = Report()
    tasks = []

    @pc.on("track")
    def on_track(track):
        tasks.append(asyncio.ensure_future(consume(track, report)))

    sent_at = []

    def send_thumbnails(channel):
        messages = thumbnail_messages(arguments.thumbnail, arguments.thumbnail_chunk)
        for payload, binary in messages:
            channel.send(payload)
        emit({"type": "thumbnails_sent", "files": len(arguments.thumbnail), "messages": len(messages)})
        sent_at.append(loop.time())

    @pc.on("connectionstatechange")
    def on_state():
        emit({"type": "state", "state": pc.connectionState})
        if pc.connectionState == "connected" and arguments.thumbnail and not sent_at:
            channel = pc.createDataChannel("FileSharing", ordered=True)
            channel.on("open", lambda: send_thumbnails(channel))

    stdin = asyncio.StreamReader(limit=1 << 22)
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(stdin), sys.stdin)

    async def read_line():
        return (await stdin.readline()).decode()

    try:
        first = json.loads(await read_line() or "{}")
    except json.JSONDecodeError:
        first = {}
    if not isinstance(first, dict) or first.get("type") != "offer" or not isinstance(first.get("sdp"), str):
        print("far_peer: the first line must be the offer", file=sys.stderr)
        return 2
    await pc.setRemoteDescription(RTCSessionDescription(sdp=first["sdp"], type="offer"))
    await pc.setLocalDescription(await pc.createAnswer())
    emit({"type": "answer", "sdp": pc.localDescription.sdp})
    for candidate in answer_candidates(pc.localDescription.sdp):
        emit(candidate)

    async def read_candidates():
        while True:
            line = await read_line()
            try:
                message = json.loads(line) if line.strip() else {"type": "end"}
            except json.JSONDecodeError:
                message = None
            if isinstance(message, dict) and message.get("type") == "end":
                return
            if (not isinstance(message, dict) or not isinstance(message.get("candidate"), str)
                    or not message["candidate"].startswith("candidate:")):
                print("far_peer: not a candidate: " + line.strip(), file=sys.stderr)
                continue
            try:
                candidate = candidate_from_sdp(message["candidate"][len("candidate:"):])
                candidate.sdpMid = message.get("sdpMid")
                candidate.sdpMLineIndex = message.get("sdpMLineIndex")
                await pc.addIceCandidate(candidate)
            except (AssertionError, ValueError) as error:
                print("far_peer: candidate not applied: " + line.strip() + ": " + str(error), file=sys.stderr)

    reader = asyncio.ensure_future(read_candidates())
    deadline = loop.time() + arguments.timeout
    first_frame = None
    while loop.time() < deadline:
        await asyncio.sleep(1)
        report.emit()
        if report.video_frames and first_frame is None:
            first_frame = loop.time()
        enough = (report.video_frames >= arguments.min_video_frames
                  and report.audio_samples >= arguments.min_audio_seconds * report.rate)
        if first_frame is not None and loop.time() - first_frame >= arguments.duration and enough:
            break
        if sent_at and loop.time() - sent_at[0] >= arguments.duration:
            break
    report.emit(final=True)
    reader.cancel()
    await pc.close()
    for task in tasks:
        task.cancel()
    return 0 if report.video_frames or sent_at else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--duration", type=float, default=3, help="seconds to receive after the first frame")
    parser.add_argument("--timeout", type=float, default=30, help="seconds to wait in all")
    # A busy machine decodes fewer frames a second: what a test checks is waited for, not timed.
    parser.add_argument("--min-video-frames", type=int, default=0,
                        help="receive past --duration until this many frames are decoded (within --timeout)")
    parser.add_argument("--min-audio-seconds", type=float, default=0,
                        help="and until this much sound is decoded (within --timeout)")
    parser.add_argument("--thumbnail", action="append", default=[], help="a picture file of the thumbnail batch")
    parser.add_argument("--thumbnail-chunk", type=int, default=1000, help="bytes per chunk of a picture")
    sys.exit(asyncio.run(run(parser.parse_args())))


if __name__ == "__main__":
    main()
