"""A test-only HTTPS server on 127.0.0.1: serves a folder, answers /status/N with N, redirects
/redirect-http/NAME to plain HTTP and /redirect-https/NAME back to itself, sends half of NAME
under its whole length and then stalls (/stall/NAME, until the client leaves or 30 s) or hangs
up (/cut/NAME), and echoes the request headers of /echo as a release record. Prints its port,
then serves until killed."""
import http.server
import json
import ssl
import sys

root, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        port = self.server.server_address[1]
        if self.path.startswith("/status/"):
            self.send_response(int(self.path.split("/")[2]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path.startswith("/redirect-http/"):
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/%s" % (port, self.path.split("/", 2)[2]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path.startswith("/redirect-https/"):
            self.send_response(302)
            self.send_header("Location", "https://127.0.0.1:%d/%s" % (port, self.path.split("/", 2)[2]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/echo":
            language = self.headers.get("Accept-Language")
            body = json.dumps({
                "tag_name": "v9.0.0",
                "html_url": "https://127.0.0.1/echo",
                "name": self.headers.get("User-Agent", "")
                + (" with a cookie" if "Cookie" in self.headers else "")
                + (" in " + language if language is not None else ""),
                "body": self.headers.get("Accept", ""),
            }).encode()
            self.send_response(200)
            self.send_header("Set-Cookie", "session=1")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.path.startswith("/unannounced/"):
            # A body without Content-Length: only the bytes arriving can show its size.
            with open(root + "/" + self.path.split("/", 2)[2], "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.close_connection = True
        elif self.path.startswith("/stall/") or self.path.startswith("/cut/"):
            with open(root + "/" + self.path.split("/", 2)[2], "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            if self.path.startswith("/stall/"):
                # The client never sends more; this returns once it hangs up.
                self.connection.settimeout(30)
                try:
                    self.connection.recv(1)
                except OSError:
                    pass
            self.close_connection = True
        else:
            super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
