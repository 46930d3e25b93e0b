#!/usr/bin/env python3
"""The pairs "ours beside bare" of one benchmark program, as a markdown table.

Runs the program with --benchmark_format=json (further arguments go to it,
e.g. --benchmark_filter=...), or reads the JSON of an earlier run with
--json FILE, and prints one row per pair: benchmark, our time, the bare
time, and ours divided by bare. Times are processor time in milliseconds:
the library's CPU time, or for the benchmarks that measure processor time
themselves, programs they run included (bench/CpuTime.h, "manual_time"),
the time they gave. Under repetitions the median is taken. To pin the run
to one core: taskset -c 7 bench/ratios.py build/bench/quenzar_bench

How the pairs are found, as the benchmarks are written: a bare side is
registered after the benchmark of ours it stands beside, and is named with
"Bare" (BM_BareOrderListing, BM_CheckOut_BareSqlite), or after the program
or function it runs instead (the zip and unzip programs, the sqlite3
program's .import, SQLite's built-in sum). A bare side is compared with the
benchmarks of ours registered since the bare sides before it, case by case
(the same arguments, else the shorter list of arguments the start or the
end of the longer): each one whose name has every word of the bare side's name but
the tool's (BM_BareOrderListing: BM_OpenOrderListing and
BM_FirstOpenOrderListing), else the one whose name shares the most words
with its own, else the last one. Several bare sides in a row share those
candidates.
"""

import argparse
import json
import re
import subprocess
import sys

# Bare sides named after what they run, not with "Bare".
NAMED_BARE = {"ZipProgram", "UnzipProgram", "Sqlite3DotImport", "BuiltInSum"}
# Words of a bare side's name that name the tool, not the work.
TOOL_WORDS = {"Bare", "Sqlite", "Sqlite3", "Libpq", "Plain", "Connection", "Program", "Dot"}
# Parts of a run's name that are options of the run, not arguments.
RUN_OPTIONS = re.compile(r"^(iterations|repeats|min_time|min_warmup_time|threads):|^(manual_time|real_time|process_time)$")
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def family_of(run_name):
    name = run_name.split("/")[0]
    return name[3:] if name.startswith("BM_") else name


def arguments_of(run_name):
    return "/".join(p for p in run_name.split("/")[1:] if not RUN_OPTIONS.search(p))


def words(name):
    return set(re.findall(r"[A-Z][a-z]+|[A-Z]+(?![a-z])|[a-z]+|\d+", name))


def is_bare(family):
    return "Bare" in words(family) or family in NAMED_BARE


def read_runs(report):
    """{family: {arguments: (ms or None, error)}} in the order of the report."""
    runs = {}
    for b in report.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        run_name = b.get("run_name", b["name"])
        family, arguments = family_of(run_name), arguments_of(run_name)
        instances = runs.setdefault(family, {})
        # A repeated run without aggregates: the first iteration row stands.
        if arguments in instances and b.get("run_type") != "aggregate":
            continue
        if b.get("error_occurred") or b.get("skipped"):
            instances[arguments] = (None, b.get("error_message", "skipped"))
            continue
        field = "real_time" if "manual_time" in run_name.split("/") else "cpu_time"
        instances[arguments] = (b[field] * TO_MS[b.get("time_unit", "ns")], "")
    return runs


def matching(a, b):
    """Whether two runs' arguments stand for the same case: the same, or the
    shorter list the start or the end of the longer (BM_RecordsetWalk/2/100000,
    the recordset's type then the rows, beside BM_BareSqliteWalk/100000)."""
    if a == b:
        return True
    pa, pb = a.split("/") if a else [], b.split("/") if b else []
    short, long = (pa, pb) if len(pa) < len(pb) else (pb, pa)
    return len(short) < len(long) and bool(short) and (long[:len(short)] == short or long[-len(short):] == short)


def matched(ours, bare):
    """(ours' arguments, bare's arguments) of the instances to compare: the
    same arguments where both have them, else those that match."""
    exact = [(a, a) for a in ours if a in bare]
    if exact:
        return exact
    return [(a, b) for a in ours for b in bare if matching(a, b)]


def similarity(a, b):
    wa, wb = words(a) - TOOL_WORDS, words(b) - TOOL_WORDS
    return len(wa & wb) / len(wa | wb) if wa | wb else 0.0


def pairs(runs):
    """(ours, bare) families in the order of the report."""
    found = []
    candidates = []
    after_bare = False
    for family in runs:
        if not is_bare(family):
            if after_bare:
                candidates = []
            candidates.append(family)
            after_bare = False
            continue
        after_bare = True
        usable = [c for c in candidates if matched(runs[c], runs[family])]
        if not usable:
            continue
        work = words(family) - TOOL_WORDS
        whole = [c for c in usable if work and work <= words(c)]
        if whole:
            found += [(ours, family) for ours in whole]
        else:
            # max() keeps the first of equals: scanning from the last, the last wins a tie.
            found.append((max(reversed(usable), key=lambda c: similarity(c, family)), family))
    return found


def milliseconds(value):
    return "%.4g" % value if value < 1000 else "%.0f" % value


def with_arguments(family, arguments):
    return family + "/" + arguments if arguments else family


def table(runs, header=True):
    lines = []
    if header:
        lines += ["| benchmark | ours (ms CPU) | bare (ms CPU) | ratio |", "|---|---:|---:|---:|"]
    for ours, bare in pairs(runs):
        for ours_arguments, bare_arguments in matched(runs[ours], runs[bare]):
            ours_ms, ours_error = runs[ours][ours_arguments]
            bare_ms, bare_error = runs[bare][bare_arguments]
            name = "%s vs %s" % (with_arguments(ours, ours_arguments),
                                 bare if bare_arguments == ours_arguments else with_arguments(bare, bare_arguments))
            if ours_ms is None or bare_ms is None:
                lines.append("| %s | %s | %s | failed: %s |" % (
                    name, "-" if ours_ms is None else milliseconds(ours_ms),
                    "-" if bare_ms is None else milliseconds(bare_ms), ours_error or bare_error))
                continue
            ratio = "%.2f" % (ours_ms / bare_ms) if bare_ms > 0 else "-"
            lines.append("| %s | %s | %s | %s |" % (name, milliseconds(ours_ms), milliseconds(bare_ms), ratio))
    return "\n".join(lines)


def run_program(program, arguments):
    result = subprocess.run([program, "--benchmark_format=json"] + arguments, stdout=subprocess.PIPE, text=True)
    out = result.stdout
    # Lines a program printed before the report are passed by.
    start = out.find('{\n  "context"')
    if start < 0:
        sys.exit("%s printed no JSON report (exit status %d)" % (program, result.returncode))
    report, _ = json.JSONDecoder().raw_decode(out[start:])
    if result.returncode != 0:
        print("%s ended with status %d; the table has the benchmarks it finished" % (program, result.returncode),
              file=sys.stderr)
    return report


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", help="the JSON report of an earlier run instead of running a program")
    parser.add_argument("--save", help="also write the program's JSON report to this file")
    parser.add_argument("--no-header", action="store_true", help="rows only, to join tables of several programs")
    parser.add_argument("program", nargs="?", help="the benchmark program, e.g. build/bench/quenzar_bench")
    parser.add_argument("arguments", nargs=argparse.REMAINDER, help="passed to the program")
    options = parser.parse_args()
    if options.json:
        with open(options.json) as f:
            report = json.load(f)
    elif options.program:
        report = run_program(options.program, options.arguments)
        if options.save:
            with open(options.save, "w") as f:
                json.dump(report, f, indent=1)
    else:
        parser.error("name a program or give --json")
    print(table(read_runs(report), header=not options.no_header))


if __name__ == "__main__":
    main()
