#!/usr/bin/python3
# A loopback HTTP server for transfer tests. Answers are plain text, so a test
# can compare them whole:
#
#   GET /status/CODE   status CODE, body "status CODE"
#   GET /bytes/N       status 200, N bytes of "0123456789" repeated
#   GET /cut-once/N    as /bytes/N, but the first request for it ends after
#                      half the body (a connection lost in mid-transfer)
#   GET anything else  status 200, body "GET <path>"
#   POST (multipart)   status 200, one line per field: "<name>=<contents>"
#
# Stop it with SIGTERM to its process id.
import argparse
import email.parser
import email.policy
import http.server
import threading

PATTERN = b"0123456789"


class EchoHandler(http.server.BaseHTTPRequestHandler):
    cut_paths = set()
    cut_lock = threading.Lock()

    def log_message(self, *args):
        pass  # quiet: tests compare bodies, not logs

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def first_request_for_path(self):
        with self.cut_lock:
            first = self.path not in self.cut_paths
            self.cut_paths.add(self.path)
            return first

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        numeric = len(parts) == 2 and parts[1].isdigit()
        if numeric and parts[0] == "status":
            self.reply(int(parts[1]), b"status " + parts[1].encode())
        elif numeric and parts[0] in ("bytes", "cut-once"):
            size = int(parts[1])
            body = (PATTERN * (size // len(PATTERN) + 1))[:size]
            if parts[0] == "cut-once" and self.first_request_for_path():
                self.send_response(200)
                self.send_header("Content-Length", str(size))
                self.end_headers()
                self.wfile.write(body[: size // 2])
                self.close_connection = True
            else:
                self.reply(200, body)
        else:
            self.reply(200, b"GET " + self.path.encode())

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        head = b"Content-Type: " + self.headers.get("Content-Type", "").encode() + b"\r\n\r\n"
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
        lines = []
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            lines.append(name.encode() + b"=" + part.get_payload(decode=True))
        self.reply(200, b"\n".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    port = parser.parse_args().port
    http.server.ThreadingHTTPServer(("127.0.0.1", port), EchoHandler).serve_forever()


if __name__ == "__main__":
    main()
