#!/usr/bin/env python3
"""Writes the expected logs from the golden data, and the resource script that
carries them into the test programs.

The data are two tables beside this script: cases.txt (each case's findings
and the words its game-mode lines must show) and log_layout.txt (the log's
lines). This script only lays them out: it decides nothing about the game.
Run it from anywhere after changing either table, and commit what it writes:
    python3 tests/report/golden/make_golden.py
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
VALUE_COLUMN = 24  # every value starts at byte 25 of its line


def table_lines(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.lstrip().startswith("#"):
                yield number, line


def read_layout():
    layout = []
    for number, line in table_lines("log_layout.txt"):
        match = re.fullmatch(r'"([^"]*)"\s*(\w*)\s*', line)
        if not match:
            sys.exit("log_layout.txt:%d: expected a quoted label and an optional slot" % number)
        layout.append((match.group(1), match.group(2) or None))
    return layout


def read_cases():
    cases = []
    for number, line in table_lines("cases.txt"):
        parts = line.split("|")
        findings = parts[0].split()
        if len(parts) != 4 or len(findings) != 8 or len(parts[1].split()) != 6:
            sys.exit("cases.txt:%d: expected a name and 7 findings | 6 words | marked rows | verdict" % number)
        name, _check, directx, _major, vertex, pixel = findings[:6]
        words = parts[1].split()
        values = {"directx": directx, "vertex": vertex, "pixel": pixel}
        for i in range(3):
            values["window%d" % i] = words[i]
            values["full%d" % i] = words[3 + i]
        cases.append((name, values))
    return cases


def render(layout, values):
    out = bytearray()
    for label, slot in layout:
        out += label.encode("cp932")
        if slot is not None:
            column = len(out) - out.rfind(b"\n") - 1
            if column != VALUE_COLUMN:
                sys.exit("log_layout.txt: %r is %d bytes in Shift_JIS, not %d" % (label, column, VALUE_COLUMN))
            out += values[slot].encode("cp932")
        out += b"\r\n"
    return bytes(out)


def main():
    layout = read_layout()
    cases = read_cases()
    rc = ["// The golden data inside the test programs (written by golden/make_golden.py).",
          "GOLDEN_CASES RCDATA \"golden/cases.txt\""]
    for name, values in cases:
        with open(os.path.join(HERE, name + ".log"), "wb") as f:
            f.write(render(layout, values))
        # Resource names are stored in capitals; the lookup capitalises its own.
        rc.append("%s RCDATA \"golden/%s.log\"" % (name.upper(), name))
    with open(os.path.join(HERE, "..", "GoldenLogs.rc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(rc) + "\n")
    names = {name + ".log" for name, _ in cases}
    for left in sorted(set(n for n in os.listdir(HERE) if n.endswith(".log")) - names):
        print("golden/%s belongs to no case; remove it if its case is gone" % left)


if __name__ == "__main__":
    main()
