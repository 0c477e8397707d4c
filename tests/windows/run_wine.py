#!/usr/bin/env python3
"""The Windows program under Wine in its own Xvfb, judged on screenshots as the
Linux window is (tests/e2e/run_e2e.py, whose scenarios run here unchanged).

    run_wine.py --zip PATH --snapshot PATH --wmclose PATH --walk-exe PATH
                --native-walk PATH --message-box PATH --console-run PATH --prefix DIR
                [--screenshots DIR]

The zip is unpacked into a folder whose name has spaces and non-ASCII letters, and the
program runs from there, with the current directory elsewhere, so the font it draws
with is the one beside it. Wine is 64-bit only, in a fresh prefix made with wineboot
before anything is timed; its window stands at the screen's size with no window
manager, as Windows' does. Every check prints one line with what it expected and what
it got; the last line is "wine: N passed, M failed". A missing tool fails the run: the
suite needs wine, Xvfb, xdotool, ImageMagick and x11-utils, which ./setup test installs.
"""

import argparse
import contextlib
import getpass
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import run_e2e as e2e  # noqa: E402  (the Linux window's suite: its scenarios, X session and checks)

# A teacher's folders, as she might name them.
FOLDER = os.path.join("Lezioni di fisica", "Ottica è bella")
TOOLS = dict(e2e.TOOLS, wineboot="wine", wineserver="wine")


def wine_loader():
    """The 64-bit loader: Debian's wine64 when it is on PATH, else the wine wrapper."""
    for name in ("wine64", "wine"):
        path = shutil.which(name)
        if path:
            return path
    return "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else None


WINE = wine_loader()


class WineProgram(e2e.Program):
    """One run of the Windows program under Wine, as the Linux suite runs its program:
    the Linux suite's scenarios start this in its place."""

    launcher = (WINE,)


e2e.Program = WineProgram


def wine_environment(prefix):
    """Wine's settings, for every process of the suite: a 64-bit prefix of its own, no
    messages of Wine's own, no Mono or Gecko to offer, and a UTF-8 locale, by which Wine
    reads the Unix names of the folders (Windows itself has them in UTF-16)."""
    return {"WINEPREFIX": prefix, "WINEARCH": "win64", "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "LC_ALL": "C.UTF-8"}


def clear_screenshots(folder):
    """The folder for the screenshots checked, without a previous run's, which would mislead."""
    if folder:
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            if name.endswith(".png"):
                os.remove(os.path.join(folder, name))


@contextlib.contextmanager
def wine_session(report, log_dir):
    """An Xvfb of its own and a fresh prefix (WINEPREFIX, from wine_environment) with
    one wineserver for every program run in it, so that none waits for it to start,
    and one desktop; the X session is yielded. Afterwards all of it is gone (the prefix
    holds some 700 MB of Wine's own files; the next run makes it anew). An error the
    scenarios raise is reported as the suite not running to its end.

    The wineserver closes a desktop one second after the last program using it ended,
    and its explorer.exe then quits; a program starting in that second on a busy
    machine can meet the desktop going (no window shown, or its creation failing, which
    the program takes for no screen: code 1), where a program after another on Windows
    finds the desktop there. So a console program that waits on a pipe (cmd.exe) uses
    the desktop from the start to the end of the session."""
    wineserver = holder = None
    try:
        x = e2e.XSession(log_dir)
        why = x.start()
        if not report.check("Xvfb runs", why is None, "a server on a free display", why or x.display):
            raise RuntimeError("no X server")
        if not make_prefix(report, x.env, os.environ["WINEPREFIX"]):
            raise RuntimeError("no Wine prefix")
        wineserver = e2e.spawn(["wineserver", "-f", "-p"], x.env)
        holder = e2e.spawn([WINE, "cmd.exe"], x.env, stdin=subprocess.PIPE)
        yield x
    except (RuntimeError, ValueError, OSError) as problem:
        report.check("the suite runs to its end", False, "no error", problem)
    finally:
        if holder is not None:
            holder.stdin.close()  # cmd.exe reads the end of its input and leaves
        if wineserver is not None:
            e2e.run(["wineserver", "-k"], dict(os.environ), timeout=30)
        e2e.stop_all()
        shutil.rmtree(os.environ["WINEPREFIX"], ignore_errors=True)


def make_prefix(report, env, prefix):
    shutil.rmtree(prefix, ignore_errors=True)
    started = time.monotonic()
    rc, _, err = e2e.run(["wineboot", "-i"], env, timeout=300)
    ok = rc == 0 and os.path.isdir(os.path.join(prefix, "drive_c", "windows"))
    report.check("a fresh 64-bit Wine prefix", ok, "wineboot -i exit code 0", f"{e2e.exit_text(rc)} {err[-300:]}")
    report.note(f"wineboot took {time.monotonic() - started:.1f} s")
    return ok


def unpack(report, zip_path, work_dir):
    """The zip unpacked as a person would, into the teacher's folders; the program in it."""
    target = os.path.join(work_dir, FOLDER)
    os.makedirs(target)
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(target)
        top = z.namelist()[0].split("/", 1)[0]
    program = os.path.join(target, top, "rifrazione.exe")
    report.check("the zip unpacks to a folder holding the program", os.path.isfile(program), program,
                 "there" if os.path.isfile(program) else f"{os.listdir(target)}")
    return program


def alt_keys_scenario(x, args, report, work_dir):
    """Alt with a function key reaches the program as the PC reports it, through Windows'
    system keys (WM_SYSKEYDOWN): Alt+F1, Alt+F6 and Alt+F9 give the scan codes 104, 109
    and 112, which the command loop upper-cases onto the up, right and down arrows.
    Then Alt+F4 closes the window, which ends the program like Esc."""
    prog = e2e.start_program(x, args, report, work_dir, "alt-keys")
    if prog is None:
        return
    tokens = ["ext:104*2", "ext:109", "ext:112"]
    shot, _ = e2e.keys_then_shot(x, args, ["alt+F1", "alt+F1", "alt+F6", "alt+F9"], 20, "40-alt-function-keys", work_dir,
                                 tokens)
    e2e.check_picture(report, "Alt+F1 twice, Alt+F6, Alt+F9", shot, args, work_dir, tokens)
    x.keys(["alt+F4"], 20)
    code, _, _ = prog.finish()
    report.check("Alt+F4 ends the program like Esc", code == 0, "exit code 0 within 5 s", e2e.exit_text(code))


def repeat_scenario(x, args, report, work_dir):
    """A held arrow key repeats as a PC's does: the ray turns many steps, each repeat a
    whole press (the picture is the snapshot tool's after that many presses)."""
    prog = e2e.start_program(x, args, report, work_dir, "repeat")
    if prog is None:
        return
    x.pointer(["keydown", "Left", "sleep", "1.5", "keyup", "Left"])
    time.sleep(e2e.PROMPT_SECONDS)
    shot = x.screenshot()
    e2e.save(shot, args, "41-held-left")
    geo = e2e.ring_or_fail(report, "a held Left", shot)
    if geo.ok:
        angle, _ = e2e.ray_angle(shot, geo, e2e.YELLOW)
        steps = None if angle is None else round(-angle)
        report.check("a held Left repeats", steps is not None and steps >= 5, "the ray at -5 degrees or further",
                     "no ray" if angle is None else f"{angle:.1f} degrees")
        if steps is not None and steps >= 5:
            # The angle read off the screen is good to a degree or so: the picture must be
            # the snapshot's for one count near it.
            near = [n for n in range(steps - 2, steps + 3) if 1 <= n <= 89]
            matches = [n for n in near
                       if e2e.compare_picture(shot, e2e.snapshot(args, work_dir, [f"left*{n}"], (shot.width, shot.height)))[0] == 0]
            report.check("each repeat of a held Left is one whole press", len(matches) == 1,
                         f"the snapshot tool's picture for exactly one of left*{near[0]}..{near[-1]}",
                         f"left*{matches[0]}" if len(matches) == 1 else f"matches {matches}")
    x.keys(["Escape"], 20)
    prog.finish()


def resize_scenario(x, args, report, work_dir):
    """In a window, a new size re-fits the whole picture to it."""
    prog = e2e.start_program(x, args, report, work_dir, "resize")
    if prog is None:
        return
    x.keys(["Right"] * 5 + ["F11"], 20)
    rect = e2e.wait_for_rect(x.env, prog.window, full=False)
    windowed = rect is not None and rect[2] < e2e.SCREEN_W
    report.check("F11: a window", windowed, f"under {e2e.SCREEN_W}x{e2e.SCREEN_H}", e2e.show_rect(rect))
    if windowed:
        for size in ((900, 500), (720, 600)):
            e2e.run(["xdotool", "windowsize", prog.window, str(size[0]), str(size[1])], x.env, timeout=5)
            deadline = time.monotonic() + e2e.BUSY_WAIT_SECONDS
            while True:
                rect = e2e.window_rect(x.env, prog.window)
                if rect is not None and rect[2:] == size or time.monotonic() > deadline:
                    break
                time.sleep(0.1)
            report.check(f"the window resized to {size[0]}x{size[1]}", rect is not None and rect[2:] == size,
                         f"{size[0]}x{size[1]}", e2e.show_rect(rect))
            if rect is not None and rect[2:] == size:
                shot = e2e.awaited_picture(x, args, work_dir, ["right*5"], rect=e2e.visible(rect))
                e2e.save(shot, args, f"42-resized-{size[0]}x{size[1]}")
                e2e.check_picture(report, f"resized to {size[0]}x{size[1]}", shot, args, work_dir, ["right*5"],
                                  rect=rect)
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc in a resized window ends the program", code == 0, "exit code 0 within 5 s", e2e.exit_text(code))


def font_places_scenario(x, args, report, work_dir):
    """Without the font beside it, the program takes rowmans.jhf from the current
    directory (the stroked captions, the snapshot tool's picture); with neither, its
    built-in font (another picture, both media still drawn)."""
    alone = os.path.join(work_dir, FOLDER, "solo il programma")
    os.makedirs(alone)
    program = os.path.join(alone, "rifrazione.exe")
    shutil.copy(args.program, program)
    with_font = os.path.join(work_dir, "con il carattere")
    os.makedirs(with_font)
    shutil.copy(os.path.join(os.path.dirname(args.program), "rowmans.jhf"), with_font)
    without = os.path.join(work_dir, "senza nulla")
    os.makedirs(without)
    stroked = e2e.snapshot(args, work_dir, [], (e2e.SCREEN_W, e2e.SCREEN_H))
    for cwd, name, found in ((with_font, "font-from-current-directory", True), (without, "built-in-font", False)):
        prog = WineProgram(program, x.env, work_dir, name, ["--no-panel"], cwd=cwd)
        window, how = prog.find_window(x.env)
        if not report.check(f"{name}: a visible window", window is not None, "within 5 s", how):
            prog.finish(0.5)
            continue
        shot = e2e.wait_for_picture(x)
        e2e.save(shot, args, f"43-{name}")
        differ, first = e2e.compare_picture(shot, stroked)
        if found:
            report.check("the font taken from the current directory: the stroked captions", differ == 0,
                         "the snapshot tool's start picture, 0 pixels differ", f"{differ} pixels differ")
        else:
            media = shot.count(e2e.BLUE) > 100000 and shot.count(e2e.GREEN) > 100000
            report.check("no font anywhere: the built-in font's captions, the rest as ever", differ > 0 and media,
                         "both media drawn, the captions unlike the stroked ones",
                         f"{differ} pixels unlike the stroked picture, media {'drawn' if media else 'missing'}")
        prog.focus(x.env)
        x.keys(["Escape"], 20)
        prog.finish()


# The command lines a Windows user gets a message for, what its box must begin with and
# its line on standard error (standard output for the help), and the exit code.
MESSAGES = [
    (["--palette=Sepia"], "Colori \u201cSepia\u201d sconosciuti.", "rifrazione: unknown palette 'Sepia'; ", 2),
    (["--palette="], "Dopo --palette manca il nome dei colori.", "rifrazione: --palette needs a name: ", 2),
    (["--frobnicate"], "Opzione sconosciuta: \u201c--frobnicate\u201d.", "rifrazione: unknown option ", 2),
    (["--help"], "Rifrazione: la legge di Snell in classe.", "usage: rifrazione [--palette=NAME] [--lang=CODE] [--view=NAME] [--voice] [--no-panel]\n", 0),
    (["--lang=de", "--palette=Sepia"], "Unbekannte Farben: \u201eSepia\u201c.", "rifrazione: unbekannte Palette 'Sepia'; ", 2),
]
# How each language's box names the palettes, and its example.
BOX_PALETTES = {
    "it": ("classici (o classic)", "proiettore (o projector)", "carta (o paper)", "rifrazione.exe --palette=proiettore"),
    "de": ("classic (oder classici)", "projector (oder proiettore)", "paper (oder carta)", "rifrazione.exe --palette=projector"),
}


def read_message_box(args, env):
    """(found, text) of the box titled Rifrazione, read and closed by the helper."""
    rc, out, err = e2e.run([WINE, args.message_box, "Rifrazione", "10"], env, timeout=30)
    return rc == 0, out.decode(errors="replace") if rc == 0 else f"no box ({e2e.exit_text(rc)} {err[-200:]})"


def message_scenario(x, args, report, work_dir):
    """A command line the program cannot take, or --help, started as from a shortcut: a
    message box in Italian (in the language of --lang) that lists every palette by both
    its names, which the program waits on; closed, the program ends with its exit code,
    the line on its standard error (standard output for the help) as well. Then from a
    command prompt, whose console shows the line."""
    for options, box, line, want in MESSAGES:
        name = " ".join(options)
        prog = WineProgram(args.program, x.env, work_dir, "message", options)
        found, text = read_message_box(args, x.env)
        code, out, err = prog.finish(10)
        lang = next((o.split("=", 1)[1] for o in options if o.startswith("--lang=")), "it")
        names = [n for n in BOX_PALETTES[lang] if n not in text]
        report.check(f"rifrazione {name}: a message box in {'Italian' if lang == 'it' else lang}, every palette in it",
                     found and text.startswith(box) and not names,
                     f"a box beginning {box!r}, each palette by both its names, an example",
                     f"{text[:300]!r}, missing {names or 'nothing'}")
        stream, other = (err, out) if want else (out, err)
        report.check(f"rifrazione {name}: once the box is closed, exit code {want} and the line",
                     code == want and stream.decode(errors="replace").startswith(line) and other == b""
                     and (want == 0 or stream.count(b"\n") == 1),
                     f"exit code {want}, {'stderr' if want else 'stdout'} beginning {line!r}, the other stream empty",
                     f"{e2e.exit_text(code)}, stdout {out[:200]!r}, stderr {err[:200]!r}")
    # A command prompt: the program gets no handles, and finds the prompt's console.
    windows_path = "Z:" + os.path.abspath(args.program).replace("/", "\\")
    runner = e2e.spawn([WINE, args.console_run, "20", windows_path, "--palette=Sepia"], x.env,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    found, text = read_message_box(args, x.env)
    try:
        out, _ = runner.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        e2e.stop(runner)
        out = b""
    shown = out.decode(errors="replace")
    joined = "".join(shown.split())
    want = "".join("rifrazione: unknown palette 'Sepia'; the palettes are classic, projector, paper".split())
    report.check("rifrazione --palette=Sepia from a command prompt: the box, and the line on the prompt's console",
                  found and runner.returncode == 0 and shown.startswith("exit 2\n") and want in joined,
                  "a box; exit 2; the console showing the line",
                  f"box {'read' if found else text}, runner {e2e.exit_text(runner.returncode)}, console {shown[:300]!r}")


def settings_scenario(x, args, report, work_dir):
    """The school's settings file in %ProgramData% (German, the projector's colours), a
    teacher's in %APPDATA% (paper, and a line the program cannot take), the program
    started from a command prompt: the German paper picture (so no box held it up at
    start), the line passed over shown on the prompt's console. The files are taken
    away afterwards."""
    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    user = getpass.getuser()
    files = {os.path.join(drive_c, "ProgramData", "Rifrazione", "rifrazione.ini"):
             b"[rifrazione]\r\nlanguage=de\r\npalette=projector\r\n",
             os.path.join(drive_c, "users", user, "AppData", "Roaming", "Rifrazione", "rifrazione.ini"):
             b"palette = paper\r\ncolour = red\r\n"}
    for path, text in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(text)
    windows_path = "Z:" + os.path.abspath(args.program).replace("/", "\\")
    # The console's text to a file: a Wine service the first program starts may hold a
    # pipe open long after the runner ended.
    console_path = os.path.join(work_dir, "settings-console.txt")
    with open(console_path, "wb") as console_file:
        runner = e2e.spawn([WINE, args.console_run, "30", windows_path], x.env, stdout=console_file,
                           stderr=subprocess.DEVNULL)
    try:
        rc, out, err = e2e.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Rifrazione$"], x.env,
                               timeout=10)
        window = out.split()[0].decode() if rc == 0 and out.split() else None
        if report.check("settings files: the program started from a command prompt opens its window", window is not None,
                        "within 10 s", f"window {window}" if window else err or "none"):
            e2e.run(["xdotool", "windowfocus", "--sync", window], x.env, timeout=5)
            e2e.wait_for_picture(x, media=e2e.PAPER_MEDIA)
            shot, _ = e2e.keys_then_shot(x, args, ["Left"] * 10, 20, "44-settings", work_dir, ["left*10"],
                                         palette="paper", panel="on", lang="de")
            e2e.check_picture(report, "%ProgramData%'s German and %APPDATA%'s paper", shot, args, work_dir, ["left*10"],
                              palette="paper", panel="on", lang="de")
            x.keys(["Escape"], 20)
        try:
            runner.wait(timeout=40)
        except subprocess.TimeoutExpired:
            e2e.stop(runner)
    finally:
        for path in files:
            shutil.rmtree(os.path.dirname(path), ignore_errors=True)
    with open(console_path, "rb") as f:
        console = f.read().decode(errors="replace")
    want = (f"rifrazione: C:\\users\\{user}\\AppData\\Roaming\\Rifrazione\\rifrazione.ini:2: unknown key 'colour'; "
            "the keys are language, palette, panel, view, voice; line ignored")
    report.check("settings files: the line passed over on the prompt's console, once, and Esc ends the program",
                 console.startswith("exit 0\n") and "".join(console.split()).count("".join(want.split())) == 1,
                 f"exit 0, the console showing {want!r}", f"console {console[:400]!r}")


def walk_scenario(args, report, env):
    """The arithmetic: the whole walk of tests/web (every angle at every index), screen
    digest after screen digest, equals the desktop's build."""
    rc_native, native, err_native = e2e.run([args.native_walk], dict(os.environ), timeout=300)
    started = time.monotonic()
    rc_wine, windows, err_wine = e2e.run([WINE, args.walk_exe], env, timeout=300)
    report.note(f"the walk took {time.monotonic() - started:.1f} s under Wine")
    a, b = native.decode().splitlines(), windows.decode().replace("\r\n", "\n").splitlines()
    first = next((i for i, (p, q) in enumerate(zip(a, b)) if p != q), None)
    same = rc_native == 0 and rc_wine == 0 and a == b and len(a) > 19000
    report.check("every press of the walk draws the picture the desktop's build draws", same,
                 f"{len(a)} equal digests, both exit code 0",
                 f"native {e2e.exit_text(rc_native)} {err_native[-200:]}, Windows {e2e.exit_text(rc_wine)} "
                 f"{err_wine[-200:]}, {len(b)} lines"
                 + (f", first difference at line {first + 1}: {a[first]!r} / {b[first]!r}" if first is not None else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zip", required=True, help="the built rifrazione-VERSION-windows-x64.zip")
    parser.add_argument("--snapshot", required=True, help="the Linux build's rifrazione-snapshot")
    parser.add_argument("--wmclose", required=True, help="the Linux build's wmclose helper")
    parser.add_argument("--cursor", default="", help="the Linux build's cursor helper")
    parser.add_argument("--walk-exe", required=True, help="rifrazione-walk.exe of the Windows build")
    parser.add_argument("--native-walk", required=True, help="the same walk built for Linux")
    parser.add_argument("--message-box", required=True, help="rifra-message-box.exe of the Windows build")
    parser.add_argument("--console-run", required=True, help="rifra-console-run.exe of the Windows build")
    parser.add_argument("--prefix", required=True, help="the Wine prefix to make afresh")
    parser.add_argument("--screenshots", default="", help="directory for the screenshots checked")
    args = parser.parse_args()
    args.keyflood = ""
    clear_screenshots(args.screenshots)
    report = e2e.Report()
    print(f"wine: {args.zip}", flush=True)

    inputs = [p for p in (args.zip, args.snapshot, args.wmclose, args.walk_exe, args.native_walk, args.message_box,
                          args.console_run) if not os.path.exists(p)]
    missing = [cmd for cmd in TOOLS if shutil.which(cmd) is None] + ([] if WINE else ["wine64"])
    if inputs or missing:
        report.check("the Windows build and the tools the suite needs", False, "all there",
                     f"missing {' '.join(inputs + missing)} (./setup test installs mingw-w64, wine, xvfb, "
                     "xdotool, imagemagick and x11-utils, and the build then cross-compiles the program)")
        print(f"wine: {report.passed} passed, {report.failed} failed", flush=True)
        return 1
    os.environ.update(wine_environment(os.path.abspath(args.prefix)))
    with tempfile.TemporaryDirectory(prefix="rifra-wine-") as work_dir, \
            wine_session(report, args.screenshots or work_dir) as x:
        args.program = unpack(report, args.zip, work_dir)
        e2e.main_scenario(x, args, report, work_dir)
        for key in ("U", "u"):
            e2e.quit_scenario(x, args, report, work_dir, key)
        e2e.full_screen_scenario(x, args, report, work_dir)
        resize_scenario(x, args, report, work_dir)
        e2e.pointer_scenario(x, args, report, work_dir)
        e2e.panel_scenario(x, args, report, work_dir)
        e2e.stopped_taps_scenario(x, args, report, work_dir)
        for palette, lang in (("projector", "en"), ("classic", "it")):
            e2e.lesson_run(x, args, report, work_dir, (e2e.SCREEN_W, e2e.SCREEN_H), palette, lang)
        e2e.palette_scenario(x, args, report, work_dir)
        e2e.language_scenario(x, args, report, work_dir)
        alt_keys_scenario(x, args, report, work_dir)
        repeat_scenario(x, args, report, work_dir)
        font_places_scenario(x, args, report, work_dir)
        e2e.close_scenario(x, args, report, work_dir)
        e2e.break_scenario(x, args, report, work_dir)
        message_scenario(x, args, report, work_dir)
        settings_scenario(x, args, report, work_dir)
        walk_scenario(args, report, x.env)
        # Last, with a server of their own: a Wine session started without a display
        # keeps a desktop without one, and every later program would find it.
        e2e.run(["wineserver", "-k"], x.env, timeout=30)
        e2e.no_display_scenario(args, report, work_dir)
        e2e.bad_command_line_scenario(args, report, work_dir)
    e2e.note_longest_wait(report)
    print(f"wine: {report.passed} passed, {report.failed} failed", flush=True)
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
