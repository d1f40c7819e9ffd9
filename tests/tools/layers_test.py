#!/usr/bin/env python3
"""Gives tools/layers small trees that must pass or fail, so that a check that passes everything is seen."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parent.parent.parent / "tools" / "layers"

ACCOUNT = """# Architecture

## Layers

| Folder | What it does |
|---|---|
| `base` | fields |
| `pub` | threads |
| `cfg` | NVRAM |
| `vstk` | the fabric |

### Calls up

**`base`** keeps to itself but for one call:

- `log.cpp` → `pub`: the log calls write into the debug log

**`pub`** calls up:

- `fabric/` → `vstk`: the run state asks the fabric
- `board/facts.h` → `cfg`: names ports
- `startup.cpp` → `cfg`, `vstk`: starts every layer

**`cfg`** keeps to the folders before it but for one call:

- `forward_model.cpp` → `vstk`: asks a leaf for its model

**`vstk`** is the last folder.
"""

# A tree that holds to ACCOUNT, with includes that stay within a folder or go down, written in every way that
# the compiler reads.
FILES = {
    "base/log.cpp": '#include "base/log.h"\n#include "pub/debug_log.h"\n',
    "base/log.h": "#pragma once\n",
    "base/mac.h": '#pragma once\n#include "base/log.h"\n',
    "pub/debug_log.h": '#pragma once\n#include"base/log.h"\n',
    "pub/startup.cpp": '#include "cfg/names.h"\n#include <vstk/dispatch.h>\n#include "fabric/run_state.h"\n',
    "pub/fabric/run_state.h": '#pragma once\n#include "../base/mac.h"\n',
    "pub/fabric/run_state.cpp": '#include "run_state.h"\n#  include  "vstk/dispatch.h"\n',
    "pub/fabric/packets/ping.h": '#pragma once\n#include "base/mac.h"\n',
    "pub/board/facts.h": '#pragma once\n#include "cfg/names.h"\n',
    "pub/board/facts.cpp": '#include "facts.h"\n#include "../../pub/debug_log.h"\n',
    "cfg/names.h": "#pragma once\n#include <cstdint>\n",
    "cfg/forward_model.cpp": '#include "vstk/dispatch.h"\n',
    "vstk/dispatch.h": '#pragma once\n#include "base/mac.h"\n#include "cfg/names.h"\n',
    # Files of other suffixes are read as the compiler reads them; the build's own file lies in src/ itself.
    "base/crc_table.inc": '#include "base/mac.h"\n',
    "cfg/rules.cpp": '#include "cfg/names.h"\n#include "../base/mac.h"\n#include "../base/crc_table.inc"\n',
    "CMakeLists.txt": "# include every file\nadd_library(swarm_objects OBJECT ${sources})\n",
    # The platform's headers include one another and the system's.
    "platform/include/platform/chip.h": '#pragma once\n#include <cstdint>\n#include "chip_acl.h"\n',
    "platform/include/platform/chip_acl.h": "#pragma once\n#include <platform/host.h>\n",
    "platform/include/platform/host.h": "#pragma once\n",
}

UP = '#include "vstk/dispatch.h"\n'


def run(files, account=ACCOUNT, *arguments):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            place = Path(root, path) if path.startswith(("platform/", "lab/")) else Path(root, "src", path)
            place.parent.mkdir(parents=True, exist_ok=True)
            place.write_text(text)
        Path(root, "docs").mkdir()
        Path(root, "docs", "architecture.md").write_text(account)
        done = subprocess.run([sys.executable, TOOL, "--root", root, *arguments], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def adding(path, line):
    files = dict(FILES)
    files[path] = files.get(path, "") + line
    return files


class Layers(unittest.TestCase):
    def test_a_tree_that_holds_to_its_account_passes(self):
        self.assertEqual(run(FILES), (0, ""))

    def test_an_include_that_runs_up_unnamed_fails_and_says_where_to_name_it(self):
        cases = [
            # A records-only header below a named folder, and one in it: a folder's name covers no header.
            ("pub/fabric/packets/ping.h", UP, "(`fabric/` covers only the .cpp files directly in fabric/; a header"),
            ("pub/fabric/packets/ping.h", UP, "as `fabric/packets/ping.h` → `vstk`"),
            ("pub/fabric/run_state.h", UP, "as `fabric/run_state.h` → `vstk`"),
            # Nor a .cpp file of a subfolder.
            ("pub/fabric/packets/pack.cpp", UP, "as `fabric/packets/pack.cpp` → `vstk`"),
            # Every spelling that the compiler reads.
            ("cfg/rules.cpp", '#include"vstk/dispatch.h"\n', "list of `cfg`: as `rules.cpp` → `vstk`"),
            ("cfg/rules.cpp", '\t#\tinclude\t"vstk/dispatch.h"\n', "as `rules.cpp` → `vstk`"),
            ("cfg/rules.cpp", "#include <vstk/dispatch.h>\n", "as `rules.cpp` → `vstk`"),
            # Comments and line splices go before the directive is read, and the digraph stands for the hash.
            ("cfg/rules.cpp", '#include /* the fabric */ "vstk/dispatch.h"\n', "src/cfg/rules.cpp:4: includes"),
            ("cfg/rules.cpp", '/* note */ #include "vstk/dispatch.h"\n', "src/cfg/rules.cpp:4: includes"),
            ("cfg/rules.cpp", '# /* c */ include "vstk/dispatch.h"\n', "src/cfg/rules.cpp:4: includes"),
            ("cfg/rules.cpp", '/* a note\n   of two lines */ #include "vstk/dispatch.h"\n', "src/cfg/rules.cpp:5: "),
            ("cfg/rules.cpp", '#\\\ninclude "vstk/dispatch.h"\n', "src/cfg/rules.cpp:4: includes"),
            ("cfg/rules.cpp", '#inc\\\nlude "vstk/\\\ndispatch.h"\n', "src/cfg/rules.cpp:4: includes"),
            ("cfg/rules.cpp", '%:include "vstk/dispatch.h"\n', "src/cfg/rules.cpp:4: includes"),
            ("cfg/rules.cpp", '  %: include <vstk/dispatch.h>\n', "src/cfg/rules.cpp:4: includes"),
            ("base/mac.h", '#include "../vstk/dispatch.h"\n', "list of `base`: as `mac.h` → `vstk`"),
            ("pub/board/facts.cpp", '#include "../../vstk/dispatch.h"\n', "as `board/facts.cpp` → `vstk`"),
            ("pub/board/facts.cpp", '#include "../../cfg/names.h"\n', "as `board/facts.cpp` → `cfg`"),
        ]
        for path, line, told in cases:
            with self.subTest(path=path, line=line):
                rc, printed = run(adding(path, line))
                self.assertEqual(rc, 1, printed)
                self.assertIn(f"src/{path}:", printed)
                self.assertIn('Name it in docs/architecture.md, under "Calls up"', printed)
                self.assertIn(told, printed)

    def test_what_the_check_cannot_follow_fails_and_says_where(self):
        relay_header = f"#pragma once\n{UP}"
        cases = [
            # A path that is not written right after the include.
            ({"cfg/rules.cpp": '#define DISPATCH "vstk/dispatch.h"\n#include DISPATCH\n'},
             "src/cfg/rules.cpp:5: an include that is not followed by a quoted or bracketed path"),
            ({"cfg/rules.cpp": '#include /* the fabric "vstk/dispatch.h" */ DISPATCH\n'},
             "src/cfg/rules.cpp:4: an include that"),
            ({"platform/include/platform/chip.h": "#include PLATFORM_CHIP_HEADER\n"},
             "platform/include/platform/chip.h:4: an include that is not followed"),
            # A relay: a header directly in src/, a file of another suffix, a header of the platform.
            ({"relay.h": relay_header, "cfg/rules.cpp": '#include "relay.h"\n'},
             "src/relay.h: lies directly in src/, in no folder of the table"),
            ({"cfg/relay.inc": UP, "cfg/rules.cpp": '#include "relay.inc"\n'},
             'src/cfg/relay.inc:1: includes "vstk/dispatch.h", of `vstk`, a folder later than `cfg`. Name it'),
            ({"cfg/relay.hpp": UP, "cfg/rules.cpp": '#include "cfg/relay.hpp"\n'}, "as `relay.hpp` → `vstk`"),
            ({"platform/include/platform/relay.h": relay_header, "cfg/rules.cpp": "#include <platform/relay.h>\n"},
             'platform/include/platform/relay.h:2: includes "vstk/dispatch.h" (src/vstk/dispatch.h): '
             "platform/include/ stands for the board's libraries"),
            # A relay outside src/ and the platform's headers, from the library or from a platform header.
            ({"lab/relay.h": relay_header, "cfg/rules.cpp": '#include "../../lab/relay.h"\n'},
             'src/cfg/rules.cpp:4: includes "../../lab/relay.h" (lab/relay.h), a file of the repository outside src/ '
             "and platform/include/"),
            ({"lab/relay.h": relay_header, "platform/include/platform/host.h": '#include "../../../lab/relay.h"\n'},
             'platform/include/platform/host.h:2: includes "../../../lab/relay.h" (lab/relay.h), a file of the'),
        ]
        for planted, told in cases:
            with self.subTest(planted=planted):
                files = dict(FILES)
                for path, text in planted.items():
                    files[path] = files.get(path, "") + text
                rc, printed = run(files)
                self.assertEqual(rc, 1, printed)
                self.assertIn(told, printed)

    def test_an_include_that_goes_further_than_its_name_gives_fails(self):
        rc, printed = run(adding("base/log.cpp", UP))
        self.assertEqual(rc, 1)
        self.assertIn('src/base/log.cpp:3: includes "vstk/dispatch.h", of `vstk`; docs/architecture.md:16 names '
                      "`log.cpp` → `pub` only. Add `vstk` to that item", printed)
        rc, printed = run(adding("pub/board/facts.h", UP))
        self.assertEqual(rc, 1)
        self.assertIn("names `board/facts.h` → `cfg` only", printed)

    def test_an_account_that_says_more_than_is_true_fails(self):
        cases = [
            ("- `fabric/` → `vstk`:", "- `fabric/` → `cfg`, `vstk`:",
             "`fabric/` in the list of `pub` reaches no header of `cfg`; take `cfg` out"),
            ("- `startup.cpp` → `cfg`, `vstk`:", "- `startup.cpp`, `boot.cpp` → `cfg`, `vstk`:",
             "`boot.cpp` in the list of `pub`: no src/pub/boot.cpp"),
            ("- `startup.cpp` → `cfg`, `vstk`:", "- `startup.cpp`, `board/` → `cfg`, `vstk`:",
             "src/pub/board/ holds no .cpp file that includes a later folder"),
            ("**`vstk`** is the last folder.", "**`vstk`** is the last folder.\n\n- `dispatch.h` → `cfg`: reads",
             "`cfg` is not a folder later than `vstk`"),
            ("- `log.cpp` → `pub`:", "- `log.cpp`:", "the item names no folders that it reaches"),
            ("- `log.cpp` → `pub`:", "- `log.cpp` → `pub`, `base`:", "`base` is not a folder later than `base`"),
            ("- `fabric/` → `vstk`:", "- `fabric/`, `fabric/run_state.cpp` → `vstk`:", "named twice"),
            ("| `cfg` | NVRAM |\n", "", 'The table in "Layers" of docs/architecture.md lists base, pub, vstk'),
        ]
        for old, new, told in cases:
            with self.subTest(new=new):
                self.assertIn(old, ACCOUNT)
                rc, printed = run(FILES, ACCOUNT.replace(old, new))
                self.assertEqual(rc, 1, printed)
                self.assertIn(told, printed)

    def test_the_list_gives_each_include_that_runs_up_where_it_goes(self):
        rc, printed = run(adding("base/mac.h", '#include "../vstk/dispatch.h"\n'), ACCOUNT, "--list")
        self.assertEqual(rc, 0)
        self.assertEqual(printed.splitlines(), [
            "src/base/log.cpp:2: pub/debug_log.h",
            "src/base/mac.h:3: vstk/dispatch.h",
            "src/cfg/forward_model.cpp:1: vstk/dispatch.h",
            "src/pub/board/facts.h:2: cfg/names.h",
            "src/pub/fabric/run_state.cpp:2: vstk/dispatch.h",
            "src/pub/startup.cpp:1: cfg/names.h",
            "src/pub/startup.cpp:2: vstk/dispatch.h",
        ])


if __name__ == "__main__":
    unittest.main(verbosity=0)
