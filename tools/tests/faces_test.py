#!/usr/bin/env python3
"""tools/faces on a small tree: what it moves, what it rewrites, what it leaves, and that a
second run changes nothing."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

FACES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "faces")

TREE = {
    # alpha: Api.h is used by beta's code and includes Detail.h; Hidden.h only by alpha and by
    # beta's tests; Alpha.cpp names Api.h beside itself.
    "src/alpha/Api.h": '#pragma once\n#include "Detail.h"\n',
    "src/alpha/Detail.h": "#pragma once\n",
    "src/alpha/Hidden.h": "#pragma once\n",
    "src/alpha/Alpha.cpp": '#include "Api.h"\n#include "alpha/Hidden.h"\n',
    "src/beta/Beta.cpp": '#include "alpha/Api.h"\n#include <vector>\n',
    "src/beta/tests/BetaTest.cpp": '#include "alpha/Hidden.h"\n',
    # Plug-ins: qq names pp's header relative to pp's folder.
    "src/plugins/pp/Shared.h": "#pragma once\n",
    "src/plugins/pp/Own.h": "#pragma once\n",
    "src/plugins/pp/Pp.cpp": '#include "Shared.h"\n#include "Own.h"\n',
    "src/plugins/qq/Q.cpp": '#include "Shared.h"\n',
    "bench/alpha/Bench.cpp": '#include "alpha/Hidden.h"\n',
    # A benchmark folder's tests name its own header, which shares its name with pp's.
    "bench/gamma/Shared.h": "#pragma once\n",
    "bench/gamma/tests/GammaTest.cpp": '#include "Shared.h"\n',
}


def run(root, *args):
    return subprocess.run([sys.executable, FACES, "--root", root] + list(args),
                          capture_output=True, text=True)


class FacesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        for path, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w") as f:
                f.write(text)
        for cmd in (["init", "-q"], ["add", "-A"],
                    ["-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "tree"]):
            subprocess.run(["git", "-C", self.root] + cmd, check=True)

    def tearDown(self):
        self.tmp.cleanup()

    def read(self, path):
        with open(os.path.join(self.root, path)) as f:
            return f.read()

    def exists(self, path):
        return os.path.exists(os.path.join(self.root, path))

    def test_check_reports_then_the_run_moves_rewrites_and_a_second_run_changes_nothing(self):
        before = run(self.root, "--check")
        self.assertEqual(before.returncode, 1, before.stdout)
        self.assertIn("src/alpha/Api.h is private but included by src/beta/Beta.cpp", before.stdout)

        first = run(self.root)
        self.assertEqual(first.returncode, 0, first.stderr)
        moved = {
            "src/alpha/Api.h": "src/alpha/include/alpha/Api.h",
            "src/alpha/Detail.h": "src/alpha/include/alpha/Detail.h",  # what a public header includes
            "src/plugins/pp/Shared.h": "src/plugins/pp/include/plugins/pp/Shared.h",
        }
        for old, new in moved.items():
            self.assertFalse(self.exists(old), old)
            self.assertTrue(self.exists(new), new)
        for kept in ("src/alpha/Hidden.h", "src/plugins/pp/Own.h"):  # used by tests and benchmarks only
            self.assertTrue(self.exists(kept), kept)
        self.assertEqual(self.read("src/alpha/include/alpha/Api.h"), '#pragma once\n#include "Detail.h"\n')
        self.assertEqual(self.read("src/alpha/Alpha.cpp"), '#include "alpha/Api.h"\n#include "alpha/Hidden.h"\n')
        self.assertEqual(self.read("src/beta/Beta.cpp"), '#include "alpha/Api.h"\n#include <vector>\n')
        self.assertEqual(self.read("src/plugins/pp/Pp.cpp"), '#include "plugins/pp/Shared.h"\n#include "Own.h"\n')
        self.assertEqual(self.read("src/plugins/qq/Q.cpp"), '#include "plugins/pp/Shared.h"\n')
        self.assertEqual(self.read("bench/gamma/tests/GammaTest.cpp"), '#include "Shared.h"\n')
        status = subprocess.run(["git", "-C", self.root, "status", "--porcelain"], capture_output=True,
                                text=True).stdout
        self.assertIn("R  src/alpha/Api.h -> src/alpha/include/alpha/Api.h", status)  # moved with git mv

        after = run(self.root, "--check")
        self.assertEqual(after.returncode, 0, after.stdout)
        subprocess.run(["git", "-C", self.root, "add", "-A"], check=True)
        again = run(self.root)
        self.assertIn("0 header(s) moved, 0 include line(s) rewritten", again.stdout)
        self.assertEqual(subprocess.run(["git", "-C", self.root, "diff", "--cached", "--quiet", "--", "."],
                                        capture_output=True).returncode, 1)  # the first run's changes only
        self.assertEqual(subprocess.run(["git", "-C", self.root, "diff", "--quiet"]).returncode, 0)

    def test_check_with_a_build_reports_a_header_of_an_unlinked_library(self):
        # beta's compile command sees alpha's face only; Gamma.cpp of gamma is its own.
        for path, text in {"src/gamma/include/gamma/G.h": "#pragma once\n",
                           "src/beta/Uses.cpp": '#include "gamma/G.h"\n#ifdef WITH_GAMMA\n#include "gamma/G.h"\n#endif\n',
                           "src/beta/Guarded.cpp": '#ifdef WITH_GAMMA\n#include "gamma/G.h"\n#endif\n'}.items():
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w") as f:
                f.write(text)
        self.assertEqual(run(self.root).returncode, 0)
        build = os.path.join(self.root, "build")
        os.makedirs(build)
        alpha = "-I" + os.path.join(self.root, "src/alpha/include")
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump([{"directory": build, "file": os.path.join(self.root, "src/beta", name),
                        "command": "c++ %s -c %s" % (alpha, name)} for name in ("Beta.cpp", "Uses.cpp", "Guarded.cpp")], f)
        out = run(self.root, "--check", "--build", build)
        self.assertEqual(out.returncode, 1, out.stdout)
        problems = out.stdout.splitlines()
        self.assertEqual(len(problems), 1, out.stdout)  # a guarded include is left to the compiler
        self.assertIn('src/beta/Uses.cpp: "gamma/G.h"', problems[0])
        self.assertIn("its target does not link gamma", problems[0])


if __name__ == "__main__":
    unittest.main()
