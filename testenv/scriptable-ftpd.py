#!/usr/bin/python3
# An FTP server for tests that can misbehave on request. Each fault is one
# command-line switch, so a test states the server it needs in one line; every
# command received is written to a transcript, one line per command:
#
#   <session number> <command line as received>      (PASS arguments masked)
#   <session number> [connect]                       (when a client connects)
#
# Only /usr/bin/python3 can import pyftpdlib on Debian, hence the path above.
# Stop it with SIGTERM to its process id.
import argparse
import logging
import os
import socket
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

# Commands refused outright while their switch is on, with the reply sent
# instead. A server that cannot reach the client answers PORT and EPRT so.
REFUSALS = {
    "refuse_dele": (("DELE",), "550 Deleting files is not permitted."),
    "refuse_rmd": (("RMD",), "550 Removing folders is not permitted."),
    "broken_active": (("PORT", "EPRT"), "425 Can't connect to specified address."),
}

STOR_REPLIES = {
    553: "553 Could not create file.",
    452: "452 Insufficient storage space.",
}


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--address", default="127.0.0.1",
                        help="the loopback address to listen on")
    parser.add_argument("--upload-bandwidth", type=int, metavar="BYTES", default=0,
                        help="bytes per second that all uploads together may send")
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--refuse-login", type=int, metavar="N", default=0,
                        help="answer 421 to the PASS of the N-th simultaneous login")
    parser.add_argument("--deny-user", action="store_true",
                        help="answer 530 to every USER")
    parser.add_argument("--refuse-chmod", action="store_true",
                        help="answer 550 to every SITE CHMOD")
    parser.add_argument("--stor-reply", type=int, choices=sorted(STOR_REPLIES),
                        help="answer STOR with this code instead of storing")
    parser.add_argument("--stor-reply-after", type=int, metavar="N", default=0,
                        help="store the first N files as asked; --stor-reply answers the rest")
    parser.add_argument("--broken-passive", action="store_true",
                        help="passive replies point to a closed port")
    parser.add_argument("--delay-ms", type=int, default=0,
                        help="wait this long before every reply")
    parser.add_argument("--drop-in-stor", action="store_true",
                        help="close the connection once STOR data has started")
    parser.add_argument("--refuse-dele", action="store_true",
                        help="answer 550 to every DELE")
    parser.add_argument("--refuse-rmd", action="store_true",
                        help="answer 550 to every RMD")
    parser.add_argument("--broken-active", action="store_true",
                        help="answer 425 to PORT and EPRT, as when the server cannot reach the client")
    parser.add_argument("--hold-stor", metavar="NAME",
                        help="the first STOR of a file so named stores a few bytes, writes \"[held]\" to the "
                             "transcript and never answers, as a transfer cut off halfway")
    return parser.parse_args()


class Transcript:
    def __init__(self, path):
        self._file = open(path, "a", encoding="utf-8")
        self._lock = threading.Lock()
        self._sessions = 0

    def new_session(self):
        with self._lock:
            self._sessions += 1
            return self._sessions

    def write(self, session, text):
        with self._lock:
            self._file.write("%d %s\n" % (session, text))
            self._file.flush()


def closed_port():
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


class SharedLink:
    """One upload link for every data connection: each received chunk books
    its time on the link, and the connection's thread sleeps until then."""

    def __init__(self, bytes_per_second):
        self._rate = float(bytes_per_second)
        self._lock = threading.Lock()
        self._free_at = 0.0

    def carry(self, count):
        with self._lock:
            start = max(time.monotonic(), self._free_at)
            self._free_at = start + count / self._rate
            done_at = self._free_at
        time.sleep(max(0.0, done_at - time.monotonic()))


def limited_dtp_handler(base, link):
    class LimitedDTPHandler(base):
        def handle_read(self):
            before = self.tot_bytes_received
            super().handle_read()
            link.carry(self.tot_bytes_received - before)

        handle_read_event = handle_read

    return LimitedDTPHandler


class DroppingDTPHandler(DTPHandler):
    """Hangs up the data and the control connection after the first bytes."""

    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received > 0 and self.cmd_channel is not None:
            self.cmd_channel.close()
            self.close()

    handle_read_event = handle_read  # the base class binds its own reader to this name


def make_handler(options, transcript):
    refused = {command: reply for option, (commands, reply) in REFUSALS.items()
               if getattr(options, option) for command in commands}
    logins = {"count": 0}
    stores = {"count": 0, "held": False}  # STOR commands so far, of every session
    logins_lock = threading.Lock()

    class ScriptedHandler(FTPHandler):
        auth_failed_timeout = 0  # no 3 s pause after a refused login
        banner = "scriptable test server ready"
        dtp_handler = DroppingDTPHandler if options.drop_in_stor else DTPHandler
        if options.upload_bandwidth:
            dtp_handler = limited_dtp_handler(dtp_handler, SharedLink(options.upload_bandwidth))

        def on_connect(self):
            self._session = transcript.new_session()
            self._counted = False
            transcript.write(self._session, "[connect]")

        def respond(self, resp, *args, **kwargs):
            if options.delay_ms:
                time.sleep(options.delay_ms / 1000.0)
            super().respond(resp, *args, **kwargs)

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ****" if cmd == "PASS" else line
            transcript.write(self._session, shown)
            if cmd in refused:
                self.respond(refused[cmd])
                return
            super().pre_process_command(line, cmd, arg)

        def ftp_USER(self, line):
            if options.deny_user:
                self.respond("530 User %s is not allowed here." % line)
                return
            super().ftp_USER(line)

        def ftp_PASS(self, line):
            if options.refuse_login:
                with logins_lock:
                    refuse = logins["count"] + 1 >= options.refuse_login
                if refuse:
                    self.respond("421 Too many connections (%d) from this IP"
                                 % options.refuse_login)
                    self.close_when_done()
                    return
            super().ftp_PASS(line)

        def on_login(self, username):
            with logins_lock:
                logins["count"] += 1
            self._counted = True

        def close(self):
            if getattr(self, "_counted", False):
                self._counted = False
                with logins_lock:
                    logins["count"] -= 1
            super().close()

        def ftp_SITE_CHMOD(self, path, mode):
            if options.refuse_chmod:
                self.respond("550 SITE CHMOD not permitted.")
                return None
            return super().ftp_SITE_CHMOD(path, mode)

        def ftp_STOR(self, file, mode="w"):
            with logins_lock:
                stores["count"] += 1
                stored_enough = stores["count"] > options.stor_reply_after
                hold = (not stores["held"] and options.hold_stor is not None
                        and os.path.basename(file) == options.hold_stor)
                stores["held"] = stores["held"] or hold
            if hold:
                self._hold(file)
                return None
            if options.stor_reply and stored_enough:
                self.respond(STOR_REPLIES[options.stor_reply])
                return None
            return super().ftp_STOR(file, mode)

        def _hold(self, file):
            with open(file, "wb") as part:
                part.write(b"the first bytes of a transfer cut off")
            transcript.write(self._session, "[held]")
            # Only this session's thread waits; a bound keeps a forgotten
            # server from holding it for ever.
            threading.Event().wait(300)

        def ftp_PASV(self, line):
            if not options.broken_passive:
                return super().ftp_PASV(line)
            port = closed_port()
            self.respond("227 Entering passive mode (%s,%d,%d)."
                         % (options.address.replace(".", ","), port >> 8, port & 0xFF))
            return None

        def ftp_EPSV(self, line):
            if not options.broken_passive:
                return super().ftp_EPSV(line)
            self.respond("229 Entering extended passive mode (|||%d|)." % closed_port())
            return None

    return ScriptedHandler


def main():
    options = parse_arguments()
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.home, perm="elradfmwMT")
    handler = make_handler(options, Transcript(options.transcript))
    handler.authorizer = authorizer
    server = ThreadedFTPServer((options.address, options.port), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
