#!/usr/bin/env python3
"""The ctest entries made from a test program's listing run every test exactly
once: a suite's entry leaves out each test that has an entry of its own, by
its name ending in Slow or by the list of measured slow tests.
  suite_entries_test.py CMAKE SCRIPT"""
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

LISTING = """Alpha.
  Quick
  MeasuredOne
  ThoroughSlow
BetaSlow.
  Anything
Gamma.
  OnlyMeasured
Delta.
  First  # GetParam() = 1
  Second
"""
MEASURED = "# comment line\nAlpha.MeasuredOne\nGamma.OnlyMeasured\n"


def matches(filter_text, name):
    positive, _, negative = filter_text.partition("-")
    hit = any(fnmatch.fnmatchcase(name, p) for p in positive.split(":") if p)
    return hit and not any(fnmatch.fnmatchcase(name, p) for p in negative.split(":") if p)


def main():
    cmake, script = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        exe = os.path.join(folder, "fake_tests")
        with open(exe, "w") as f:
            f.write("#!/bin/sh\ncat <<'LISTING'\n" + LISTING + "LISTING\n")
        os.chmod(exe, 0o755)
        slow = os.path.join(folder, "slow.txt")
        with open(slow, "w") as f:
            f.write(MEASURED)
        out = os.path.join(folder, "entries.cmake")
        subprocess.run([cmake, "-D", "EXE=" + exe, "-D", "OUT=" + out, "-D", "WORKDIR=" + folder,
                        "-D", "SLOW=" + slow, "-P", script], check=True)
        text = open(out).read()
    entries = re.findall(r'add_test\(\[==\[(.*?)\]==\] "[^"]*" \[==\[--gtest_filter=(.*?)\]==\]\)', text)
    slow_entries = set(re.findall(r'set_tests_properties\(\[==\[(.*?)\]==\][^\n]*LABELS slow', text))
    tests = ["Alpha.Quick", "Alpha.MeasuredOne", "Alpha.ThoroughSlow", "BetaSlow.Anything",
             "Gamma.OnlyMeasured", "Delta.First", "Delta.Second"]
    failures = []
    for test in tests:
        runs = [name for name, flt in entries if matches(flt, test)]
        if len(runs) != 1:
            failures.append("%s runs in %s" % (test, runs or "no entry"))
    expected_slow = {"Alpha.MeasuredOne", "Alpha.ThoroughSlow", "BetaSlow.Anything", "Gamma.OnlyMeasured"}
    if slow_entries != expected_slow:
        failures.append("slow entries %s, expected %s" % (sorted(slow_entries), sorted(expected_slow)))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
