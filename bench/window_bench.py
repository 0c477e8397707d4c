#!/usr/bin/env python3
"""The window's whole-process measures, for bench/run, under Xvfb.

    window_bench.py BUILD RUNS RESULTS

For each screen (1920 x 1080 and 3840 x 2160) and each session (no window manager, and
openbox), in runs started alternately:
  - the first picture, as a person sees it: the time from just before the program is
    started until a pixel of the screen, read back with XGetImage, turns the upper
    medium's blue (bench/first_pixel.c), for rifrazione and its two floors, a plain
    Xlib + MIT-SHM program (bench/xlib_floor.c) and an empty SDL2 window with a GL
    renderer (bench/empty_window.cpp);
  - the CPU time of the whole program (user + system, all its threads, from wait4) over
    a run with a burst of arrow keys, less that over the same run without them, per
    key; after the burst the screen must equal rifrazione-snapshot --display-size for
    the same keys, so that every key reached the picture;
  - its peak memory (VmHWM, as ru_maxrss) over the run with keys;
  - its CPU time while it waits for a key, over 3 s, three times;
  - at 1920 x 1080, a drag of 100,000 moves sent through XTEST as fast as the server
    takes them (bench/CMakeLists.txt builds the end-to-end suite's pointerflood): the
    seconds from the last move sent until the program's CPU time stands still for
    0.3 s (the screen must then equal rifrazione-snapshot's for the same drag), and in
    another run the seconds from an Esc pressed right after the last move until the
    program has ended.
and, at 1920 x 1080 without a window manager, the lesson view against the classic one:
the program's CPU per arrow key and its first picture, runs alternating.
Appends "name value" lines to RESULTS; the medians are bench/run's to take.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

BLUE = "0000AA"      # the upper medium, which every program shows there
KEYS = 2000          # arrow keys per burst, each one moving the ray
KEY_DELAY_MS = 2     # apart: every key is drawn and presented before the next
IDLE_SECONDS = 3
SCREENS = ((1920, 1080), (3840, 2160))
SESSIONS = ("none", "openbox")


def picture_point(width, height):
    """A point of the upper medium on a width x height screen: the screen pixel (384, 105)
    of the 640 x 350 picture, centred 4:3 as the window shows it."""
    w = width
    h = w * 3 // 4
    if h > height:
        h = height
        w = h * 4 // 3
    x0, y0 = (width - w) // 2, (height - h) // 2
    return x0 + (384 * w + w // 2) // 640, y0 + (105 * h + h // 2) // 350


def key_burst():
    """xdotool key names and the snapshot tool's tokens of the same 2,000 presses: the
    incidence swept from limit to limit, ending at -42 degrees."""
    names, tokens = ["Left"] * 89, ["left*89"]
    left = KEYS - 89
    direction = "Right"
    while left > 0:
        n = min(178, left)
        names += [direction] * n
        tokens.append(f"{direction.lower()}*{n}")
        left -= n
        direction = "Left" if direction == "Right" else "Right"
    return names, tokens


class Session:
    def __init__(self, width, height, wm, work):
        self.work = work
        self.procs = []
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                                      "-br", "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            piece = os.read(read_end, 16)
            if not piece:
                raise RuntimeError("Xvfb did not start")
            number += piece
        os.close(read_end)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER", "XAUTHORITY"):
            self.env.pop(name, None)
        if wm == "openbox":
            self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                     capture_output=True, text=True).stdout
                if "window id" in out:
                    break
                time.sleep(0.1)
            else:
                raise RuntimeError("openbox did not take the screen")

    def server_cpu_ms(self):
        """The X server's CPU time so far, all its threads."""
        return process_cpu_ms(self.xvfb.pid)

    def close(self):
        for p in self.procs + [self.xvfb]:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def process_cpu_ms(pid):
    """A process's CPU time so far, its living threads, from the scheduler's nanoseconds
    (finer than the clock ticks of /proc/PID/stat)."""
    total = 0
    task_dir = f"/proc/{pid}/task"
    for task in os.listdir(task_dir):
        try:
            with open(os.path.join(task_dir, task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e6


def run(session, build, program, point, keys=None, hold=1.0, check=None, args=()):
    """One run of program (with args): (first picture in ms, CPU in ms, peak memory in
    MiB, screen pixels differing from check after the keys or None, the X server's CPU
    over the run in ms, the program's and the X server's CPU from just before the keys
    to `hold` seconds after them in ms, or None without keys, and the same apart: the
    program's, the X server's). The program ends by SIGTERM after `hold` seconds (after
    its keys, when it has any)."""
    server_before = session.server_cpu_ms()
    report = os.path.join(session.work, "report")
    if os.path.exists(report):
        os.remove(report)
    poller = subprocess.Popen([os.path.join(build, "bench", "rifra-first-pixel"), str(point[0]), str(point[1]),
                               BLUE, "20000", report, program] + list(args), env=session.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid = None
    deadline = time.monotonic() + 25
    while pid is None and time.monotonic() < deadline:
        try:
            with open(report) as f:
                text = f.read()
            if "pid=" in text:
                pid = int(text.split("pid=")[1].split()[0])
                break
        except FileNotFoundError:
            pass
        if poller.poll() is not None:
            break
        time.sleep(0.01)
    differ = None
    burst = None
    apart = (None, None)
    if pid is not None:
        time.sleep(0.3)  # the window's first events
        if keys:
            own_before, server_before_keys = process_cpu_ms(pid), session.server_cpu_ms()
            subprocess.run(["xdotool", "key", "--delay", str(KEY_DELAY_MS)] + keys, env=session.env, check=True)
        time.sleep(hold)
        if keys:
            apart = (process_cpu_ms(pid) - own_before, session.server_cpu_ms() - server_before_keys)
            burst = apart[0] + apart[1]
        if check is not None:
            shot = os.path.join(session.work, "shot.png")
            subprocess.run(["import", "-window", "root", "-depth", "8", shot], env=session.env, check=True)
            out = subprocess.run(["compare", "-metric", "AE", shot, check, "null:"], capture_output=True, text=True)
            differ = int(float(out.stderr.split()[0]))
        os.kill(pid, 15)
    poller.wait(30)
    fields = {}
    with open(report) as f:
        for word in f.read().split():
            name, _, value = word.partition("=")
            fields[name] = int(value)
    if "first_us" not in fields:
        raise RuntimeError(f"{os.path.basename(program)} showed no picture")
    return (fields["first_us"] / 1000, fields["cpu_us"] / 1000, fields["hwm_kb"] / 1024, differ,
            session.server_cpu_ms() - server_before, burst, apart[0], apart[1])


FLOOD_MOVES = 100001  # odd: the last move is to the drag's end
FLOOD_DRAG = ((420, 102), (220, 102))  # picture points 45 degrees either side of the normal


def screen_of(width, height, px, py):
    """The screen pixel showing the centre of picture pixel (px, py) in full screen."""
    w = min(width, height * 4 // 3)
    h = w * 3 // 4
    return int((width - w) // 2 + (px + 0.5) * w / 640), int((height - h) // 2 + (py + 0.5) * h / 350)


def pointer_flood(session, build, width, height, check, esc):
    """Seconds from the last of FLOOD_MOVES moves until the program's CPU stands still
    (esc False; with the screen's pixels differing from check), or until it has ended
    after an Esc pressed at once (esc True)."""
    env = session.env
    proc = subprocess.Popen([os.path.join(build, "rifrazione")], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid), "--name",
                        "^Rifrazione$"], env=env, capture_output=True, timeout=10, check=True)
        time.sleep(0.5)
        points = [str(c) for p in FLOOD_DRAG for c in screen_of(width, height, *p)]
        subprocess.run([os.path.join(build, "bench", "rifra-bench-pointer-flood"), str(FLOOD_MOVES)] + points,
                       env=env, check=True, timeout=120)
        sent = time.monotonic()
        if esc:
            subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
            proc.wait(120)
            return time.monotonic() - sent, None

        def cpu():
            with open(f"/proc/{proc.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])

        last, changed = cpu(), sent
        while time.monotonic() < changed + 0.3:
            time.sleep(0.01)
            now = cpu()
            if now != last:
                last, changed = now, time.monotonic()
        shot = os.path.join(session.work, "flood.png")
        subprocess.run(["import", "-window", "root", "-depth", "8", shot], env=env, check=True)
        out = subprocess.run(["compare", "-metric", "AE", shot, check, "null:"], capture_output=True, text=True)
        return changed - sent, int(float(out.stderr.split()[0]))
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(5)


def idle_cpu(session, build):
    """CPU seconds of rifrazione over IDLE_SECONDS of waiting for a key, once its first
    events are handled (half a second without CPU)."""
    env = session.env
    proc = subprocess.Popen([os.path.join(build, "rifrazione")], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    hz = os.sysconf("SC_CLK_TCK")

    def ticks():
        with open(f"/proc/{proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    time.sleep(1)
    before = ticks()
    for _ in range(20):
        time.sleep(0.5)
        now = ticks()
        if now == before:
            break
        before = now
    time.sleep(IDLE_SECONDS)
    used = (ticks() - before) / hz
    proc.terminate()
    proc.wait(5)
    return used


PER_KEY_SCREENS = tuple(tuple(int(v) for v in s.split("x")) for s in os.environ.get("BENCH_PER_KEY_SCREENS", "1366x768 1920x1080 3840x2160 7680x4320").split())
LATENCY_KEYS = 200


def latency(session, build, program, args=()):
    """(median, p99) of key to pixels on the screen in ms, and the screen pixels the
    program had the X server write per key, for program (with args) in full screen:
    the times by rifra-bench-key-latency, the pixels counted in the program by the
    preloaded rifra-put-counter (XDamage reports a clipped put's whole bounds)."""
    report = os.path.join(session.work, "latency")
    counted = os.path.join(session.work, "puts")
    if os.path.exists(counted):
        os.remove(counted)
    env = dict(session.env, LD_PRELOAD=os.path.join(build, "bench", "librifra-put-counter.so"),
               RIFRA_PUT_COUNT=counted)
    proc = subprocess.Popen([program] + list(args), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.5)  # shown, and the still mouse's cursor gone
        proc.send_signal(10)  # SIGUSR1: the count starts with the keys
        subprocess.run([os.path.join(build, "bench", "rifra-bench-key-latency"), str(LATENCY_KEYS), report],
                       env=session.env, check=True, timeout=120)
    finally:
        proc.terminate()
        proc.wait(10)
    with open(report) as f:
        fields = dict(word.split("=") for word in f.read().split())
    if int(fields["missed"]):
        raise RuntimeError(f"{os.path.basename(program)}: {fields['missed']} keys drew nothing")
    with open(counted) as f:
        sent = dict(word.split("=") for word in f.read().split())
    return int(fields["median_us"]) / 1000, int(fields["p99_us"]) / 1000, int(sent["pixels"]) / LATENCY_KEYS


FLOORS = ("clipped", "exact", "bands", "bound")  # rifra-xlib-key-floor's modes
# Another build's program, measured in turn with this one's (BENCH_BASE=PATH): a change
# against the tree before it, in the same runs.
BASE = os.environ.get("BENCH_BASE", "")


def per_key(build, runs, out, work, names, tokens):
    """Against the floors, at each of PER_KEY_SCREENS without a window manager, the
    panel shown, runs alternating: the CPU per arrow key of the program and of the X
    server, apart and together, read just before the burst and a second after it (the
    server's less its own cost of the fake keys, measured alone), and the same for each
    of rifra-xlib-key-floor's modes (FLOORS: the changed pixels put in one request
    clipped to the rectangles they come in, to their runs banded, a request per band
    of 8 rows, and the bound, as many pixels in one unclipped request); every screen
    after a burst must equal the snapshot tool's, the bound's excepted (it shows no
    correct screen). Key to pixels over the bands floor's, the pixels sent per key over
    the pixels that changed, the first picture over rifra-xlib-floor's and the peak
    memory beyond it."""
    floor = os.path.join(build, "bench", "rifra-xlib-floor")
    key_floor = os.path.join(build, "bench", "rifra-xlib-key-floor")
    program = os.path.join(build, "rifrazione")
    floors = os.environ.get("BENCH_FLOORS", " ".join(FLOORS)).split()
    for width, height in PER_KEY_SCREENS:
        size = f"{width}x{height}"
        print(f"bench/run: per key against the floors at {width} x {height}, {runs} runs", file=sys.stderr, flush=True)
        frames = os.path.join(work, "frames.bin")
        text = subprocess.run([os.path.join(build, "bench", "rifra-bench-key-frames"), str(width), str(height), frames],
                              check=True, capture_output=True, text=True).stdout
        changed = float(text.split("changed_per_key_20=")[1].split()[0])
        check = os.path.join(work, "check.png")
        subprocess.run([os.path.join(build, "rifrazione-snapshot"), "--display-size", size, "--out", check] + tokens,
                       check=True)
        session = Session(width, height, "none", work)
        try:
            point = picture_point(width, height)
            for _ in range(runs):
                shown = run(session, build, floor, point)
                before = session.server_cpu_ms()
                subprocess.run(["xdotool", "key", "--delay", str(KEY_DELAY_MS)] + names, env=session.env, check=True)
                keys_alone = session.server_cpu_ms() - before
                got = {}
                for name in floors + ["rifra"] + (["base"] if BASE else []):
                    if name == "rifra":
                        keyed = rifra_keyed = run(session, build, program, point, keys=names, check=check)
                    elif name == "base":
                        keyed = run(session, build, BASE, point, keys=names, check=check)
                    else:
                        keyed = run(session, build, key_floor, point, keys=names,
                                    check=None if name == "bound" else check, args=[frames, name])
                    own, server = keyed[6] / KEYS, (keyed[7] - keys_alone) / KEYS
                    got[name] = (own, server)
                    print(f"perkey_{name}_own_ms_{size} {own:.4f}", file=out)
                    print(f"perkey_{name}_server_ms_{size} {server:.4f}", file=out)
                    print(f"perkey_{name}_ms_{size} {own + server:.4f}", file=out)
                    if keyed[3] is not None:
                        print(f"rifra_key_differ_{name}_{size} {keyed[3]}", file=out)
                plain = run(session, build, program, point)
                if BASE:
                    own, server = got["base"]
                    print(f"perkey_rifra_over_base_{size} {sum(got['rifra']) / (own + server):.3f}", file=out)
                    print(f"perkey_rifra_own_over_base_{size} {got['rifra'][0] / own:.3f}", file=out)
                rifra_own, rifra_server = got["rifra"]
                for name in floors:
                    own, server = got[name]
                    # The server's cost of the fake keys alone is measured in a run of its
                    # own: on a busy machine it can exceed what a floor's run took with
                    # them, and a ratio over a floor of nothing or less means nothing.
                    if own + server > 0:
                        print(f"perkey_ratio_{name}_{size} {(rifra_own + rifra_server) / (own + server):.3f}", file=out)
                    else:
                        print(f"perkey_floor_not_positive_{name}_{size} 1", file=out)
                    if own > 0:
                        print(f"perkey_own_ratio_{name}_{size} {rifra_own / own:.3f}", file=out)
                    if server > 0:
                        print(f"perkey_server_ratio_{name}_{size} {rifra_server / server:.3f}", file=out)
                print(f"perkey_first_floor_ms_{size} {shown[0]:.2f}", file=out)
                print(f"perkey_first_ms_{size} {plain[0]:.2f}", file=out)
                print(f"perkey_first_ratio_{size} {plain[0] / shown[0]:.3f}", file=out)
                print(f"perkey_hwm_over_mib_{size} {rifra_keyed[2] - shown[2]:.2f}", file=out)
                latency_floor = "bands" if "bands" in floors else floors[0]
                f_med, f_p99, f_sent = latency(session, build, key_floor, [frames, latency_floor])
                r_med, r_p99, sent = latency(session, build, program)
                print(f"perkey_latency_floor_ms_{size} {f_med:.3f}", file=out)
                print(f"perkey_latency_ms_{size} {r_med:.3f}", file=out)
                print(f"perkey_latency_ratio_{size} {r_med / f_med:.3f}", file=out)
                print(f"perkey_p99_floor_ms_{size} {f_p99:.3f}", file=out)
                print(f"perkey_p99_ms_{size} {r_p99:.3f}", file=out)
                print(f"perkey_p99_ratio_{size} {r_p99 / f_p99:.3f}", file=out)
                print(f"perkey_sent_ratio_{size} {sent / changed:.2f}", file=out)
                print(f"perkey_floor_sent_ratio_{size} {f_sent / changed:.2f}", file=out)
                out.flush()
        finally:
            session.close()


def blue_point(picture, width, height):
    """A screen point that shows the upper medium's blue in the picture file: the first of a
    few points of the upper half-disc that the lesson view's rays and texts leave alone."""
    w = min(width, height * 4 // 3)
    h = w * 3 // 4
    x0, y0 = (width - w) // 2, (height - h) // 2
    for px, py in ((384, 105), (200, 140), (440, 140), (320, 60), (250, 80), (390, 80)):
        x, y = x0 + (px * w + w // 2) // 640, y0 + (py * h + h // 2) // 350
        out = subprocess.run(["convert", picture, "-crop", f"1x1+{x}+{y}", "txt:"], capture_output=True, text=True)
        if BLUE.lower() in out.stdout.lower():
            return x, y
    raise RuntimeError(f"no point of {picture} shows {BLUE}")


def lesson(build, runs, out, work, names, tokens):
    """The lesson view against the classic one at 1920 x 1080 without a window manager, runs
    alternating: the program's own CPU per arrow key (the same burst of keys, each
    screen then equal to the snapshot tool's in that view) and its first picture."""
    width, height = 1920, 1080
    checks = {}
    for view in ("classic", "lesson"):
        checks[view] = os.path.join(work, f"check-{view}.png")
        subprocess.run([os.path.join(build, "rifrazione-snapshot"), "--display-size", f"{width}x{height}", "--view",
                        view, "--out", checks[view]] + tokens, check=True)
        start = os.path.join(work, f"start-{view}.png")
        subprocess.run([os.path.join(build, "rifrazione-snapshot"), "--display-size", f"{width}x{height}", "--view",
                        view, "--out", start], check=True)
        checks[view + "-start"] = start
    # A point blue at the start in both views, so that both first pictures are timed alike.
    point = blue_point(checks["lesson-start"], width, height)
    if blue_point(checks["classic-start"], width, height) != point:
        point = blue_point(checks["classic-start"], width, height)
    print(f"bench/run: the lesson view against the classic one at {width} x {height}, {runs} runs",
          file=sys.stderr, flush=True)
    session = Session(width, height, "none", work)
    program = os.path.join(build, "rifrazione")
    try:
        for _ in range(runs):
            for who, path in (("", program),) + ((("base_", BASE),) if BASE else ()):
                got = {}
                for view in ("classic", "lesson"):
                    args = ("--view=" + view,)
                    plain = run(session, build, path, point, args=args)
                    keyed = run(session, build, path, point, keys=names, hold=1.0, check=checks[view], args=args)
                    got[view] = (plain[0], keyed[6] / KEYS, keyed[3])
                    print(f"{who}lesson_first_ms_{view} {plain[0]:.2f}", file=out)
                    print(f"{who}lesson_key_ms_{view} {got[view][1]:.4f}", file=out)
                    print(f"rifra_key_differ_{who}lesson_{view} {keyed[3]}", file=out)
                print(f"{who}lesson_first_ratio {got['lesson'][0] / got['classic'][0]:.3f}", file=out)
                if got["classic"][1] > 0:
                    print(f"{who}lesson_key_ratio {got['lesson'][1] / got['classic'][1]:.3f}", file=out)
                out.flush()
    finally:
        session.close()


def main():
    build, runs, results = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    # BENCH_WINDOW_PARTS: "window" (the sessions' rows), "floors" (per key against the
    # floors), "lesson" (the lesson view against the classic one), or all (the default).
    parts = os.environ.get("BENCH_WINDOW_PARTS", "window floors lesson").split()
    names, tokens = key_burst()
    out = open(results, "a")
    with tempfile.TemporaryDirectory(prefix="rifra-window-bench-") as work:
        if "floors" in parts:
            per_key(build, runs, out, work, names, tokens)
        if "lesson" in parts:
            lesson(build, runs, out, work, names, tokens)
        for width, height in SCREENS if "window" in parts else ():
            check = os.path.join(work, f"check-{width}x{height}.png")
            # The window as it starts, the teacher's panel beside the picture.
            subprocess.run([os.path.join(build, "rifrazione-snapshot"), "--display-size", f"{width}x{height}",
                            "--out", check] + tokens, check=True)
            for wm in SESSIONS:
                tag = f"{width}x{height}_{wm}"
                print(f"bench/run: the window at {width} x {height}, window manager: {wm}, {runs} runs",
                      file=sys.stderr, flush=True)
                session = Session(width, height, wm, work)
                try:
                    point = picture_point(width, height)
                    for _ in range(runs):
                        floor = run(session, build, os.path.join(build, "bench", "rifra-xlib-floor"), point)
                        gl = run(session, build, os.path.join(build, "bench", "rifra-empty-window"), point)
                        plain = run(session, build, os.path.join(build, "rifrazione"), point,
                                    hold=KEYS * KEY_DELAY_MS / 1000 + 1.5)
                        keyed = run(session, build, os.path.join(build, "rifrazione"), point, keys=names,
                                    hold=1.0, check=check)
                        print(f"floor_first_ms_{tag} {floor[0]:.2f}", file=out)
                        print(f"floor_hwm_mib_{tag} {floor[2]:.2f}", file=out)
                        print(f"gl_first_ms_{tag} {gl[0]:.2f}", file=out)
                        print(f"gl_hwm_mib_{tag} {gl[2]:.2f}", file=out)
                        print(f"rifra_first_ms_{tag} {plain[0]:.2f}", file=out)
                        print(f"rifra_first_ratio_{tag} {plain[0] / floor[0]:.3f}", file=out)
                        print(f"rifra_hwm_mib_{tag} {keyed[2]:.2f}", file=out)
                        print(f"rifra_key_ms_{tag} {(keyed[1] - plain[1]) / KEYS:.4f}", file=out)
                        print(f"rifra_key_differ_{tag} {keyed[3]}", file=out)
                        out.flush()
                    for _ in range(3):
                        print(f"rifra_idle_cpu_s_{tag} {idle_cpu(session, build):.2f}", file=out)
                    if width == 1920:
                        drag = os.path.join(work, "drag.png")
                        (x1, y1), (x2, y2) = FLOOD_DRAG
                        subprocess.run([os.path.join(build, "rifrazione-snapshot"), "--display-size",
                                        f"{width}x{height}", "--out", drag, f"drag:{x1},{y1}:{x2},{y2}"], check=True)
                        for _ in range(runs):
                            drawn, differ = pointer_flood(session, build, width, height, drag, esc=False)
                            esc, _ = pointer_flood(session, build, width, height, drag, esc=True)
                            print(f"rifra_flood_drawn_s_{tag} {drawn:.3f}", file=out)
                            print(f"rifra_key_differ_flood_{tag} {differ}", file=out)
                            print(f"rifra_flood_esc_s_{tag} {esc:.3f}", file=out)
                            out.flush()
                finally:
                    session.close()
    out.close()


if __name__ == "__main__":
    if not shutil.which("Xvfb"):
        sys.exit("bench/run: Xvfb not found")
    main()
