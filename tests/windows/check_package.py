#!/usr/bin/env python3
"""The Windows zip, file by file, the program inside it, by its PE headers, and the MSI.

    check_package.py --zip PATH --exe PATH --version X.Y.Z --font PATH --objdump PATH
                     --msi PATH --msiinfo PATH --contact TEXT [--homepage URL]

The zip holds one folder, rifrazione-VERSION/, with the program, the font and its
terms, the licence and the short texts (each saying what it must, the unsigned
program's truth among it); the program imports only Windows' own DLLs, is a GUI
program, and carries its icon (every size Windows asks for), its manifest (per-monitor
DPI awareness, no administrator rights) and its version among its resources, all filed
under Italian; the MSI's tables say what it installs where, what it keeps for the next
install, and keep Windows Installer's validation rules (msi_rules.py). What Wine cannot
show, a real Windows reads from here. One line per check;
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
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import msi_rules  # noqa: E402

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
        self.languages = set()  # the languages the resources are filed under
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
                self.languages.update(key[2:3])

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
# The teacher's panel, its Colours and Language as that language's panel names them;
# what IT needs: the school's defaults, a chosen folder, the program's place for a
# shortcut, and why a list of allowed programs wants the MSI.
PANEL_WORDS = {"LEGGIMI.txt": ('"Colori"', '"Lingua"'), "README.txt": ('"Colours"', '"Language"'),
               "LEEME.txt": ('"Colores"', '"Idioma"'), "LISEZMOI.txt": ("« Couleurs »", "« Langue »"),
               "LIESMICH.txt": ('"Farben"', '"Sprache"')}
IT_WORDS = ("--no-panel", "LANGUAGE=", "PALETTE=projector", "PANEL", "INSTALLDIR", r"%ProgramData%\Rifrazione\rifrazione.ini",
            r"%APPDATA%\Rifrazione\rifrazione.ini", "language=", "panel=no", r"C:\Program Files\Rifrazione\rifrazione.exe",
            "AppLocker")
# What each text says of the program's signature, unsigned and signed: each package's
# texts must say its own (check_release.py reads the signed ones).
SIGNING_WORDS = {"LEGGIMI.txt": ("il programma non è firmato", "Il programma è firmato digitalmente"),
                 "README.txt": ("program is not signed", "The program is digitally signed"),
                 "LEEME.txt": ("programa no está firmado", "El programa está firmado digitalmente"),
                 "LISEZMOI.txt": ("le programme n'est pas signé", "Le programme est signé numériquement"),
                 "LIESMICH.txt": ("das Programm ist nicht signiert", "Das Programm ist digital signiert")}
README_WORDS = {name: words + ("rifrazione.exe", "Windows 10", "msiexec /i", "/qn")
                + PANEL_WORDS[name] + IT_WORDS + tuple(n for n in SIBLINGS if n != name) for name, words in README_WORDS.items()}


def signing_problems(name, text, signed):
    """What a text says wrongly of the package's signature: [] when it says the truth."""
    unsigned_words, signed_words = SIGNING_WORDS[name]
    said, wrong = (signed_words, unsigned_words) if signed else (unsigned_words, signed_words)
    return ([] if said in text else [f"no {said!r}"]) + ([f"{wrong!r}"] if wrong in text else [])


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
            wrong = signing_problems(name, text.decode().replace("\r\n", " "), False) if name in SIGNING_WORDS else []
            report.check(f"{name}: Windows line ends, and what it must say, the program unsigned among it",
                         lone == 0 and not missing and not wrong, "CRLF only; " + ", ".join(words),
                         f"{lone} bare LF, missing {missing or 'nothing'}, of the signature {wrong or 'the truth'}")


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

    report.check("the resources in the product's language, Italian (0x410), as the MSI's and the version's",
                 image.languages == {0x410}, "{0x410}", "{" + ", ".join(f"{l:#x}" for l in sorted(image.languages)) + "}")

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


def check_msi(report, args):
    """What Wine's Windows Installer cannot show (it keeps a per-machine package's
    shortcuts in the user's menu): the package asks for the machine, Program Files, the
    Start menu, 64-bit Windows, replaces any other build of the same UpgradeCode, the
    same version too, keeps what it was given for the next install, and passes the
    validation rules Windows Installer's SDK checks a package by."""
    tables = msi_rules.read_tables(args.msiinfo, args.msi)
    rows = lambda name: msi_rules.table(tables, name).rows  # noqa: E731
    if not report.check("the MSI's tables, read by msiinfo", bool(rows("File")) and bool(rows("Component")),
                        "a File and a Component table", f"tables {sorted(tables)}"):
        return
    props = {row["Property"]: row["Value"] for row in rows("Property")}
    want = {"ALLUSERS": "1", "ProductName": "Rifrazione", "ProductVersion": args.version,
            "UpgradeCode": UPGRADE_CODE, "ARPPRODUCTICON": "rifrazione.exe", "ProductLanguage": "1040"}
    got = {k: props.get(k) for k in want}
    report.check("the MSI: per machine, this version, the fixed UpgradeCode, the icon in the uninstall entry, Italian",
                 got == want, f"{want}", f"{got}")
    summary = subprocess.run([args.msiinfo, "suminfo", args.msi], capture_output=True, text=True).stdout
    template = next((line.split(":", 1)[1].strip() for line in summary.splitlines() if line.startswith("Template:")), "")
    report.check("the MSI's summary: 64-bit, in the product's language", template == "x64;" + props.get("ProductLanguage", ""),
                 f"Template x64;{props.get('ProductLanguage')}", f"Template {template!r}")
    dirs = {row["Directory"]: (row["Directory_Parent"], row["DefaultDir"].split("|")[-1]) for row in rows("Directory")}
    shortcut = [(r["Directory_"], r["Name"].split("|")[-1], r["Icon_"]) for r in rows("Shortcut")]
    report.check("the MSI: the program in Program Files\\Rifrazione, one Start-menu entry Rifrazione with the icon",
                 dirs.get("INSTALLDIR") == ("ProgramFiles64Folder", "Rifrazione")
                 and shortcut == [("ProgramMenuFolder", "Rifrazione", "rifrazione.exe")],
                 "INSTALLDIR under ProgramFiles64Folder; [('ProgramMenuFolder', 'Rifrazione', 'rifrazione.exe')]",
                 f"INSTALLDIR {dirs.get('INSTALLDIR')}; {shortcut}")
    installed = sorted(r["FileName"].split("|")[-1] for r in rows("File") if r["Component_"] != "Settings")
    shipped = sorted(("rifrazione.exe", "rowmans.jhf", "LICENSE-fonts.txt", "LICENSE.txt") + SIBLINGS)
    report.check("the MSI installs the zip's files, the texts in every language among them", installed == shipped,
                 " ".join(shipped), " ".join(installed))
    upgrades = sorted((r["UpgradeCode"], r["VersionMin"], r["VersionMax"], int(r["Attributes"]) & (2 | 256 | 512),
                       r["ActionProperty"]) for r in rows("Upgrade"))
    # Every build of this version and older ones replaced (maximum inclusive, 512); a
    # newer one detected only (2), which the launch condition refuses.
    want_upgrades = sorted([(UPGRADE_CODE, "", args.version, 512, "WIX_UPGRADE_DETECTED"),
                            (UPGRADE_CODE, args.version, "", 2, "WIX_DOWNGRADE_DETECTED")])
    conditions = [r["Condition"] for r in rows("LaunchCondition")]
    report.check("the MSI: an older version, or another build of this one, is replaced; a newer one refused; 64-bit only",
                 upgrades == want_upgrades and "VersionNT64" in conditions and "NOT WIX_DOWNGRADE_DETECTED" in conditions,
                 f"{want_upgrades}; the launch conditions VersionNT64, NOT WIX_DOWNGRADE_DETECTED",
                 f"{upgrades}; {conditions}")
    arp = {k: props.get(k) for k in ("ARPCONTACT", "ARPURLINFOABOUT", "ARPHELPLINK")}
    want_arp = {"ARPCONTACT": args.contact, "ARPURLINFOABOUT": args.homepage or None, "ARPHELPLINK": args.homepage or None}
    actions = {r["Action"]: r for r in rows("CustomAction")}
    sequence = {r["Action"]: (int(r["Sequence"] or 0), r["Condition"]) for r in rows("InstallExecuteSequence")}
    located = [a for a, r in actions.items() if r["Source"] == "ARPINSTALLLOCATION" and r["Target"] == "[INSTALLDIR]"
               and sequence.get(a, (0,))[0] > sequence.get("CostFinalize", (10 ** 6,))[0]]
    report.check("the MSI's uninstall entry: contact, home page, help link, and the folder once costing has found it",
                 arp == want_arp and len(located) == 1,
                 f"{want_arp}; ARPINSTALLLOCATION set to [INSTALLDIR] after CostFinalize",
                 f"{arp}; actions setting it after CostFinalize: {located}")
    remembered_checks(report, tables)
    for name, what, rule in msi_rules.RULES:
        found = rule(msi_rules.EXAMPLES[name])
        if not report.check(f"{name} ({what}): the rule finds its documented example's fault", bool(found),
                            "a problem reported", found[0] if found else "none"):
            continue
        problems = rule(tables)
        report.check(f"{name}: {what}", not problems, "no problem", "; ".join(problems[:6]))


# The public properties an install keeps for the next, each with its line of
# rifrazione.ini (None: kept in the registry alone) and its registry value.
REMEMBERED = {"INSTALLDIR": (None, "InstallDir"), "LANGUAGE": ("language", "Language"),
              "PALETTE": ("palette", "Palette"), "PANEL": ("panel", "Panel"), "VIEW": ("view", "View"),
              "VOICE": ("voice", "Voice")}


def remembered_checks(report, tables):
    """Each school default: a line of %ProgramData%\\Rifrazione\\rifrazione.ini written
    only when the property is given, its value kept under HKLM\\Software\\Rifrazione,
    read back by the next install before costing unless given again; the folder the
    same; the file removed with the product; the properties passed to an elevated
    install."""
    rows = lambda name: msi_rules.table(tables, name).rows  # noqa: E731
    dirs = {r["Directory"]: (r["Directory_Parent"], r["DefaultDir"].split("|")[-1]) for r in rows("Directory")}
    components = {r["Component"]: r for r in rows("Component")}
    registry = {r["Registry"]: r for r in rows("Registry")}
    locators = {r["Signature_"]: r for r in rows("RegLocator")}
    searched = {r["Property"]: locators.get(r["Signature_"]) for r in rows("AppSearch")}
    actions = {r["Action"]: r for r in rows("CustomAction")}
    secure = {r["Property"]: r["Value"] for r in rows("Property")}.get("SecureCustomProperties", "").split(";")
    for sequence_name in ("InstallExecuteSequence", "InstallUISequence"):
        sequence = {r["Action"]: (int(r["Sequence"] or 0), r["Condition"]) for r in rows(sequence_name)}
        cost = sequence.get("CostFinalize", (0,))[0]
        search = sequence.get("AppSearch", (10 ** 6,))[0]
        for prop, (key, value_name) in REMEMBERED.items():
            kept = [r for r in registry.values() if r["Root"] == "2" and r["Key"] == "Software\\Rifrazione"
                    and r["Name"] == value_name and r["Value"] == f"[{prop}]"]
            locator = searched.get(f"REMEMBERED_{prop}")
            read_back = locator is not None and (locator["Root"], locator["Key"], locator["Name"]) == (
                "2", "Software\\Rifrazione", value_name) and int(locator["Type"]) & 16
            taken = [a for a, r in actions.items() if r["Source"] == prop and r["Target"] == f"[REMEMBERED_{prop}]"
                     and search < sequence.get(a, (0,))[0] < cost
                     and sequence[a][1] == f"REMEMBERED_{prop} AND NOT {prop}"]
            what = f"{prop} ({sequence_name})"
            if sequence_name == "InstallExecuteSequence":
                report.check(f"the MSI keeps {prop}: HKLM\\Software\\Rifrazione {value_name} = [{prop}], read back "
                             "(64-bit) into REMEMBERED_" + prop + ", a secure property",
                             len(kept) == 1 and bool(read_back) and prop in secure, "all three",
                             f"registry rows {len(kept)}, read back {bool(read_back)}, secure {prop in secure}")
            report.check(f"the next install takes {what} from the last unless given again, before costing",
                         len(taken) == 1, f"a type 51 action setting {prop} between AppSearch and CostFinalize, "
                         f"on REMEMBERED_{prop} AND NOT {prop}", f"{taken}")
            if key is None or sequence_name != "InstallExecuteSequence":
                continue
            lines = [r for r in rows("IniFile") if r["Key"] == key and r["Value"] == f"[{prop}]"]
            line = lines[0] if len(lines) == 1 else {}
            component = components.get(line.get("Component_"), {})
            keyed = registry.get(component.get("KeyPath"), {}) in kept
            report.check(f"{prop}=...: the line {key}=VALUE in %ProgramData%\\Rifrazione\\rifrazione.ini, only when given",
                         line.get("FileName", "").split("|")[-1] == "rifrazione.ini"
                         and dirs.get(line.get("DirProperty")) == ("CommonAppDataFolder", "Rifrazione")
                         and line.get("Action") == "0" and component.get("Condition") == prop and keyed,
                         f"one IniFile row under CommonAppDataFolder\\Rifrazione, in a component on condition {prop} "
                         "keyed by the registry value", f"{lines}; component {component}")
    sequence = {r["Action"] for r in rows("InstallExecuteSequence")}
    removed = sorted(r["Component_"] for r in rows("RemoveFile") if r["FileName"].split("|")[-1] == "rifrazione.ini"
                     and dirs.get(r["DirProperty"]) == ("CommonAppDataFolder", "Rifrazione") and r["InstallMode"] == "2")
    writing = sorted(r["Component_"] for r in rows("IniFile"))
    report.check("the MSI writes and removes the .ini lines, and removes rifrazione.ini with the components that "
                 "write to it alone (a file the school wrote itself stays)",
                 {"WriteIniValues", "RemoveIniValues"} <= sequence and removed == writing and writing,
                 f"WriteIniValues and RemoveIniValues sequenced; a RemoveFile of rifrazione.ini on removal in each of "
                 f"{writing}", f"{sorted(sequence & {'WriteIniValues', 'RemoveIniValues'})}; in {removed}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zip", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--msi", required=True)
    parser.add_argument("--msiinfo", required=True)
    parser.add_argument("--contact", required=True, help="the build's RIFRAZIONE_MAINTAINER")
    parser.add_argument("--homepage", default="", help="the build's RIFRAZIONE_HOMEPAGE")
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
