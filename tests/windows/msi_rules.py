"""Windows Installer's validation rules (the ICEs of its SDK) over an MSI's tables, as
their documentation states them, for the tables this project's package holds: no ICE
tool runs on Debian, so the package's tables are read with msitools' msiinfo and
checked here.

    tables = read_tables(msiinfo, msi)
    for name, what, rule in RULES:
        problems = rule(tables)          # [] when the package keeps the rule

Each rule also has an example of the fault its documentation describes (EXAMPLES),
which it must find: a rule that finds nothing there is itself broken.
"""

import os
import re
import subprocess
import tempfile


class Table:
    """An MSI table: its columns, their types as msiinfo writes them (s72: a string of
    at most 72 characters, S72 the same or null, l/L localizable, i2/i4 integers, v0
    a stream), and its rows as dicts by column, null as ""."""

    def __init__(self, columns, types, rows):
        self.columns, self.types, self.rows = columns, dict(zip(columns, types)), rows

    def keys(self, column):
        return {row[column] for row in self.rows}


def read_tables(msiinfo, msi):
    """{name: Table} of every table in the package. msiinfo writes a table's streams
    (the Icon table's icons, say) as files into a folder of the table's name in the
    current directory: it runs in a temporary one."""
    msi = os.path.abspath(msi)
    listed = subprocess.run([msiinfo, "tables", msi], capture_output=True, text=True)
    tables = {}
    with tempfile.TemporaryDirectory(prefix="rifra-msiinfo-") as scratch:
        for name in listed.stdout.split():
            if not name.startswith("_"):
                exported = subprocess.run([msiinfo, "export", msi, name], capture_output=True, text=True, cwd=scratch)
                add_table(tables, name, exported.stdout.splitlines())
    return tables


def add_table(tables, name, lines):
    """The table of msiinfo export's lines: the columns, their types, the key, the rows."""
    if len(lines) < 3:
        return
    columns, types = lines[0].split("\t"), lines[1].split("\t")
    rows = [dict(zip(columns, line.split("\t") + [""] * len(columns))) for line in lines[3:]]
    tables[name] = Table(columns, types, rows)


def table(tables, name):
    return tables.get(name, Table([], [], []))


# The columns that name a row of another table (the _Validation table's KeyTable), as
# (table, column): key table; the key is that table's first column.
FOREIGN = {
    ("Component", "Directory_"): "Directory",
    ("Directory", "Directory_Parent"): "Directory",
    ("File", "Component_"): "Component",
    ("FeatureComponents", "Feature_"): "Feature",
    ("FeatureComponents", "Component_"): "Component",
    ("Shortcut", "Component_"): "Component",
    ("Shortcut", "Directory_"): "Directory",
    ("Shortcut", "Icon_"): "Icon",
    ("Registry", "Component_"): "Component",
    ("IniFile", "Component_"): "Component",
    ("RemoveFile", "Component_"): "Component",
    ("CreateFolder", "Directory_"): "Directory",
    ("CreateFolder", "Component_"): "Component",
    ("AppSearch", "Signature_"): "RegLocator",
    ("Control", "Dialog_"): "Dialog",
}
# Columns of the Filename type (a short name, or "short|long"), and of WildCardFilename.
FILENAMES = {("File", "FileName"), ("Shortcut", "Name"), ("IniFile", "FileName")}
WILDCARD_FILENAMES = {("RemoveFile", "FileName")}
GUIDS = {("Component", "ComponentId")}
# The first column of these tables is an Identifier.
IDENTIFIED = ("Component", "Directory", "Feature", "File", "Shortcut", "Registry", "IniFile", "RemoveFile",
              "CustomAction", "Property", "Icon", "RegLocator")

LONG_FORBIDDEN = set('\\/?|><:*"')
SHORT_FORBIDDEN = LONG_FORBIDDEN | set("+,;=[] ")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_.]*\Z")
GUID = re.compile(r"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}\Z")


def short_name_problem(name, wildcards=False):
    """Why name is no 8.3 short file name (None when it is one)."""
    forbidden = SHORT_FORBIDDEN - (set("*?") if wildcards else set())
    bad = sorted(set(name) & forbidden)
    if bad:
        return f"{name!r} holds {''.join(bad)!r}, which a short name may not"
    stem, dot, extension = name.partition(".")
    if not stem or len(stem) > 8 or len(extension) > 3 or "." in extension:
        return f"{name!r} is no 8.3 name (at most 8 characters, a dot, at most 3)"
    return None


def filename_problem(value, wildcards=False):
    """Why value is not of the Filename type: "SHORT" or "SHORT|long"."""
    short, bar, long_name = value.partition("|")
    problem = short_name_problem(short, wildcards)
    if problem:
        return problem + ("" if bar else "; a long name needs a short one before it, as SHORT~1.EXT|long name")
    bad = sorted(set(long_name) & (LONG_FORBIDDEN - (set("*?") if wildcards else set())))
    if bar and (not long_name or bad):
        return f"long name {long_name!r} is empty or holds {''.join(bad)!r}"
    return None


def primary_keys(tables, name):
    return tables[name].keys(tables[name].columns[0]) if name in tables else set()


def roots(tables):
    return {r["Directory"] for r in table(tables, "Directory").rows
            if r["Directory_Parent"] in ("", r["Directory"])}


def ice03(tables):
    """ICE03: data types and foreign keys: non-null columns filled, strings within their
    size, identifiers, GUIDs, file names (a short 8.3 name always, the long one after
    it), DefaultDir names, and every foreign key naming a row."""
    problems = []
    root_dirs = roots(tables)
    for name, t in tables.items():
        for row in t.rows:
            for column in t.columns:
                kind, value = t.types[column], row[column]
                size = int(kind[1:] or 0)
                where = f"{name}.{column} of {row[t.columns[0]]!r}"
                if kind[0].islower() and value == "":
                    problems.append(f"{where}: null in a column that is not nullable")
                if kind[0] in "sSlL" and size and len(value) > size:
                    problems.append(f"{where}: {len(value)} characters, more than {size}")
                if value == "":
                    continue
                problem = None
                if column == t.columns[0] and name in IDENTIFIED and not IDENTIFIER.match(value):
                    problem = f"{value!r} is no identifier"
                elif (name, column) in GUIDS and not GUID.match(value):
                    problem = f"{value!r} is no GUID in braces and capitals"
                elif (name, column) in FILENAMES:
                    problem = filename_problem(value)
                elif (name, column) in WILDCARD_FILENAMES:
                    problem = filename_problem(value, wildcards=True)
                elif (name, column) == ("Directory", "DefaultDir") and row["Directory"] not in root_dirs:
                    for part in value.split(":"):
                        problem = problem or (None if part == "." else filename_problem(part))
                elif (name, column) in FOREIGN and value not in primary_keys(tables, FOREIGN[name, column]):
                    problem = f"{value!r} names no row of {FOREIGN[name, column]}"
                if problem:
                    problems.append(f"{where}: {problem}")
    return problems


def directory_path(tables, directory, part):
    """The directory as a path of names (part 0: the short names, 1: the long ones),
    from its root: properties are not resolved, as ICE30 does not resolve them."""
    dirs = {r["Directory"]: r for r in table(tables, "Directory").rows}
    names = []
    while directory in dirs and dirs[directory]["Directory_Parent"] not in ("", directory):
        target = dirs[directory]["DefaultDir"].split(":")[0]
        pieces = target.split("|")
        name = pieces[min(part, len(pieces) - 1)]
        if name != ".":
            names.insert(0, name.lower())
        directory = dirs[directory]["Directory_Parent"]
    return (directory,) + tuple(names)


def ice30(tables):
    """ICE30: no two components install a file of the same name into the same folder,
    by long names and by short names."""
    components = {r["Component"]: r for r in table(tables, "Component").rows}
    problems = []
    for part, system in ((0, "SFN"), (1, "LFN")):
        seen = {}
        for f in table(tables, "File").rows:
            component = f["Component_"]
            if component not in components:
                continue
            pieces = f["FileName"].split("|")
            place = (directory_path(tables, components[component]["Directory_"], part),
                     pieces[min(part, len(pieces) - 1)].lower())
            if place in seen and seen[place] != component:
                problems.append(f"{place[1]!r} in {'/'.join(place[0])} by {seen[place]} and {component} ({system})")
            seen.setdefault(place, component)
    return problems


def ice31(tables):
    """ICE31: every text style a control's text names ({\\Style} or {&Style}) is in
    TextStyle."""
    styles = table(tables, "TextStyle").keys("TextStyle") if "TextStyle" in tables else set()
    problems = []
    for row in table(tables, "Control").rows:
        for style in re.findall(r"\{[\\&]([^}]*)\}", row.get("Text", "")):
            if style not in styles:
                problems.append(f"control {row['Dialog_']}.{row['Control']} uses undefined TextStyle {style!r}")
    return problems


def column_kind(t, column):
    kind = t.types.get(column, "")
    return ("string" if kind[:1].lower() in "sl" else "integer" if kind[:1].lower() == "i" else kind, kind[1:])


def ice32(tables):
    """ICE32: a foreign key has the type and size of the key it names."""
    problems = []
    for (name, column), key_table in FOREIGN.items():
        if name in tables and key_table in tables and column in tables[name].columns:
            key = tables[key_table]
            mine, theirs = column_kind(tables[name], column), column_kind(key, key.columns[0])
            if mine != theirs:
                problems.append(f"{name}.{column} ({tables[name].types[column]}) names {key_table}.{key.columns[0]} "
                                f"({key.types[key.columns[0]]})")
    return problems


def ice33(tables):
    """ICE33: the Registry table registers no class, extension, ProgID, verb, AppID, MIME
    type or type library, which have tables of their own."""
    problems = []
    for row in table(tables, "Registry").rows:
        key = row["Key"].lower()
        if row["Root"] == "0" or key.startswith("software\\classes\\"):
            problems.append(f"{row['Registry']}: {row['Key']!r} is under HKEY_CLASSES_ROOT")
    return problems


# Folders in the user's profile (ICE38) and, of them, those that stay the user's even in
# a per-machine installation (ICE91's list), which ICE57 counts as per-user data.
PROFILE_FOLDERS = {"AppDataFolder", "DesktopFolder", "FavoritesFolder", "LocalAppDataFolder", "MyPicturesFolder",
                   "NetHoodFolder", "PersonalFolder", "PrintHoodFolder", "ProgramMenuFolder", "RecentFolder",
                   "SendToFolder", "StartMenuFolder", "StartupFolder", "TemplateFolder", "AdminToolsFolder"}
USER_ONLY_FOLDERS = {"AppDataFolder", "FavoritesFolder", "NetHoodFolder", "PersonalFolder", "PrintHoodFolder",
                     "RecentFolder", "SendToFolder", "MyPicturesFolder", "LocalAppDataFolder"}


def under(tables, directory, folders):
    dirs = {r["Directory"]: r["Directory_Parent"] for r in table(tables, "Directory").rows}
    seen = set()
    while directory and directory not in seen:
        if directory in folders:
            return True
        seen.add(directory)
        directory = dirs.get(directory, "")
    return False


def hkcu_key_path(tables, component):
    """Whether the component's key path is a registry value under HKCU that it writes."""
    registry = {r["Registry"]: r for r in table(tables, "Registry").rows}
    key = registry.get(component["KeyPath"])
    return int(component["Attributes"] or 0) & 4 and key is not None and key["Root"] == "1" \
        and key["Component_"] == component["Component"]


def ice38(tables):
    """ICE38: a component installed in the user's profile has an HKCU registry value as
    its key path."""
    return [f"component {c['Component']} installs to the user's profile ({c['Directory_']}) with key path "
            f"{c['KeyPath']!r}, not an HKCU registry value" for c in table(tables, "Component").rows
            if under(tables, c["Directory_"], PROFILE_FOLDERS) and not hkcu_key_path(tables, c)]


def ice43(tables):
    """ICE43: a non-advertised shortcut (its Target no feature) is in a component whose
    key path is an HKCU registry value."""
    features = table(tables, "Feature").keys("Feature")
    components = {r["Component"]: r for r in table(tables, "Component").rows}
    return [f"shortcut {s['Shortcut']} is not advertised, in component {s['Component_']} without an HKCU key path"
            for s in table(tables, "Shortcut").rows
            if s["Target"] not in features and not hkcu_key_path(tables, components.get(s["Component_"], {
                "Component": "", "Attributes": "0", "KeyPath": ""}))]


def extension(name):
    return name.rsplit(".", 1)[1].lower() if "." in name else ""


def ice50(tables):
    """ICE50: an advertised shortcut's icon has the extension of its component's key
    file (else its context menu is wrong), and that is exe or ico."""
    features = table(tables, "Feature").keys("Feature")
    components = {r["Component"]: r for r in table(tables, "Component").rows}
    files = {r["File"]: r for r in table(tables, "File").rows}
    problems = []
    for s in table(tables, "Shortcut").rows:
        if s["Target"] not in features or not s["Icon_"]:
            continue
        key = files.get(components.get(s["Component_"], {}).get("KeyPath", ""))
        key_name = key["FileName"].split("|")[-1] if key else ""
        if extension(s["Icon_"]) != extension(key_name):
            problems.append(f"icon {s['Icon_']!r} of shortcut {s['Shortcut']}: not the extension of the key file "
                            f"{key_name!r} of component {s['Component_']}")
        if extension(s["Icon_"]) not in ("exe", "ico"):
            problems.append(f"icon {s['Icon_']!r} of shortcut {s['Shortcut']}: neither .exe nor .ico")
    return problems


def ice57(tables):
    """ICE57: no component mixes per-user and per-machine data (registry values, files,
    its directory as a key path, non-advertised shortcuts); a registry value under
    HKMU (root -1) is either, and mixes with neither."""
    per_machine = {r["Property"]: r["Value"] for r in table(tables, "Property").rows}.get("ALLUSERS") == "1"
    user_folders = USER_ONLY_FOLDERS if per_machine else PROFILE_FOLDERS
    features = table(tables, "Feature").keys("Feature")
    files = table(tables, "File").rows
    problems = []
    for c in table(tables, "Component").rows:
        where = "user" if under(tables, c["Directory_"], user_folders) else "machine"
        kinds = set()
        for r in table(tables, "Registry").rows:
            if r["Component_"] == c["Component"]:
                kinds.add({"1": "user", "-1": "either"}.get(r["Root"], "machine"))
        if any(f["Component_"] == c["Component"] for f in files) or not c["KeyPath"]:
            kinds.add(where)
        for s in table(tables, "Shortcut").rows:
            if s["Component_"] == c["Component"] and s["Target"] not in features:
                kinds.add("user" if under(tables, s["Directory_"], user_folders) else "machine")
        if len(kinds) > 1:
            problems.append(f"component {c['Component']} has {' and '.join(sorted(kinds))} data")
    return problems


RULES = [
    ("ICE03", "data types and foreign keys, short file names among them", ice03),
    ("ICE30", "no file installed twice into one folder", ice30),
    ("ICE31", "every control's text style defined", ice31),
    ("ICE32", "foreign keys of their keys' type and size", ice32),
    ("ICE33", "no class, extension or ProgID in the Registry table", ice33),
    ("ICE38", "components in the user's profile keyed by HKCU", ice38),
    ("ICE43", "non-advertised shortcuts in components keyed by HKCU", ice43),
    ("ICE50", "an advertised shortcut's icon of its target's extension", ice50),
    ("ICE57", "no component mixing per-user and per-machine data", ice57),
]


def tables_of(**specs):
    """Tables from short specs: name="Col:s72 Other:S72", rows as tuples."""
    built = {}
    for name, (columns, rows) in specs.items():
        pairs = [c.split(":") for c in columns.split()]
        built[name] = Table([p[0] for p in pairs], [p[1] for p in pairs],
                            [dict(zip([p[0] for p in pairs], row)) for row in rows])
    return built


DIRECTORY = "Directory:s72 Directory_Parent:S72 DefaultDir:l255"
COMPONENT = "Component:s72 ComponentId:S38 Directory_:s72 Attributes:i2 Condition:S255 KeyPath:S72"
FILE = "File:s72 Component_:s72 FileName:l255"
SHORTCUT = "Shortcut:s72 Directory_:s72 Name:l128 Component_:s72 Target:s72 Icon_:S72"
REGISTRY = "Registry:s72 Root:i2 Key:l255 Name:L255 Value:L0 Component_:s72"
GUID_A, GUID_B = "{11111111-2222-3333-4444-555555555555}", "{11111111-2222-3333-4444-666666666666}"
DIRS = [("TARGETDIR", "", "SourceDir"), ("ProgramFilesFolder", "TARGETDIR", "."),
        ("Dir1", "ProgramFilesFolder", "PRODUCT|Product"), ("Dir2", "ProgramFilesFolder", "PRODUCT|Product"),
        ("AppDataFolder", "TARGETDIR", "."), ("ProgramMenuFolder", "TARGETDIR", ".")]

# Each rule's documented fault, which the rule must find.
EXAMPLES = {
    "ICE03": tables_of(Directory=(DIRECTORY, DIRS), Component=(COMPONENT, [("C1", GUID_A, "Nowhere", "0", "", "F1")]),
                       File=(FILE, [("F1", "C1", "rifrazione.exe")])),
    "ICE30": tables_of(Directory=(DIRECTORY, DIRS),
                       Component=(COMPONENT, [("C1", GUID_A, "Dir1", "0", "", "F1"), ("C2", GUID_B, "Dir2", "0", "", "F2")]),
                       File=(FILE, [("F1", "C1", "README.1ST"), ("F2", "C2", "README.1ST")])),
    "ICE31": tables_of(Control=("Dialog_:s72 Control:s50 Text:L0", [("DialogB", "Control1", "{&BadStyle}Text")]),
                       TextStyle=("TextStyle:s72", [("OkStyle",)])),
    "ICE32": tables_of(Directory=(DIRECTORY, DIRS), Component=(COMPONENT.replace("Directory_:s72", "Directory_:S32"),
                                                               [("C1", GUID_A, "Dir1", "0", "", "F1")])),
    "ICE33": tables_of(Component=(COMPONENT, [("C1", GUID_A, "Dir1", "0", "", "F1")]),
                       Registry=(REGISTRY, [("R1", "0", "CLSID\\" + GUID_A, "", "x", "C1")])),
    "ICE38": tables_of(Directory=(DIRECTORY, DIRS), Component=(COMPONENT, [("C1", GUID_A, "AppDataFolder", "0", "", "F1")]),
                       File=(FILE, [("F1", "C1", "a.txt")])),
    "ICE43": tables_of(Directory=(DIRECTORY, DIRS), Feature=("Feature:s38", [("Feature1",)]),
                       Component=(COMPONENT, [("C1", GUID_A, "Dir1", "0", "", "F1")]), File=(FILE, [("F1", "C1", "a.exe")]),
                       Shortcut=(SHORTCUT, [("S1", "ProgramMenuFolder", "A", "C1", "[#F1]", "")])),
    "ICE50": tables_of(Directory=(DIRECTORY, DIRS), Feature=("Feature:s38", [("Feature1",)]),
                       Component=(COMPONENT, [("C2", GUID_A, "Dir1", "0", "", "F2")]), File=(FILE, [("F2", "C2", "File2.pl")]),
                       Shortcut=(SHORTCUT, [("S2", "ProgramMenuFolder", "A", "C2", "Feature1", "Icon2.dat")])),
    "ICE57": tables_of(Directory=(DIRECTORY, DIRS), Property=("Property:s72 Value:l0", [("ALLUSERS", "1")]),
                       Component=(COMPONENT, [("C1", GUID_A, "Dir1", "0", "", "F1")]), File=(FILE, [("F1", "C1", "a.exe")]),
                       Registry=(REGISTRY, [("R1", "1", "Software\\A", "x", "1", "C1")])),
}
