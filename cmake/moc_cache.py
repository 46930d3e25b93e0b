#!/usr/bin/env python3
"""Runs Qt's moc for the build through a cache of what it wrote before.

moc reads a header with every header it includes (several hundred of Qt's
and the system's) and takes a second and a half of the processor for each of
the build's hundred and fifty headers with classes of Qt, every time a fresh
checkout is built, where the compiler cache gives back the compiles
themselves. This keeps what moc wrote (the generated source and the list of
files it read) under a key of everything that decides it:

- moc itself (its path, size and time of change),
- its arguments, with the source tree's and the build folder's place taken
  out (a checkout elsewhere finds the same entry),
- the header's content and its place relative to the generated file (the
  generated source includes it by that relative path),
- the content of each file moc read that lies in the source tree or the
  build folder, and the size and time of change of each other file it read
  (the system's and Qt's headers, which change only with their packages).

A file moc read that changed, vanished or was added makes a miss, and moc runs
as usual. Any argument this does not know, or an output that names the
checkout's place, is passed straight to moc without caching.

Called by the build as: moc_cache.py <moc> <source tree> <build folder> <moc arguments...>
The cache lives in $QUENZAR_MOC_CACHE, else $XDG_CACHE_HOME/quenzar-moc, else
~/.cache/quenzar-moc; entries not used for 30 days are removed.
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import time

KEEP_DAYS = 30
ENTRIES_PER_KEY = 8
SOURCE, BUILD = "@SOURCE@", "@BUILD@"


def cache_root():
    if os.environ.get("QUENZAR_MOC_CACHE"):
        return os.environ["QUENZAR_MOC_CACHE"]
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "quenzar-moc")


class Places:
    """Takes the checkout's places out of paths and puts them back."""

    def __init__(self, source, build):
        self.source = os.path.realpath(source).rstrip("/")
        self.build = os.path.realpath(build).rstrip("/")
        # The longer place first: the build folder is often inside the tree.
        # A place counts where a path ends or goes on with "/".
        self.order = [(re.compile(re.escape(place) + r"(?=/|$)"), mark)
                      for place, mark in sorted([(self.source, SOURCE), (self.build, BUILD)],
                                                key=lambda p: -len(p[0]))]

    def neutral(self, text):
        for place, mark in self.order:
            text = place.sub(mark, text)
        return text

    def local(self, text):
        return text.replace(SOURCE, self.source).replace(BUILD, self.build)

    def ours(self, path):
        return any(path == mark or path.startswith(mark + "/") for mark in (SOURCE, BUILD))


def parse_arguments(args):
    """The output, the input and the files given by --include, or None
    when an argument is not one this knows."""
    output, inputs, includes, dep_file = None, [], [], False
    i = 0
    while i < len(args):
        a = args[i]
        if a == "-o" and i + 1 < len(args):
            output = args[i + 1]
            i += 2
            continue
        if a == "--include" and i + 1 < len(args):
            includes.append(args[i + 1])
            i += 2
            continue
        if a == "--output-dep-file":
            dep_file = True
        elif a.startswith(("-D", "-I", "-U")) and len(a) > 2:
            pass
        elif a in ("--no-notes", "-nw", "-i"):
            pass
        elif a.startswith("-"):
            return None
        else:
            inputs.append(a)
        i += 1
    if output is None or len(inputs) != 1 or not dep_file:
        return None
    return output, inputs[0], includes


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def fingerprint(places, neutral_path):
    """What stands for a file moc read: its content for the checkout's own
    files, its size and time of change for the others; None if it is gone."""
    path = places.local(neutral_path)
    try:
        if places.ours(neutral_path):
            return "c:" + file_digest(path)
        st = os.stat(path)
        return "s:%d:%d" % (st.st_size, st.st_mtime_ns)
    except OSError:
        return None


def read_dep_file(path):
    """The files a dep file of moc lists, None when it cannot be read plainly."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError):
        return None
    target, sep, rest = text.partition(": ")
    if not sep:
        return None
    deps = rest.replace("\\\n", " ").split()
    if any("\\" in d or "$" in d for d in deps):
        return None
    return deps


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def base_key(moc, places, args, output, source, includes):
    h = hashlib.sha256()
    st = os.stat(moc)
    h.update(("moc %s %d %d\n" % (os.path.realpath(moc), st.st_size, st.st_mtime_ns)).encode())
    for a in args:
        h.update(places.neutral(a).encode() + b"\0")
    h.update(os.path.relpath(os.path.realpath(source), os.path.dirname(os.path.realpath(output))).encode() + b"\0")
    for path in [source] + includes:
        h.update(file_digest(path).encode() + b"\0")
    return h.hexdigest()


def prune(root):
    """Removes, at most once a day, what was not used for KEEP_DAYS days."""
    stamp = os.path.join(root, "pruned")
    now = time.time()
    try:
        if now - os.stat(stamp).st_mtime < 86400:
            return
    except OSError:
        pass
    write_atomically(stamp, b"")
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            try:
                if now - os.stat(path).st_mtime > KEEP_DAYS * 86400:
                    os.unlink(path)
            except OSError:
                pass


def run_moc(moc, args):
    return subprocess.call([moc] + args)


def main(argv):
    if len(argv) < 4:
        sys.stderr.write("usage: moc_cache.py <moc> <source tree> <build folder> <moc arguments...>\n")
        return 2
    moc, source_tree, build_tree, args = argv[0], argv[1], argv[2], argv[3:]
    parsed = parse_arguments(args)
    if parsed is None:
        return run_moc(moc, args)
    output, source, includes = parsed
    places = Places(source_tree, build_tree)
    dep_path = output + ".d"
    root = cache_root()
    try:
        key = base_key(moc, places, args, output, source, includes)
    except OSError:
        return run_moc(moc, args)
    manifest_path = os.path.join(root, key[:2], key + ".json")

    # Taken from the cache when every file an earlier run read is as it was.
    try:
        with open(manifest_path, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError):
        entries = []
    for entry in entries:
        if all(fingerprint(places, dep) == fp for dep, fp in entry["deps"]):
            blob = os.path.join(root, entry["out"][:2], entry["out"] + ".out")
            try:
                with open(blob, "rb") as f:
                    generated = f.read()
            except OSError:
                break
            write_atomically(os.path.realpath(output), generated)
            deps = [places.local(dep) for dep, _ in entry["deps"]]
            text = os.path.realpath(output) + ": " + " \\\n  ".join(deps) + "\n"
            write_atomically(os.path.realpath(dep_path), text.encode())
            for used in (manifest_path, blob):
                try:
                    os.utime(used)
                except OSError:
                    pass
            return 0

    status = run_moc(moc, args)
    if status != 0:
        return status
    try:
        with open(output, "rb") as f:
            generated = f.read()
        deps = read_dep_file(dep_path)
        text = generated.decode("utf-8", "replace")
        if deps is None or places.source in text or places.build in text:
            return 0
        recorded = []
        for dep in deps:
            neutral = places.neutral(os.path.realpath(dep) if os.path.isabs(dep) else dep)
            fp = fingerprint(places, neutral)
            if fp is None:
                return 0
            recorded.append([neutral, fp])
        out = hashlib.sha256(generated).hexdigest()
        write_atomically(os.path.join(root, out[:2], out + ".out"), generated)
        entries = [e for e in entries if e["deps"] != recorded][-(ENTRIES_PER_KEY - 1):] + \
            [{"deps": recorded, "out": out}]
        write_atomically(manifest_path, json.dumps(entries).encode())
        prune(root)
    except OSError:
        # The cache is an aid: moc's own output stands.
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
