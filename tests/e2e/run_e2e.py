#!/usr/bin/env python3
"""End-to-end checks of rifrazione in a real X server, judged on screenshots.

    run_e2e.py --program PATH --snapshot PATH [--wmclose PATH] [--keyflood PATH] [--pointerflood PATH]
               [--window-manager openbox|none] [--screenshots DIR]

Starts its own Xvfb (1280 x 1024, on a free display number), optionally the openbox window
manager, runs the program there, types with xdotool (XTEST, to the focused window) and
reads the screen with ImageMagick's `import -window root`. Every check prints one line
with what it expected and what it got; the last line is "e2e: N passed, M failed".
Exit code 0 when all passed, 1 when any failed, 77 (skipped) when no X server can be had
at all. Missing tools are installed with apt-get (as root, or through sudo -n).

Geometry is measured in screen pixels of the 4:3 picture, whose pixels are square, so
angles measured there are the angles a person sees. Each screenshot is also compared,
pixel for pixel, with the picture rifrazione-snapshot --display-size renders for the
same keys at the same size, which tells a lost or late key from one that arrived.
"""

import argparse
import array
import ctypes
import math
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
SCREEN_W, SCREEN_H = 1280, 1024

BLUE = 0x0000AA        # upper medium
GREEN = 0x00AA00       # lower medium
DARK_GREY = 0x555555   # ring, boundary, shown normal
YELLOW = 0xFFFF55      # incident ray
WHITE = 0xFFFFFF       # outgoing ray
PAPER_MEDIA = (0xA9C3F5, 0xE2F6D8)  # the media in the paper palette
PROJECTOR_MEDIA = (0x123C9C, 0x0F5E26)  # and in the projector's

INDEX = 0.6                      # the start value of the relative refractive index
ANGLE_TOLERANCE = 1.5            # degrees
ROUNDNESS_TOLERANCE = 0.03       # ring width / height - 1
MIN_RING_HEIGHT = 0.70           # of the screen's rows
IDLE_CPU_LIMIT = 0.05            # seconds of CPU ...
IDLE_SECONDS = 3.0               # ... over this long
BURST_DELAY_MS = 8
PROMPT_SECONDS = 0.5             # screenshot this long after a burst of keys
# How long a picture, or a window's new place, may take to show on a busy machine
# (seven other builds and suites beside this one): what is checked is what the program
# draws, and how soon it draws it is the benchmarks' to measure (bench/).
BUSY_WAIT_SECONDS = 20.0

# Commands the suite runs, and the Debian packages that have them.
TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "import": "imagemagick", "xprop": "x11-utils", "xwininfo": "x11-utils"}
WM_TOOLS = {"openbox": "openbox"}


class Report:
    """One line per check; the tally at the end."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, what, ok, expected, got):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        print(f"{'PASS' if ok else 'FAIL'}: {what}: expected {expected}; got {got}", flush=True)
        if not ok and _last_program is not None:
            self.note(_last_program.said())
        return ok

    def note(self, text):
        print(f"      {text}", flush=True)

    def summary(self):
        print(f"e2e: {self.passed} passed, {self.failed} failed", flush=True)


# ---------------------------------------------------------------------------------------
# Processes: every child is ended with the suite, even when ctest kills it on a timeout
# (SIGTERM, so that Xvfb still removes its lock file and socket).

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
_children = []


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def spawn(argv, env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, closed=(), stdin=subprocess.DEVNULL,
          **kw):
    """Starts argv; `closed` names standard descriptors (0, 1, 2) the program starts without."""
    def prepare():
        _die_with_parent()
        for fd in closed:
            os.close(fd)
    proc = subprocess.Popen(argv, env=env, stdout=stdout, stderr=stderr, stdin=stdin, preexec_fn=prepare, **kw)
    _children.append(proc)
    return proc


def stop(proc, grace=3.0):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(grace)


def stop_all():
    for proc in reversed(_children):
        stop(proc)


def run(argv, env, timeout):
    """(exit code, stdout bytes, stderr text); exit code None on a timeout."""
    try:
        done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout,
                              preexec_fn=_die_with_parent)
    except subprocess.TimeoutExpired:
        return None, b"", f"timed out after {timeout} s"
    return done.returncode, done.stdout, done.stderr.decode(errors="replace").strip()


# ---------------------------------------------------------------------------------------
# Tools

def install(packages):
    """apt-get install as root or through sudo -n; True when it worked."""
    if os.geteuid() == 0:
        prefix = []
    elif shutil.which("sudo"):
        prefix = ["sudo", "-n"]
    else:
        print(f"e2e: cannot install {' '.join(packages)}: not root and no sudo", flush=True)
        return False
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    print(f"e2e: installing {' '.join(packages)}", flush=True)
    # Both suites may install at once under ctest -j: the second waits for dpkg's lock.
    command = prefix + ["apt-get", "-o", "DPkg::Lock::Timeout=300", "install", "-y", "-qq",
                        "--no-install-recommends"] + packages
    for attempt in range(2):
        rc, _, err = run(command, env, timeout=600)
        if rc == 0:
            return True
        if attempt == 0:
            run(prefix + ["apt-get", "update", "-qq"], env, timeout=600)
    print(f"e2e: apt-get failed: {err[-500:]}", flush=True)
    return False


def ensure_tools(tools):
    """The commands still missing after installing their packages."""
    missing = [cmd for cmd in tools if shutil.which(cmd) is None]
    if missing:
        install(sorted({tools[cmd] for cmd in missing}))
    return [cmd for cmd in tools if shutil.which(cmd) is None]


# ---------------------------------------------------------------------------------------
# Screenshots: `import` writes an 8-bit PPM; the pixels become 32-bit words so that
# counting and finding colours runs at C speed.

def _word(rgb):
    return struct.unpack("=I", bytes(((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, 0)))[0]


class Shot:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb
        padded = bytearray(width * height * 4)
        for channel in range(3):
            padded[channel::4] = rgb[channel::3]
        self.words = array.array("I")
        self.words.frombytes(bytes(padded))

    def count(self, rgb):
        return self.words.count(_word(rgb))

    def points(self, rgb):
        """(x, y) of every pixel of exactly this colour."""
        word, width, found = _word(rgb), self.width, []
        for y in range(self.height):
            row = self.words[y * width:(y + 1) * width]
            n = row.count(word)
            x = -1
            for _ in range(n):
                x = row.index(word, x + 1)
                found.append((x, y))
        return found

    def crop(self, x, y, width, height):
        """The part of the shot inside the rectangle, which must lie within it."""
        rows = (self.rgb[(y + j) * self.width * 3 + x * 3:(y + j) * self.width * 3 + (x + width) * 3]
                for j in range(height))
        return Shot(width, height, b"".join(rows))

    def save_png(self, path):
        raw = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                      + chunk(b"IEND", b""))


def parse_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while pos < len(data) and not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"not an 8-bit PPM: {fields}")
    width, height = int(fields[1]), int(fields[2])
    rgb = data[pos:pos + width * height * 3]
    if len(rgb) != width * height * 3:
        raise ValueError("PPM cut short")
    return Shot(width, height, rgb)


def decode_png(data):
    """(width, height, RGB bytes) of a non-interlaced 8-bit RGB PNG, the snapshot tool's
    --display format; the five row filters of the PNG format undone."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None or header[2:5] != (8, 2, 0) or header[6] != 0:
        raise ValueError(f"not a non-interlaced 8-bit RGB PNG: {header}")
    width, height = header[0], header[1]
    raw = zlib.decompress(b"".join(idat))
    stride = width * 3
    if len(raw) != (stride + 1) * height:
        raise ValueError("PNG data of the wrong size")
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:      # Sub
            for i in range(3, stride):
                line[i] = (line[i] + line[i - 3]) & 255
        elif kind == 2:    # Up
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:    # Average
            for i in range(stride):
                left = line[i - 3] if i >= 3 else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:    # Paeth
            for i in range(stride):
                a = line[i - 3] if i >= 3 else 0
                b = prev[i]
                c = prev[i - 3] if i >= 3 else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError(f"PNG row filter {kind}")
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return width, height, bytes(out)


def compare_picture(shot, expected):
    """(pixels that differ, the first of them as (x, y) or None): the screenshot (or the
    part of it showing the window) against the snapshot tool's picture of that size."""
    if (shot.width, shot.height) != (expected.width, expected.height):
        raise ValueError(f"{shot.width}x{shot.height} on the screen, {expected.width}x{expected.height} from the tool")
    differ, first = 0, None
    for y in range(shot.height):
        got = shot.words[y * shot.width:(y + 1) * shot.width]
        want = expected.words[y * shot.width:(y + 1) * shot.width]
        if got == want:
            continue
        for x in range(shot.width):
            if got[x] != want[x]:
                differ += 1
                first = first or (x, y)
    return differ, first


# ---------------------------------------------------------------------------------------
# Reading the picture

class Geometry:
    """The ring's bounding box and the picture's centre, the midpoint of the boundary."""

    def __init__(self, shot):
        grey = shot.points(DARK_GREY)
        self.ok = len(grey) > 100
        if not self.ok:
            return
        xs = [p[0] for p in grey]
        ys = [p[1] for p in grey]
        self.left, self.right, self.top, self.bottom = min(xs), max(xs), min(ys), max(ys)
        self.ring_w = self.right - self.left + 1
        self.ring_h = self.bottom - self.top + 1
        self.radius = self.ring_h / 2
        # The boundary: the rows richest in dark grey; its ends give the centre's x.
        per_row = {}
        for x, y in grey:
            per_row.setdefault(y, []).append(x)
        widest = max(len(v) for v in per_row.values())
        rows = [y for y, v in per_row.items() if len(v) >= widest / 2]
        ends = [x for y in rows for x in per_row[y]]
        self.cx = (min(ends) + max(ends)) / 2
        self.cy = sum(rows) / len(rows)

    def describe(self):
        return (f"ring {self.ring_w}x{self.ring_h} at x {self.left}..{self.right}, y {self.top}..{self.bottom}; "
                f"centre ({self.cx:.1f}, {self.cy:.1f})")


def ray_angle(shot, geo, rgb):
    """Angle from the upward vertical, clockwise positive, of the ray drawn in rgb: the
    direction from the centre to its far end (the mean of its pixels within 6 pixels of
    the farthest one); None when no ray reaches a quarter of the ring's radius."""
    # The rays end just inside the ring; the captions of the same colours stand outside
    # it, above its top row and below its bottom row.
    pts = []
    for x, y in shot.points(rgb):
        dx, dy = x - geo.cx, y - geo.cy
        d = math.hypot(dx, dy)
        if d <= geo.radius and geo.top < y < geo.bottom:
            pts.append((d, dx, dy))
    if not pts:
        return None, 0.0
    far = max(p[0] for p in pts)
    if far < geo.radius / 4:
        return None, far
    tip = [p for p in pts if p[0] >= far - 6]
    dx = sum(p[1] for p in tip) / len(tip)
    dy = sum(p[2] for p in tip) / len(tip)
    return math.degrees(math.atan2(dx, -dy)), far


def normal_cover(shot, geo):
    """Fractions of the rows between 0.1 and 0.9 of the radius above and below the centre
    with a dark-grey pixel within 3 columns of the centre."""
    word = _word(DARK_GREY)
    cx = int(round(geo.cx))

    def fraction(sign):
        rows = range(int(geo.radius * 0.1), int(geo.radius * 0.9))
        hit = 0
        for k in rows:
            y = int(round(geo.cy + sign * k))
            row = shot.words[y * shot.width + cx - 3:y * shot.width + cx + 4]
            hit += word in row
        return hit / len(rows)

    return fraction(-1), fraction(+1)


def along_boundary(shot, geo, rgb):
    """Pixels of rgb within 6 rows of the boundary and more than 30 columns from the
    centre: where the projections lie."""
    return sum(1 for x, y in shot.points(rgb) if abs(y - geo.cy) <= 6 and abs(x - geo.cx) > 30)


def angle_diff(a, b):
    return (a - b + 180.0) % 360.0 - 180.0


# ---------------------------------------------------------------------------------------
# The X session

class XSession:
    def __init__(self, log_dir):
        self.log_dir = log_dir
        self.env = None
        self.display = None

    def start(self, timeout=10.0, screen=f"{SCREEN_W}x{SCREEN_H}x24", visual=None):
        """None when a server is up and accepts connections, else why not. Display
        numbers are tried from one derived from the pid, well above those people and
        tools commonly take, past any whose lock file exists or that another server
        holds. `screen` is Xvfb's WxHxDEPTH, `visual` the class number of its default
        visual (-cc) when not the depth's own."""
        deadline = time.monotonic() + timeout
        first = 200 + os.getpid() % 700
        why = "no free display number"
        for number in range(first, first + 20):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            why = self._start_on(number, deadline, screen, visual)
            if why is None:
                return None
            if time.monotonic() > deadline:
                break
        return why

    def _start_on(self, number, deadline, screen, visual):
        read_end, write_end = os.pipe()
        log_path = os.path.join(self.log_dir, "xvfb.log")
        with open(log_path, "wb") as log:
            # -displayfd: the server writes its display number there once it is ready.
            # -noreset: no server reset when the last client leaves, which would refuse
            # the next connection for a moment.
            self.server = spawn(["Xvfb", f":{number}", "-displayfd", str(write_end), "-noreset", "-screen", "0",
                                 screen, "-nolisten", "tcp"] + ([] if visual is None else ["-cc", str(visual)]),
                                env=dict(os.environ), stdout=log, stderr=log, pass_fds=(write_end,))
        os.close(write_end)
        text = b""
        try:
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    stop(self.server)
                    return f"Xvfb :{number} was not ready in time"
                piece = os.read(read_end, 64)
                if not piece:
                    self.server.wait(5)
                    with open(log_path, errors="replace") as f:
                        return f"Xvfb :{number} ended: " + f.read()[-400:].strip()
                text += piece
        finally:
            os.close(read_end)
        self.display = ":" + text.decode().strip()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER", "XAUTHORITY")}
        self.env["DISPLAY"] = self.display
        while time.monotonic() < deadline:
            rc, out, _ = run(["xdotool", "getdisplaygeometry"], self.env, timeout=5)
            if rc == 0:
                self.geometry = out.decode().strip()
                return None
            time.sleep(0.1)
        stop(self.server)
        return f"Xvfb on {self.display} accepted no connection in time"

    def start_openbox(self, timeout=10.0):
        """None when openbox manages the screen (_NET_SUPPORTING_WM_CHECK set), else why not."""
        with open(os.path.join(self.log_dir, "openbox.log"), "wb") as log:
            self.wm = spawn(["openbox", "--sm-disable"], self.env, stdout=log, stderr=log)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.wm.poll() is not None:
                server = "running" if self.server.poll() is None else f"ended with code {self.server.returncode}"
                with open(os.path.join(self.log_dir, "openbox.log"), errors="replace") as f:
                    said = f.read()[-300:].strip()
                return f"openbox ended with code {self.wm.returncode} ({said!r}); Xvfb {server}"
            rc, out, _ = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, timeout=5)
            if rc == 0 and b"window id" in out:
                return None
            time.sleep(0.1)
        return f"openbox did not take the screen within {timeout:.0f} s"

    def screenshot(self):
        rc, out, err = run(["import", "-window", "root", "-depth", "8", "ppm:-"], self.env, timeout=15)
        if rc != 0:
            raise RuntimeError(f"import failed ({rc}): {err}")
        return parse_ppm(out)

    def pointer(self, commands):
        """xdotool's mouse commands (mousemove, mousedown, mouseup, click, sleep), in order."""
        rc, _, err = run(["xdotool"] + commands, self.env, timeout=30)
        if rc != 0:
            raise RuntimeError(f"xdotool {' '.join(commands[:3])} ... failed ({rc}): {err}")

    def keys(self, keys, delay_ms):
        started = time.monotonic()
        rc, _, err = run(["xdotool", "key", "--clearmodifiers", "--delay", str(delay_ms)] + keys, self.env,
                         timeout=30)
        if rc != 0:
            raise RuntimeError(f"xdotool key failed ({rc}): {err}")
        return time.monotonic() - started


class ConnectionRelay:
    """A display of its own whose connections are passed on, byte for byte, to the X
    server's: so that one client's connection can be made to refuse what the client
    writes (shutdown for reading on the relay's side) while the server's events still
    reach it. The client then writes to a connection that is gone but has not yet read
    its end: what a client meets when the server closes between its reading an event
    and its answering it."""

    def __init__(self, server_display):
        self.target = f"/tmp/.X11-unix/X{server_display.lstrip(':')}"
        self.display = None
        self.lock_path = None
        self.listener = None
        self.clients = {}  # pid -> the relay's sockets to that client's connections
        self.refused = set()  # the relay's sockets to clients whose writes fail
        self.lock = threading.Lock()

    def start(self):
        """None once listening on a free display number, else why not. The number is
        held by a lock file, as an X server holds its own: without one, an X server of
        another suite could start there, take the socket's name, and lose it when the
        relay stops."""
        first = 200 + (os.getpid() + 350) % 700
        for number in range(first, first + 20):
            path, lock = f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock"
            if os.path.exists(path):
                continue
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except OSError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind(path)
            except OSError:
                listener.close()
                os.remove(lock)
                continue
            listener.listen(8)
            self.listener, self.path, self.lock_path, self.display = listener, path, lock, f":{number}"
            threading.Thread(target=self._accept, daemon=True).start()
            return None
        return "no free display number for the relay"

    def stop(self):
        if self.listener is not None:
            self.listener.close()
            os.remove(self.path)
            os.remove(self.lock_path)
            self.listener = None

    def _connect_server(self):
        """A connection to the X server as Xlib makes it: its abstract socket first (on
        Linux), whose name no file's removal takes away, then the socket's file."""
        for address in ("\0" + self.target, self.target):
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                server.connect(address)
                return server
            except OSError:
                server.close()
        return None

    def refuse_writes(self, pid):
        """Shuts the relay's reading side of pid's connections: from now on what the
        client writes fails (EPIPE), while what the server sends still reaches it.
        False when pid has no connection."""
        with self.lock:
            clients = list(self.clients.get(pid, ()))
            self.refused.update(clients)
        for client in clients:
            client.shutdown(socket.SHUT_RD)
        return bool(clients)

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            pid = struct.unpack("3i", client.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0]
            server = self._connect_server()
            if server is None:
                client.close()
                continue
            with self.lock:
                self.clients.setdefault(pid, []).append(client)
            threading.Thread(target=self._pass, args=(client, server), daemon=True).start()
            threading.Thread(target=self._pass, args=(server, client), daemon=True).start()

    def _pass(self, source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        with self.lock:
            refused = source in self.refused
        # A refused client's end is not passed on: the server keeps its connection and
        # its events, and the client meets the refusal at its next write, not an end of
        # file at its next read.
        if not refused:
            try:
                sink.shutdown(socket.SHUT_WR)
            except OSError:
                pass


# The run of the program started last: a failing check shows what it printed.
_last_program = None


class Program:
    """One run of rifrazione, its output in files."""

    launcher = ()  # what runs the program (an emulator's loader), or nothing

    def __init__(self, path, env, work_dir, name, options=(), closed=(), cwd=None):
        global _last_program
        self.name = name
        self.out_path = os.path.join(work_dir, name + ".stdout")
        self.err_path = os.path.join(work_dir, name + ".stderr")
        self.started = time.monotonic()
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = spawn(list(self.launcher) + [path] + list(options), env, stdout=out, stderr=err,
                              cwd=cwd or work_dir, closed=closed)
        self.window = None
        _last_program = self

    def said(self):
        """The run's exit and the end of what it wrote on its standard output and error."""
        code = self.proc.poll()
        shown = []
        for stream, path in (("stdout", self.out_path), ("stderr", self.err_path)):
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except OSError as problem:
                data = f"unreadable: {problem}".encode()
            shown.append(f"{stream} {data[-1500:]!r}" + (f" (the last 1500 of {len(data)} bytes)" if len(data) > 1500 else ""))
        return f"the program's run {self.name!r} ({exit_text(code)}): " + ", ".join(shown)

    def find_window(self, env, timeout=5.0):
        """(window id, seconds) of the program's visible window, or (None, why)."""
        left = timeout - (time.monotonic() - self.started)
        rc, out, err = run(["xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                            "--name", "^Rifrazione$"], env, timeout=max(left, 0.5))
        if rc != 0 or not out.split():
            state = "running" if self.proc.poll() is None else f"ended with code {self.proc.returncode}"
            return None, f"none within {timeout:.0f} s ({err or 'no match'}; program {state})"
        self.window = out.split()[0].decode()
        return self.window, time.monotonic() - self.started

    def focus(self, env):
        rc, _, err = run(["xdotool", "windowfocus", "--sync", self.window], env, timeout=5)
        return rc == 0, err

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # Fields 14 and 15 of proc(5), counted from the pid: utime and stime in clock ticks.
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def finish(self, timeout=5.0):
        """(exit code or None when it had to be killed, stdout, stderr)."""
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            stop(self.proc)
            code = None
        with open(self.out_path, "rb") as f:
            out = f.read()
        with open(self.err_path, "rb") as f:
            err = f.read()
        return code, out, err


# ---------------------------------------------------------------------------------------
# Scenarios

def wait_for_picture(x, timeout=5.0, media=(BLUE, GREEN)):
    """The first screenshot that shows both media (in their shades) and equals the one
    before it (the picture has settled), or the last one taken."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        shot = x.screenshot()
        shown = shot.count(media[0]) > 50000 and shot.count(media[1]) > 50000
        if shown and last is not None and shot.rgb == last.rgb or time.monotonic() > deadline:
            return shot
        last = shot
        time.sleep(0.1)


def start_program(x, args, report, work_dir, name, options=(), media=(BLUE, GREEN), closed=(), panel=False, env=None):
    """A run with its window visible, focused and showing the picture; None if not.
    Without the teacher's panel (--no-panel) unless asked for: the picture alone, as
    every scenario but the panel's checks it. env: the X session's unless given."""
    prog = Program(args.program, env or x.env, work_dir, name, list(options) + ([] if panel else ["--no-panel"]),
                   closed)
    window, how = prog.find_window(x.env)
    if window is None:
        report.check(f"{name}: a visible window named Rifrazione", False, "within 5 s", how)
        code, out, err = prog.finish(0.5)
        report.note(f"stdout {out!r}, stderr {err[-300:]!r}")
        return None
    focused, err = prog.focus(x.env)
    if not focused:
        report.check(f"{name}: window takes the keyboard focus", False, "xdotool windowfocus --sync succeeds", err)
        stop(prog.proc)
        return None
    wait_for_picture(x, media=media)
    return prog


def save(shot, args, name):
    if args.screenshots:
        shot.save_png(os.path.join(args.screenshots, name + ".png"))


_snapshots = {}


# How the window shows the teacher's panel: not at all (--no-panel, the picture alone as
# before the panel), beside the picture, or folded away to its handle.
PANEL_OPTIONS = {"off": ["--no-panel"], "on": [], "hidden": ["--panel-hidden"]}


def snapshot(args, work_dir, keys, size, palette="classic", panel="off", lang="it"):
    """The picture rifrazione-snapshot renders after these key tokens for an output of
    size (width, height), as the window shows it there, the bars around it included,
    the panel as `panel` says, the captions in `lang`."""
    key = (tuple(keys), size, palette, panel, lang)
    if key not in _snapshots:
        path = os.path.join(work_dir, f"snapshot-{len(_snapshots)}.png")
        rc, _, err = run([args.snapshot, "--palette", palette, "--lang", lang, "--display-size", f"{size[0]}x{size[1]}",
                          "--out", path] + PANEL_OPTIONS[panel] + keys, dict(os.environ), timeout=60)
        if rc != 0:
            raise RuntimeError(f"rifrazione-snapshot {' '.join(keys)} failed ({rc}): {err}")
        with open(path, "rb") as f:
            _snapshots[key] = Shot(*decode_png(f.read()))
    return _snapshots[key]


def check_picture(report, what, shot, args, work_dir, keys, rect=None, palette="classic", panel="off", lang="it"):
    """The screen (or the window at rect) is, pixel for pixel, what the snapshot tool
    renders for the same keys at that size."""
    if rect is not None:
        shot = shot.crop(rect[0], rect[1], rect[2], rect[3])
    keys_text = " ".join(keys) if keys else "no keys"
    if len(keys_text) > 60:
        keys_text = f"{len(keys)} key tokens"
    what = f"{what}: the picture rifrazione-snapshot --display-size {shot.width}x{shot.height} renders for {keys_text}"
    try:
        differ, first = compare_picture(shot, snapshot(args, work_dir, keys, (shot.width, shot.height), palette, panel, lang))
    except ValueError as problem:
        report.check(what, False, "the same picture", problem)
        return
    report.check(what, differ == 0, "0 pixels differ",
                 f"{differ} pixels differ" + (f", the first at {first[0]},{first[1]}" if first else ""))


def window_rect(env, window):
    """(x, y, width, height) of the window on the screen, from xwininfo (xdotool's
    getwindowgeometry counts a reparenting window manager's frame in twice)."""
    rc, out, err = run(["xwininfo", "-id", window], env, timeout=5)
    if rc != 0:
        return None
    fields = {}
    for line in out.decode().splitlines():
        name, _, value = line.strip().partition(":")
        fields[name] = value.strip()
    try:
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]), int(fields["Width"]),
                int(fields["Height"]))
    except (KeyError, ValueError):
        return None


def show_rect(rect):
    return "unknown" if rect is None else f"{rect[2]}x{rect[3]}+{rect[0]}+{rect[1]}"


def check_rays(report, shot, geo, what, expected_yellow, expected_white):
    for colour, label, expected in ((YELLOW, "yellow incident ray", expected_yellow),
                                    (WHITE, "white outgoing ray", expected_white)):
        got, far = ray_angle(shot, geo, colour)
        ok = got is not None and abs(angle_diff(got, expected)) <= ANGLE_TOLERANCE
        shown = "no ray" if got is None else f"{got:.2f} deg (tip {far:.0f} px from the centre)"
        report.check(f"{what}: {label} from the upward vertical", ok, f"{expected:.2f} +- {ANGLE_TOLERANCE} deg",
                     shown)


def wait_for_rect(env, window, full, timeout=BUSY_WAIT_SECONDS):
    """The window's rectangle once it covers the screen (full) or no longer does."""
    deadline = time.monotonic() + timeout
    while True:
        rect = window_rect(env, window)
        covers = rect == (0, 0, SCREEN_W, SCREEN_H)
        if covers == full or time.monotonic() > deadline:
            return rect
        time.sleep(0.1)


def exit_text(code):
    return "still running" if code is None else f"exit code {code}"


# The longest a picture took to show in this run, and what it was: noted at the end.
_longest_wait = [0.0, ""]


def awaited_picture(x, args, work_dir, keys, rect=None, palette="classic", panel="off", lang="it"):
    """The screenshot once the screen (or the window at rect) shows the picture the
    snapshot tool renders for the keys, at least PROMPT_SECONDS after the input; the
    last one taken when BUSY_WAIT_SECONDS have passed. A picture first seen after
    waiting must be seen twice running, so that a program still drawing (a key it
    applies twice would show the picture on its way) is not caught in passing."""
    started = time.monotonic()
    time.sleep(PROMPT_SECONDS)
    seen, shots, shown_at = 0, 0, None
    while True:
        taken = time.monotonic() - started
        shot = x.screenshot()
        shots += 1
        part = shot if rect is None else shot.crop(*rect)
        want = snapshot(args, work_dir, keys, (part.width, part.height), palette, panel, lang)
        if part.words == want.words:
            seen += 1
            shown_at = taken if seen == 1 else shown_at
        else:
            seen = 0
        if seen == (1 if shots == 1 else 2) or taken > BUSY_WAIT_SECONDS:
            break
        time.sleep(0.1)
    waited = taken if seen == 0 else shown_at  # to the first screenshot that showed it
    if waited > _longest_wait[0]:
        _longest_wait[:] = [waited, " ".join(keys)[:60] or "no keys"]
    return shot


def note_longest_wait(report):
    if _longest_wait[0] > 0:
        report.note(f"the longest a picture took to show: {_longest_wait[0]:.2f} s ({_longest_wait[1]}); "
                    f"at most {BUSY_WAIT_SECONDS:.0f} s is waited")


def keys_then_shot(x, args, keys, delay_ms, name, work_dir=None, tokens=None, **view):
    """(screenshot, seconds the keys took to send): the screenshot awaited_picture takes
    for the tokens, when given, in the view's palette, panel and language; else the one
    taken PROMPT_SECONDS after the last key."""
    took = x.keys(keys, delay_ms)
    if tokens is None:
        time.sleep(PROMPT_SECONDS)
        shot = x.screenshot()
    else:
        shot = awaited_picture(x, args, work_dir, tokens, **view)
    save(shot, args, name)
    return shot, took


def visible(rect):
    """The part of a window's rectangle that lies on the screen."""
    left, top = max(rect[0], 0), max(rect[1], 0)
    return (left, top, min(rect[2], SCREEN_W - left), min(rect[3], SCREEN_H - top))


def ring_or_fail(report, what, shot):
    geo = Geometry(shot)
    if not geo.ok:
        report.check(f"{what}: the dark-grey (555555) ring is shown", False, "a ring", "almost no dark-grey pixels")
    return geo


def start_checks(report, shot, args, work_dir):
    """The media, the ring's shape, size and place, and the whole start picture."""
    blue, green = shot.points(BLUE), shot.points(GREEN)
    report.check("the blue (0000AA) and green (00AA00) media are shown", len(blue) > 100000 and len(green) > 100000,
                 "over 100000 pixels each", f"blue {len(blue)}, green {len(green)}")
    geo = ring_or_fail(report, "at the start", shot)
    if geo.ok:
        report.note(geo.describe())
        if blue and green:
            blue_y = sum(p[1] for p in blue) / len(blue)
            green_y = sum(p[1] for p in green) / len(green)
            report.check("blue above the boundary, green below", blue_y < geo.cy < green_y,
                         "mean row of blue < boundary row < mean row of green",
                         f"{blue_y:.0f} / {geo.cy:.1f} / {green_y:.0f}")
        roundness = geo.ring_w / geo.ring_h - 1
        report.check("the ring is round on the 4:3 screen", abs(roundness) <= ROUNDNESS_TOLERANCE,
                     f"width/height - 1 within +-{ROUNDNESS_TOLERANCE:.0%}",
                     f"{geo.ring_w}/{geo.ring_h} - 1 = {roundness:+.2%}")
        report.check("the picture fills the screen's height", geo.ring_h > MIN_RING_HEIGHT * SCREEN_H,
                     f"ring height > {MIN_RING_HEIGHT:.0%} of {SCREEN_H} rows = {MIN_RING_HEIGHT * SCREEN_H:.0f}",
                     f"{geo.ring_h} rows")
        off_x, off_y = geo.cx - (SCREEN_W - 1) / 2, geo.cy - (SCREEN_H - 1) / 2
        report.check("the picture is centred on the screen", abs(off_x) <= 4 and abs(off_y) <= 4,
                     "centre within 4 px of the screen's centre", f"off by ({off_x:+.1f}, {off_y:+.1f}) px")
    check_picture(report, "at the start", shot, args, work_dir, [])


def idle_check(report, prog):
    time.sleep(0.5)  # lets the start-up's last expose events be handled
    before = prog.cpu_seconds()
    time.sleep(IDLE_SECONDS)
    used = prog.cpu_seconds() - before
    report.check("no CPU while waiting for a key", used < IDLE_CPU_LIMIT,
                 f"utime+stime < {IDLE_CPU_LIMIT} s over {IDLE_SECONDS:.0f} s", f"{used:.3f} s")


def incidence30_checks(report, shot, args, work_dir):
    what = "after 30 x Left"
    geo = ring_or_fail(report, what, shot)
    if geo.ok:
        refraction = math.degrees(math.asin(math.sin(math.radians(30)) / INDEX))
        check_rays(report, shot, geo, what, -30.0, 180.0 - refraction)
        above, below = normal_cover(shot, geo)
        report.check(f"{what}: the normal is hidden", above < 0.05 and below < 0.05,
                     "dark grey on under 5% of the centre column's rows", f"{above:.0%} above, {below:.0%} below")
        lying = along_boundary(shot, geo, YELLOW) + along_boundary(shot, geo, WHITE)
        report.check(f"{what}: the projections are hidden", lying == 0,
                     "no yellow or white pixels along the boundary", f"{lying} pixels")
    check_picture(report, what, shot, args, work_dir, ["left*30"])


def burst_checks(report, shot, args, work_dir):
    what = "after 59 more x Left, total reflection"
    geo = ring_or_fail(report, what, shot)
    if geo.ok:
        check_rays(report, shot, geo, what, -89.0, 89.0)
    check_picture(report, "after 59 more x Left, none lost nor late", shot, args, work_dir, ["left*89"])


def normal_checks(report, shot, args, work_dir):
    what = "after N"
    geo = ring_or_fail(report, what, shot)
    if geo.ok:
        above, below = normal_cover(shot, geo)
        report.check(f"{what}: the dark-grey normal through the centre", above >= 0.95 and below >= 0.95,
                     "dark grey on at least 95% of the centre column's rows, above and below",
                     f"{above:.0%} above, {below:.0%} below")
    check_picture(report, what, shot, args, work_dir, ["left*89", "N"])


def main_scenario(x, args, report, work_dir):
    """Start-up picture, idle CPU, 30 steps of the incidence, a fast burst to the limit,
    the normal, and Esc."""
    prog = Program(args.program, x.env, work_dir, "main", ["--no-panel"])
    window, how = prog.find_window(x.env)
    report.check("a visible window named Rifrazione appears", window is not None, "within 5 s",
                 f"after {how:.2f} s" if window else how)
    if window is None:
        _, out, err = prog.finish(0.5)
        report.note(f"stdout {out!r}, stderr {err[-300:]!r}")
        return
    rect = wait_for_rect(x.env, window, full=True)
    report.check("the window covers the screen (full screen)", rect == (0, 0, SCREEN_W, SCREEN_H),
                 f"{SCREEN_W}x{SCREEN_H}+0+0", show_rect(rect))
    focused, err = prog.focus(x.env)
    report.check("the window takes the keyboard focus", focused, "xdotool windowfocus --sync succeeds",
                 "focused" if focused else err)

    shot = wait_for_picture(x)
    save(shot, args, "01-start")
    start_checks(report, shot, args, work_dir)
    idle_check(report, prog)

    shot, _ = keys_then_shot(x, args, ["Left"] * 30, 20, "02-incidence30", work_dir, ["left*30"])
    incidence30_checks(report, shot, args, work_dir)

    shot, took = keys_then_shot(x, args, ["Left"] * 59, BURST_DELAY_MS, "03-incidence89", work_dir, ["left*89"])
    report.note(f"59 presses {BURST_DELAY_MS} ms apart took {took:.2f} s to send")
    burst_checks(report, shot, args, work_dir)

    shot, _ = keys_then_shot(x, args, ["n"], 20, "04-normal", work_dir, ["left*89", "N"])
    normal_checks(report, shot, args, work_dir)

    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc ends the program", code == 0, "exit code 0 within 5 s", exit_text(code))


def quit_scenario(x, args, report, work_dir, key):
    prog = start_program(x, args, report, work_dir, f"key-{key}")
    if prog is None:
        return
    x.keys([key], 20)
    code, _, err = prog.finish()
    report.check(f"{key} ends the program", code == 0, "exit code 0 within 5 s",
                 exit_text(code) + (f", stderr {err[-300:]!r}" if err else ""))


def window_checks(report, shot, rect):
    """The ring round, centred and most of the height of the window at rect."""
    inside = shot.crop(*visible(rect))
    geo = ring_or_fail(report, "F11", inside)
    if not geo.ok:
        return
    report.note(geo.describe() + " in the window")
    roundness = geo.ring_w / geo.ring_h - 1
    off_x, off_y = geo.cx - (inside.width - 1) / 2, geo.cy - (inside.height - 1) / 2
    report.check("F11: the ring is round and centred in the window",
                 abs(roundness) <= ROUNDNESS_TOLERANCE and abs(off_x) <= 4 and abs(off_y) <= 4
                 and geo.ring_h > MIN_RING_HEIGHT * inside.height,
                 f"width/height - 1 within +-{ROUNDNESS_TOLERANCE:.0%}, centre within 4 px, "
                 f"height > {MIN_RING_HEIGHT:.0%} of the window's",
                 f"{roundness:+.2%}, off by ({off_x:+.1f}, {off_y:+.1f}) px, {geo.ring_h} of {inside.height} rows")


def window_picture_checks(report, what, shot, rect, args, work_dir, keys):
    """The window at rect holds the whole picture: round, centred, and pixel for pixel
    the snapshot tool's at the window's size."""
    shown = visible(rect)
    window_checks(report, shot, rect)
    if shown[2:] != rect[2:]:
        report.check(f"{what}: the window lies on the screen", False, "all of it", show_rect(rect))
        return
    check_picture(report, what, shot, args, work_dir, keys, rect=shown)


def full_screen_scenario(x, args, report, work_dir):
    """F11 to a window and back, each time with the whole picture shown anew; then
    bursts of F11 and Alt+Enter faster than any window manager answers them, which end
    in the state their last press asks for, with the whole picture there too."""
    prog = start_program(x, args, report, work_dir, "f11")
    if prog is None:
        return
    x.keys(["Left"] * 3, 20)
    keys = ["left*3"]
    x.keys(["F11"], 20)
    rect = wait_for_rect(x.env, prog.window, full=False)
    windowed = rect is not None and rect[2] < SCREEN_W and rect[3] < SCREEN_H
    report.check("F11: a window smaller than the screen", windowed, f"under {SCREEN_W}x{SCREEN_H}", show_rect(rect))
    if windowed:
        shot = awaited_picture(x, args, work_dir, keys, rect=visible(rect))
        save(shot, args, "05-window")
        window_picture_checks(report, "F11, in the window", shot, rect, args, work_dir, keys)
    x.keys(["F11"], 20)
    rect = wait_for_rect(x.env, prog.window, full=True)
    report.check("F11 again: full screen again", rect == (0, 0, SCREEN_W, SCREEN_H), f"{SCREEN_W}x{SCREEN_H}+0+0",
                 show_rect(rect))
    shot = awaited_picture(x, args, work_dir, keys)
    save(shot, args, "06-full-screen-again")
    check_picture(report, "F11 again", shot, args, work_dir, keys)

    # Three presses at once: a window; three more, Alt+Enter among them: full screen.
    for burst, full, name in ((["F11", "F11", "F11"], False, "07-burst-window"),
                              (["alt+Return", "F11", "alt+Return"], True, "08-burst-full-screen")):
        x.keys(burst, 0)
        time.sleep(PROMPT_SECONDS)
        rect = wait_for_rect(x.env, prog.window, full=full)
        what = f"{' '.join(burst)} at once"
        if full:
            report.check(f"{what}: full screen", rect == (0, 0, SCREEN_W, SCREEN_H), f"{SCREEN_W}x{SCREEN_H}+0+0",
                         show_rect(rect))
            shot = awaited_picture(x, args, work_dir, keys)
            save(shot, args, name)
            check_picture(report, what, shot, args, work_dir, keys)
        else:
            ok = rect is not None and rect[2] < SCREEN_W and rect[3] < SCREEN_H
            report.check(f"{what}: a window", ok, f"under {SCREEN_W}x{SCREEN_H}", show_rect(rect))
            if ok:
                shot = awaited_picture(x, args, work_dir, keys, rect=visible(rect))
                save(shot, args, name)
                window_picture_checks(report, what, shot, rect, args, work_dir, keys)
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc after the F11 presses ends the program", code == 0, "exit code 0 within 5 s", exit_text(code))


def flood_scenario(x, args, report, work_dir):
    """50,000 arrow keys as fast as the X server takes them, each one moving the ray:
    none may be lost, so the picture at the end is the snapshot tool's for the same keys."""
    if not args.keyflood:
        report.check("a flood of keys", False, "the keyflood helper", "not built (no libXtst)")
        return
    prog = start_program(x, args, report, work_dir, "flood")
    if prog is None:
        return
    sweeps = 280
    flood = ["Left:89"] + [("Right:178" if i % 2 == 0 else "Left:178") for i in range(sweeps)] + ["Right:71"]
    tokens = ["left*89"] + [("right*178" if i % 2 == 0 else "left*178") for i in range(sweeps)] + ["right*71"]
    started = time.monotonic()
    rc, _, err = run([args.keyflood] + flood, x.env, timeout=120)
    sent = time.monotonic() - started
    report.check("50000 keys sent through XTEST", rc == 0, "keyflood exit code 0", f"{rc} {err}")
    # The picture settles once every key is read and drawn. SDL's X11 key-repeat check
    # scans the pending events at every key release, so a flood costs time that grows
    # with its square; under the sanitizers on a busy machine that is over a minute.
    # What is checked is that no key is lost, so the wait is long.
    deadline, last, shot = time.monotonic() + 240, None, None
    while time.monotonic() < deadline:
        time.sleep(0.5)
        shot = x.screenshot()
        if last is not None and shot.rgb == last.rgb and prog.cpu_seconds() == cpu:
            break
        last, cpu = shot, prog.cpu_seconds()
    report.note(f"the keys took {sent:.1f} s to send; the program used {prog.cpu_seconds():.2f} s of CPU")
    save(shot, args, "09-flood")
    check_picture(report, "after 50000 keys, none lost", shot, args, work_dir, tokens)
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc after the flood ends the program", code == 0, "exit code 0 within 5 s", exit_text(code))


def settled_picture(x, prog, timeout):
    """(screenshot, seconds) once the screen and the program's CPU time stand still over
    half a second: every input read and drawn; the last screenshot after timeout."""
    started = time.monotonic()
    last, cpu, shot = None, None, None
    while time.monotonic() < started + timeout:
        time.sleep(0.5)
        shot = x.screenshot()
        now_cpu = prog.cpu_seconds()
        if last is not None and shot.rgb == last.rgb and now_cpu == cpu:
            break
        last, cpu = shot, now_cpu
    return shot, time.monotonic() - started


def alt_return_scenario(x, args, report, work_dir):
    """Up and Alt+Enter ten times over, at machine speed: the change of mode between the
    presses loses no arrow, and none arrives as Alt with an arrow."""
    prog = start_program(x, args, report, work_dir, "alt-return")
    if prog is None:
        return
    x.keys(["Up", "alt+Return"] * 10, 0)
    rect = wait_for_rect(x.env, prog.window, full=True)
    shot, _ = settled_picture(x, prog, 10)
    save(shot, args, "10-alt-return")
    what = "ten times Up and Alt+Enter at once"
    report.check(f"{what}: full screen", rect == (0, 0, SCREEN_W, SCREEN_H), f"{SCREEN_W}x{SCREEN_H}+0+0",
                 show_rect(rect))
    check_picture(report, f"{what}, every Up an Up", shot, args, work_dir, ["up*10"])
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check(f"Esc after {what} ends the program", code == 0, "exit code 0 within 5 s", exit_text(code))


POINTER_FLOOD_MOVES = 100001  # odd: the last move is to the drag's end
POINTER_FLOOD_WAIT = 30       # seconds: a program minutes behind fails, a busy machine does not


def pointer_flood_scenario(x, args, report, work_dir):
    """A drag of 100,000 moves sent as fast as the X server takes them: the program keeps
    up, so that after it the picture is the drag's as the snapshot tool gives it, and Esc
    ends it; and Esc pressed right after the flood ends it too. The seconds each took
    are noted (bench/window_bench.py measures them)."""
    if not args.pointerflood:
        report.check("a flood of pointer moves", False, "the pointerflood helper", "not built (no libXtst)")
        return
    # Between 45 degrees on either side: a program that stepped the ray to each move
    # would be minutes behind.
    start, end = (420, 102), (220, 102)
    flood = [args.pointerflood, str(POINTER_FLOOD_MOVES), *map(str, screen_point(*start)),
             *map(str, screen_point(*end))]
    for esc_at_once in (False, True):
        name = "pointer-flood-esc" if esc_at_once else "pointer-flood"
        prog = start_program(x, args, report, work_dir, name)
        if prog is None:
            continue
        started = time.monotonic()
        rc, _, err = run(flood, x.env, timeout=120)
        sent = time.monotonic() - started
        report.check(f"{name}: {POINTER_FLOOD_MOVES} moves sent through XTEST", rc == 0,
                     "pointerflood exit code 0", f"{rc} {err}")
        if not esc_at_once:
            shot, settled = settled_picture(x, prog, POINTER_FLOOD_WAIT)
            report.note(f"the moves took {sent:.1f} s to send; the picture stood still {settled:.1f} s later "
                        f"(looked at every 0.5 s); the program used {prog.cpu_seconds():.2f} s of CPU")
            save(shot, args, "11-pointer-flood")
            check_picture(report, f"after a drag of {POINTER_FLOOD_MOVES} moves", shot, args, work_dir,
                          [f"drag:{start[0]},{start[1]}:{end[0]},{end[1]}"])
        x.keys(["Escape"], 0)
        pressed = time.monotonic()
        code, _, _ = prog.finish(POINTER_FLOOD_WAIT)
        took = time.monotonic() - pressed
        report.note(f"{name}: Esc ended the program {took:.2f} s after it was pressed")
        report.check(f"{name}: Esc after the flood ends the program", code == 0,
                     f"exit code 0 within {POINTER_FLOOD_WAIT} s", exit_text(code))


def close_scenario(x, args, report, work_dir):
    if not args.wmclose:
        report.check("closing the window ends the program", False, "the wmclose helper", "not built (no libX11)")
        return
    prog = start_program(x, args, report, work_dir, "close")
    if prog is None:
        return
    rc, _, err = run([args.wmclose, prog.window], x.env, timeout=5)
    code, _, _ = prog.finish()
    report.check("closing the window (WM_DELETE_WINDOW) ends the program", rc == 0 and code == 0,
                 "message sent, exit code 0 within 5 s",
                 f"wmclose {rc}{' ' + err if err else ''}, {exit_text(code)}")


def break_scenario(x, args, report, work_dir):
    prog = start_program(x, args, report, work_dir, "break")
    if prog is None:
        return
    x.keys(["ctrl+Pause"], 20)
    code, out, _ = prog.finish()
    report.check("Ctrl+Pause ends the program after ^C", code == 255 and out == b"^C\n",
                 "exit code 255, stdout '^C\\n'",
                 f"{exit_text(code)}, stdout {out!r}")


def closed_descriptors_scenario(x, args, report, work_dir):
    """Started with standard descriptors closed, the program's connection to the X server
    must not take their numbers: the keys that end it still do, at once."""
    rows = [
        # closed descriptors, key, exit code
        ((1,), "ctrl+Pause", 255),
        ((1,), "Escape", 0),
        ((0, 1, 2), "ctrl+Pause", 255),
        ((0, 1, 2), "Escape", 0),
    ]
    for closed, key, expected in rows:
        what = f"started with {', '.join(map(str, closed))} closed, {key}"
        prog = start_program(x, args, report, work_dir, "closed-" + "".join(map(str, closed)) + "-" + key,
                             closed=closed)
        if prog is None:
            continue
        x.keys([key], 20)
        code, _, _ = prog.finish(1.0)
        report.check(what, code == expected, f"exit code {expected} within 1 s", exit_text(code))


def refused_write_scenario(x, args, report, work_dir):
    """The connection refuses what the program writes after it has read a key: as when
    the X server closes between the program's reading an event and its drawing for it.
    The program ends as when the server goes away, not killed by SIGPIPE."""
    relay = ConnectionRelay(x.display)
    why = relay.start()
    if why is not None:
        report.check("a relay to the X server", False, "listening", why)
        return
    try:
        prog = Program(args.program, dict(x.env, DISPLAY=relay.display), work_dir, "refused-write", ["--no-panel"])
        window, how = prog.find_window(x.env)
        focused, err = prog.focus(x.env) if window is not None else (False, how)
        if not focused:
            report.check("refused-write: a visible, focused window", False, "within 5 s", err)
            stop(prog.proc)
            return
        wait_for_picture(x)
        refused = relay.refuse_writes(prog.proc.pid)
        x.keys(["Left"], 20)
        code, out, err = prog.finish()
        said = err.decode(errors="replace")
        lines = said.splitlines()
        report.check("a write the connection refuses ends the program, Xlib saying so",
                     refused and code == 1 and out == b"" and len(lines) == 1 and "broken" in lines[0],
                     "exit code 1 within 5 s, nothing on stdout, one line on stderr naming the broken connection",
                     f"{'' if refused else 'no connection found to refuse; '}{exit_text(code)}, "
                     f"stdout {out[:200]!r}, stderr {said[:300]!r}")
    finally:
        relay.stop()


def server_gone_scenario(x, args, report, work_dir):
    """The X server goes away under the program: exit code 1 at once, and on standard
    error only Xlib's own line about the broken connection. The session ends with it."""
    prog = start_program(x, args, report, work_dir, "server-gone")
    if prog is None:
        return
    stop(x.server)
    code, out, err = prog.finish()
    said = err.decode(errors="replace")
    lines = said.splitlines()
    report.check("the X server going away ends the program, Xlib saying so",
                 code == 1 and out == b"" and len(lines) == 1 and "broken" in lines[0],
                 "exit code 1 within 5 s, nothing on stdout, one line on stderr naming the broken connection",
                 f"{exit_text(code)}, stdout {out[:200]!r}, stderr {said[:300]!r}")


def destroyed_window_scenario(x, args, report, work_dir):
    """Another client destroys the window (xdotool windowclose, from its own
    connection): the screen is gone, and the program ends at once as when none can be
    opened. Once while it waits for a key, once while a board button of the panel is
    held (its repeats redraw the picture, and the mouse's cursor is due to hide)."""
    # The X11 driver ends with code 1 and prints nothing; SDL ends with code 1 too, by
    # the handler for X errors it leaves to Xlib, which prints its line.
    quiet = args.driver == "x11"
    for what, held in (("while it waits for a key", False), ("while a board button is held", True)):
        name = "destroyed-held" if held else "destroyed-waiting"
        prog = start_program(x, args, report, work_dir, name, panel=held)
        if prog is None:
            continue
        if held:
            left, top, w, h = panel_controls(args, (SCREEN_W, SCREEN_H))[("key", 0)]
            x.pointer(["mousemove", str(left + w // 2), str(top + h // 2), "mousedown", "1", "sleep", "0.8"])
        rc, _, said = run(["xdotool", "windowclose", prog.window], x.env, timeout=10)
        destroyed = time.monotonic()
        code, out, err = prog.finish()
        took = time.monotonic() - destroyed
        if held:
            x.pointer(["mouseup", "1"])
        ended = code == 1 and (not quiet or (out == b"" and err == b""))
        report.check(f"the window destroyed by another client {what}: the program ends",
                     rc == 0 and ended,
                     "exit code 1 within 5 s" + (", nothing on stdout or stderr" if quiet else ""),
                     f"windowclose {exit_text(rc)}{' ' + said if said else ''}, {exit_text(code)}"
                     + (f" {took:.2f} s after it" if code is not None else "")
                     + f", stdout {out[:200]!r}, stderr {err[:300]!r}")


# Screens of other depths and visual classes: Xvfb's WxHxDEPTH, its default visual's
# class (-cc: 4 TrueColor, 5 DirectColor) unless the depth's own, and what each driver
# does there: "exit" (code 1, nothing printed, as without a screen), "picture" (the
# picture, in the shades the visual's channels hold), or None (not checked).
SCREENS = [
    ("1920x1080x8", None, "PseudoColor, depth 8", {"x11": "exit", "sdl": "exit"}),
    ("1280x1024x24", 5, "DirectColor, depth 24", {"x11": "exit", "sdl": None}),
    ("1280x1024x8", 4, "TrueColor, depth 8", {"x11": "picture", "sdl": "exit"}),
]
TRUE_COLOR_8_BITS = (3, 3, 2)  # Xvfb's depth-8 TrueColor: red 0x07, green 0x38, blue 0xc0


def channel_levels(bits):
    """What a screen whose channel has `bits` bits shows for each 8-bit value: the
    driver's level (rounded to nearest) as the server gives it back, 8 bits again."""
    top = (1 << bits) - 1
    return bytes(round(((v * top + 127) // 255) * 255 / top) for v in range(256))


def screens_scenario(args, report, work_dir):
    """The program on screens of other depths and visual classes, each in an Xvfb of
    its own: the picture where the visual has channels of its own, else code 1 at
    once, as when no screen can be opened (a screen whose pixels index a colour map
    would show it black, or in false colours)."""
    for screen, visual, what, outcomes in SCREENS:
        outcome = outcomes[args.driver]
        if outcome is None:
            report.note(f"{what}: not checked for the {args.driver} driver, which draws there what its library makes of "
                        "the visual")
            continue
        x = XSession(work_dir)
        why = x.start(screen=screen, visual=visual)
        if not report.check(f"an Xvfb of {screen} with a {what} visual", why is None, "running", why or "running"):
            continue
        try:
            name = "screen-" + what.replace(", ", "-").replace(" ", "")
            if outcome == "exit":
                prog = Program(args.program, x.env, work_dir, name, ["--no-panel"])
                code, out, err = prog.finish(10)
                report.check(f"a {what} screen: the program ends as without a screen",
                             code == 1 and out == b"" and err == b"", "exit code 1 within 10 s, nothing printed",
                             f"{exit_text(code)}, stdout {out[:200]!r}, stderr {err[:300]!r}")
                continue
            prog = Program(args.program, x.env, work_dir, name, ["--no-panel"])
            window, how = prog.find_window(x.env)
            if not report.check(f"a {what} screen: a visible window", window is not None, "within 5 s",
                                f"after {how:.2f} s" if window else how):
                continue
            time.sleep(PROMPT_SECONDS)
            shot = x.screenshot()
            save(shot, args, name)
            want = bytearray(snapshot(args, work_dir, [], (shot.width, shot.height)).rgb)
            for channel, bits in enumerate(TRUE_COLOR_8_BITS):
                want[channel::3] = bytes(want[channel::3]).translate(channel_levels(bits))
            # The server's levels, read back, may round the other way.
            off = sum(1 for a, b in zip(shot.rgb, want) if a - b > 1 or b - a > 1)
            report.check(f"a {what} screen: the start picture in the shades its channels hold", off == 0,
                         "every channel of every pixel within 1 of the snapshot tool's picture, its channels cut to "
                         f"{'-'.join(map(str, TRUE_COLOR_8_BITS))} bits", f"{off} channel values further off")
            x.keys(["Escape"], 20)
            code, _, _ = prog.finish()
            report.check(f"a {what} screen: Esc ends the program", code == 0, "exit code 0 within 5 s",
                         exit_text(code))
        finally:
            stop(x.server)


def screen_point(px, py):
    """The screen pixel that shows the centre of picture pixel (px, py) in full screen:
    the picture is the largest 4:3 rectangle centred on the screen."""
    w = min(SCREEN_W, SCREEN_H * 4 // 3)
    h = w * 3 // 4
    left, top = (SCREEN_W - w) // 2, (SCREEN_H - h) // 2
    return int(left + (px + 0.5) * w / 640), int(top + (py + 0.5) * h / 350)


def press_drag(points, step_ms=10):
    """xdotool commands for a press at the first picture point, moves through the
    others in 4-pixel steps, and the release at the last."""
    commands = ["mousemove", *map(str, screen_point(*points[0])), "mousedown", "1"]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / 4))
        for i in range(1, steps + 1):
            commands += ["sleep", str(step_ms / 1000), "mousemove",
                         *map(str, screen_point(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps))]
    return commands + ["mouseup", "1"]


def pointer_scenario(x, args, report, work_dir):
    """The mouse as the keys: a drag of the ray, taps on the legend, the wheel, each
    picture the snapshot tool's for the same gestures; a tap on "U_scita" ends nothing,
    a hold ends the program with 0."""
    prog = start_program(x, args, report, work_dir, "pointer")
    if prog is None:
        return
    tokens = []
    # Picture points well inside their buttons, and drag ends whose angles lie far
    # from a half degree, so that the screen's coarser grid points at the same degree.
    steps = [
        ("a drag of the ray to 45 degrees", press_drag([(320, 175), (220, 102)]), ["drag:320,175:220,102"]),
        ("a drag on into the lower medium", press_drag([(300, 150), (300, 260), (380, 290)]),
         ["drag:300,150:300,260", "drag:300,260:380,290"]),
        ("clicks on N_ormale, P_roiezioni and Destra",
         ["mousemove", *map(str, screen_point(560, 126)), "click", "1", "sleep", "0.1",
          "mousemove", *map(str, screen_point(560, 146)), "click", "1", "sleep", "0.1",
          "mousemove", *map(str, screen_point(610, 18)), "click", "1"],
         ["tap:560,126", "tap:560,146", "tap:610,18"]),
        ("three notches of the wheel up and one down",
         ["mousemove", *map(str, screen_point(100, 300)), "click", "--repeat", "3", "--delay", "50", "4",
          "sleep", "0.1", "click", "5"], ["wheel:3", "wheel:-1"]),
        ("a click on U_scita", ["mousemove", *map(str, screen_point(556, 166)), "click", "1"], []),
    ]
    for n, (what, commands, gesture) in enumerate(steps):
        x.pointer(commands)
        tokens += gesture
        shot = awaited_picture(x, args, work_dir, tokens)
        save(shot, args, f"{20 + n:02d}-pointer")
        check_picture(report, what, shot, args, work_dir, tokens)
    report.check("a click on U_scita does not end the program", prog.proc.poll() is None, "still running",
                 exit_text(prog.proc.poll()))
    cursor_checks(x, args, report)
    x.pointer(["mousemove", *map(str, screen_point(556, 166)), "mousedown", "1", "sleep", "1.5", "mouseup", "1"])
    code, _, _ = prog.finish()
    report.check("holding U_scita ends the program", code == 0, "exit code 0 within 5 s", exit_text(code))


def panel_controls(args, size, hidden=False, lang="it"):
    """Where the panel's controls stand on a screen of that size, as the snapshot tool
    lays them out in that language: {(role, argument): (x, y, width, height)}."""
    rc, out, err = run([args.snapshot, "--display-size", f"{size[0]}x{size[1]}", "--controls", "--lang", lang,
                        "--out", os.devnull] + PANEL_OPTIONS["hidden" if hidden else "on"], dict(os.environ), timeout=30)
    if rc != 0:
        raise RuntimeError(f"rifrazione-snapshot --controls failed ({rc}): {err}")
    controls = {}
    for line in out.decode().splitlines():
        _, role, argument, *rect = line.split()
        controls[(role, int(argument))] = tuple(int(v) for v in rect)
    return controls


def panel_scenario(x, args, report, work_dir):
    """The teacher's panel in the full-screen window, by the mouse: each control
    clicked gives the snapshot tool's picture (panel included) for its token, pixel for
    pixel; Aiuto shows the help over the picture and a click on it closes it, the state
    kept; Nascondi folds the panel to its handle, and the handle brings it back."""
    prog = start_program(x, args, report, work_dir, "panel", panel=True)
    if prog is None:
        return
    size = (SCREEN_W, SCREEN_H)
    shot = x.screenshot()
    save(shot, args, "40-panel")
    check_picture(report, "the panel at the start", shot, args, work_dir, [], panel="on")
    spoken = ["it"]  # the language the panel speaks, which lays it out

    def click(control, hidden=False):
        left, top, w, h = panel_controls(args, size, hidden, spoken[0])[control]
        x.pointer(["mousemove", str(left + w // 2), str(top + h // 2), "click", "1"])

    upper, lower = 0, 16  # kPanelMediaBase: the lower column's media
    steps = [
        ("Mezzo superiore: acqua", ("medium", upper + 1), ["medium:acqua:aria"]),
        ("Mezzo inferiore: vetro", ("medium", lower + 5), ["medium:acqua:vetro"]),
        ("Mezzo inferiore: aria", ("medium", lower + 0), ["medium:acqua:aria"]),
        ("All'angolo limite", ("critical", 0), ["critical"]),
        ("the board's left arrow", ("key", 0), ["left"]),
        ("the board's right arrow", ("key", 1), ["right"]),
        ("the board's up arrow", ("key", 2), ["up"]),
        ("the board's down arrow", ("key", 3), ["down"]),
        ("the board's N", ("key", 4), ["N"]),
        ("the board's P", ("key", 5), ["P"]),
        ("Colori: proiettore", ("palette", 1), ["palette:projector"]),
        ("Colori: classici", ("palette", 0), ["palette:classic"]),
        ("Lingua: DE (the languages in table order: it, de, ...)", ("language", 1), ["lang:de"]),
        ("Mezzo superiore in German: Wasser", ("medium", upper + 1), ["medium:acqua:aria"]),
        ("Sprache: IT", ("language", 0), ["lang:it"]),
        ("Aiuto", ("help", 0), ["help"]),
        # A click anywhere on the help closes it and turns no ray (the middle of the
        # screen is the disc's).
        ("help, clicked away", None, ["tap:320,175"]),
        ("Ricomincia", ("restart", 0), ["restart"]),
    ]
    tokens = []
    for n, (what, control, gesture) in enumerate(steps):
        if control is None:
            x.pointer(["mousemove", str(SCREEN_W // 2), str(SCREEN_H // 2), "click", "1"])
        else:
            click(control)
        tokens += gesture
        if gesture[0].startswith("lang:"):
            spoken[0] = gesture[0][5:]
        shot = awaited_picture(x, args, work_dir, tokens, panel="on")
        save(shot, args, f"{41 + n:02d}-panel")
        check_picture(report, f"the panel's {what}", shot, args, work_dir, tokens, panel="on")
    click(("hide", 0))
    shot = awaited_picture(x, args, work_dir, tokens, panel="hidden")
    save(shot, args, "60-panel-hidden")
    check_picture(report, "Nascondi: the panel folded to its handle", shot, args, work_dir, tokens, panel="hidden")
    click(("handle", 0), hidden=True)
    shot = awaited_picture(x, args, work_dir, tokens, panel="on")
    save(shot, args, "61-panel-shown")
    check_picture(report, "the handle: the panel back", shot, args, work_dir, tokens, panel="on")
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc ends the program with its panel", code == 0, "exit code 0 within 5 s", exit_text(code))


# The lesson view's end-to-end runs: the screen, the palette and the language of each.
LESSON_RUNS = [
    ("1920x1080x24", "classic", "it"),
    ("1920x1080x24", "projector", "en"),
    ("1366x768x24", "paper", "de"),
    ("1366x768x24", "classic", "it"),
]


def lesson_scenario(args, report, work_dir):
    """--view=lesson on full-screen windows of two classroom sizes, each in an Xvfb of its
    own, in two palettes and languages (lesson_run)."""
    for screen, palette, lang in LESSON_RUNS:
        x = XSession(work_dir)
        why = x.start(screen=screen)
        if not report.check(f"an Xvfb of {screen} for the lesson view", why is None, "running", why or "running"):
            continue
        try:
            if args.window_manager == "openbox":
                why = x.start_openbox()
                if not report.check(f"openbox manages the {screen} screen", why is None, "within 10 s", why or "ready"):
                    continue
            lesson_run(x, args, report, work_dir, tuple(int(v) for v in screen.split("x")[:2]), palette, lang)
        finally:
            if getattr(x, "wm", None) is not None:
                stop(x.wm)
            stop(x.server)


def lesson_run(x, args, report, work_dir, size, palette, lang):
    """One run in the lesson view on the session's screen of that size: the start, water
    into air at "Al limite", glass into air in total reflection, then N and P, each pixel
    for pixel what the snapshot tool draws for the same state at that size (its panel
    included)."""
    name = f"lesson-{size[0]}x{size[1]}-{palette}-{lang}"
    prog = Program(args.program, x.env, work_dir, name, ["--view=lesson", f"--palette={palette}", f"--lang={lang}"])
    window, how = prog.find_window(x.env)
    if not report.check(f"{name}: a visible window", window is not None, "within 5 s",
                        f"after {how:.2f} s" if window else f"{how}; {prog.said()}"):
        stop(prog.proc)
        return
    prog.focus(x.env)
    controls = panel_controls(args, size, lang=lang)
    view = {"palette": palette, "panel": "on", "lang": lang}
    tokens = ["view:lesson"]
    steps = [
        ("the start", None, []),
        ("water over air", ("medium", 1), ["medium:acqua:aria"]),
        ("at the critical control", ("critical", 0), ["critical"]),
        ("glass over air: total reflection", ("medium", 5), ["medium:vetro:aria"]),
        ("N", "n", ["N"]),
        ("P", "p", ["P"]),
    ]
    for n, (what, control, gesture) in enumerate(steps):
        if isinstance(control, tuple):
            left, top, w, h = controls[control]
            x.pointer(["mousemove", str(left + w // 2), str(top + h // 2), "click", "1"])
        elif control is not None:
            x.keys([control], 20)
        tokens += gesture
        shot = awaited_picture(x, args, work_dir, tokens, **view)
        save(shot, args, f"{name}-{n}")
        check_picture(report, f"{name}, {what}", shot, args, work_dir, tokens, **view)
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check(f"{name}: Esc ends the program in the lesson view", code == 0, "exit code 0 within 5 s", exit_text(code))


def stopped_taps_scenario(x, args, report, work_dir):
    """Two taps on the panel while the program is stopped (kill -STOP), so that it reads
    them in one go when it goes on: "vetro" in the upper list, then "acqua" in the lower.
    Each is carried out for the panel as it stands when its turn comes: vetro over aria,
    then vetro over acqua, as if read one by one."""
    prog = start_program(x, args, report, work_dir, "stopped-taps", panel=True)
    if prog is None:
        return
    controls = panel_controls(args, (SCREEN_W, SCREEN_H))
    os.kill(prog.proc.pid, signal.SIGSTOP)
    try:
        for control in (("medium", 5), ("medium", 16 + 1)):  # vetro above; acqua below (kPanelMediaBase 16)
            left, top, w, h = controls[control]
            x.pointer(["mousemove", str(left + w // 2), str(top + h // 2), "click", "1"])
    finally:
        os.kill(prog.proc.pid, signal.SIGCONT)
    tokens = ["medium:vetro:aria", "medium:vetro:acqua"]
    shot = awaited_picture(x, args, work_dir, tokens, panel="on")
    save(shot, args, "62-stopped-taps")
    check_picture(report, "two taps read in one go after kill -STOP and -CONT", shot, args, work_dir, tokens, panel="on")
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc ends the program after the stopped taps", code == 0, "exit code 0 within 5 s", exit_text(code))


def cursor_shown(x, args):
    rc, out, err = run([args.cursor], x.env, timeout=5)
    if rc != 0:
        raise RuntimeError(f"the cursor helper failed ({rc}): {err}")
    return out.decode().strip()


def cursor_checks(x, args, report):
    """In full screen the mouse cursor shows while the mouse moves, and goes once it has
    been still for two seconds."""
    if not args.cursor:
        report.check("the mouse cursor in full screen", False, "the cursor helper", "not built (no libXfixes)")
        return
    x.pointer(["mousemove", *map(str, screen_point(100, 300)), "sleep", "0.05",
               "mousemove", *map(str, screen_point(110, 300))])
    time.sleep(0.3)
    moving = cursor_shown(x, args)
    time.sleep(2.5)
    still = cursor_shown(x, args)
    report.check("full screen: the mouse cursor shows while it moves and goes after 2 s still",
                 moving == "shown" and still == "hidden", "shown, then hidden 2.5 s later",
                 f"{moving}, then {still}")


def palette_scenario(x, args, report, work_dir):
    """--palette=paper: the snapshot tool's paper picture, bars included."""
    prog = start_program(x, args, report, work_dir, "palette", ["--palette=paper"], media=PAPER_MEDIA)
    if prog is None:
        return
    shot, _ = keys_then_shot(x, args, ["Left"] * 20 + ["n", "p"], 20, "30-paper", work_dir, ["left*20", "N", "P"],
                             palette="paper")
    check_picture(report, "--palette=paper", shot, args, work_dir, ["left*20", "N", "P"], palette="paper")
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc ends the program in the paper palette", code == 0, "exit code 0 within 5 s", exit_text(code))


def language_scenario(x, args, report, work_dir):
    """--lang=de: the snapshot tool's German picture; its lines about a bad command line
    in German."""
    prog = start_program(x, args, report, work_dir, "language", ["--lang=de"])
    if prog is None:
        return
    shot, _ = keys_then_shot(x, args, ["Left"] * 40 + ["n"], 20, "40-german", work_dir, ["left*40", "N"], lang="de")
    check_picture(report, "--lang=de", shot, args, work_dir, ["left*40", "N"], lang="de")
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc ends the program in German", code == 0, "exit code 0 within 5 s", exit_text(code))
    prog = Program(args.program, dict(os.environ), work_dir, "bad-options", ["--lang=de", "--palette=sepia"])
    code, out, err = prog.finish(10)
    report.check("rifrazione --lang=de --palette=sepia: one line in German, exit code 2",
                 code == 2 and err.startswith(b"rifrazione: unbekannte Palette 'sepia'") and err.count(b"\n") == 1,
                 "exit code 2, rifrazione: unbekannte Palette 'sepia'...", f"{exit_text(code)}, stderr {err[:200]!r}")


def settings_scenario(x, args, report, work_dir):
    """A school's defaults and a teacher's: the system's settings file (XDG_CONFIG_DIRS)
    asks for German and the projector's palette and has a line the program cannot take,
    the user's (XDG_CONFIG_HOME) asks for paper. The program starts in German on paper
    and says why it passed over the bad line, in one line; a command line's palette wins
    over both files."""
    system, user = os.path.join(work_dir, "settings", "xdg"), os.path.join(work_dir, "settings", "home")
    for folder, text in ((system, "[rifrazione]\nlanguage = de\ncolour = red\npalette = projector\n"),
                         (user, "# the teacher's own\npalette = paper\n")):
        os.makedirs(os.path.join(folder, "rifrazione"), exist_ok=True)
        with open(os.path.join(folder, "rifrazione", "rifrazione.conf"), "w") as f:
            f.write(text)
    env = dict(x.env, XDG_CONFIG_DIRS=system, XDG_CONFIG_HOME=user)
    complaint = (f"rifrazione: {system}/rifrazione/rifrazione.conf:3: unknown key 'colour'; the keys are "
                 "language, palette, panel, view, voice; line ignored\n").encode()
    for name, options, palette, media in (("settings", [], "paper", PAPER_MEDIA),
                                          ("settings-command-line", ["--palette=classic"], "classic", (BLUE, GREEN))):
        prog = start_program(x, args, report, work_dir, name, options, media=media, env=env)
        if prog is None:
            return
        shot, _ = keys_then_shot(x, args, ["Left"] * 10, 20, f"45-{name}", work_dir, ["left*10"], palette=palette,
                                 lang="de")
        check_picture(report, f"{name}: German, the {palette} palette", shot, args, work_dir, ["left*10"],
                      palette=palette, lang="de")
        x.keys(["Escape"], 20)
        code, out, err = prog.finish()
        report.check(f"{name}: the line passed over told on stderr, once; Esc ends the program",
                     code == 0 and err == complaint and out == b"", f"exit code 0, stderr {complaint!r}",
                     f"{exit_text(code)}, stdout {out[:200]!r}, stderr {err[:400]!r}")


def bad_command_line_scenario(args, report, work_dir):
    for options in (["--palette=sepia"], ["--palette"], ["--frobnicate"], ["--palette=a\nb\x1b[2J"], ["--lang=xx"],
                    ["--lang"], ["--palette=classic", "--lang=q\x1b[2J"]):
        prog = Program(args.program, dict(os.environ), work_dir, "bad-options", options)
        code, out, err = prog.finish(10)
        report.check(f"rifrazione {' '.join(options)!r}: one line on stderr, exit code 2",
                     code == 2 and out == b"" and err.count(b"\n") == 1 and err.startswith(b"rifrazione: ")
                     and b"\x1b" not in err,
                     "exit code 2, nothing on stdout, one line on stderr",
                     f"{exit_text(code)}, stdout {out[:200]!r}, stderr {err[:200]!r}")


def no_memory_scenario(x, args, report, work_dir):
    """With too little memory for the window's picture the program ends as when there
    is no display: code 1, nothing printed, no black window left open. The limit is
    the address space the running program holds on this screen less half its picture
    (a 32-bit word per pixel): enough for everything but the picture."""
    with open(args.program, "rb") as f:
        if b"__asan_init" in f.read():
            report.note("not checked with too little memory: a sanitizer build reserves terabytes of address space")
            return
    prog = start_program(x, args, report, work_dir, "no-memory-probe")
    if prog is None:
        return
    with open(f"/proc/{prog.proc.pid}/status") as f:
        size_kb = next(int(line.split()[1]) for line in f if line.startswith("VmSize:"))
    stop(prog.proc)
    limit = size_kb - SCREEN_W * SCREEN_H * 4 // 1024 // 2
    rc, out, err = run(["sh", "-c", f'ulimit -v {limit} && exec "$0"', args.program], x.env, timeout=20)
    report.check(f"with too little memory to draw the window (ulimit -v {limit}, the running program's "
                 f"{size_kb} KiB less half its picture), the program ends silently",
                 rc == 1 and out == b"" and err == "", "exit code 1 within 20 s, nothing on stdout or stderr",
                 f"{exit_text(rc)}, stdout {out[:200]!r}, stderr {err[:200]!r}")


def no_display_scenario(args, report, work_dir):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                                             "SDL_VIDEODRIVER")}
    prog = Program(args.program, env, work_dir, "no-display")
    code, out, err = prog.finish(10)
    report.check("without a display the program ends silently", code == 1 and out == b"" and err == b"",
                 "exit code 1, nothing on stdout or stderr",
                 f"{exit_text(code)}, stdout {out[:200]!r}, stderr {err[:200]!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the built rifrazione")
    parser.add_argument("--snapshot", required=True, help="the built rifrazione-snapshot")
    parser.add_argument("--wmclose", default="", help="the built wmclose helper")
    parser.add_argument("--keyflood", default="", help="the built keyflood helper")
    parser.add_argument("--pointerflood", default="", help="the built pointerflood helper")
    parser.add_argument("--cursor", default="", help="the built cursor helper")
    parser.add_argument("--window-manager", choices=("openbox", "none"), default="openbox")
    parser.add_argument("--driver", choices=("x11", "sdl"), default="x11", help="the program's window driver")
    parser.add_argument("--screenshots", default="", help="directory for the screenshots checked")
    args = parser.parse_args()
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
        for name in os.listdir(args.screenshots):  # a previous run's, which would mislead
            if name.endswith((".png", ".log")):
                os.remove(os.path.join(args.screenshots, name))
    report = Report()
    print(f"e2e: {args.program}, window manager: {args.window_manager}", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # so the finally below still runs

    with tempfile.TemporaryDirectory(prefix="rifra-e2e-") as work_dir:
        # No settings file of this machine's or this user's: every scenario starts from
        # the program's own defaults, and settings_scenario writes its own files.
        os.environ["XDG_CONFIG_DIRS"] = os.environ["XDG_CONFIG_HOME"] = os.path.join(work_dir, "no-settings")
        try:
            no_display_scenario(args, report, work_dir)
            bad_command_line_scenario(args, report, work_dir)
            tools = dict(TOOLS, **(WM_TOOLS if args.window_manager == "openbox" else {}))
            missing = ensure_tools(tools)
            if "Xvfb" in missing:
                print("SKIP: no X server can be had: Xvfb is missing and could not be installed", flush=True)
                report.summary()
                return SKIP if report.failed == 0 else 1
            if missing:
                report.check("the tools the checks need", False, " ".join(tools), f"missing {' '.join(missing)}")
                report.summary()
                return 1
            screens_scenario(args, report, work_dir)
            lesson_scenario(args, report, work_dir)
            x = XSession(args.screenshots or work_dir)
            why = x.start()
            if why is not None:
                print(f"SKIP: no X server can be had: {why}", flush=True)
                report.summary()
                return SKIP if report.failed == 0 else 1
            print(f"e2e: Xvfb on {x.display}, {x.geometry}", flush=True)
            if args.window_manager == "openbox":
                why = x.start_openbox()
                if not report.check("openbox manages the screen", why is None, "within 10 s", why or "ready"):
                    report.summary()
                    return 1
            main_scenario(x, args, report, work_dir)
            for key in ("U", "u"):
                quit_scenario(x, args, report, work_dir, key)
            full_screen_scenario(x, args, report, work_dir)
            pointer_scenario(x, args, report, work_dir)
            panel_scenario(x, args, report, work_dir)
            stopped_taps_scenario(x, args, report, work_dir)
            palette_scenario(x, args, report, work_dir)
            language_scenario(x, args, report, work_dir)
            settings_scenario(x, args, report, work_dir)
            flood_scenario(x, args, report, work_dir)
            alt_return_scenario(x, args, report, work_dir)
            pointer_flood_scenario(x, args, report, work_dir)
            no_memory_scenario(x, args, report, work_dir)
            close_scenario(x, args, report, work_dir)
            destroyed_window_scenario(x, args, report, work_dir)
            break_scenario(x, args, report, work_dir)
            closed_descriptors_scenario(x, args, report, work_dir)
            refused_write_scenario(x, args, report, work_dir)
            server_gone_scenario(x, args, report, work_dir)  # the last: it stops the X server
        except (RuntimeError, ValueError, OSError) as problem:
            report.check("the suite runs to its end", False, "no error", problem)
        finally:
            stop_all()
    note_longest_wait(report)
    report.summary()
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
