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
  /to-data   a page that moves itself to a data address
  /to-mailto a page that moves itself to a mail address
  /srcdoc-frame, /data-frame, /blob-frame
             a page holding a frame whose content the page makes itself
  /ftp-frame, /mailto-frame, /file-frame
             a page holding a frame on an address that is not a web address
  /attachment
             a text sent as an attachment (to be saved, not shown)
  /offers-download
             a page holding a frame on /attachment and clicking a link
             with a download attribute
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
    "/to-data": "<html><body><script>location.href = \"data:text/html,made\";</script></body></html>",
    "/ftp-frame": "<html><body>outer<iframe src=\"ftp://127.0.0.1/\"></iframe></body></html>",
    "/mailto-frame": "<html><body>outer<iframe src=\"mailto:a@b.test\"></iframe></body></html>",
    "/file-frame": "<html><body>outer<iframe src=\"file:///etc/hostname\"></iframe></body></html>",
    "/to-mailto": "<html><body><script>location.href = \"mailto:a@b.test\";</script></body></html>",
    "/srcdoc-frame": "<html><body>outer<iframe srcdoc=\"<p>made</p>\"></iframe></body></html>",
    "/data-frame": "<html><body>outer<iframe src=\"data:text/html,made\"></iframe></body></html>",
    "/blob-frame": "<html><body>outer<iframe id=\"f\"></iframe><script>"
                   "document.getElementById(\"f\").src = URL.createObjectURL("
                   "new Blob([\"<p>made</p>\"], {type: \"text/html\"}));</script></body></html>",
    "/offers-download": "<html><body><iframe src=\"/attachment\"></iframe>"
                        "<a id=\"save\" href=\"/inner\" download=\"inner.html\">save</a>"
                        "<script>document.getElementById(\"save\").click();</script></body></html>",
}

ATTACHMENT = "an offer to save"


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send(self, data, content_type, extra_headers=()):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser chose not to load it

    def do_GET(self):
        if self.path == "/attachment":
            self.send(ATTACHMENT.encode(), "text/plain",
                      [("Content-Disposition", "attachment; filename=\"offer.txt\"")])
            return
        page = PAGES.get(self.path)
        if page is None:
            self.send_error(404)
            return
        self.send(page.encode(), "text/html; charset=utf-8")


def main():
    https_test_server.serve(Handler, float(sys.argv[2]))


if __name__ == "__main__":
    main()
