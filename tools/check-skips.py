#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a test of the suite skipped (or was not run).

Reads the JUnit file of `ctest --output-junit` and looks at every test:
ctest's own skips (SKIP_RETURN_CODE, tests not run), Google Test's
"[  SKIPPED ]" lines and Qt Test's "SKIP   :" lines. A skip almost always
means a package is missing on this machine, so the suite proved less than
it seems to; tools/install-deps.sh should have installed it.

Only the skips listed in ALLOWED pass, each with the condition under which
it cannot be avoided.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# (ctest test name, skip line pattern, when it is allowed)
ALLOWED = []

MARKERS = re.compile(r"^\[  SKIPPED \] .*$|^SKIP   : .*$", re.MULTILINE)
SUMMARY = re.compile(r"^\[  SKIPPED \] \d+ tests?, listed below")


def skips(junit_path):
    """(test, reason) for every skip in the file."""
    found = []
    for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
        name = case.get("name", "?")
        skipped = case.find("skipped")
        if skipped is not None or case.get("status") in ("notrun", "disabled"):
            reason = skipped.get("message", "") if skipped is not None else case.get("status")
            out = case.findtext("system-out") or ""
            found.append((name, (reason + " " + out.strip().splitlines()[-1] if out.strip() else reason).strip()))
            continue
        for line in MARKERS.findall(case.findtext("system-out") or ""):
            if not SUMMARY.match(line):
                found.append((name, line.strip()))
    return found


def allowed(name, reason):
    return any(re.search(t, name) and re.search(r, reason) and when() for t, r, when in ALLOWED)


def main():
    if len(sys.argv) != 2:
        print("usage: check-skips.py CTEST-JUNIT.xml", file=sys.stderr)
        return 2
    bad = [(n, r) for n, r in skips(sys.argv[1]) if not allowed(n, r)]
    for name, reason in bad:
        print(f"check-skips: {name} skipped: {reason}", file=sys.stderr)
    if bad:
        print(f"check-skips: {len(bad)} skip(s); install what is missing (tools/install-deps.sh)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
