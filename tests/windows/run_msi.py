#!/usr/bin/env python3
"""The MSI under Wine, as a school's IT deploys it: a silent install over an older
version (an upgrade in place), the program from its Start-menu entry, a silent removal.

    run_msi.py --msi PATH --zip PATH --version X.Y.Z --snapshot PATH --icon PATH
               --prefix DIR [--screenshots DIR]

In a fresh 64-bit Wine prefix and an Xvfb of its own: an older version's package, made
here from the same files (release.py, version 0.9.0, its LEGGIMI.txt marked), is
installed with msiexec /i ... /qn; then this one, which must replace it: one uninstall
entry, with this version and the publisher, and the zip's very files under Program
Files\\Rifrazione. The Start-menu entry "Rifrazione" starts the program full screen,
drawing the snapshot tool's picture for the keys it is given; msiexec /x ... /qn then
leaves none of the files, the entry or the shortcut. Wine keeps a per-machine
package's Start-menu entries in the user's menu (its msi does not yet read ALLUSERS
there), so the entry is looked for in both menus; that the package asks for the
machine's is checked in its tables (check_package.py).
One line per check; the last line is "msi: N passed, M failed".
"""

import argparse
import getpass
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
import run_e2e as e2e  # noqa: E402
import run_wine  # noqa: E402  (Wine's loader, environment and prefix)

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PUBLISHER = "The rifrazione developers"
OLD_VERSION = "0.9.0"
MENUS = [os.path.join("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs"),
         os.path.join("users", getpass.getuser(), "AppData", "Roaming", "Microsoft", "Windows",
                      "Start Menu", "Programs")]


def wine(argv, env, timeout=120):
    """(exit code or None, its standard error) of a Wine program. Its output goes to a
    file: the services it starts (the first msiexec starts Windows Installer's) keep a
    pipe open long after it ended."""
    with tempfile.TemporaryFile() as out:
        proc = e2e.spawn([run_wine.WINE] + argv, env, stdout=out, stderr=subprocess.STDOUT)
        try:
            code = proc.wait(timeout)
        except subprocess.TimeoutExpired:
            e2e.stop(proc)
            code = None
        out.seek(0)
        return code, out.read().decode(errors="replace").strip()


def product_entries(env):
    """{key: {value name: data}} of the uninstall entries named Rifrazione."""
    _, out = wine(["reg", "query", UNINSTALL, "/s"], env, timeout=60)
    entries, key = {}, None
    for line in out.splitlines():
        if line.startswith("HKEY_"):
            key = line.strip()
            entries[key] = {}
        elif key is not None and "    REG_" in line:
            name, kind, *data = line.strip().split(None, 2)
            entries[key][name] = data[0] if data else ""
    return {k: v for k, v in entries.items() if v.get("DisplayName") == "Rifrazione"}


def installed_files(drive_c):
    folder = os.path.join(drive_c, "Program Files", "Rifrazione")
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), folder)] = f.read()
    return found


def shortcuts(drive_c):
    return [os.path.join(drive_c, m, "Rifrazione.lnk") for m in MENUS
            if os.path.exists(os.path.join(drive_c, m, "Rifrazione.lnk"))]


def older_package(args, work_dir, files):
    """The same files as version OLD_VERSION, its LEGGIMI.txt marked, by release.py."""
    folder = os.path.join(work_dir, "older")
    os.makedirs(folder)
    paths = []
    for name, data in files.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data + (b"\r\nversione vecchia\r\n" if name == "LEGGIMI.txt" else b""))
        paths.append(path)
    msi = os.path.join(work_dir, f"rifrazione-{OLD_VERSION}-windows-x64.msi")
    rc, _, err = e2e.run([sys.executable, os.path.join(HERE, "..", "..", "packaging", "windows", "release.py"), "msi",
                          "--source", folder, "--out", msi, "--wxs",
                          os.path.join(HERE, "..", "..", "packaging", "windows", "rifrazione.wxs"),
                          "--version", OLD_VERSION, "--manufacturer", PUBLISHER, "--icon", args.icon] + paths,
                         dict(os.environ), timeout=120)
    return msi if rc == 0 else None, err


def start_menu_scenario(x, args, report, work_dir, link):
    """The program from its Start-menu entry, as a click on it starts it. The entry is
    an advertised shortcut, which Windows Installer resolves: the process that opens it
    ends at once, so the program is followed by its window's process."""
    e2e.spawn([run_wine.WINE, "start", "/unix", link], x.env)
    rc, out, err = e2e.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Rifrazione$"], x.env, timeout=10)
    window = out.split()[0].decode() if rc == 0 and out.split() else None
    if not report.check("the Start-menu entry starts the program: a window named Rifrazione", window is not None,
                        "within 10 s", f"window {window}" if window else err or "none"):
        return
    _, pid, _ = e2e.run(["xdotool", "getwindowpid", window], x.env, timeout=5)
    pid = int(pid) if pid.strip().isdigit() else None
    e2e.run(["xdotool", "windowfocus", "--sync", window], x.env, timeout=5)
    rect = e2e.wait_for_rect(x.env, window, full=True)
    report.check("from the Start menu: full screen", rect == (0, 0, e2e.SCREEN_W, e2e.SCREEN_H),
                 f"{e2e.SCREEN_W}x{e2e.SCREEN_H}+0+0", e2e.show_rect(rect))
    e2e.wait_for_picture(x)
    shot, _ = e2e.keys_then_shot(x, args, ["Left"] * 30 + ["p"], 20, "50-start-menu")
    e2e.check_picture(report, "from the Start menu, 30 x Left and P", shot, args, work_dir, ["left*30", "P"], panel="on")
    x.keys(["Escape"], 20)
    deadline = time.monotonic() + 10
    while pid is not None and os.path.exists(f"/proc/{pid}") and time.monotonic() < deadline:
        time.sleep(0.1)
    ended = pid is not None and not os.path.exists(f"/proc/{pid}")
    report.check("from the Start menu: Esc ends the program", ended, "its process gone within 10 s",
                 "no process known" if pid is None else "gone" if ended else f"process {pid} still running")
    if pid is not None and not ended:
        os.kill(pid, 9)  # the program this test started, so that the removal finds its file free


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("--msi", "--zip", "--version", "--snapshot", "--icon", "--prefix"):
        parser.add_argument(name, required=True)
    parser.add_argument("--screenshots", default="")
    args = parser.parse_args()
    run_wine.clear_screenshots(args.screenshots)
    report = e2e.Report()
    print(f"msi: {args.msi}", flush=True)
    missing = [p for p in (args.msi, args.zip, args.snapshot, args.icon) if not os.path.exists(p)]
    missing += [t for t in list(run_wine.TOOLS) + ["wixl"] if shutil.which(t) is None]
    if missing or not run_wine.WINE:
        report.check("the Windows build and the tools the suite needs", False, "all there",
                     f"missing {' '.join(missing) or 'wine64'} (./setup test installs them and builds the MSI)")
        print(f"msi: {report.passed} passed, {report.failed} failed", flush=True)
        return 1
    os.environ.update(run_wine.wine_environment(os.path.abspath(args.prefix)))
    # No menu entries on this machine for the shortcuts installed in the prefix.
    os.environ["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    with zipfile.ZipFile(args.zip) as z:
        files = {os.path.basename(n): z.read(n) for n in z.namelist() if not n.endswith("/")}
    with tempfile.TemporaryDirectory(prefix="rifra-msi-") as work_dir, \
            run_wine.wine_session(report, args.screenshots or work_dir) as x:
        older, err = older_package(args, work_dir, files)
        if not report.check(f"an older version's package ({OLD_VERSION}) from the same files", older is not None,
                            "release.py msi exit code 0", err[-500:]):
            raise RuntimeError("no older package")
        for msi, version in ((older, OLD_VERSION), (args.msi, args.version)):
            rc, err = wine(["msiexec", "/i", msi, "/qn"], x.env)
            entries = product_entries(x.env)
            shown = [(e.get("DisplayVersion"), e.get("Publisher")) for e in entries.values()]
            report.check(f"msiexec /i {os.path.basename(msi)} /qn: one uninstall entry, version {version}",
                         rc == 0 and shown == [(version, PUBLISHER)], f"exit code 0, [({version!r}, {PUBLISHER!r})]",
                         f"{e2e.exit_text(rc)} {err[-200:]}, {shown}")
        got = installed_files(drive_c)
        differ = sorted(n for n in set(got) | set(files) if got.get(n) != files.get(n))
        report.check("after the upgrade: the zip's very files under Program Files\\Rifrazione, the older ones gone",
                     not differ, " ".join(sorted(files)), f"{' '.join(sorted(got))}; differing: {differ or 'none'}")
        links = shortcuts(drive_c)
        report.check('one Start-menu entry "Rifrazione"', len(links) == 1, "Rifrazione.lnk in the Programs menu",
                     f"{links}")
        if links:
            start_menu_scenario(x, args, report, work_dir, links[0])
        rc, err = wine(["msiexec", "/x", args.msi, "/qn"], x.env)
        left = installed_files(drive_c)
        folder = os.path.exists(os.path.join(drive_c, "Program Files", "Rifrazione"))
        entries = product_entries(x.env)
        report.check("msiexec /x ... /qn: no file, folder, Start-menu entry or uninstall entry left",
                     rc == 0 and not left and not folder and not shortcuts(drive_c) and not entries,
                     "exit code 0, nothing left",
                     f"{e2e.exit_text(rc)} {err[-200:]}; files {sorted(left)}, folder "
                     f"{'there' if folder else 'gone'}, shortcuts {shortcuts(drive_c)}, entries {list(entries)}")
    print(f"msi: {report.passed} passed, {report.failed} failed", flush=True)
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
