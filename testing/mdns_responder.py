#!/usr/bin/python3
"""An mDNS responder that plays a table of datagrams, for the answers a real receiver never sends
(malformed, hostile, odd). Standard library only; run it inside a private network namespace
(testing/netns-run): it sends to 224.0.0.251 and to whoever queries it.

    mdns_responder.py --table FILE [--source 127.0.0.2] [--when query|start] [--once]

The table is a JSON list; each entry is one datagram:
    {"to": "querier" | "group",         where it goes (default "group"; "querier" needs --when query)
     "from_port": 5353,                 its source port (0: an ephemeral one)
     "hex": "0000840000..."}            the bytes as they stand, or
     "message": {...}}                  a message built from parts (see build_message)

--when query plays the table to each query for _wps_pairing._tcp.local. (only the first with
--once); --when start plays it once at start. "ready" is printed when the sockets are bound; each
query seen is printed as "query <address>:<port> <id> <class>", each table played as "played".
"""

import argparse
import json
import select
import socket
import struct
import sys

GROUP = "224.0.0.251"
PORT = 5353
SERVICE = b"\x0c_wps_pairing\x04_tcp\x05local\x00"


def encode_name(name):
    """Dotted text to labels; a label "@N" is a compression pointer to offset N."""
    out = b""
    for label in [part for part in name.split(".") if part]:
        if label.startswith("@"):
            return out + struct.pack(">H", 0xC000 | int(label[1:]))
        raw = label.encode()
        out += bytes([len(raw)]) + raw
    return out + b"\x00"


def build_record(record):
    """{"name" (or "name_hex", the owner as raw bytes), "type", "class" (1), "ttl" (120), and the data
    as "txt": [strings], "a": "1.2.3.4", "data_hex", or "name_data" (a name); "length" overrides the
    data length written}."""
    if "txt" in record:
        data = b"".join(bytes([len(s.encode("latin-1"))]) + s.encode("latin-1") for s in record["txt"])
    elif "a" in record:
        data = socket.inet_aton(record["a"])
    elif "name_data" in record:
        data = encode_name(record["name_data"])
    else:
        data = bytes.fromhex(record.get("data_hex", ""))
    length = record.get("length", len(data))
    head = struct.pack(">HHIH", record["type"], record.get("class", 1), record.get("ttl", 120), length)
    if "name_hex" in record:
        owner = bytes.fromhex(record["name_hex"])
    else:
        owner = encode_name(record.get("name", "receiver._wps_pairing._tcp.local."))
    return owner + head + data


def build_message(message):
    """{"id" (0), "flags" (0x8400), "questions": [[name, type, class]], "answers", "authorities",
    "additionals": [records], "counts": [qd, an, ns, ar] to claim other counts, "cut": bytes to drop
    from the end}."""
    questions = message.get("questions", [])
    sections = [message.get(key, []) for key in ("answers", "authorities", "additionals")]
    counts = message.get("counts", [len(questions)] + [len(s) for s in sections])
    out = struct.pack(">6H", message.get("id", 0), message.get("flags", 0x8400), *counts)
    for name, qtype, qclass in questions:
        out += encode_name(name) + struct.pack(">HH", qtype, qclass)
    for section in sections:
        for record in section:
            out += build_record(record)
    cut = message.get("cut", 0)
    return out[: len(out) - cut] if cut else out


def datagram(entry):
    return bytes.fromhex(entry["hex"]) if "hex" in entry else build_message(entry["message"])


def sender_socket(source, port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((source, port))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 1)
    return sock


def is_service_query(data):
    if len(data) < 12 or data[2] & 0x80:
        return False
    return SERVICE in data[12:].lower()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--table", required=True)
    parser.add_argument("--source", default="127.0.0.2")
    parser.add_argument("--when", choices=("query", "start"), default="query")
    parser.add_argument("--once", action="store_true")
    args = parser.parse_args()
    with open(args.table, encoding="utf-8") as handle:
        table = json.load(handle)
    if not isinstance(table, list):
        sys.exit("the table must be a JSON list")
    plays = [(entry.get("to", "group"), int(entry.get("from_port", PORT)), datagram(entry)) for entry in table]
    if args.when == "start" and any(to == "querier" for to, _, _ in plays):
        sys.exit("\"querier\" entries need --when query")

    sockets = {port: sender_socket(args.source, port) for port in {port for _, port, _ in plays}}
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("0.0.0.0", PORT))
    membership = socket.inet_aton(GROUP) + socket.inet_aton("0.0.0.0")
    listener.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    print("ready", flush=True)

    def play(querier):
        for to, port, data in plays:
            sockets[port].sendto(data, querier if to == "querier" else (GROUP, PORT))
        print("played", flush=True)

    if args.when == "start":
        play(None)
        return
    answered = False
    while True:
        readable, _, _ = select.select([listener], [], [])
        if not readable:
            continue
        data, querier = listener.recvfrom(9000)
        if not is_service_query(data):
            continue
        qclass = struct.unpack(">H", data[-2:])[0] if len(data) >= 14 else 0
        print("query %s:%d %d 0x%04x" % (querier[0], querier[1], struct.unpack(">H", data[:2])[0], qclass), flush=True)
        if args.once and answered:
            continue
        answered = True
        play(querier)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
