#!/usr/bin/env python3
"""The build's compiler launcher takes from the cache only what the compiler would make.

Compiles a small program with a precompiled header the way the build does
(the header precompiled first, then a unit that includes it), in two
checkouts at different places sharing one cache of their own, and runs what
was built. Called by CTest as:
compile_cache_test.py <cached-compile.sh> <ccache> <compiler>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LAUNCHER, CCACHE, COMPILER = sys.argv[1], sys.argv[2], sys.argv[3]

SHOP_H = """#pragma once
inline int shopValue() { return SHOP_VALUE; }
"""

MAIN_CPP = """#include "shop.h"
#include <cstdio>
int main() { std::printf("%d\\n", shopValue()); }
"""

HITS = ("direct_cache_hit", "preprocessed_cache_hit")

FLAGS = ["-O1", "-g", "-std=c++20", "-Winvalid-pch"]


class Checkout:
    """A source tree with its build folder inside, laid out as the build lays
    out a precompiled header: build/pch.hxx names the header by its absolute
    path and is compiled to build/pch.hxx.gch, which every unit takes in
    through -include build/pch.hxx."""

    def __init__(self, root, name, env):
        self.env = env
        self.source = os.path.join(root, name)
        self.build = os.path.join(self.source, "build")
        os.makedirs(self.build)
        self.set_value("1")
        self.write("main.cpp", MAIN_CPP)
        with open(os.path.join(self.build, "pch.hxx"), "w") as f:
            f.write('#pragma GCC system_header\n#include "%s"\n' % os.path.join(self.source, "shop.h"))
        with open(os.path.join(self.build, "pch.hxx.cxx"), "w") as f:
            f.write("/* generated */\n")
        self.gch = os.path.join(self.build, "pch.hxx.gch")
        self.sum = self.gch + ".sum"

    def write(self, relative, text):
        with open(os.path.join(self.source, relative), "w") as f:
            f.write(text)

    def set_value(self, value):
        self.write("shop.h", SHOP_H.replace("SHOP_VALUE", value))

    def launch(self, args):
        """Runs one compile through the launcher in the build folder, as the
        build does; gives the outcome the cache counted and the log of it."""
        log = os.path.join(self.build, "ccache.log")
        if os.path.exists(log):
            os.remove(log)
        before = counters(self.env)
        done = subprocess.run([LAUNCHER, CCACHE, self.source, COMPILER, *args], cwd=self.build,
                              env=dict(self.env, CCACHE_LOGFILE=log), capture_output=True, text=True)
        after = counters(self.env)
        with open(log) as f:
            text = f.read()
        changed = [name for name in ("direct_cache_hit", "preprocessed_cache_hit", "cache_miss")
                   if after.get(name, 0) != before.get(name, 0)]
        return done, (changed[0] if changed else "uncached"), text

    def compile_header(self):
        return self.launch([*FLAGS, "-x", "c++-header", "-include", os.path.join(self.build, "pch.hxx"),
                            "-MD", "-MT", "pch.hxx.gch", "-MF", "pch.hxx.gch.d",
                            "-o", "pch.hxx.gch", "-c", os.path.join(self.build, "pch.hxx.cxx")])

    def compile_unit(self):
        return self.launch([*FLAGS, "-I" + self.source, "-include", os.path.join(self.build, "pch.hxx"),
                            "-MD", "-MT", "main.o", "-MF", "main.o.d",
                            "-o", "main.o", "-c", os.path.join(self.source, "main.cpp")])

    def run_program(self):
        program = os.path.join(self.build, "shop")
        subprocess.run([COMPILER, "-o", program, os.path.join(self.build, "main.o")], check=True)
        return subprocess.run([program], check=True, capture_output=True, text=True).stdout.strip()


def counters(env):
    out = subprocess.run([CCACHE, "--print-stats"], env=env, check=True, capture_output=True, text=True).stdout
    return {name: int(value) for name, value in (line.split("\t")[:2] for line in out.splitlines() if "\t" in line)}


def read(path):
    with open(path, "rb") as f:
        return f.read()


class CompileCache(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="qz-compile-cache-")
        cache = os.path.join(self.root, "cache")
        os.makedirs(cache)
        # A cache of the test's own, with no setting of the user's or the
        # calling build's.
        env = {k: v for k, v in os.environ.items() if not k.startswith("CCACHE_")}
        env.update(CCACHE_DIR=cache, CCACHE_CONFIGPATH=os.path.join(cache, "ccache.conf"))
        self.first = Checkout(self.root, "first", env)
        self.second = Checkout(self.root, "second-checkout", env)

    def tearDown(self):
        shutil.rmtree(self.root)

    def compile(self, checkout):
        """Compiles the header and the unit of `checkout`, both of which must
        succeed; gives the outcome of each and the unit's log."""
        outcomes = []
        for step in checkout.compile_header, checkout.compile_unit:
            done, outcome, log = step()
            self.assertEqual(done.returncode, 0, done.stderr)
            outcomes.append(outcome)
        return outcomes, log

    def assert_checksum_is_of_header(self, checkout):
        self.assertEqual(read(checkout.sum).strip(), subprocess.run(
            [CCACHE, "--hash-file", checkout.gch], check=True, capture_output=True).stdout.strip(),
            "the checksum beside the precompiled header is not its own")

    def test_another_checkout_takes_both_compiles_from_the_cache(self):
        outcomes, log = self.compile(self.first)
        self.assertEqual(self.first.run_program(), "1")
        self.assertEqual(outcomes, ["cache_miss", "cache_miss"])
        self.assert_checksum_is_of_header(self.first)
        # The unit's entry names the checksum, not the precompiled header.
        self.assertTrue("Using pch.sum file" in log, "the cache hashed the precompiled header itself")

        # The header's compile is a hit: the .gch comes back from the cache,
        # and the launcher still writes its checksum, without which the unit
        # would not be taken from the cache by the checksum.
        outcomes, _ = self.compile(self.second)
        self.assertEqual(self.second.run_program(), "1")
        self.assertEqual(read(self.second.gch), read(self.first.gch))
        self.assert_checksum_is_of_header(self.second)
        self.assertIn(outcomes[0], HITS)
        self.assertEqual(outcomes[1], "direct_cache_hit")

    def test_a_changed_header_compiles_its_units_again(self):
        self.compile(self.first)
        # Each change of the header in the second checkout, in order: the
        # program must print the header's value of the moment. A checksum
        # left from the header before would serve the unit compiled with it.
        # Each value has the same length and is written over the last one
        # moments after it was read: the cache may not know a file by its
        # inode, size and times alone then.
        steps = [
            ("a new value", "2", False),
            ("another new value", "3", False),
            ("the first value again", "1", True),
            ("the second value again", "2", True),
        ]
        for what, value, compiled_before in steps:
            with self.subTest(what):
                self.second.set_value(value)
                outcomes, _ = self.compile(self.second)
                self.assertEqual(self.second.run_program(), value)
                self.assert_checksum_is_of_header(self.second)
                if compiled_before:
                    self.assertIn(outcomes[0], HITS)
                    self.assertEqual(outcomes[1], "direct_cache_hit")
                else:
                    self.assertEqual(outcomes, ["cache_miss", "cache_miss"])

    def test_a_failed_compile_fails_the_step_and_leaves_no_stale_checksum(self):
        # A failed header leaves no checksum; a failed unit leaves the
        # header's as it was.
        cases = [
            ("the precompiled header", lambda c: c.set_value("}"), Checkout.compile_header, False),
            ("a unit", lambda c: c.write("main.cpp", MAIN_CPP + "int broken(\n"), Checkout.compile_unit, True),
        ]
        for what, breaks, step, checksum_stays in cases:
            with self.subTest(what):
                self.first.set_value("1")
                self.first.write("main.cpp", MAIN_CPP)
                self.compile(self.first)
                checksum = read(self.first.sum)
                breaks(self.first)
                done, _, _ = step(self.first)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("error", done.stderr)
                self.assertFalse(os.path.exists(self.first.sum + ".tmp"))
                if checksum_stays:
                    self.assertEqual(read(self.first.sum), checksum)
                else:
                    self.assertFalse(os.path.exists(self.first.sum))

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
