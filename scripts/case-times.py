#!/usr/bin/env python3
"""Refreshes tests/case-times.txt, the time each test case took, by which the
build cuts each test program's cases into shards of about equal time
(cmake/Quenzar.cmake, tests/support/CaseShares.h).

Reads the log of a CTest run (build/Testing/Temporary/LastTest.log unless
named), where each test program wrote "[       OK ] Suite.Case (N ms)" for
each case it ran, and CTest the time of each benchmark program's run
("bench/PROGRAM", kept as the line "bench PROGRAM N": CTest starts the
longest first). The cases of a program the log shows take the place of
that program's lines in the table; the lines of programs the log does not
show stay. Measure on the machine the times should stand for (two cores,
the rest of the machine busy):

    taskset -c 0,1 ./test.sh
    scripts/case-times.py
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMAND = re.compile(r'^Command: (.*)$')
TEST = re.compile(r'^\d+/\d+ Test: (\S+)')
TEST_TIME = re.compile(r'^Test time = +([0-9.]+) sec')
CASE = re.compile(r'^\[ +(?:OK|FAILED) +\] (\S+) \((\d+) ms\)$')


def program_of(command):
    """The test program a CTest command line runs (past a script it runs it through)."""
    for word in re.findall(r'"([^"]*)"', command) or command.split():
        name = os.path.basename(word)
        if name.startswith('test_'):
            return name
    return None


def read_log(path):
    times = {}
    program = None
    test = None
    with open(path, encoding='utf-8', errors='replace') as log:
        for line in log:
            line = line.rstrip('\n')
            started = TEST.match(line)
            if started:
                test = started.group(1)
                continue
            took = TEST_TIME.match(line)
            if took and test and test.startswith('bench/'):
                times[('bench', test[len('bench/'):])] = int(float(took.group(1)) * 1000)
                continue
            command = COMMAND.match(line)
            if command:
                program = program_of(command.group(1))
                continue
            case = CASE.match(line)
            if case and program:
                # A case run twice (in two runs of one log) keeps the longer time.
                key = (program, case.group(1))
                times[key] = max(times.get(key, 0), int(case.group(2)))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('logs', nargs='*', default=[os.path.join(ROOT, 'build/Testing/Temporary/LastTest.log')])
    parser.add_argument('--table', default=os.path.join(ROOT, 'tests/case-times.txt'))
    args = parser.parse_args()
    measured = {}
    for path in args.logs:
        for key, value in read_log(path).items():
            measured[key] = max(measured.get(key, 0), value)
    if not measured:
        sys.exit('no test case times in ' + ', '.join(args.logs))
    # A test program's cases are those of its run; a benchmark program's
    # line stays until a run of it gives another.
    programs = {program for program, _ in measured if program != 'bench'}
    table = dict(measured)
    if os.path.exists(args.table):
        with open(args.table, encoding='utf-8') as kept:
            for line in kept:
                fields = line.split()
                if len(fields) == 3 and fields[0] not in programs and (fields[0], fields[1]) not in table:
                    table[(fields[0], fields[1])] = int(fields[2])
    with open(args.table, 'w', encoding='utf-8') as out:
        for (program, case), milliseconds in sorted(table.items()):
            out.write(f'{program} {case} {milliseconds}\n')
    print(f'{len(measured)} cases of {len(programs)} programs measured; {len(table)} lines in {args.table}')


if __name__ == '__main__':
    main()
