#!/usr/bin/env python3
"""A local HTTP server of pages for the connect library's browser dialog tests.

Usage: browser_test_server.py <folder> <lifetime in seconds>

Serves on an ephemeral port of 127.0.0.1 only, prints "port <n>" once it
listens, and stops by itself after the lifetime or as soon as its standard
input closes. The folder is not used.

Routes (GET):
  /framed    a titled page holding a frame on /inner
  /inner     the frame's page
  /closes    a page that closes its own window
  /to-ftp    a page that moves itself to an ftp address
  anything else: 404
"""

import http.server
import sys

import https_test_server

PAGES = {
    "/framed": "<html><head><title>Framed page</title></head>"
               "<body>outer<iframe src=\"/inner\"></iframe></body></html>",
    "/inner": "<html><body>inner</body></html>",
    "/closes": "<html><body><script>window.close();</script></body></html>",
    "/to-ftp": "<html><body><script>location.href = \"ftp://127.0.0.1/\";</script></body></html>",
}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        page = PAGES.get(self.path)
        if page is None:
            self.send_error(404)
            return
        data = page.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main():
    https_test_server.serve(Handler, float(sys.argv[2]))


if __name__ == "__main__":
    main()
