"""A loopback HTTP server that is at once the program's proxy and every
origin the test documents name (app.test, other.test, ...).

The test documents set "proxy_url" to PROXY_URL, so the web views send each
request for http://app.test/... to this server in absolute form
("GET http://app.test/mine HTTP/1.1"); the origin is taken from that request
line, or from the Host header for requests in origin form.

    server.route("app.test", "/mine", body="<p>hi</p>")
    server.route("app.test", "/x", status=302, headers={"Location": "/y"})
    server.route("app.test", "/c", headers={"Set-Cookie": ["a=1", "b=2; HttpOnly"]})
    server.route("app.test", "/dyn", handler=lambda req: Response(body=req.path))
    server.route_never_finishing("app.test", "/never")
    server.route("app.test", "/cut", Response(body=b"x" * 5000, cut="chunk-boundary"))
    server.route("app.test", "/big", Response(stream=lambda: iter([b"x" * 65536] * 16), stream_length=1 << 20))
    server.route(None, "/ping", status=204)                # on every host
    server.route_prefix(None, "/report-", status=204)     # every path that starts so
    gate = server.hold("app.test", "/slow", body="...")   # answers on gate.release()
    req = server.wait_for_request("app.test", "/mine", timeout=10)
    req.header("User-Agent")

A Response can break off its body (`cut`): "short" announces more bytes in
Content-Length than it sends; "mid-chunk" and "chunk-boundary" send a chunked
body that ends inside a chunk or after a whole chunk, without the last
chunk; "reset" sends a body without length and resets the connection. Each
then closes the connection. A `stream` (a function giving an iterable of
bytes, `stream_length` bytes in all) is sent as it is produced.

A route for the host itself comes before one for every host, and an exact
path before a prefix (the longest first). Unknown routes answer 404; CONNECT
(tunnels for https) answers 405 and closes. Every response carries
"Cache-Control: no-store". Every request is recorded.
"""

import http.server
import socketserver
import threading
import time
import urllib.parse
from dataclasses import dataclass, field

PROXY_HOST = "127.0.0.1"
PROXY_PORT = 47801
PROXY_URL = "http://%s:%d" % (PROXY_HOST, PROXY_PORT)


@dataclass
class Request:
    method: str
    host: str          # lower case, without a default port
    path: str          # without the query
    query: str
    target: str        # the request line's target as sent
    headers: list      # [(name, value), ...] in the order received
    body: bytes
    time: float        # time.monotonic() when the request was read

    def header(self, name, default=None):
        name = name.lower()
        for k, v in self.headers:
            if k.lower() == name:
                return v
        return default

    def __str__(self):
        return "%s %s%s%s" % (self.method, self.host, self.path, "?" + self.query if self.query else "")


@dataclass
class Response:
    status: int = 200
    body: bytes = b""
    headers: dict = field(default_factory=dict)
    content_type: str = "text/html; charset=utf-8"
    # Sends the headers and body, announces body_missing more bytes in
    # Content-Length and keeps the connection open until the server stops.
    hold_open: bool = False
    body_missing: int = 1 << 20
    # None, "short", "mid-chunk", "chunk-boundary" or "reset".
    cut: str = None
    # A function giving an iterable of bytes, sent instead of body.
    stream: object = None
    stream_length: int = 0

    def __post_init__(self):
        if isinstance(self.body, str):
            self.body = self.body.encode("utf-8")


class Gate:
    """Holds back a response until release(); `arrived` is set when the first
    request reached the route (its time in arrived_at)."""

    def __init__(self):
        self.arrived = threading.Event()
        self.arrived_at = None
        self.released = threading.Event()
        self.released_at = None

    def release(self):
        self.released_at = time.monotonic()
        self.released.set()


def _normalise_host(host):
    host = (host or "").strip().lower()
    if host.endswith(":80"):
        host = host[:-3]
    return host


def _route_host(host):
    return None if host is None else _normalise_host(host)


def _handler(response, handler, response_fields):
    if handler is not None:
        return handler
    fixed = response if response is not None else Response(**response_fields)
    return lambda req: fixed


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "zorv-e2e"
    sys_version = ""

    def log_message(self, fmt, *args):  # keep the test output quiet
        pass

    def _record(self):
        target = self.path
        if target.startswith(("http://", "https://")):
            parts = urllib.parse.urlsplit(target)
            host = parts.netloc
        else:
            parts = urllib.parse.urlsplit("http://placeholder" + (target if target.startswith("/") else "/" + target))
            host = self.headers.get("Host", "")
        if self.command == "CONNECT":
            host, path, query = target, "", ""
        else:
            path, query = parts.path or "/", parts.query
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        req = Request(self.command, _normalise_host(host), path, query, target,
                      list(self.headers.items()), body, time.monotonic())
        self.server.owner._add(req)
        return req

    def _send_headers(self, headers):
        """A value None leaves the header out; a list sends one line per item
        (several Set-Cookie headers)."""
        for k, v in headers.items():
            for item in (v if isinstance(v, (list, tuple)) else [v]):
                if item is not None:
                    self.send_header(k, item)

    def _send_cut(self, resp):
        """A body that breaks off, then the connection is closed."""
        import socket
        import struct
        self.close_connection = True
        self.send_response(resp.status)
        headers = {"Content-Type": resp.content_type, "Connection": "close"}
        headers.update(resp.headers)
        headers["Cache-Control"] = "no-store"
        if resp.cut == "short":
            headers["Content-Length"] = str(len(resp.body) + 1000)
        elif resp.cut in ("mid-chunk", "chunk-boundary"):
            headers["Transfer-Encoding"] = "chunked"
        self._send_headers(headers)
        self.end_headers()
        body = resp.body
        if resp.cut == "mid-chunk":
            # Announces the whole body as one chunk and sends half of it.
            self.wfile.write(b"%x\r\n" % len(body) + body[:len(body) // 2])
        elif resp.cut == "chunk-boundary":
            # Whole chunks, but never the last (empty) one.
            half = len(body) // 2
            for part in (body[:half], body[half:]):
                self.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n")
        else:
            self.wfile.write(body)
        self.wfile.flush()
        if resp.cut == "reset":
            # Without a length the end of the connection ends the body:
            # a reset rather than a close tells the client it was cut.
            time.sleep(0.2)
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()

    def _send_stream(self, resp):
        self.send_response(resp.status)
        headers = {"Content-Type": resp.content_type}
        headers.update(resp.headers)
        headers["Cache-Control"] = "no-store"
        headers["Content-Length"] = str(resp.stream_length)
        self._send_headers(headers)
        self.end_headers()
        if self.command != "HEAD":
            for piece in resp.stream():
                self.wfile.write(piece)
        self.wfile.flush()

    def _send(self, resp):
        if resp.cut:
            return self._send_cut(resp)
        if resp.stream is not None:
            return self._send_stream(resp)
        self.send_response(resp.status)
        headers = {"Content-Type": resp.content_type}
        headers.update(resp.headers)
        headers["Cache-Control"] = "no-store"
        length = len(resp.body) + (resp.body_missing if resp.hold_open else 0)
        headers["Content-Length"] = str(length)
        self._send_headers(headers)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(resp.body)
        self.wfile.flush()
        if resp.hold_open:
            self.server.owner._stopping.wait()
            self.close_connection = True

    def _serve(self):
        try:
            req = self._record()
            if self.command == "CONNECT":
                self.close_connection = True
                self._send(Response(405, "tunnels are not served here\n", {"Connection": "close"},
                                    content_type="text/plain"))
                return
            self._send(self.server.owner._respond(req))
        except (BrokenPipeError, ConnectionResetError, OSError):
            self.close_connection = True

    do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = do_OPTIONS = do_PATCH = do_CONNECT = _serve


class _ThreadingServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Many connections at once (parallel downloads) must not wait for the
    # client's retries of a connection the listen queue dropped.
    request_queue_size = 256

    def handle_error(self, request, client_address):
        # A client that drops a connection (a download that stops reading a
        # body it does not want) is no error of the server's.
        import sys
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


class TestServer:
    def __init__(self, host=PROXY_HOST, port=PROXY_PORT):
        self._address = (host, port)
        self._lock = threading.Condition()
        self._routes = {}
        self._prefix_routes = {}
        self._requests = []
        self._stopping = threading.Event()
        self._httpd = None
        self._thread = None

    @property
    def url(self):
        return "http://%s:%d" % self._address

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        try:
            self._httpd = _ThreadingServer(self._address, _Handler)
        except OSError as e:
            raise RuntimeError("cannot listen on %s:%d (%s); run the test through run_isolated.py"
                               % (self._address + (e,))) from e
        self._httpd.owner = self
        self._thread = threading.Thread(target=self._httpd.serve_forever,
                                        kwargs={"poll_interval": 0.1}, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        # Releases held connections and gates (they poll this event).
        self._stopping.set()
        if self._httpd is not None:
            self._httpd.shutdown()
            self._httpd.server_close()
            self._httpd = None

    # -- routes -------------------------------------------------------------

    def route(self, host, path, response=None, *, handler=None, **response_fields):
        """Serves (host, path): a fixed Response (or the fields of one:
        status=, body=, headers=, content_type=), or handler(Request) -> Response.
        host None: every host."""
        handler = _handler(response, handler, response_fields)
        with self._lock:
            self._routes[(_route_host(host), path)] = handler

    def route_prefix(self, host, prefix, response=None, *, handler=None, **response_fields):
        """Like route(), for every path that starts with prefix."""
        handler = _handler(response, handler, response_fields)
        with self._lock:
            self._prefix_routes[(_route_host(host), prefix)] = handler

    def route_never_finishing(self, host, path, body="<!doctype html><title>loading</title><p>Loading"):
        """A page whose body never ends: headers and part of the body are sent,
        then the connection is held until the server stops."""
        self.route(host, path, Response(body=body, hold_open=True))

    def hold(self, host, path, response=None, **response_fields):
        """Like route(), but each answer waits until the returned Gate is released."""
        gate = Gate()
        fixed = response if response is not None else Response(**response_fields)

        def handler(req):
            if not gate.arrived.is_set():
                gate.arrived_at = req.time
                gate.arrived.set()
            while not gate.released.wait(0.1):
                if self._stopping.is_set():
                    break
            return fixed

        self.route(host, path, handler=handler)
        return gate

    def _respond(self, req):
        with self._lock:
            handler = self._routes.get((req.host, req.path)) or self._routes.get((None, req.path))
            if handler is None:
                prefixes = [(len(prefix), host is not None, h) for (host, prefix), h in self._prefix_routes.items()
                            if host in (req.host, None) and req.path.startswith(prefix)]
                if prefixes:
                    handler = max(prefixes, key=lambda p: p[:2])[2]
        if handler is None:
            return Response(404, "no route for %s\n" % req, content_type="text/plain")
        return handler(req)

    # -- recorded requests --------------------------------------------------

    def _add(self, req):
        with self._lock:
            self._requests.append(req)
            self._lock.notify_all()

    @property
    def requests(self):
        with self._lock:
            return list(self._requests)

    def requests_for(self, host, path, method=None):
        host = _normalise_host(host)
        return [r for r in self.requests
                if r.host == host and r.path == path and (method is None or r.method == method)]

    def wait_for_request(self, host, path, timeout, method="GET", after=None):
        """The first request for (host, path) with that method (made after
        the monotonic time `after`); waits for it."""
        host = _normalise_host(host)
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for r in self._requests:
                    if (r.host == host and r.path == path and (method is None or r.method == method)
                            and (after is None or r.time > after)):
                        return r
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no %s %s%s within %.1f s; requests seen:\n%s"
                                       % (method or "request", host, path, timeout, self.describe()))
                self._lock.wait(left)

    def describe(self):
        with self._lock:
            reqs = list(self._requests)
        return "\n".join("  %s (target %s)" % (r, r.target) for r in reqs) or "  (none)"
