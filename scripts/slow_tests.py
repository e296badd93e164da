#!/usr/bin/env python3
"""Names the tests that took more than five seconds but are not labelled slow.

slow_tests.py REPORTS_FOLDER SLOW_LIST: REPORTS_FOLDER holds the XML reports
the test programs wrote (GTEST_OUTPUT=xml:FOLDER/), SLOW_LIST is tests/slow.txt.
It only reports: a time on one machine is no verdict on another."""
import pathlib, sys
import xml.etree.ElementTree as ET

LIMIT = 5.0


def main():
    reports, listed = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    slow = {l.strip() for l in listed.read_text().splitlines() if l.strip() and not l.startswith("#")}
    found = []
    for report in sorted(reports.glob("*.xml")):
        try:
            root = ET.parse(report).getroot()
        except ET.ParseError:
            continue
        for case in root.iter("testcase"):
            suite, name = case.get("classname", ""), case.get("name", "")
            seconds = float(case.get("time", "0") or 0)
            if seconds > LIMIT and not (suite.endswith("Slow") or name.endswith("Slow") or f"{suite}.{name}" in slow):
                found.append((seconds, f"{suite}.{name}"))
    if found:
        print(f"These tests took more than {LIMIT:g} s; add them to {listed} for the label slow:")
        for seconds, name in sorted(found, reverse=True):
            print(f"  {name} ({seconds:.1f} s)")


if __name__ == "__main__":
    main()
