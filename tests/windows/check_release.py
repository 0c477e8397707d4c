#!/usr/bin/env python3
"""The Windows release files: a second clean build of the same sources, from another
folder, gives the same bytes; SHA256SUMS says so; the target sign signs the program and
the MSI with a certificate given to the build, and the signatures verify.

    check_release.py --root DIR --build DIR --host-tools DIR --font PATH --version X.Y.Z
                     --homepage URL --contact TEXT

--build is the test build's Windows tree (its package already made). The sources are
copied to a folder of another name and length, built there afresh with a throwaway
self-signed certificate and key made here by openssl (never kept), and the targets
package and sign are run. One line per check; the last line is "windows release: N
passed, M failed".
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import Report  # noqa: E402
from check_package import SIGNING_WORDS, signing_problems  # noqa: E402

TOOLS = ("openssl", "osslsigncode", "wixl", "msiextract", "cmake", "git")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run(argv, **kw):
    done = subprocess.run(argv, capture_output=True, text=True, **kw)
    return done.returncode, (done.stdout + done.stderr).strip()


def copy_sources(root, target):
    """The files git knows of, committed or not (the build directories left out), or
    without git every file but the build directories'."""
    rc, listed = run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard", "-z"])
    names = [n for n in listed.split("\0") if n] if rc == 0 else None
    if names is None:
        shutil.copytree(root, target, ignore=shutil.ignore_patterns("build*", ".git"))
        return
    for name in names:
        if os.path.isfile(os.path.join(root, name)):
            os.makedirs(os.path.join(target, os.path.dirname(name)), exist_ok=True)
            shutil.copy2(os.path.join(root, name), os.path.join(target, name))


def throwaway_certificate(folder):
    cert, key = os.path.join(folder, "test-cert.pem"), os.path.join(folder, "test-key.pem")
    rc, out = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=Rifrazione test signing", "-addext", "extendedKeyUsage=codeSigning", "-keyout", key,
                   "-out", cert])
    return (cert, key) if rc == 0 else (None, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("--root", "--build", "--host-tools", "--font", "--version", "--homepage", "--contact"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    report = Report()
    name = f"rifrazione-{args.version}-windows-x64"
    files = ["rifrazione.exe", f"{name}.zip", f"{name}.msi"]
    missing = [t for t in TOOLS if shutil.which(t) is None]
    missing += [f for f in files + ["SHA256SUMS"] if not os.path.exists(os.path.join(args.build, f))]
    if missing:
        report.check("the Windows build and the tools", False, "all there",
                     f"missing {' '.join(missing)} (./setup test installs them and builds the package)")
        print(f"windows release: {report.passed} passed, {report.failed} failed", flush=True)
        return 1

    with open(os.path.join(args.build, "SHA256SUMS")) as f:
        listed = f.read()
    want = "".join(f"{sha256(os.path.join(args.build, n))}  {n}\n" for n in files)
    report.check("SHA256SUMS beside the program, the zip and the MSI, with their hashes", listed == want, want, listed)

    with tempfile.TemporaryDirectory(prefix="rifra-release-") as work:
        # Another absolute path for the sources and the build, of another length.
        source = os.path.join(work, "copia dei sorgenti")
        build = os.path.join(work, "costruito di nuovo", "qui")
        copy_sources(args.root, source)
        cert, key = throwaway_certificate(work)
        if not report.check("a throwaway self-signed code-signing certificate", cert is not None, "openssl made one",
                            key if cert is None else cert):
            cert = key = ""
        env = dict(os.environ)
        rc, epoch = run(["git", "-C", args.root, "log", "-1", "--format=%ct"])
        if rc == 0 and "SOURCE_DATE_EPOCH" not in env:
            env["SOURCE_DATE_EPOCH"] = epoch  # the copy has no history to take it from
        rc, out = run(["cmake", "-S", source, "-B", build, "--toolchain",
                       os.path.join(source, "cmake", "mingw-w64-x86_64.cmake"), "-DCMAKE_BUILD_TYPE=Release",
                       f"-DRIFRA_HOST_TOOLS={args.host_tools}", f"-DRIFRAZIONE_FONT_FILE={args.font}",
                       f"-DRIFRAZIONE_HOMEPAGE={args.homepage}", f"-DRIFRAZIONE_MAINTAINER={args.contact}",
                       f"-DRIFRAZIONE_SIGN_CERT={cert}", f"-DRIFRAZIONE_SIGN_KEY={key}"], env=env)
        if rc == 0:
            rc, out = run(["cmake", "--build", build, "-j", str(os.cpu_count() or 2), "--target", "package"], env=env)
        if rc == 0:
            rc, out = run(["cmake", "--build", build, "--target", "sign"], env=env)
        if not report.check("a second build from another folder, then its targets package and sign", rc == 0,
                            "exit code 0", f"exit code {rc}: {out[-1500:]}"):
            print(f"windows release: {report.passed} passed, {report.failed} failed", flush=True)
            return 1

        for f in files + ["SHA256SUMS"]:
            a, b = sha256(os.path.join(args.build, f)), sha256(os.path.join(build, f))
            report.check(f"{f}: the same bytes from both builds", a == b, a, b)

        signed = os.path.join(build, "signed")
        for f in ("rifrazione.exe", f"{name}.msi"):
            path = os.path.join(signed, f)
            rc, out = run(["osslsigncode", "verify", "-CAfile", cert, "-in", path])
            report.check(f"signed/{f}: its signature verifies against the certificate", rc == 0 and os.path.exists(path),
                         "osslsigncode verify exit code 0", f"exit code {rc}: {out[-600:]}")
        # The signature is all that signing adds to the program.
        stripped = os.path.join(work, "stripped.exe")
        rc, out = run(["osslsigncode", "remove-signature", "-in", os.path.join(signed, "rifrazione.exe"),
                       "-out", stripped])
        same = rc == 0 and sha256(stripped) == sha256(os.path.join(build, "rifrazione.exe"))
        report.check("signed/rifrazione.exe: without its signature, the unsigned program", same,
                     "the unsigned bytes", f"exit code {rc}: {out[-300:]}" if rc else "other bytes" if not same else "them")
        # What the signed MSI and zip install and unpack is the signed program.
        extracted = os.path.join(work, "extracted")
        rc, out = run(["msiextract", "-C", extracted, os.path.join(signed, f"{name}.msi")])
        inside = [os.path.join(d, n) for d, _, ns in os.walk(extracted) for n in ns if n == "rifrazione.exe"]
        signed_exe = sha256(os.path.join(signed, "rifrazione.exe"))
        report.check("signed/ MSI: it installs the signed program", rc == 0 and len(inside) == 1
                     and sha256(inside[0]) == signed_exe, signed_exe,
                     f"exit code {rc} {out[-200:]}, {[sha256(p) for p in inside]}")
        with zipfile.ZipFile(os.path.join(signed, f"{name}.zip")) as z:
            zipped = hashlib.sha256(z.read(f"rifrazione-{args.version}/rifrazione.exe")).hexdigest()
            texts = {n: z.read(f"rifrazione-{args.version}/{n}").decode() for n in SIGNING_WORDS}
        report.check("signed/ zip: it holds the signed program", zipped == signed_exe, signed_exe, zipped)
        # The texts of the signed packages say that the program is signed, in every language.
        for text_name in SIGNING_WORDS:
            installed = [os.path.join(d, n) for d, _, ns in os.walk(extracted) for n in ns if n == text_name]
            with open(installed[0], "rb") if installed else open(os.devnull, "rb") as f:
                from_msi = f.read().decode()
            wrong = {where: signing_problems(text_name, text.replace("\r\n", " "), True)
                     for where, text in (("zip", texts[text_name]), ("MSI", from_msi))}
            report.check(f"signed/: {text_name} in the zip and the MSI says the program is signed, and not that it is not",
                         not any(wrong.values()) and len(installed) == 1, repr(SIGNING_WORDS[text_name][1]),
                         f"{wrong}, {len(installed)} in the MSI")
        with open(os.path.join(signed, "SHA256SUMS")) as f:
            listed = f.read()
        want = "".join(f"{sha256(os.path.join(signed, n))}  {n}\n" for n in files)
        report.check("signed/SHA256SUMS: the signed files' hashes", listed == want, want, listed)
    print(f"windows release: {report.passed} passed, {report.failed} failed", flush=True)
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
