#!/usr/bin/python3
"""Something on a receiver's port that is not a receiver, for the connection's failure roads.

  refusing_listener.py --mode close|reset|http404 [--host 127.0.0.1] [--port 0] [--cert C --key K]

  close    accepts each connection and closes it at once (an orderly close, before any byte)
  reset    accepts each connection and resets it (RST, before any byte)
  http404  completes the TLS handshake with the given certificate, reads the WebSocket upgrade
           request and answers it with "HTTP/1.1 404 Not Found", then closes

It listens on the given loopback address and port (0: an ephemeral one) and prints "listening on <address>:<n>"
once it accepts connections. Each connection it takes is printed as "connection <k>", and for
http404 the request line it was sent as "request <line>". It runs until it is killed.
"""
import argparse
import socket
import ssl
import struct
import sys
import threading


def serve_http404(conn, context):
    try:
        tls = context.wrap_socket(conn, server_side=True)
    except (ssl.SSLError, OSError) as error:
        print("handshake failed: %s" % error, flush=True)
        conn.close()
        return
    try:
        tls.settimeout(10)
        request = b""
        while b"\r\n\r\n" not in request and len(request) < 65536:
            chunk = tls.recv(4096)
            if not chunk:
                break
            request += chunk
        print("request %s" % request.split(b"\r\n", 1)[0].decode("latin-1"), flush=True)
        tls.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    except (ssl.SSLError, OSError):
        pass
    finally:
        try:
            tls.close()
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True, choices=["close", "reset", "http404"])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    if not args.host.startswith("127."):
        sys.exit("refusing_listener.py listens on loopback addresses only")
    context = None
    if args.mode == "http404":
        if not args.cert or not args.key:
            sys.exit("--mode http404 needs --cert and --key")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((args.host, args.port))
    server.listen(16)
    print("listening on %s:%d" % (args.host, server.getsockname()[1]), flush=True)
    count = 0
    while True:
        conn, _ = server.accept()
        count += 1
        print("connection %d" % count, flush=True)
        if args.mode == "close":
            conn.close()
        elif args.mode == "reset":
            # A zero linger time makes the close a reset.
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            conn.close()
        else:
            threading.Thread(target=serve_http404, args=(conn, context), daemon=True).start()


if __name__ == "__main__":
    main()
