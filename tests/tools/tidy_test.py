#!/usr/bin/env python3
"""Gives tools/tidy a small checkout with a finding in a header, so that a cache that passes a failing file is seen;
and checks that the checkout's own header filter selects the headers of src/, platform/ and lab/, whatever their
suffix, as its build names them."""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
TOOL = ROOT / "tools" / "tidy"
CLANG_TIDY = shutil.which("clang-tidy")

CONFIG = """Checks: '-*,bugprone-suspicious-semicolon'
WarningsAsErrors: '*'
HeaderFilterRegex: 'src/[a-z_/]*\\.h$'
"""
CLEAN = "#pragma once\ninline int Twice(int x) {\n  if (x > 0) x *= 2;\n  return x;\n}\n"
FINDING = "#pragma once\ninline int Twice(int x) {\n  if (x > 0);\n  return x * 2;\n}\n"


class TidyCache(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.scratch)
        self.checkout = self.make_checkout(self.scratch / "one")
        # clang-tidy, counting the files that it really reads; killed once while the scratch folder holds "killed"
        bin_folder = self.scratch / "bin"
        bin_folder.mkdir()
        self.runs = self.scratch / "runs"
        wrapper = bin_folder / "clang-tidy"
        wrapper.write_text(
            f'#!/bin/sh\ncase "$1" in\n--version) ;;\n*) echo run >>{self.runs}\n'
            f'  if [ -e {self.scratch}/killed ]; then rm {self.scratch}/killed; kill -9 $$; fi ;;\nesac\n'
            f'exec {CLANG_TIDY} "$@"\n'
        )
        wrapper.chmod(0o755)
        self.environment = dict(
            os.environ, PATH=f"{bin_folder}{os.pathsep}{os.environ['PATH']}", XDG_CACHE_HOME=str(self.scratch / "cache")
        )

    def make_checkout(self, root, flags="-std=c++20"):
        (root / "tools").mkdir(parents=True)
        shutil.copy(TOOL, root / "tools" / "tidy")
        (root / "src").mkdir()
        (root / "src" / "twice.h").write_text(CLEAN)
        (root / "src" / "user.cpp").write_text('#include "twice.h"\nint Four() { return Twice(2); }\n')
        (root / ".clang-tidy").write_text(CONFIG)
        self.write_commands(root, flags)
        return root

    def write_commands(self, root, *flags):
        """One compile command for src/user.cpp for each of FLAGS, as for a file built into two targets."""
        (root / "build").mkdir(exist_ok=True)
        entries = [
            {
                "directory": str(root / "build"),
                "command": f"c++ -I{root}/src -I{root}/include {each} -o user{index}.o -c {root}/src/user.cpp",
                "file": str(root / "src" / "user.cpp"),
            }
            for index, each in enumerate(flags)
        ]
        (root / "build" / "compile_commands.json").write_text(json.dumps(entries))

    def tidy(self, root=None, cache="cache"):
        root = root or self.checkout
        result = subprocess.run(
            [root / "tools" / "tidy", "--quiet", "-p", root / "build", root / "src" / "user.cpp"],
            capture_output=True,
            text=True,
            env=dict(self.environment, XDG_CACHE_HOME=str(self.scratch / cache)),
            check=False,
        )
        runs = len(self.runs.read_text().splitlines()) if self.runs.exists() else 0
        return result.returncode, result.stdout, runs

    def test_a_finding_fails_whether_or_not_it_was_cached(self):
        self.assertEqual(self.tidy()[::2], (0, 1))
        self.assertEqual(self.tidy()[::2], (0, 1), "a file seen before is not read again")

        (self.checkout / "src" / "twice.h").write_text(FINDING)
        status, output, runs = self.tidy()
        self.assertEqual((status, runs), (1, 2), "a change to a header reads the file again")
        self.assertIn(f"{self.checkout}/src/twice.h:3:13: error: potentially unintended semicolon", output)
        self.assertEqual(self.tidy(), (1, output, 2), "the stored finding fails again, with its output")

        (self.checkout / "src" / "twice.h").write_text(CLEAN)
        self.assertEqual(self.tidy()[::2], (0, 2))

    def test_every_setting_is_in_the_key(self):
        self.tidy()
        (self.checkout / ".clang-tidy").write_text(CONFIG.replace("suspicious-semicolon", "suspicious-semicolon,-x"))
        self.assertEqual(self.tidy()[2], 2, "a change to .clang-tidy reads the file again")
        self.write_commands(self.checkout, "-std=c++20 -Wall")
        self.assertEqual(self.tidy()[2], 3, "a change to the compile command reads the file again")
        # clang-tidy reads a file once for each of its compile commands
        (self.checkout / "src" / "twice.h").write_text(f"#ifdef FIRST\n{FINDING}#else\n{CLEAN}#endif\n")
        self.write_commands(self.checkout, "-std=c++20", "-std=c++20")
        self.assertEqual(self.tidy()[::2], (0, 4))
        self.write_commands(self.checkout, "-std=c++20 -DFIRST", "-std=c++20")
        self.assertEqual(self.tidy()[::2], (1, 5), "a change to any of its compile commands reads the file again")

    def test_a_change_that_the_preprocessor_drops_reads_the_file_again(self):
        # A NOLINT comment, and the spaces that a diagnostic's column counts, are gone from the preprocessed text.
        excused = FINDING.replace("if (x > 0);", "if (x > 0);  // NOLINT")
        cases = ((excused, FINDING), (FINDING, excused), (FINDING, FINDING.replace("if", "if  ")))
        for case, (before, after) in enumerate(cases):
            (self.checkout / "src" / "twice.h").write_text(before)
            self.tidy()
            (self.checkout / "src" / "twice.h").write_text(after)
            self.assertEqual(self.tidy()[:2], self.tidy(cache=f"fresh{case}")[:2], after)

    def test_a_spoilt_entry_is_read_again(self):
        (self.checkout / "src" / "twice.h").write_text(FINDING)
        self.tidy()
        for entry in (self.scratch / "cache").rglob("*"):
            if entry.is_file():
                entry.write_text("")
        self.assertEqual(self.tidy()[::2], (1, 2))

    def test_a_run_that_cannot_be_kept_is_not_kept(self):
        (self.scratch / "killed").touch()
        self.assertNotEqual(self.tidy()[0], 0)
        self.assertEqual(self.tidy()[::2], (0, 2), "a clang-tidy killed by a signal is run again")
        (self.scratch / "file").touch()
        (self.checkout / "src" / "twice.h").write_text(FINDING)
        status, output, _ = self.tidy(cache="file")
        self.assertEqual(status, 1, "a cache that cannot be written is done without")
        self.assertIn("potentially unintended semicolon", output)

    def test_another_checkout_shares_the_results_and_names_its_own_files(self):
        (self.checkout / "src" / "twice.h").write_text(FINDING)
        self.tidy()
        other = self.make_checkout(self.scratch / "two")
        (other / "src" / "twice.h").write_text(FINDING)
        status, output, runs = self.tidy(other)
        self.assertEqual((status, runs), (1, 1))
        self.assertIn(f"{other}/src/twice.h:3:13: error", output)
        self.assertNotIn(str(self.checkout), output)

    def test_what_the_header_filter_selects_is_in_the_key(self):
        # Under a folder named like src/, the filter selects a header of include/ as well.
        def checkout_with_header_outside_src(root):
            self.make_checkout(root)
            (root / "include").mkdir()
            (root / "include" / "outside.h").write_text(FINDING)
            (root / "src" / "twice.h").write_text("#include <outside.h>\n")
            return root

        status, output, _ = self.tidy(checkout_with_header_outside_src(self.scratch / "src" / "two"))
        self.assertEqual(status, 1, output)
        self.assertEqual(self.tidy(checkout_with_header_outside_src(self.scratch / "three")), (0, "", 2))


def project_filter():
    """The header filter of the checkout's own .clang-tidy."""
    match = re.search(r"^HeaderFilterRegex:\s*'(.*)'\s*$", (ROOT / ".clang-tidy").read_text(), re.M)
    return match.group(1)


class ProjectFilter(unittest.TestCase):
    """The checkout's header filter selects its own headers, as its build names them."""

    def test_a_finding_in_a_header_of_src_or_platform_is_reported(self):
        scratch = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, scratch)
        headers = ["src/base/twice.h", "src/pub/crc32.h", "src/pub/twice_table.inc", "platform/standin/kernel/twice.h",
                   "platform/include/platform/twice.hpp", "lab/switch/twice.h"]
        for number, header in enumerate(headers):
            (scratch / header).parent.mkdir(parents=True, exist_ok=True)
            (scratch / header).write_text(FINDING.replace("Twice", f"Twice{number}"))
        # as the build includes them: src/ and platform/ by their folders, lab/ by the checkout's
        includes = [header.split("/", 1)[1] for header in headers[:4]]
        includes += ["platform/twice.hpp", headers[-1]]
        (scratch / "src" / "user.cpp").write_text("".join(f'#include "{name}"\n' for name in includes))
        config = CONFIG.replace(CONFIG.splitlines()[-1], f"HeaderFilterRegex: '{project_filter()}'")
        (scratch / ".clang-tidy").write_text(config)
        flags = ["-std=c++20", f"-I{scratch}/src", f"-I{scratch}/platform", f"-I{scratch}/platform/include",
                 f"-I{scratch}"]
        result = subprocess.run(
            [CLANG_TIDY, "--quiet", scratch / "src" / "user.cpp", "--", *flags],
            capture_output=True,
            text=True,
            check=False,
        )
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for header in headers:
            self.assertIn(f"{scratch}/{header}:3:13: error: potentially unintended semicolon", result.stdout)

    def test_the_build_names_every_header_so_that_the_filter_selects_it(self):
        database = ROOT / "build" / "native" / "compile_commands.json"
        if not database.is_file():
            self.skipTest("there is no native build")
        folders = set()
        for entry in json.loads(database.read_text()):
            words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
            folders.update(word[2:] for word in words if word.startswith("-I") and len(word) > 2)
        selects = re.compile(project_filter())
        # Every file that a compile may include: all but the sources that the build compiles and its own lists.
        headers = [
            path
            for top in ("src", "platform", "lab")
            for path in (ROOT / top).rglob("*")
            if path.is_file() and path.suffix not in (".cpp", ".c") and path.name != "CMakeLists.txt"
        ]
        named, missed = 0, []
        for folder in folders:
            real = Path(os.path.realpath(folder))
            for header in headers:
                if real in header.parents:
                    named += 1
                    name = f"{folder}/{header.relative_to(real)}"
                    if not selects.search(name):
                        missed.append(name)
        self.assertGreater(named, 0)
        self.assertEqual(missed[:5], [], f"{len(missed)} headers of the checkout that the header filter drops")


if __name__ == "__main__":
    if CLANG_TIDY is None:
        sys.exit("tidy_test: clang-tidy is missing")
    unittest.main(verbosity=0)
