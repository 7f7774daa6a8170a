"""Fakes of the desktop's default URL handlers."""

import os
import stat

from .procs import wait_until

HANDLER_SCRIPT = """#!/bin/sh
printf '%s\\n' "$1" >> "$(dirname "$0")/opened.txt"
"""


class FakeUrlHandler:
    """A script that the session's desktop takes as the default handler of
    the given URL schemes; each address it is asked to open is appended as
    one line to `path`."""

    def __init__(self, session, schemes=("http", "https", "mailto", "tel")):
        apps = os.path.join(session.data_home, "applications")
        os.makedirs(apps, exist_ok=True)
        script = os.path.join(session.home, "fake-browser")
        with open(script, "w") as f:
            f.write(HANDLER_SCRIPT)
        os.chmod(script, stat.S_IRWXU)
        mime = ["x-scheme-handler/%s" % s for s in schemes]
        with open(os.path.join(apps, "fake-browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Fake Browser\n"
                    "Exec=%s %%u\nMimeType=%s;\nNoDisplay=true\n" % (script, ";".join(mime)))
        with open(os.path.join(session.config_home, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n" + "".join("%s=fake-browser.desktop\n" % m for m in mime))
        self.path = os.path.join(session.home, "opened.txt")

    def opened(self):
        """The addresses opened so far, in the order they were written."""
        try:
            with open(self.path) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for(self, address, timeout=10):
        """Waits until `address` was opened; returns everything opened then."""
        wait_until(lambda: address in self.opened(), timeout,
                   message="%s was not opened; opened: %s" % (address, self.opened()))
        return self.opened()
