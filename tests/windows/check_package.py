#!/usr/bin/env python3
"""The Windows zip, file by file, the program inside it, by its PE headers, and the MSI.

    check_package.py --zip PATH --exe PATH --version X.Y.Z --font PATH --objdump PATH
                     --msi PATH --msiinfo PATH

The zip holds one folder, rifrazione-VERSION/, with the program, the font and its
terms, the licence and the two short texts; the program imports only Windows' own
DLLs, is a GUI program, and carries its icon (every size Windows asks for), its
manifest (per-monitor DPI awareness, no administrator rights) and its version among its
resources; the MSI's tables say what it installs where. What Wine cannot show, a real
Windows reads from here. One line per check;
the last line is "windows package: N passed, M failed".
"""

import argparse
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from run_e2e import Report  # noqa: E402  (the Linux suite's report: one line per check)

# Windows' own DLLs, which every Windows has: nothing else may be needed.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"}
# What the posix thread model's winpthread brings in; the program needs none of it.
ALARMING_IMPORTS = {"SetSystemTime", "SuspendThread", "SetThreadContext", "OpenProcess", "GetThreadContext"}
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"  # the manifest's supportedOS of Windows 10 and 11
# The installer's family, the same for every version (packaging/windows/rifrazione.wxs).
UPGRADE_CODE = "{7D9B4B59-EE42-4139-BD41-5E789A90B8F6}"


class PeImage:
    """The headers and resources of a PE32+ file."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic, = struct.unpack_from("<H", data, optional)
        if magic != 0x20B:
            raise ValueError(f"not PE32+ (optional header magic {magic:#x})")
        self.subsystem, = struct.unpack_from("<H", data, optional + 68)
        self.resource_rva, _ = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
        self.sections = []
        for i in range(sections):
            entry = optional + optional_size + 40 * i
            vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((va, max(vsize, raw_size), raw))
        self.resources = {}
        if self.resource_rva:
            self._walk(0, [])

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f"RVA {rva:#x} in no section")

    def _walk(self, directory, path):
        base = self.offset(self.resource_rva)
        named, ids = struct.unpack_from("<HH", self.data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
            key = path + [name if not name & 0x80000000 else f"name@{name & 0x7FFFFFFF:#x}"]
            if target & 0x80000000:
                self._walk(target & 0x7FFFFFFF, key)
            else:
                rva, size = struct.unpack_from("<II", self.data, base + target)
                self.resources[tuple(key[:2])] = self.data[self.offset(rva):self.offset(rva) + size]

    def of_type(self, kind):
        return {name: body for (k, name), body in self.resources.items() if k == kind}


def version_strings(blob):
    """The StringFileInfo values of a VS_VERSIONINFO resource, and its fixed file version."""
    def block(pos):
        length, value_length, kind = struct.unpack_from("<HHH", blob, pos)
        end = pos + length
        key_end = pos + 6
        while blob[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = blob[pos + 6:key_end].decode("utf-16-le")
        value_pos = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = blob[value_pos:value_pos + value_size]
        children, child = [], (value_pos + value_size + 3) & ~3
        while child < end:
            children.append(block(child))
            child = (child + children[-1][3] + 3) & ~3
        return key, value, children, length

    key, fixed, children, _ = block(0)
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed, 0)
    strings = {}
    for child in children:
        if child[0] == "StringFileInfo":
            for table in child[2]:
                for name, value, _, _ in table[2]:
                    strings[name] = value.decode("utf-16-le").rstrip("\0")
    return key, signature, (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), strings


def local(tag):
    return tag.rsplit("}", 1)[-1]


# The short texts, one per language, and what each must say: how to start, SmartScreen,
# a palette and the language in a shortcut (the text's own language in its target), the
# MSI for IT, and its siblings.
SIBLINGS = ("LEGGIMI.txt", "README.txt", "LEEME.txt", "LISEZMOI.txt", "LIESMICH.txt")
README_WORDS = {
    "LEGGIMI.txt": ("amministratore", "doppio clic", "64 bit", "Estrai tutto", "Esegui comunque", "--lang=en",
                    "rifrazione.exe\" --palette=proiettore"),
    "README.txt": ("administrator", "double-click", "64-bit", "Extract All", "Run anyway",
                   "rifrazione.exe\" --palette=projector --lang=en"),
    "LEEME.txt": ("administrador", "doble clic", "64 bits", "Extraer todo", "Ejecutar de todas formas",
                  "rifrazione.exe\" --palette=proiettore --lang=es"),
    "LISEZMOI.txt": ("administrateur", "double-cliquer", "64 bits", "Extraire tout", "Exécuter quand même",
                     "rifrazione.exe\" --palette=proiettore --lang=fr"),
    "LIESMICH.txt": ("Administratorrechte", "Doppelklick", "64 Bit", "Alle extrahieren", "Trotzdem ausführen",
                     "rifrazione.exe\" --palette=proiettore --lang=de"),
}
README_WORDS = {name: words + ("rifrazione.exe", "Windows 10", "msiexec /i", "/qn")
                + tuple(n for n in SIBLINGS if n != name) for name, words in README_WORDS.items()}


def check_zip(report, args):
    folder = f"rifrazione-{args.version}/"
    expected = {folder + name for name in ("rifrazione.exe", "rowmans.jhf", "LICENSE-fonts.txt", "LICENSE.txt")
                + tuple(README_WORDS)}
    with zipfile.ZipFile(args.zip) as z:
        files = {info.filename for info in z.infolist() if not info.is_dir()}
        report.check("the zip holds one folder with the program, its font and their texts", files == expected,
                     " ".join(sorted(expected)), " ".join(sorted(files)))
        tops = {name.split("/", 1)[0] + "/" for name in z.namelist()}
        report.check("everything in the zip lies in one folder", tops == {folder}, folder, " ".join(sorted(tops)))
        if files != expected:
            return
        for name, path, what in (("rifrazione.exe", args.exe, "the program built"),
                                 ("rowmans.jhf", args.font, "Debian's Roman Simplex")):
            with open(path, "rb") as f:
                same = z.read(folder + name) == f.read()
            report.check(f"the zip's {name} is {what}", same, f"the bytes of {path}",
                         "the same bytes" if same else "other bytes")
        terms = z.read(folder + "LICENSE-fonts.txt").decode()
        thanked = [w for w in ("originally created by Dr.", "James Hurt") if w in terms]
        report.check("LICENSE-fonts.txt carries the acknowledgements the font's terms ask for", len(thanked) == 2,
                     "Hershey's and Hurt's", f"{thanked}")
        for name, words in list(README_WORDS.items()) + [("LICENSE.txt", ("MIT License", "Permission is hereby granted"))]:
            text = z.read(folder + name)
            lone = text.replace(b"\r\n", b"").count(b"\n")
            missing = [w for w in words if w.encode() not in text]
            report.check(f"{name}: Windows line ends, and what it must say", lone == 0 and not missing,
                         "CRLF only; " + ", ".join(words), f"{lone} bare LF, missing {missing or 'nothing'}")


def imports(objdump_output):
    """{DLL name: [imported names]} from objdump -p's import tables."""
    table, dll = {}, None
    for line in objdump_output.splitlines():
        if "DLL Name:" in line:
            dll = line.split(":", 1)[1].strip()
            table[dll] = []
        elif dll is not None and not line.strip():
            dll = None
        elif dll is not None:
            # "\t<hint>  <ordinal>  <name>" rows, after the table's own header lines.
            fields = line.split()
            if len(fields) == 3 and all(c in "0123456789abcdef" for c in fields[0]) and fields[1].isdigit():
                table[dll].append(fields[2])
    return table


def check_exe(report, args):
    rc = subprocess.run([args.objdump, "-p", args.exe], capture_output=True, text=True)
    table = imports(rc.stdout)
    dlls = sorted(table)
    foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS]
    report.check("the program imports only Windows' own DLLs (C++ runtime and libgcc linked in)",
                 rc.returncode == 0 and dlls and not foreign, " ".join(sorted(SYSTEM_DLLS)) + " at most",
                 " ".join(dlls) or rc.stderr.strip())
    names = {name for listed in table.values() for name in listed}
    alarming = sorted(names & ALARMING_IMPORTS)
    report.check("no import that antivirus heuristics hold against a program (the win32 thread model's runtime)",
                 len(names) > 50 and not alarming, f"none of {' '.join(sorted(ALARMING_IMPORTS))} among the imports",
                 f"{len(names)} names, of them {' '.join(alarming) or 'none of those'}")
    with open(args.exe, "rb") as f:
        image = PeImage(f.read())
    report.check("a GUI program (no console window opens)", image.subsystem == 2, "subsystem 2 (Windows GUI)",
                 f"subsystem {image.subsystem}")

    groups = image.of_type(RT_GROUP_ICON)
    icons = image.of_type(RT_ICON)
    sizes, broken = [], []
    for body in groups.values():
        _, kind, count = struct.unpack_from("<HHH", body, 0)
        for i in range(count):
            width, height, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", body, 6 + 14 * i)
            side = width or 256
            sizes.append(side)
            png = icons.get(icon_id, b"")
            if (png[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", png[16:24]) != (side, height or 256)
                    or bits != 32 or len(png) != size):
                broken.append(side)
    report.check("the program's icon, at every size Windows asks for", sorted(sizes) == ICON_SIZES and not broken,
                 f"one icon group of {ICON_SIZES}, each a 32-bit PNG of its size",
                 f"{len(groups)} group(s) of {sorted(sizes)}, broken: {broken or 'none'}")

    manifests = image.of_type(RT_MANIFEST)
    manifest = manifests.get(1)
    if not report.check("a manifest, the one Windows reads at start (resource 1)", manifest is not None, "resource 1",
                        f"{sorted(manifests)}"):
        return
    root = ElementTree.fromstring(manifest)
    found = {local(e.tag): ((e.text or "").strip(), e.attrib) for e in root.iter()}
    awareness = found.get("dpiAwareness", ("", {}))[0]
    aware = found.get("dpiAware", ("", {}))[0]
    report.check("the manifest: per-monitor DPI awareness, so Windows never stretches the picture",
                 awareness.split(",")[0].strip() == "PerMonitorV2" and aware.lower() == "true/pm",
                 "dpiAwareness PerMonitorV2 first, dpiAware true/pm", f"dpiAwareness {awareness!r}, dpiAware {aware!r}")
    claimed = sorted(e.attrib.get("Id", "").lower() for e in root.iter() if local(e.tag) == "supportedOS")
    report.check("the manifest: claims Windows 10 and 11 alone, the systems the program is tested for",
                 claimed == [WINDOWS_10], f"supportedOS {WINDOWS_10}", f"{claimed}")
    level = found.get("requestedExecutionLevel", ("", {}))[1].get("level")
    report.check("the manifest: runs as the user who starts it, no administrator rights", level == "asInvoker",
                 "requestedExecutionLevel asInvoker", repr(level))

    versions = image.of_type(RT_VERSION)
    if not report.check("version information", len(versions) == 1, "one VERSIONINFO", f"{len(versions)}"):
        return
    key, signature, fixed, strings = version_strings(next(iter(versions.values())))
    want = tuple(int(p) for p in args.version.split(".")) + (0,)
    report.check("version information: the project's version, the product's name",
                 key == "VS_VERSION_INFO" and signature == 0xFEEF04BD and fixed == want
                 and strings.get("ProductVersion") == args.version and strings.get("ProductName") == "Rifrazione"
                 and strings.get("OriginalFilename") == "rifrazione.exe",
                 f"{'.'.join(map(str, want))}, ProductName Rifrazione, OriginalFilename rifrazione.exe",
                 f"{key} {signature:#x} {'.'.join(map(str, fixed))} {strings}")


def msi_table(msiinfo, msi, table):
    """The rows of an MSI table as dicts by column, read by msitools' msiinfo."""
    rc = subprocess.run([msiinfo, "export", msi, table], capture_output=True, text=True)
    lines = rc.stdout.splitlines()
    if rc.returncode != 0 or len(lines) < 3:
        return []
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


def check_msi(report, args):
    """What Wine's Windows Installer cannot show (it keeps a per-machine package's
    shortcuts in the user's menu): the package asks for the machine, Program Files, the
    Start menu, 64-bit Windows, and replaces any other version of the same UpgradeCode."""
    table = lambda name: msi_table(args.msiinfo, args.msi, name)  # noqa: E731
    props = {row["Property"]: row["Value"] for row in table("Property")}
    want = {"ALLUSERS": "1", "ProductName": "Rifrazione", "ProductVersion": args.version,
            "UpgradeCode": UPGRADE_CODE, "ARPPRODUCTICON": "rifrazione.ico"}
    got = {k: props.get(k) for k in want}
    report.check("the MSI: per machine, this version, the fixed UpgradeCode, the icon in the uninstall entry",
                 got == want, f"{want}", f"{got}")
    dirs = {row["Directory"]: (row["Directory_Parent"], row["DefaultDir"]) for row in table("Directory")}
    shortcut = [(r["Directory_"], r["Name"], r["Icon_"]) for r in table("Shortcut")]
    report.check("the MSI: the program in Program Files\\Rifrazione, one Start-menu entry Rifrazione with the icon",
                 dirs.get("INSTALLDIR") == ("ProgramFiles64Folder", "Rifrazione")
                 and shortcut == [("ProgramMenuFolder", "Rifrazione", "rifrazione.ico")],
                 "INSTALLDIR under ProgramFiles64Folder; [('ProgramMenuFolder', 'Rifrazione', 'rifrazione.ico')]",
                 f"INSTALLDIR {dirs.get('INSTALLDIR')}; {shortcut}")
    installed = sorted(r["FileName"].split("|")[-1] for r in table("File"))
    shipped = sorted(("rifrazione.exe", "rowmans.jhf", "LICENSE-fonts.txt", "LICENSE.txt") + SIBLINGS)
    report.check("the MSI installs the zip's files, the texts in every language among them", installed == shipped,
                 " ".join(shipped), " ".join(installed))
    upgrades = [(r["UpgradeCode"], r["Attributes"]) for r in table("Upgrade")]
    conditions = [r["Condition"] for r in table("LaunchCondition")]
    report.check("the MSI: an older version of the same UpgradeCode is replaced; 64-bit Windows only",
                 any(code == UPGRADE_CODE for code, _ in upgrades) and "VersionNT64" in conditions,
                 f"an Upgrade row for {UPGRADE_CODE}; the launch condition VersionNT64",
                 f"{upgrades}; {conditions}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zip", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--msi", required=True)
    parser.add_argument("--msiinfo", required=True)
    args = parser.parse_args()
    report = Report()
    missing = [p for p in (args.zip, args.exe, args.font, args.objdump, args.msi, args.msiinfo)
               if not os.path.exists(p)]
    if missing:
        report.check("the Windows build and its tools", False, "the zip, the program, the font and objdump",
                     f"missing {' '.join(missing)} (the build cross-compiles the program when "
                     "g++-mingw-w64-x86-64-win32 and wixl are installed, msiinfo is msitools': ./setup test installs them)")
    else:
        check_zip(report, args)
        check_exe(report, args)
        check_msi(report, args)
    print(f"windows package: {report.passed} passed, {report.failed} failed", flush=True)
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
