#!/usr/bin/env python3
"""A local HTTPS server for the connect library's tests.

Usage: https_test_server.py <folder> <lifetime in seconds>

Makes a certificate authority and a server certificate for 127.0.0.1 in
<folder> (ca.pem is the authority the tests trust), serves on an ephemeral
port of 127.0.0.1 only, prints "port <n>" once it listens, and stops by
itself after the lifetime or as soon as its standard input closes.

Routes (POST):
  /echo              the form fields as "name=value;..." and then
                     "expect=<Expect header, or absent>"
  /cookie/set        sets the cookie session=kept-between-requests
  /cookie/show       the Cookie header, or "none"
  /big               a reply larger than the transport keeps
  /redirect?to=<url> a 307 redirect (the post is sent again) to <url>
  /Connect/Facebook/0.1/<request>
                     a connect service that accepts everything: Initialize
                     "enabled=true", CheckPermissions "haspermissions=true",
                     SetSalt and PostMessage "ok" when their fields are there
"""

import email.parser
import email.policy
import http.server
import os
import ssl
import subprocess
import sys
import threading
import urllib.parse


def make_certificates(folder):
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=lumo test authority", "-keyout", "ca.key", "-out", "ca.pem")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
            "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.pem")


CONNECT_FIELDS = {
    "Initialize": (["game"], "enabled=true"),
    "CheckPermissions": (["game", "UserId", "Salt"], "haspermissions=true"),
    "SetSalt": (["game", "UserId", "Salt"], "ok"),
    "PostMessage": (["game", "UserId", "Salt", "Template", "Parameters"], "ok"),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def form_fields(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        head = ("Content-Type: " + self.headers.get("Content-Type", "") + "\r\n\r\n").encode()
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
        if not message.is_multipart():
            return []
        return [(part.get_param("name", header="content-disposition"),
                 part.get_payload(decode=True).decode("latin-1"))
                for part in message.iter_parts()]

    def reply(self, text, extra_headers=()):
        data = text.encode("latin-1")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        fields = self.form_fields()
        if self.path == "/echo":
            echoed = ";".join(name + "=" + value for name, value in fields)
            self.reply(echoed + ";expect=" + self.headers.get("Expect", "absent"))
        elif self.path == "/cookie/set":
            self.reply("ok", [("Set-Cookie", "session=kept-between-requests; Path=/")])
        elif self.path == "/cookie/show":
            self.reply(self.headers.get("Cookie", "none"))
        elif self.path == "/big":
            self.reply("a" * (2 << 20))
        elif self.path.startswith("/redirect?"):
            target = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)["to"][0]
            self.send_response(307)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path.startswith("/Connect/Facebook/0.1/"):
            expected, answer = CONNECT_FIELDS.get(self.path.rsplit("/", 1)[1], ([None], ""))
            names = [name for name, _ in fields]
            self.reply(answer if names == expected else "error;navigateurl=missing-fields")
        else:
            self.send_error(404)


def serve(handler, lifetime, wrap=lambda server: None):
    """Serves on an ephemeral port of 127.0.0.1, prints "port <n>" and stops
    after the lifetime or once standard input closes."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    wrap(server)
    threading.Timer(lifetime, server.shutdown).start()
    threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    print("port", server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)
    os._exit(0)


def main():
    folder, lifetime = sys.argv[1], float(sys.argv[2])
    make_certificates(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))

    def wrap(server):
        server.socket = context.wrap_socket(server.socket, server_side=True)

    serve(Handler, lifetime, wrap)


if __name__ == "__main__":
    main()
