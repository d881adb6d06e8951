#!/usr/bin/env python3
"""Starts the real program many times, each on an X server of its own, half of the starts empty
and half on a model, and fails when any start dies before its window shows its first frame,
when the window does not draw, or when the start prints an X error or a warning of the toolkit
(a Gtk-CRITICAL or Gtk-WARNING line). Where a window manager (openbox) is installed, every other
pair of starts runs under it, as a desktop does: it gives the window its first sizes. With --no-glx the servers have no GLX: every start must then come
up with the view's message (and live), not die.

  program_starts.py PROGRAM MODEL [--starts N] [--no-glx]

The screen is BVX_TEST_SCREEN (default 1600x1000x24). Each start has a home folder of its own,
so no setting of one start reaches the next."""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE_SECONDS = 60


class XImage(ctypes.Structure):
    """Xlib's XImage, as far as it is read here (its functions follow the masks)."""
    _fields_ = [(n, ctypes.c_int) for n in ("width", "height", "xoffset", "format")] + [
        ("data", ctypes.c_void_p)] + [
        (n, ctypes.c_int) for n in ("byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth",
                                    "bytes_per_line", "bits_per_pixel")] + [
        (n, ctypes.c_ulong) for n in ("red_mask", "green_mask", "blue_mask")] + [
        ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
        ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Screen:
    """An Xvfb of its own and a connection to it for pictures of the whole screen."""

    def __init__(self, size, glx):
        self.numberfile = tempfile.TemporaryFile()
        args = ["Xvfb", "-displayfd", str(self.numberfile.fileno()), "-screen", "0", size, "-nolisten", "tcp"]
        if not glx:
            args += ["-extension", "GLX"]
        self.server = subprocess.Popen(args, pass_fds=(self.numberfile.fileno(),),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 20
        number = b""
        while time.monotonic() < end:
            self.numberfile.seek(0)
            raw = self.numberfile.read()
            if raw.endswith(b"\n") and self.server.poll() is None:
                number = raw.strip()  # written once the server listens
                break
            time.sleep(0.05)
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode()
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(self.name.encode())
        if not self.display:
            raise RuntimeError("cannot connect to " + self.name)
        self.width, self.height = (int(v) for v in size.split("x")[:2])

    def colours(self, left, top, right, bottom, step=8):
        """The set of colours of a grid of points of the screen's rectangle."""
        root = self.x.XDefaultRootWindow(self.display)
        w, h = right - left, bottom - top
        address = self.x.XGetImage(self.display, root, left, top, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not address:
            return set()
        image = XImage.from_address(address)
        found = set()
        if image.bits_per_pixel == 32:
            row = image.bytes_per_line
            data = ctypes.string_at(image.data, row * h)
            for yy in range(0, h, step):
                for xx in range(0, w, step):
                    at = yy * row + xx * 4
                    found.add(data[at:at + 3])
        image.destroy_image(address)
        return {c for c in found if c != b"\0\0\0"}

    def manage(self, env):
        """Starts a window manager on the screen when one is installed; whether it runs."""
        program = shutil.which("openbox")
        if not program:
            return False
        self.manager = subprocess.Popen([program, "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        # A manager owns the selection WM_S0 of screen 0 once it manages the screen.
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XGetSelectionOwner.restype = ctypes.c_ulong
        self.x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        selection = self.x.XInternAtom(self.display, b"WM_S0", 0)
        end = time.monotonic() + 10
        while time.monotonic() < end and self.manager.poll() is None:
            if self.x.XGetSelectionOwner(self.display, selection):
                return True
            time.sleep(0.05)
        raise RuntimeError("the window manager did not take the screen")

    def close(self):
        if getattr(self, "manager", None) and self.manager.poll() is None:
            self.manager.terminate()
            try:
                self.manager.wait(10)
            except subprocess.TimeoutExpired:
                self.manager.kill()
        if self.display:
            self.x.XCloseDisplay(self.display)
            self.display = None
        self.server.terminate()
        try:
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            self.server.kill()


def program_env(screen, home):
    """The program's environment on the screen, with the home folder (made here) as its own."""
    os.makedirs(home)
    env = dict(os.environ, DISPLAY=screen.name, HOME=home, XDG_CONFIG_HOME=home + "/.config",
               XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache", TMPDIR=home)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    return env


def start_program(args, screen, home, log, env=None):
    """The program started on the screen with the home folder (made here) as its own."""
    env = env or program_env(screen, home)
    return subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def stop_program(proc):
    """Ends the program and whatever it started, if it still runs."""
    if proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def one_start(program, model, size, glx, index, workdir):
    """None when the start lived and drew, else why not."""
    screen = Screen(size, glx)
    home = os.path.join(workdir, "home-%d" % index)
    env = program_env(screen, home)
    try:
        managed = index % 4 >= 2 and screen.manage(env)
    except RuntimeError:
        screen.close()
        raise
    log = open(os.path.join(workdir, "start-%d.log" % index), "w+")
    args = [program] + ([model] if model else [])
    proc = start_program(args, screen, home, log, env)
    try:
        # The window's middle: the view (the tree and the panes stand left, the ribbon on top).
        box = (screen.width // 3, screen.height // 3, screen.width * 5 // 6, screen.height * 5 // 6)
        end = time.monotonic() + DEADLINE_SECONDS
        drawn_since = None
        while time.monotonic() < end:
            if proc.poll() is not None:
                break
            colours = screen.colours(*box)
            # A screen of Xvfb is black until a window covers it; the view shows a background of
            # its own and the model in more colours (without GL, its message: text on a ground).
            wanted = 3 if model and glx else 2 if model else 1
            if len(colours) >= wanted:
                drawn_since = drawn_since or time.monotonic()
                if time.monotonic() - drawn_since > (3.0 if model else 1.5):
                    break
            else:
                drawn_since = None
            time.sleep(0.2)
        alive = proc.poll() is None
        log.seek(0)
        text = log.read()
        if not alive:
            return "the program died (exit %s):\n%s" % (proc.returncode, text[-3000:])
        if drawn_since is None:
            return "no frame within %d s:\n%s" % (DEADLINE_SECONDS, text[-3000:])
        told = "3D drawing is not available on this display" in text
        if glx and told:
            return "the view says it cannot draw although the display has GLX:\n" + text[-3000:]
        if not glx and not told:
            return "without GLX the program did not say why the view cannot draw:\n" + text[-3000:]
        if not glx and text.count("3D drawing is not available") != 1:
            return "the reason was told more than once:\n" + text[-3000:]
        for bad in ("X Window System error", "toolkit check failed", "Gtk-CRITICAL", "Gtk-WARNING"):
            if bad in text:
                lines = [line for line in text.splitlines() if bad in line]
                return "the start%s printed %r:\n%s" % (
                    " under a window manager" if managed else "", bad, "\n".join(lines[:10]))
        return None
    finally:
        stop_program(proc)
        log.close()
        screen.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("model")
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--no-glx", action="store_true")
    a = parser.parse_args()
    size = os.environ.get("BVX_TEST_SCREEN", "1600x1000x24")
    workdir = tempfile.mkdtemp(prefix="bvx-starts-")
    failures = []
    for i in range(a.starts):
        model = a.model if i % 2 else None
        why = one_start(a.program, model, size, not a.no_glx, i, workdir)
        state = "ok" if why is None else "FAILED"
        print("start %d (%s) %s" % (i + 1, "on the model" if model else "empty", state), flush=True)
        if why:
            failures.append("start %d: %s" % (i + 1, why))
    for f in failures:
        print(f)
    if not failures:
        shutil.rmtree(workdir, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
