#!/usr/bin/env python3
"""The Windows program's release files, the same bytes from every build of a commit.

    release.py zip  --source DIR --out ZIP --folder NAME FILE...
    release.py msi  --source DIR --out MSI --wxs WXS --tables SQL --version X.Y.Z --manufacturer TEXT
                    --contact TEXT [--homepage URL] [--cert PEM --key PEM [--timestamp URL]] FILE...
    release.py sums --out SHA256SUMS FILE...
    release.py sign --cert PEM --key PEM [--timestamp URL] --in FILE --out FILE

Every time a file carries is the source's: SOURCE_DATE_EPOCH when set, else the time of
the commit checked out in DIR, else 1980-01-01, the earliest a zip or a cabinet holds.
zip: the files in one folder NAME/, in the order given. msi: the files under Program
Files by wixl (WXS), the tables wixl cannot write added by msitools' msibuild (SQL),
then signed when a certificate is given. sums: one "SHA256  name"
line per file, as sha256sum -c reads them. sign: an Authenticode signature by
osslsigncode (SHA-256). A tool that is missing, or fails, ends the run with code 1.
"""

import argparse
import calendar
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid
import zipfile

EARLIEST = calendar.timegm((1980, 1, 1, 0, 0, 0))
BARE_GUID = rb"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"
GUID = re.compile(rb"\{" + BARE_GUID + rb"\}")  # as a package holds it
PACKAGES = {"msibuild": "msitools"}  # the Debian package of each tool not named for its package


def fail(message):
    print(f"release.py: {message}", file=sys.stderr)
    sys.exit(1)


def source_epoch(source):
    if os.environ.get("SOURCE_DATE_EPOCH", "").isdigit():
        return max(int(os.environ["SOURCE_DATE_EPOCH"]), EARLIEST)
    try:
        out = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True, text=True,
                             check=True).stdout.strip()
        return max(int(out), EARLIEST)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return EARLIEST


def run(argv, **kw):
    if shutil.which(argv[0]) is None:
        fail(f"{argv[0]} is missing (apt-get install {PACKAGES.get(argv[0], argv[0])})")
    done = subprocess.run(argv, capture_output=True, text=True, **kw)
    if done.returncode != 0:
        fail(f"{' '.join(argv[:2])} ... ended with code {done.returncode}: {done.stderr.strip()[-2000:]}")


def replace(out, write):
    """Writes the file through write(path) under a temporary name, then renames it over
    out: a failed step leaves no half file that a later build would take as done."""
    fd, partial = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(out)), prefix=".partial-")
    os.close(fd)
    try:
        write(partial)
        os.chmod(partial, 0o644)
        os.replace(partial, out)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def make_zip(args):
    stamp = time.gmtime(source_epoch(args.source))[:6]

    def write(path):
        with zipfile.ZipFile(path, "w") as z:
            for name in args.files:
                info = zipfile.ZipInfo(f"{args.folder}/{os.path.basename(name)}", date_time=stamp)
                info.create_system = 3  # Unix, so that the mode below is read
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(name, "rb") as f:
                    z.writestr(info, f.read(), compresslevel=9)

    replace(args.out, write)


def sign(cert, key, timestamp, source, target):
    argv = ["osslsigncode", "sign", "-certs", cert, "-key", key, "-h", "sha256", "-n", "Rifrazione"]
    if timestamp:
        argv += ["-ts", timestamp]
    run(argv + ["-in", source, "-out", target])


def filetime(seconds):
    """A Unix time as Windows' FILETIME: 100 ns steps since 1601."""
    return (int(seconds) + 11644473600) * 10_000_000


def settle_summary(data, ran_from, ran_to, epoch, named, family, language):
    """wixl writes into the package's summary the time it ran (created, last saved), a
    random package code (the revision number) and the template's language 1033 whatever
    the product's. The times become the source's; the code one that the package's
    contents give, so that the same contents carry the same code and other contents
    another; the language the product's. Each is found as only it can be: the code is
    the one GUID the description does not name, a time a FILETIME property (type 0x40)
    within the seconds wixl ran, the template the one "x64;1033"."""
    codes = [m.start() for m in GUID.finditer(data) if m.group() not in named]
    low, high = filetime(ran_from - 2), filetime(ran_to + 2)
    stamps = [m.start() + 4 for m in re.finditer(rb"\x40\x00\x00\x00", data)
              if low <= int.from_bytes(data[m.start() + 4:m.start() + 12], "little") <= high]
    templates = [m.start() for m in re.finditer(rb"x64;1033\x00", data)]
    if len(codes) != 1 or len(stamps) != 2 or len(templates) != 1 or len(language) != 4:
        fail(f"wixl's package: expected one package code, two times and one template, found {len(codes)}, "
             f"{len(stamps)} and {len(templates)}")
    for at in stamps:
        data[at:at + 8] = filetime(epoch).to_bytes(8, "little")
    data[templates[0] + 4:templates[0] + 8] = language.encode()
    data[codes[0]:codes[0] + 38] = b"{" + b"0" * 36 + b"}"
    package = str(uuid.uuid5(family, "package " + hashlib.sha256(data).hexdigest())).upper()
    data[codes[0]:codes[0] + 38] = ("{" + package + "}").encode()
    return data


def table_statements(path):
    """The SQL statements of the tables file: one a line, a line that begins with a
    space going on with the one before; -- comments and blank lines left out."""
    statements = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line.strip() or line.startswith("--"):
                continue
            if line[0].isspace() and statements:
                statements[-1] += " " + line.strip()
            else:
                statements.append(line.strip())
    return statements


def make_msi(args):
    with open(args.wxs, encoding="utf-8") as f:
        wxs = f.read()
    upgrade = re.search(r'UpgradeCode="([0-9A-Fa-f-]{36})"', wxs)
    language = re.search(r'<Product [^>]*Language="([0-9]+)"', wxs)
    if upgrade is None or language is None:
        fail(f"{args.wxs} names no UpgradeCode or no Product Language")
    family = uuid.UUID(upgrade.group(1))
    # Every build of other files is another product, which replaces the installed one
    # as a major upgrade does (the same version too: a build signed later over the
    # unsigned one); the same files, built again, keep the code.
    contents = hashlib.sha256()
    for name in args.files:
        with open(name, "rb") as f:
            contents.update(os.path.basename(name).encode() + b"\0" + hashlib.sha256(f.read()).digest())
    product = str(uuid.uuid5(family, f"product {args.version} {contents.hexdigest()}")).upper()
    epoch = source_epoch(args.source)
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(args.out)), prefix=".msi-") as work:
        # The cabinet takes each file's time from the file. wixl takes the files' names
        # relative to where it runs.
        os.makedirs(os.path.join(work, "files"))
        for name in args.files:
            copy = os.path.join(work, "files", os.path.basename(name))
            shutil.copyfile(name, copy)
            os.utime(copy, (epoch, epoch))
        built = os.path.join(work, "built.msi")
        ran_from = time.time()
        run(["wixl", "-a", "x64", "-D", f"Version={args.version}", "-D", f"ProductCode={product}",
             "-D", f"Manufacturer={args.manufacturer}", "-D", f"Contact={args.contact}",
             "-D", f"HomePage={args.homepage}", "-D", "SourceDir=files", "-o", built, os.path.abspath(args.wxs)],
            cwd=work)
        queries = [item for statement in table_statements(args.tables) for item in (
            "-q", statement.replace("$(var.Version)", args.version).replace("$(var.UpgradeCode)", "{" + str(family).upper() + "}"))]
        run(["msibuild", built] + queries)
        ran_to = time.time()
        with open(args.wxs, "rb") as f:
            named = {b"{" + g + b"}" for g in re.findall(BARE_GUID, f.read().upper())}
        named.add(("{" + product + "}").encode())
        with open(built, "rb") as f:
            data = settle_summary(bytearray(f.read()), ran_from, ran_to, epoch, named, family, language.group(1))
        with open(built, "wb") as f:
            f.write(data)
        if args.cert:
            sign(args.cert, args.key, args.timestamp, built, built + ".signed")
            built += ".signed"
        replace(args.out, lambda path: shutil.copyfile(built, path))


def make_sums(args):
    def write(path):
        with open(path, "w", newline="\n") as out:
            for name in args.files:
                with open(name, "rb") as f:
                    out.write(f"{hashlib.sha256(f.read()).hexdigest()}  {os.path.basename(name)}\n")

    replace(args.out, write)


def make_signed(args):
    def write(path):
        os.remove(path)  # osslsigncode writes a file of its own
        sign(args.cert, args.key, args.timestamp, args.input, path)

    replace(args.out, write)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    steps = parser.add_subparsers(dest="step", required=True)
    z = steps.add_parser("zip")
    m = steps.add_parser("msi")
    s = steps.add_parser("sums")
    g = steps.add_parser("sign")
    for p in (z, m):
        p.add_argument("--source", required=True)
    for p in (z, m, s, g):
        p.add_argument("--out", required=True)
    for p in (z, m, s):
        p.add_argument("files", nargs="+")
    z.add_argument("--folder", required=True)
    m.add_argument("--wxs", required=True)
    m.add_argument("--version", required=True)
    m.add_argument("--tables", required=True)
    m.add_argument("--manufacturer", required=True)
    m.add_argument("--contact", required=True)
    m.add_argument("--homepage", default="")
    for p, needed in ((m, False), (g, True)):
        p.add_argument("--cert", required=needed, default="")
        p.add_argument("--key", required=needed, default="")
        p.add_argument("--timestamp", default="")
    g.add_argument("--in", dest="input", required=True)
    args = parser.parse_args()
    {"zip": make_zip, "msi": make_msi, "sums": make_sums, "sign": make_signed}[args.step](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
