"""A small HTTP server of schedule lists for the download tests, on 127.0.0.1 only.

    list_server.py ROOT PORT_FILE LOG_FILE

Serves the files under ROOT with an ETag and a Last-Modified, answering 304 to a
request whose If-None-Match or If-Modified-Since names the file as it is. Some paths
misbehave on purpose:
    /stall/...        accepts the request and never answers
    /fail/...         answers 500
    /huge/...         announces a body of 64 MiB and a byte, and sends a little of it
    /endless/...      announces no length and sends up to 80 MiB until the client goes
    /redirect/P       redirects to /P on this server
    /redirect-ftp/P   redirects to ftp://127.0.0.1/P
It listens on a free port, which it writes to PORT_FILE, and logs one line a
request to LOG_FILE: the path, the status, and the bytes of the body sent.
"""
import email.utils
import hashlib
import http.server
import os
import sys
import threading
import time

root, port_file, log_file = sys.argv[1:4]
root = os.path.abspath(root)
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def record(self, status, sent):
        with log_lock, open(log_file, "a") as log:
            log.write("%s %d %d\n" % (self.path, status, sent))

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.record(status, len(body))

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.startswith("/stall/"):
            self.record(0, 0)
            time.sleep(300)
            return
        if path.startswith("/huge/"):
            self.send_response(200)
            self.send_header("Content-Type", "text/csv")
            self.send_header("Content-Length", str(64 * 1024 * 1024 + 1))
            self.end_headers()
            self.record(200, 1024)
            self.wfile.write(b"x" * 1024)
            return
        if path.startswith("/endless/"):
            self.send_response(200)
            self.send_header("Content-Type", "text/csv")
            self.send_header("Connection", "close")
            self.end_headers()
            sent = 0
            chunk = b"x" * (1024 * 1024)
            try:
                while sent < 80 * 1024 * 1024:
                    self.wfile.write(chunk)
                    sent += len(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.record(200, sent)
            self.close_connection = True
            return
        if path.startswith("/fail/"):
            return self.answer(500, b"<html><body>Internal Server Error</body></html>",
                               [("Content-Type", "text/html")])
        if path.startswith("/redirect/"):
            port = self.server.server_address[1]
            target = "http://127.0.0.1:%d/%s" % (port, path[len("/redirect/"):])
            return self.answer(302, b"", [("Location", target)])
        if path.startswith("/redirect-ftp/"):
            return self.answer(302, b"", [("Location", "ftp://127.0.0.1/" + path[len("/redirect-ftp/"):])])
        file = os.path.normpath(os.path.join(root, path.lstrip("/")))
        if not file.startswith(root + os.sep) or not os.path.isfile(file):
            return self.answer(404, b"<html><body>Not Found</body></html>",
                               [("Content-Type", "text/html")])
        with open(file, "rb") as f:
            body = f.read()
        etag = '"%s"' % hashlib.sha1(body).hexdigest()
        modified = email.utils.formatdate(int(os.path.getmtime(file)), usegmt=True)
        headers = [("ETag", etag), ("Last-Modified", modified),
                   ("Content-Type", "text/html" if file.endswith(".html") else "text/csv")]
        if self.headers.get("If-None-Match") == etag or (
                self.headers.get("If-None-Match") is None
                and self.headers.get("If-Modified-Since") == modified):
            return self.answer(304, b"", headers[:2])
        return self.answer(200, body, headers)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(port_file + ".new", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".new", port_file)
server.serve_forever()
