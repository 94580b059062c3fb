#!/usr/bin/env python3
"""A scripted DIAL peer for the discovery tests: answers the DIAL search with two
LOCATION answers (one for a Roku box, one for another kind of device) and serves both
device descriptions over HTTP. Runs only inside the test's own network namespace."""
import http.server
import socket
import socketserver
import sys
import threading

HTTP_PORT = int(sys.argv[1])
READY_FILE = sys.argv[2]
DIAL_ST = b"urn:dial-multiscreen-org:service:dial:1"

DESCRIPTIONS = {
    "/roku.xml": """<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
  <device>
    <deviceType>urn:roku-com:device:player:1-0</deviceType>
    <friendlyName>Test Roku Stick</friendlyName>
    <manufacturer>Roku</manufacturer>
    <modelName>Roku Express</modelName>
    <UDN>uuid:29600009-5406-1005-8080-1234567890ab</UDN>
  </device>
</root>
""",
    "/other.xml": """<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
  <device>
    <deviceType>urn:dial-multiscreen-org:device:dial:1</deviceType>
    <friendlyName>Some Television</friendlyName>
    <manufacturer>Example Corp</manufacturer>
    <modelName>TV 1</modelName>
    <UDN>uuid:00000000-0000-0000-0000-000000000001</UDN>
  </device>
</root>
""",
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = DESCRIPTIONS.get(self.path)
        if body is None:
            self.send_error(404)
            return
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def server_bind(self):
        # HTTPServer looks up its host's name here, which inside the namespace waits for a
        # name server that cannot answer; the peer's address is known.
        socketserver.TCPServer.server_bind(self)
        self.server_name = "10.231.0.1"
        self.server_port = self.server_address[1]


def main():
    # Listening before the ready file is written, so that no answer's address is refused.
    server = Server(("0.0.0.0", HTTP_PORT), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
    sock.bind(("0.0.0.0", 1900))
    with open(READY_FILE, "w") as ready:
        ready.write("ready\n")
    while True:
        data, sender = sock.recvfrom(65536)
        if DIAL_ST not in data or not data.startswith(b"M-SEARCH"):
            continue
        for path in ("/roku.xml", "/other.xml"):
            answer = (
                "HTTP/1.1 200 OK\r\n"
                "Cache-Control: max-age=300\r\n"
                "Ext: \r\n"
                f"Location: http://10.231.0.1:{HTTP_PORT}{path}\r\n"
                "ST: urn:dial-multiscreen-org:service:dial:1\r\n"
                "\r\n"
            )
            sock.sendto(answer.encode(), sender)


if __name__ == "__main__":
    main()
