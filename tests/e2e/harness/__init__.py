"""End-to-end test harness: a private X session, a loopback proxy/origin
server and a runner for the program's variants. See tests/e2e/README.md."""

from .app import App, describe_status, variant_path
from .case import E2ETestCase
from .desktop import FakeUrlHandler
from .server import PROXY_URL, Gate, Request, Response, TestServer
from .session import Session
from .x11 import ClientListWatcher, Window, client_windows, wait_for_window, windows_of

__all__ = [
    "App", "describe_status", "variant_path", "E2ETestCase", "FakeUrlHandler", "PROXY_URL", "Gate", "Request",
    "Response", "TestServer", "Session", "ClientListWatcher", "Window", "client_windows",
    "wait_for_window", "windows_of",
]
