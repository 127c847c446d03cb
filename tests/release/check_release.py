#!/usr/bin/env python3
"""Proves the release package reproducible: both programs are built a second time
in another folder, both builds are packaged, and the executables and the zips
must match byte for byte; the executables carry no time, the zip's entries the
commit's time, in a fixed order with fixed attributes. The second build takes
SQLite's amalgamation from the first build's SQLITE_FOLDER instead of fetching it again.

    check_release.py SOURCE_FOLDER BUILD_FOLDER BUILD_TYPE TOOLCHAIN_FILE SQLITE_FOLDER
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

SOURCE, BUILD, BUILD_TYPE, TOOLCHAIN, SQLITE = sys.argv[1:6]
EXECUTABLES = ["Kestrune.exe", "KestruneKonsole.exe"]
ENTRIES = EXECUTABLES + ["LIESMICH.txt", "LICENSE.txt", "SHA256SUMS.txt"]


def read_executables(build):
    executables = {}
    for name in EXECUTABLES:
        with open(os.path.join(build, name), "rb") as f:
            executables[name] = f.read()
    return executables


def package(build, out):
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    path = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "package.py"), build, out],
                          check=True, capture_output=True, text=True, env=env).stdout.strip()
    with open(path, "rb") as f:
        return path, f.read()


def pe_time_stamps(image):
    """The time stamps of the file header and of the resource, export and debug directories."""
    header = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[header:header + 4] == b"PE\0\0"
    sections, optional_size = struct.unpack_from("<H", image, header + 6)[0], struct.unpack_from("<H", image, header + 20)[0]
    stamps = {"file header": struct.unpack_from("<I", image, header + 8)[0]}
    optional = header + 24
    directories = optional + 112  # PE32+
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", image, table + 40 * i + 8)
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError(f"no section holds {rva:#x}")

    for index, name in ((0, "export directory"), (2, "resource directory")):
        rva, size = struct.unpack_from("<II", image, directories + 8 * index)
        if size:
            stamps[name] = struct.unpack_from("<I", image, offset(rva) + 4)[0]
    rva, size = struct.unpack_from("<II", image, directories + 8 * 6)
    for i in range(size // 28):
        stamps[f"debug entry {i}"] = struct.unpack_from("<I", image, offset(rva) + 28 * i + 4)[0]
    return stamps


class Release(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kestrune-release-")
        # Another folder, so that a build path in the executable would show.
        rebuild = os.path.join(cls.work, "another-build")
        subprocess.run(["cmake", "-S", SOURCE, "-B", rebuild, "-G", "Ninja", f"-DCMAKE_TOOLCHAIN_FILE={TOOLCHAIN}",
                        f"-DCMAKE_BUILD_TYPE={BUILD_TYPE}", f"-DKESTRUNE_SQLITE_DIR={SQLITE}"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", rebuild, "--target", "Kestrune", "KestruneKonsole"], check=True,
                       stdout=subprocess.DEVNULL)
        cls.path, cls.zip = package(BUILD, os.path.join(cls.work, "first"))
        # Zip times count in steps of 2 s: only more than 2 s apart does a zip that
        # took the time of writing surely differ.
        time.sleep(2.5)
        _, cls.rebuilt_zip = package(rebuild, os.path.join(cls.work, "second"))
        cls.executables = read_executables(BUILD)
        cls.rebuilt_executables = read_executables(rebuild)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_the_executables_carry_no_time(self):
        for program, image in self.executables.items():
            for name, stamp in pe_time_stamps(image).items():
                self.assertEqual(stamp, 0, f"{program}: {name}")

    def test_two_builds_give_the_same_executables_and_zip(self):
        for name, image in self.executables.items():
            self.assertEqual(hashlib.sha256(image).hexdigest(),
                             hashlib.sha256(self.rebuilt_executables[name]).hexdigest(), name)
        self.assertEqual(self.zip, self.rebuilt_zip)

    def test_the_entries_carry_the_commit_time_in_a_fixed_order(self):
        commit = int(subprocess.run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"], check=True,
                                    capture_output=True, text=True).stdout)
        with zipfile.ZipFile(self.path) as archive:
            entries = archive.infolist()
            self.assertEqual([e.filename for e in entries], ENTRIES)
            for entry in entries:
                # A zip keeps its times to two seconds.
                self.assertEqual(entry.date_time, time.gmtime(commit - commit % 2)[:6], entry.filename)
                self.assertEqual((entry.create_system, entry.external_attr), (3, 0o100644 << 16), entry.filename)
            for name, image in self.executables.items():
                self.assertEqual(archive.read(name), image, name)

    def test_the_texts_are_for_windows_and_the_sums_hold(self):
        with zipfile.ZipFile(self.path) as archive:
            read_me = archive.read("LIESMICH.txt")
            self.assertEqual(read_me.count(b"\n"), read_me.count(b"\r\n"))
            self.assertIn("„Dateien überprüfen ...“".encode("cp1252"), read_me)
            self.assertIn(b"Windows 7", read_me)
            self.assertIn(b"KestruneKonsole ORDNER [/O] [/V] [/P] [/F] [/W:SICHERUNG] [/G] [/L:DATEI]", read_me)
            self.assertIn("„Gründlich prüfen“ neben „Unterordner miteinbeziehen“".encode("cp1252"), read_me)
            self.assertIn("Ruht der Mauszeiger auf einem Eintrag, nennt ein Tooltip den Grund".encode("cp1252"), read_me)
            self.assertIn("`Kestrune-Prüfsummen.db`".encode("cp1252"), read_me)
            self.assertIn("Eine Sicherungskopie prüfen:".encode("cp1252"), read_me)
            licence = archive.read("LICENSE.txt")
            self.assertIn(b"MIT License\r\n", licence)
            self.assertIn(b"zlib\r\n", licence)
            self.assertIn(b"Jean-loup Gailly and Mark Adler", licence)
            self.assertIn(b"SQLite\r\n", licence)
            self.assertIn(b"May you do good and not evil.", licence)
            self.assertIn(b"xxHash\r\n", licence)
            self.assertIn(b"Copyright (C) 2012-2020 Yann Collet", licence)
            sums = archive.read("SHA256SUMS.txt").decode("ascii").splitlines()
            self.assertEqual([line.split("  ")[1] for line in sums], ENTRIES[:-1])
            for line in sums:
                digest, name = line.split("  ")
                self.assertEqual(hashlib.sha256(archive.read(name)).hexdigest(), digest, name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
