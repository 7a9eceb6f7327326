#!/usr/bin/python3
"""A local HTTPS server for tests: it records every request and answers with the statuses it is told.

  https_server.py --cert server.pem --key server.key --record requests.jsonl
                  [--answers 500,204,...] [--default 204] [--host 127.0.0.1] [--routes routes.json]
                  [--hold FILE]

It listens on an ephemeral port of the given loopback address and prints "PORT <n>" once it accepts
connections. Each request takes the next status of --answers; when they are used up, --default. Every
request becomes one JSON line in the record file (method, path with query, headers, the body in
base64), written and flushed before the answer goes out, so a test that has its answer can read it.

The routes file, read again for every request so that a test may change it while the server runs,
maps a path (with its query) to the answer of a GET to it, in place of the status lists:
  {"/path": {"status": 200, "file": "body.bin", "length": "right" | "short" | "missing" | <n>,
             "close_after": <bytes>, "location": "<address>"}}
"length" says what the Content-Length header claims: the body's size ("right", the default), half
of it ("short"), no header at all ("missing", the end of the body is the end of the connection), or
a given number. With "close_after" the connection is cut after that many bytes of the body. Any
answer whose length is not the body's own closes the connection after it. "location" becomes the
answer's Location header (a redirect, with a 3xx status).

With --hold, every answer waits (after its request is recorded) while that file exists.
"""
import argparse
import base64
import http.server
import json
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--answers", default="")
    parser.add_argument("--default", type=int, default=204)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--routes", default="")
    parser.add_argument("--hold", default="")
    args = parser.parse_args()
    if not args.host.startswith("127."):
        sys.exit("https_server.py listens on loopback addresses only")

    answers = [int(a) for a in args.answers.split(",") if a.strip()]
    lock = threading.Lock()
    record = open(args.record, "a", encoding="utf-8")

    def route_for(path):
        if not args.routes:
            return None
        try:
            with open(args.routes, encoding="utf-8") as f:
                return json.load(f).get(path)
        except (OSError, ValueError):
            return None

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *arguments):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            body = self.rfile.read(length) if length > 0 else b""
            route = route_for(self.path) if self.command == "GET" else None
            with lock:
                if route is not None:
                    status = int(route.get("status", 200))
                else:
                    status = answers.pop(0) if answers else args.default
                record.write(json.dumps({
                    "method": self.command,
                    "path": self.path,
                    "headers": {k: v for k, v in self.headers.items()},
                    "body": base64.b64encode(body).decode("ascii"),
                    "status": status,
                }) + "\n")
                record.flush()
            while args.hold and os.path.exists(args.hold):
                time.sleep(0.01)
            if route is not None:
                self.answer_route(status, route)
                return
            self.send_response(status)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def answer_route(self, status, route):
            content = b""
            if route.get("file"):
                with open(os.path.join(os.path.dirname(args.routes), route["file"]), "rb") as f:
                    content = f.read()
            claim = route.get("length", "right")
            close_after = route.get("close_after")
            self.send_response(status)
            if route.get("location"):
                self.send_header("Location", route["location"])
            if claim == "right":
                self.send_header("Content-Length", str(len(content)))
            elif claim == "short":
                self.send_header("Content-Length", str(len(content) // 2))
            elif claim != "missing":
                self.send_header("Content-Length", str(int(claim)))
            if claim != "right" or close_after is not None:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            if close_after is not None:
                content = content[:int(close_after)]
            step = 1 << 16
            for start in range(0, len(content), step):
                self.wfile.write(content[start:start + step])
            self.wfile.flush()
            if close_after is not None:
                # An abrupt end: no TLS close_notify, the socket goes at once.
                self.connection.shutdown(2)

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
