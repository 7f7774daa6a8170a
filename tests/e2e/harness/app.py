"""Runs the program (or one of its variants) inside a Session.

    app = App(session, "basic")       # $ZORV_VARIANTS_DIR/zorv-quarn-basic
    app.start()
    app.wait(timeout=10)              # exit status; negative: killed by a signal
    app.terminate()                   # SIGTERM to the program, then SIGKILL
    app.stderr_text()

The program's standard output and error go to files in the session's log
directory. stop() (also called by the fixtures) always leaves nothing running.
"""

import os
import signal
import subprocess
import time

from . import procs


def variants_dir():
    d = os.environ.get("ZORV_VARIANTS_DIR")
    if not d and os.environ.get("ZORV_BUILD_DIR"):
        d = os.path.join(os.environ["ZORV_BUILD_DIR"], "variants")
    if not d:
        raise RuntimeError("ZORV_VARIANTS_DIR (or ZORV_BUILD_DIR) must name the build's variants directory")
    return d


def variant_path(name):
    """The program built around tests/e2e/configs/<name>.json."""
    path = os.path.join(variants_dir(), "zorv-quarn-" + name)
    if not os.access(path, os.X_OK):
        raise RuntimeError("%s is missing: build the project first (it is made from configs/%s.json)"
                           % (path, name))
    return path


def describe_status(status):
    if status is None:
        return "still running"
    if status < 0:
        try:
            return "killed by %s" % signal.Signals(-status).name
        except ValueError:
            return "killed by signal %d" % -status
    return "exit status %d" % status


class App:
    def __init__(self, session, variant, env=None, executable=None, log_name=None, preexec_fn=None):
        """variant: the name of a document in configs/ (ignored when
        executable is given). env: extra variables (None removes one).
        preexec_fn: runs in the child just before the program starts."""
        self.session = session
        self.executable = executable or variant_path(variant)
        self.extra_env = dict(env or {})
        self.log_name = log_name or "app-" + (variant or os.path.basename(self.executable))
        self.preexec_fn = preexec_fn
        self.proc = None
        self.started_at = None
        self.ended_at = None
        self.stdout_path = os.path.join(session.logs_dir, self.log_name + ".stdout")
        self.stderr_path = os.path.join(session.logs_dir, self.log_name + ".stderr")

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    # -- life cycle ---------------------------------------------------------

    def start(self):
        env = dict(self.session.env)
        for k, v in self.extra_env.items():
            if v is None:
                env.pop(k, None)
            else:
                env[k] = v
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.started_at = time.monotonic()
            self.proc = procs.spawn([self.executable], env=env, stdout=out, stderr=err,
                                    cwd=self.session.home, preexec_fn=self.preexec_fn)
        return self

    @property
    def pid(self):
        return self.proc.pid

    @property
    def returncode(self):
        return self._poll()

    def running(self):
        return self.proc is not None and self._poll() is None

    def _poll(self):
        status = self.proc.poll()
        if status is not None and self.ended_at is None:
            self.ended_at = time.monotonic()
        return status

    def wait(self, timeout):
        """Waits for the program to end; returns its status. TimeoutError if it does not."""
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError("the program was still running after %.1f s; stderr:\n%s"
                               % (timeout, self.stderr_text())) from None
        return self._poll()

    def ends_within(self, seconds):
        """For checks that the program keeps running: waits up to seconds
        and returns its status as soon as it ends, or None if it still runs."""
        try:
            self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None
        return self._poll()

    def signal(self, sig):
        if self.running():
            os.kill(self.proc.pid, sig)

    def terminate(self, timeout=10):
        """SIGTERM to the program itself (not its group) and wait for it to end.

        Returns its status; when it does not end within timeout, the whole
        group is killed and TimeoutError is raised."""
        self.signal(signal.SIGTERM)
        try:
            return self.wait(timeout)
        except TimeoutError:
            self.stop()
            raise

    def stop(self):
        """Ends the program and everything in its process group."""
        if self.proc is not None:
            procs.stop_group(self.proc, grace=3.0)
            self._poll()

    # -- output -------------------------------------------------------------

    def stdout_text(self):
        return _read(self.stdout_path)

    def stderr_text(self):
        return _read(self.stderr_path)

    def status_text(self):
        return describe_status(self.returncode)


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return ""
