#!/usr/bin/env python3
"""The MSI under Wine, as a school's IT deploys it: a silent install of an older version
into a folder of the school's own with the school's defaults, then this version over
it (an upgrade in place that keeps them), the program from its Start-menu entry, a
signed build of the same version over the unsigned one, an older version refused, and
a silent removal that leaves nothing.

    run_msi.py --msi PATH --zip PATH --version X.Y.Z --snapshot PATH --prefix DIR
               --contact TEXT --homepage URL [--screenshots DIR]

In a fresh 64-bit Wine prefix and an Xvfb of its own: an older version's package, made
here from the same files (release.py, version 0.9.0, its LEGGIMI.txt marked), is
installed with msiexec /i ... /qn INSTALLDIR=... LANGUAGE=de PALETTE=projector PANEL=yes;
then this one with nothing given, which must replace it where it is: one uninstall entry,
with this version, the publisher, the folder, the contact and the home page, the zip's
very files in the school's folder, none under Program Files, and the defaults kept in
%ProgramData%\\Rifrazione\\rifrazione.ini. The Start-menu entry "Rifrazione" starts
the program full screen in German and the projector's colours, drawing the snapshot
tool's picture for the keys it is given. The same version signed with a throwaway
certificate (openssl, osslsigncode) replaces it, PALETTE=paper given again changing
that default alone; the older version is then refused. msiexec /x ... /qn leaves none
of the files, the folders, the settings file, the registry key, the entry or the
shortcut. Last, a settings file the school wrote itself outlives an install and a
removal given no property. Wine keeps a per-machine package's Start-menu entries in the user's menu (its
msi does not yet read ALLUSERS there), so the entry is looked for in both menus; that
the package asks for the machine's is checked in its tables (check_package.py).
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
REMEMBERED = r"HKLM\Software\Rifrazione"
PUBLISHER = "The rifrazione developers"
OLD_VERSION = "0.9.0"
# The school's own folder, as Windows and as this machine name it.
SCHOOL_FOLDER = r"C:\Aula di fisica\Rifrazione"
SCHOOL_PATH = os.path.join("Aula di fisica", "Rifrazione")
SETTINGS_PATH = os.path.join("ProgramData", "Rifrazione")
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


def installed_files(drive_c, where=os.path.join("Program Files", "Rifrazione")):
    folder = os.path.join(drive_c, where)
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), folder)] = f.read()
    return found


def shortcuts(drive_c):
    return [os.path.join(drive_c, m, "Rifrazione.lnk") for m in MENUS
            if os.path.exists(os.path.join(drive_c, m, "Rifrazione.lnk"))]


RELEASE = os.path.join(HERE, "..", "..", "packaging", "windows", "release.py")


def package(args, work_dir, files, version, name, signing=()):
    """An MSI of these files ({name: bytes}) as version `version`, by release.py."""
    folder = os.path.join(work_dir, name)
    os.makedirs(folder)
    paths = []
    for file_name, data in files.items():
        paths.append(os.path.join(folder, file_name))
        with open(paths[-1], "wb") as f:
            f.write(data)
    msi = os.path.join(work_dir, f"{name}.msi")
    windows = os.path.join(HERE, "..", "..", "packaging", "windows")
    rc, _, err = e2e.run([sys.executable, RELEASE, "msi", "--source", folder, "--out", msi,
                          "--wxs", os.path.join(windows, "rifrazione.wxs"),
                          "--tables", os.path.join(windows, "rifrazione-tables.sql"), "--version", version,
                          "--manufacturer", PUBLISHER, "--contact", args.contact, f"--homepage={args.homepage}"]
                         + list(signing) + paths, dict(os.environ), timeout=120)
    return msi if rc == 0 else None, err


def signed_files(work_dir, files):
    """The files with the program signed by a throwaway certificate, and the signing
    options for release.py (the MSI signed too); (None, why) when that fails."""
    cert, key = os.path.join(work_dir, "cert.pem"), os.path.join(work_dir, "key.pem")
    rc, _, err = e2e.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                          "/CN=Rifrazione test signing", "-addext", "extendedKeyUsage=codeSigning", "-keyout", key,
                          "-out", cert], dict(os.environ), timeout=60)
    unsigned, signed = os.path.join(work_dir, "unsigned.exe"), os.path.join(work_dir, "signed.exe")
    with open(unsigned, "wb") as f:
        f.write(files["rifrazione.exe"])
    if rc == 0:
        rc, _, err = e2e.run([sys.executable, RELEASE, "sign", "--cert", cert, "--key", key, "--in", unsigned,
                              "--out", signed], dict(os.environ), timeout=60)
    if rc != 0:
        return None, err
    with open(signed, "rb") as f:
        return dict(files, **{"rifrazione.exe": f.read()}), ("--cert", cert, "--key", key)


def settings_file(drive_c):
    """The lines of %ProgramData%\\Rifrazione\\rifrazione.ini, or None without it."""
    path = os.path.join(drive_c, SETTINGS_PATH, "rifrazione.ini")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return [line.strip() for line in f.read().decode(errors="replace").splitlines() if line.strip()]


def install(x, report, msi, version, properties, what):
    """msiexec /i MSI /qn PROPERTIES: exit code 0 and one uninstall entry, of this version."""
    rc, err = wine(["msiexec", "/i", msi, "/qn"] + properties, x.env)
    entries = product_entries(x.env)
    shown = [(e.get("DisplayVersion"), e.get("Publisher")) for e in entries.values()]
    report.check(f"msiexec /i {what} /qn {' '.join(properties)}: one uninstall entry, version {version}",
                 rc == 0 and shown == [(version, PUBLISHER)], f"exit code 0, [({version!r}, {PUBLISHER!r})]",
                 f"{e2e.exit_text(rc)} {err[-200:]}, {shown}")
    return next(iter(entries.values()), {})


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
    e2e.wait_for_picture(x, media=e2e.PROJECTOR_MEDIA)
    shot, _ = e2e.keys_then_shot(x, args, ["Left"] * 30 + ["p"], 20, "50-start-menu", work_dir, ["left*30", "P"],
                                 panel="on", palette="projector", lang="de")
    e2e.check_picture(report, "from the Start menu, with the school's defaults: German, the projector's colours; "
                      "30 x Left and P", shot, args, work_dir, ["left*30", "P"], panel="on", palette="projector",
                      lang="de")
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
    for name in ("--msi", "--zip", "--version", "--snapshot", "--prefix", "--contact"):
        parser.add_argument(name, required=True)
    parser.add_argument("--homepage", default="")
    parser.add_argument("--screenshots", default="")
    args = parser.parse_args()
    run_wine.clear_screenshots(args.screenshots)
    report = e2e.Report()
    print(f"msi: {args.msi}", flush=True)
    missing = [p for p in (args.msi, args.zip, args.snapshot) if not os.path.exists(p)]
    missing += [t for t in list(run_wine.TOOLS) + ["wixl", "msibuild", "openssl", "osslsigncode"]
                if shutil.which(t) is None]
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
        marked = dict(files, **{"LEGGIMI.txt": files["LEGGIMI.txt"] + b"\r\nversione vecchia\r\n"})
        older, err = package(args, work_dir, marked, OLD_VERSION, "older")
        signed, signing = signed_files(work_dir, files)
        signed_msi = None
        if signed is not None:
            signed_msi, err = package(args, work_dir, signed, args.version, "signed", signing)
        if not report.check(f"an older version's package ({OLD_VERSION}) and a signed one of this version, from the "
                            "same files", older is not None and signed is not None and signed_msi is not None,
                            "release.py msi and sign exit code 0", err[-500:] if err else signing):
            raise RuntimeError("no older or signed package")

        # The older version, into the school's own folder, with the school's defaults.
        defaults = [f"INSTALLDIR={SCHOOL_FOLDER}", "LANGUAGE=de", "PALETTE=projector", "PANEL=yes"]
        install(x, report, older, OLD_VERSION, defaults, f"rifrazione-{OLD_VERSION}")
        got = installed_files(drive_c, SCHOOL_PATH)
        lines = settings_file(drive_c)
        report.check(f"INSTALLDIR, LANGUAGE, PALETTE and PANEL given: the files in {SCHOOL_FOLDER}, and "
                     "%ProgramData%\\Rifrazione\\rifrazione.ini holding the defaults",
                     sorted(got) == sorted(files) and not installed_files(drive_c)
                     and lines == ["[rifrazione]", "language=de", "palette=projector", "panel=yes"],
                     f"{' '.join(sorted(files))}; nothing under Program Files; "
                     "[rifrazione] language=de palette=projector panel=yes",
                     f"{' '.join(sorted(got))}; under Program Files {sorted(installed_files(drive_c))}; {lines}")

        # This version with nothing given: in place, the defaults kept.
        entry = install(x, report, args.msi, args.version, [], os.path.basename(args.msi))
        got = installed_files(drive_c, SCHOOL_PATH)
        differ = sorted(n for n in set(got) | set(files) if got.get(n) != files.get(n))
        lines = settings_file(drive_c)
        report.check(f"the upgrade, given nothing: the zip's very files in {SCHOOL_FOLDER}, the older ones gone, none "
                     "under Program Files; the school's defaults kept",
                     not differ and not installed_files(drive_c)
                     and lines == ["[rifrazione]", "language=de", "palette=projector", "panel=yes"],
                     f"{' '.join(sorted(files))}; [rifrazione] language=de palette=projector panel=yes",
                     f"{' '.join(sorted(got))}; differing: {differ or 'none'}; under Program Files "
                     f"{sorted(installed_files(drive_c))}; {lines}")
        want = {"InstallLocation": SCHOOL_FOLDER + "\\", "Contact": args.contact,
                "URLInfoAbout": args.homepage, "HelpLink": args.homepage}
        shown = {k: entry.get(k) for k in want}
        report.check("the uninstall entry: the folder, the contact, the home page and the help link", shown == want,
                     f"{want}", f"{shown}")
        links = shortcuts(drive_c)
        report.check('one Start-menu entry "Rifrazione"', len(links) == 1, "Rifrazione.lnk in the Programs menu",
                     f"{links}")
        if links:
            start_menu_scenario(x, args, report, work_dir, links[0])

        # The same version signed, over the unsigned one: it replaces it; a default given
        # again changes that one alone.
        install(x, report, signed_msi, args.version, ["PALETTE=paper"], "the signed build of this version")
        got = installed_files(drive_c, SCHOOL_PATH)
        lines = settings_file(drive_c)
        report.check("the signed build over the unsigned one of the same version: the signed program in place, "
                     "PALETTE changed, LANGUAGE kept",
                     got.get("rifrazione.exe") == signed["rifrazione.exe"] and len(got) == len(files)
                     and lines == ["[rifrazione]", "language=de", "palette=paper", "panel=yes"],
                     "the signed rifrazione.exe; [rifrazione] language=de palette=paper panel=yes",
                     f"{'the signed' if got.get('rifrazione.exe') == signed['rifrazione.exe'] else 'another'} "
                     f"rifrazione.exe, {len(got)} files; {lines}")

        # An older version refused.
        rc, err = wine(["msiexec", "/i", older, "/qn"], x.env)
        shown = [e.get("DisplayVersion") for e in product_entries(x.env).values()]
        report.check(f"msiexec /i rifrazione-{OLD_VERSION} over this version: refused, this version stays",
                     rc not in (0, None) and shown == [args.version]
                     and installed_files(drive_c, SCHOOL_PATH).get("rifrazione.exe") == signed["rifrazione.exe"],
                     f"a nonzero exit code, the entry of {args.version}, the signed program",
                     f"{e2e.exit_text(rc)}, entries {shown}")

        rc, err = wine(["msiexec", "/x", signed_msi, "/qn"], x.env)
        left = installed_files(drive_c, SCHOOL_PATH)
        folders = [p for p in (SCHOOL_PATH, os.path.join("Program Files", "Rifrazione"), SETTINGS_PATH)
                   if os.path.exists(os.path.join(drive_c, p))]
        entries = product_entries(x.env)
        key_rc, key_out = wine(["reg", "query", REMEMBERED], x.env, timeout=60)
        report.check("msiexec /x ... /qn: no file, folder, settings file, registry key, Start-menu entry or uninstall "
                     "entry left",
                     rc == 0 and not left and not folders and not shortcuts(drive_c) and not entries and key_rc != 0,
                     "exit code 0, nothing left",
                     f"{e2e.exit_text(rc)} {err[-200:]}; files {sorted(left)}, folders {folders}, "
                     f"shortcuts {shortcuts(drive_c)}, entries {list(entries)}, "
                     f"{REMEMBERED}: {'gone' if key_rc else key_out[-200:]}")
        own_file_scenario(x, args, report, drive_c)
    print(f"msi: {report.passed} passed, {report.failed} failed", flush=True)
    return 0 if report.failed == 0 else 1


def own_file_scenario(x, args, report, drive_c):
    """A settings file the school wrote itself, and the MSI given no property: the
    install leaves the file as it was, and so does the removal, the file's folder with
    it; everything else goes."""
    path = os.path.join(drive_c, SETTINGS_PATH, "rifrazione.ini")
    own = b"# la scuola\r\nlanguage = fr\r\n"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(own)
    install(x, report, args.msi, args.version, [], os.path.basename(args.msi) + " over the school's own file")
    with open(path, "rb") as f:
        kept = f.read() == own
    rc, err = wine(["msiexec", "/x", args.msi, "/qn"], x.env)
    with open(path, "rb") if os.path.exists(path) else open(os.devnull, "rb") as f:
        left = f.read()
    report.check("the school's own rifrazione.ini, no property given: kept by the install and by the removal, "
                 "which takes the rest",
                 kept and rc == 0 and left == own and not installed_files(drive_c) and not product_entries(x.env),
                 f"the file's bytes {own!r} after both, exit code 0, no program or entry left",
                 f"after the install {'the same' if kept else 'other bytes'}, {e2e.exit_text(rc)} {err[-200:]}, "
                 f"after the removal {left!r}, program files {sorted(installed_files(drive_c))}")
    shutil.rmtree(os.path.dirname(path), ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
