#!/usr/bin/python3
# A loopback web server that answers from a script, for the tests of the
# setup-script protocol: the replies file (JSON) maps "path?query" to
# [status, body]; a key "*SUFFIX" answers every path?query that ends so;
# anything else gets the reply of "*", or else a 404 page
# like a real server's. Status 0 takes the request and never answers: the
# connection stays open until the client gives up. Every request is appended
# to the transcript as "GET path?query key=<X-Setup-Key>" (key= stays empty
# when the header is absent). The replies file is read on every request, so a
# test may change it between steps.
#
# Stop it with SIGTERM to its process id.
import argparse
import http.server
import json

NOT_FOUND = (b"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n"
             b"<title>404 Not Found</title>\n</head><body>\n<h1>Not Found</h1>\n</body></html>\n")


class ScriptedHandler(http.server.BaseHTTPRequestHandler):
    replies_path = ""
    transcript_path = ""

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(self.transcript_path, "a") as transcript:
            transcript.write("GET %s key=%s\n" % (self.path, self.headers.get("X-Setup-Key", "")))
        with open(self.replies_path) as replies_file:
            replies = json.load(replies_file)
        status, body = replies.get(self.path) or next(
            (reply for key, reply in replies.items()
             if key.startswith("*") and len(key) > 1 and self.path.endswith(key[1:])),
            replies.get("*", [404, None]))
        if status == 0:
            self.rfile.read(1)  # returns when the client closes the connection
            self.close_connection = True
            return
        body = NOT_FOUND if body is None else body.encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--replies", required=True)
    parser.add_argument("--transcript", required=True)
    args = parser.parse_args()
    ScriptedHandler.replies_path = args.replies
    ScriptedHandler.transcript_path = args.transcript
    http.server.ThreadingHTTPServer((args.address, args.port), ScriptedHandler).serve_forever()


if __name__ == "__main__":
    main()
