#!/usr/bin/env python3
"""The build's cache of moc's outputs gives back only what moc would write.

Runs the real moc over a small tree of headers in two checkouts at different
places, the way the build calls it, and compares what the cache gives with
what moc itself writes. Called by CTest as:
moc_cache_test.py <moc_cache.py> <moc>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CACHE_SCRIPT, MOC = sys.argv[1], sys.argv[2]

WIDGET = """#pragma once
#include "shared/Signals.h"
#include <QtCore/QObject>

class Widget : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    WIDGET_SIGNALS
};
"""


class Checkout:
    """A source tree with its build folder inside, as a fresh clone has."""

    def __init__(self, root, name):
        self.source = os.path.join(root, name)
        self.build = os.path.join(self.source, "build")
        os.makedirs(os.path.join(self.source, "shared"))
        os.makedirs(os.path.join(self.build, "gen"))
        self.write("Widget.h", WIDGET)
        self.write("shared/Signals.h", "#pragma once\n#define WIDGET_SIGNALS void changed();\n")
        self.write_build("predefs.h", "#define __GNUC__ 12\n")

    def write(self, relative, text):
        with open(os.path.join(self.source, relative), "w") as f:
            f.write(text)

    def write_build(self, relative, text):
        with open(os.path.join(self.build, relative), "w") as f:
            f.write(text)

    def args(self, output, extra=()):
        return ["-DQT_CORE_LIB", "-I" + self.source, "-I/usr/include/x86_64-linux-gnu/qt6/QtCore",
                "-I/usr/include/x86_64-linux-gnu/qt6", *extra,
                "--include", os.path.join(self.build, "predefs.h"), "--output-dep-file",
                "-o", output, os.path.join(self.source, "Widget.h")]

    def run_cached(self, cache, name="moc_Widget.cpp", extra=()):
        output = os.path.join(self.build, "gen", name)
        env = dict(os.environ, QUENZAR_MOC_CACHE=cache)
        subprocess.run([sys.executable, CACHE_SCRIPT, MOC, self.source, self.build, *self.args(output, extra)],
                       check=True, env=env)
        return output

    def run_moc(self, name="moc_Widget.cpp"):
        output = os.path.join(self.build, "gen", name)
        subprocess.run([MOC, *self.args(output)], check=True)
        return output


def read(path):
    with open(path, "rb") as f:
        return f.read()


def entries(cache):
    return sorted(os.path.relpath(os.path.join(d, n), cache)
                  for d, _, names in os.walk(cache) for n in names if n.endswith((".json", ".out")))


class MocCache(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="qz-moc-cache-")
        self.cache = os.path.join(self.root, "cache")
        self.first = Checkout(self.root, "first")
        self.second = Checkout(self.root, "second-checkout")

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_another_checkout_takes_what_moc_wrote_with_its_own_places(self):
        cached = read(self.first.run_cached(self.cache))
        self.assertEqual(cached, read(self.first.run_moc("direct.cpp")))
        stored = entries(self.cache)
        self.assertTrue(stored)

        output = self.second.run_cached(self.cache)
        self.assertEqual(entries(self.cache), stored, "the second checkout ran moc again")
        self.assertEqual(read(output), read(self.second.run_moc("direct.cpp")))
        with open(output + ".d") as f:
            deps = f.read()
        self.assertTrue(deps.startswith(output + ": "))
        self.assertIn(os.path.join(self.second.source, "shared", "Signals.h"), deps)
        self.assertNotIn(self.first.source + "/", deps)

    def test_a_change_of_any_file_moc_read_runs_moc_again(self):
        self.first.run_cached(self.cache)
        changes = [
            ("an included header of the tree",
             lambda c: c.write("shared/Signals.h", "#pragma once\n#define WIDGET_SIGNALS void changed(); void gone();\n")),
            ("the header itself", lambda c: c.write("Widget.h", WIDGET.replace("Widget", "Gadget"))),
            ("a file of the build folder", lambda c: c.write_build("predefs.h", "#define __GNUC__ 13\n")),
        ]
        for what, change in changes:
            with self.subTest(what):
                change(self.second)
                output = self.second.run_cached(self.cache)
                self.assertEqual(read(output), read(self.second.run_moc("direct.cpp")))

    def test_an_argument_it_does_not_know_goes_to_moc_uncached(self):
        output = self.first.run_cached(self.cache, extra=["-Muri=org.shop"])
        self.assertTrue(os.path.exists(output))
        self.assertEqual(entries(self.cache), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
