#!/usr/bin/python3
"""A local HTTPS server for tests: it records every request and answers with the statuses it is told.

  https_server.py --cert server.pem --key server.key --record requests.jsonl
                  [--answers 500,204,...] [--default 204] [--host 127.0.0.1]

It listens on an ephemeral port of the given loopback address and prints "PORT <n>" once it accepts
connections. Each request takes the next status of --answers; when they are used up, --default. Every
request becomes one JSON line in the record file (method, path with query, headers, the body in
base64), written and flushed before the answer goes out, so a test that has its answer can read it.
"""
import argparse
import base64
import http.server
import json
import ssl
import sys
import threading


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--answers", default="")
    parser.add_argument("--default", type=int, default=204)
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    if not args.host.startswith("127."):
        sys.exit("https_server.py listens on loopback addresses only")

    answers = [int(a) for a in args.answers.split(",") if a.strip()]
    lock = threading.Lock()
    record = open(args.record, "a", encoding="utf-8")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *arguments):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            body = self.rfile.read(length) if length > 0 else b""
            with lock:
                status = answers.pop(0) if answers else args.default
                record.write(json.dumps({
                    "method": self.command,
                    "path": self.path,
                    "headers": {k: v for k, v in self.headers.items()},
                    "body": base64.b64encode(body).decode("ascii"),
                    "status": status,
                }) + "\n")
                record.flush()
            self.send_response(status)
            self.send_header("Content-Length", "0")
            self.end_headers()

        do_POST = handle_any
        do_GET = handle_any
        do_PUT = handle_any

    server = http.server.ThreadingHTTPServer((args.host, 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
