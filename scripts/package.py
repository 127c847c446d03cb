#!/usr/bin/env python3
"""Writes the release package Kestrune-<version>-win64.zip from a build folder.

The same commit gives the same zip, byte for byte: its entries come in a fixed
order, carry the commit's time (or SOURCE_DATE_EPOCH) and fixed attributes.

    package.py BUILD_FOLDER OUT_FOLDER
"""
import hashlib
import os
import re
import subprocess
import sys
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def version(build):
    with open(os.path.join(build, "generated", "Version.h"), encoding="ascii") as f:
        return re.search(r'KESTRUNE_VERSION_TEXT "([^"]+)"', f.read()).group(1)


def source_time():
    """Seconds since 1970 of the commit, or of SOURCE_DATE_EPOCH when set."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], check=True,
                             capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        sys.exit("package: no commit to take the time from; set SOURCE_DATE_EPOCH")
    return int(out)


def windows_text(text):
    """Windows line ends in code page 1252, which Notepad shows right on every version."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252")


def read_me(version_text):
    """The README's German usage section, headed by the program's name and version."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    usage = re.search(r"^## Bedienung\n(.*?)(?=^## |\Z)", readme, re.S | re.M).group(1).strip("\n")
    title = f"Kestrune {version_text}"
    return windows_text(f"{title}\n{'=' * len(title)}\n\n{usage}\n")


def entries(build, version_text):
    # The window program and the console program beside it.
    programs = []
    for name in ("Kestrune.exe", "KestruneKonsole.exe"):
        with open(os.path.join(build, name), "rb") as f:
            programs.append((name, f.read()))
    # The program's licence, then those of zlib, SQLite and xxHash, which both programs contain.
    texts = []
    for path in ("LICENSE", os.path.join("res", "ZlibLicence.txt"), os.path.join("res", "SqliteLicence.txt"),
                 os.path.join("res", "XxhashLicence.txt")):
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            texts.append(f.read().strip("\n"))
    licence = windows_text("\n\n\n".join(texts) + "\n")
    files = programs + [("LIESMICH.txt", read_me(version_text)), ("LICENSE.txt", licence)]
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in files)
    return files + [("SHA256SUMS.txt", sums.encode("ascii"))]


def write_zip(path, files, seconds):
    # Zip times have no zone and start in 1980.
    stamp = time.gmtime(max(seconds, 315532800))[:6]
    part = path + ".part"
    with zipfile.ZipFile(part, "w") as archive:
        for name, data in files:
            entry = zipfile.ZipInfo(name, date_time=stamp)
            # A plain file readable by all, the same from every packing system.
            entry.create_system = 3
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, data, compresslevel=9)
    os.replace(part, path)


def main():
    build, out = sys.argv[1], sys.argv[2]
    version_text = version(build)
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, f"Kestrune-{version_text}-win64.zip")
    write_zip(path, entries(build, version_text), source_time())
    print(path)


if __name__ == "__main__":
    main()
