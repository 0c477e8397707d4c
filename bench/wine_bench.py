#!/usr/bin/env python3
"""The Windows program's cost per arrow key under Wine, against a GDI floor, for bench/run.

    wine_bench.py WINDOWS_BUILD SNAPSHOT RUNS RESULTS

WINDOWS_BUILD holds rifrazione.exe (with rowmans.jhf beside it) and rifra-gdi-floor.exe
(bench/gdi_floor.c); SNAPSHOT is the desktop's rifrazione-snapshot. Under Xvfb at
1920 x 1080 and 3840 x 2160, no window manager, one fresh 64-bit prefix and one
wineserver for every run (as tests/windows/run_wine.py runs the program), in runs
started alternately, the floor and the program each:
  - start, and once the window shows and everything has stood still, take a burst of
    arrow keys from xdotool 2 ms apart, left and right in turn (the incidence between
    its first value and one degree more), an odd number, so that the picture ends one
    left press from the first: the screen must then equal the snapshot tool's for it;
  - the CPU time (user + system, /proc) of the program's process, the wineserver and
    the X server from just before the burst until all three stood still again, per key.
The floor is given the snapshot tool's pictures of the two states and sends exactly
the pixels in which they differ, so the ratio is the program's cost per key over the
least GDI does for the same change. Also the program's CPU over 2 s of waiting once
it stood still, past the cursor's timer of its start. Appends "name value" lines to RESULTS.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_bench import Session  # noqa: E402  (an Xvfb of its own)

KEYS = 1001          # odd: the burst ends one left press from the start
KEY_DELAY_MS = 2
SCREENS = ((1920, 1080), (3840, 2160))  # BENCH_WINE_SCREENS="1920x1080" for fewer
STILL_S = 0.4        # no CPU tick in any of the three for this long: the burst is done
IDLE_S = 2.0
CURSOR_S = 2.5       # the cursor's timer after start-up (backends/window_core.h: kCursorStillMs) and a margin


def wine_loader():
    for name in ("wine64", "wine"):
        path = shutil.which(name)
        if path:
            return path
    return None


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def total(pids):
    return sum(ticks(p) for p in pids)


def still(pids, timeout=60.0):
    """Waits until none of pids used CPU for STILL_S; their ticks then."""
    last, since = total(pids), time.monotonic()
    deadline = since + timeout
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = total(pids)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= STILL_S:
            return now
    raise RuntimeError("the processes never stood still")


def differing(env, work, check):
    shot = os.path.join(work, "shot.png")
    subprocess.run(["import", "-window", "root", "-depth", "8", shot], env=env, check=True)
    out = subprocess.run(["compare", "-metric", "AE", shot, check, "null:"], capture_output=True, text=True)
    return int(float(out.stderr.split()[0]))


def one_run(env, argv, title, cwd, server_pids, check, work, idle=False):
    """(CPU ms per key of the program, the wineserver and the X server; pixels differing
    from check after the burst; the program's idle CPU seconds or None; the ms per key
    of each of the three)."""
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid), "--name",
                                f"^{title}$"], env=env, capture_output=True, text=True, timeout=60)
        window = found.stdout.split()[0]
        shown = time.monotonic()
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, timeout=10, check=True)
        pids = [proc.pid] + server_pids
        hz = os.sysconf("SC_CLK_TCK")
        before = still(pids)
        idle_s = None
        if idle:
            # Past the cursor's timer: Windows reports the still mouse under the new window
            # as a move, the cursor shows in full screen, and the program wakes once,
            # CURSOR_S later, to hide it.
            time.sleep(max(0.0, shown + CURSOR_S - time.monotonic()))
            before = still(pids)
            mine = ticks(proc.pid)
            time.sleep(IDLE_S)
            idle_s = (ticks(proc.pid) - mine) / hz
            before = still(pids)
        start = [ticks(p) for p in pids]
        keys = ["Left" if i % 2 == 0 else "Right" for i in range(KEYS)]
        subprocess.run(["xdotool", "key", "--delay", str(KEY_DELAY_MS)] + keys, env=env, check=True)
        after = still(pids)
        parts = [(ticks(p) - t) / hz * 1000 / KEYS for p, t in zip(pids, start)]
        per_key = (after - before) / hz * 1000 / KEYS
        return per_key, differing(env, work, check), idle_s, parts
    finally:
        subprocess.run(["xdotool", "key", "Escape"], env=env, timeout=10)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    build, snapshot, runs, results = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    wine = wine_loader()
    if wine is None or not shutil.which("wineserver") or not shutil.which("Xvfb"):
        sys.exit("wine_bench.py: wine, wineserver or Xvfb not found")
    out = open(results, "a")
    with tempfile.TemporaryDirectory(prefix="rifra-wine-bench-") as work:
        program_dir = os.path.join(work, "program")
        os.makedirs(program_dir)
        for name in ("rifrazione.exe", "rowmans.jhf", "rifra-gdi-floor.exe"):
            shutil.copy(os.path.join(build, name), program_dir)
        prefix = os.path.join(work, "prefix")
        screens = SCREENS
        if os.environ.get("BENCH_WINE_SCREENS"):
            screens = [tuple(int(n) for n in s.split("x")) for s in os.environ["BENCH_WINE_SCREENS"].split()]
        for width, height in screens:
            size = f"{width}x{height}"
            frames = []
            for name, keys in (("first", []), ("next", ["left"])):
                png = os.path.join(work, f"{name}-{size}.png")
                subprocess.run([snapshot, "--display-size", size, "--out", png] + keys, check=True)
                # 32-bit pixels, blue first, bottom row first: a bottom-up DIB's bits.
                subprocess.run(["convert", png, "-flip", "-depth", "8", f"bgra:{os.path.join(program_dir, name)}.raw"],
                               check=True)
                frames.append(png)
            print(f"bench/run: the Windows program under Wine at {width} x {height}, {runs} runs", file=sys.stderr,
                  flush=True)
            session = Session(width, height, "none", work)
            wineserver = None
            try:
                env = dict(session.env, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
                           WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL="C.UTF-8")
                if not os.path.isdir(os.path.join(prefix, "drive_c", "windows")):
                    subprocess.run(["wineboot", "-i"], env=env, check=True, timeout=600, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
                    subprocess.run(["wineserver", "-w"], env=env, timeout=120)
                wineserver = subprocess.Popen(["wineserver", "-f", "-p"], env=env)
                time.sleep(0.5)
                servers = [wineserver.pid, session.xvfb.pid]
                floor = [wine, os.path.join(program_dir, "rifra-gdi-floor.exe"), "first.raw", "next.raw", str(width),
                         str(height)]
                exe = [wine, os.path.join(program_dir, "rifrazione.exe")]
                for r in range(runs):
                    f_key, f_differ, _, f_parts = one_run(env, floor, "GDI floor", program_dir, servers, frames[1], work)
                    p_key, p_differ, idle, p_parts = one_run(env, exe, "Rifrazione", program_dir, servers, frames[1], work,
                                                    idle=r < 3)
                    print(f"gdi_key_ms_{size} {f_key:.4f}", file=out)
                    print(f"wine_key_ms_{size} {p_key:.4f}", file=out)
                    print(f"wine_key_ratio_{size} {p_key / f_key:.3f}", file=out)
                    for who, parts in (("gdi", f_parts), ("wine", p_parts)):
                        for what, ms in zip(("program", "wineserver", "xserver"), parts):
                            print(f"{who}_key_{what}_ms_{size} {ms:.4f}", file=out)
                    print(f"wine_key_differ_{size} {f_differ + p_differ}", file=out)
                    if idle is not None:
                        print(f"wine_idle_cpu_s_{size} {idle:.2f}", file=out)
                    out.flush()
            finally:
                if wineserver is not None:
                    subprocess.run(["wineserver", "-k"], env=env, timeout=30)
                    wineserver.wait(30)
                session.close()
    out.close()


if __name__ == "__main__":
    main()
