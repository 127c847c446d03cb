#!/usr/bin/env python3
"""Prints the medians of a bench results file beside its baseline.

Each line holds name=value fields. A field whose name ends in a unit (_ms, _us,
_kb) is a figure; the first figure in the file is the baseline, and every other
figure of the same unit is shown as a multiple of it, except the figures that
have a fixed target of their own. Any other field (suspects, calls) must have
one value throughout, or the runs did not do the same work.

  summarize.py FILE                 the figures of one results file
  summarize.py FILE BASEFILE NAME   the median of NAME in FILE against BASEFILE
"""
import statistics
import sys
from collections import defaultdict

UNITS = ("_ms", "_us", "_kb")
OWN_TARGETS = {
    "longest_wait_ms": "target <= 100 ms",
    "peak_ws_kb": "target < 51200 kb (50 MB)",
    "moveall_longest_wait_ms": "target <= 100 ms",
    "save_ms": "target <= 1000 ms",
    "delete_ms": "target <= 100 ms",
    "delete_to_box_ms": "part of delete_ms",
    "delete_after_box_ms": "part of delete_ms",
}


def unit(name):
    return name[name.rindex("_"):]


def shown(value):
    return f"{value:.0f}" if value >= 100 else f"{value:.1f}"


def read(path):
    figures = defaultdict(list)
    attributes = defaultdict(set)
    with open(path) as results:
        for line in results:
            for field in line.split():
                name, value = field.split("=", 1)
                if name.endswith(UNITS):
                    figures[name].append(float(value))
                else:
                    attributes[name].add(value)
    return figures, attributes


def compare(path, base_path, name):
    median = statistics.median(read(path)[0][name])
    base = statistics.median(read(base_path)[0][name])
    print(f"  {name} {shown(median)} against {shown(base)}: {median / base:.2f} x")


def main(path):
    figures, attributes = read(path)
    if not figures:
        return
    medians = {name: statistics.median(values) for name, values in figures.items()}
    baseline = next(iter(figures))
    for name, median in medians.items():
        values = figures[name]
        spread = f"{shown(min(values))}..{shown(max(values))}" if len(values) > 1 else "one run"
        if name in OWN_TARGETS:
            versus = OWN_TARGETS[name]
        elif name == baseline:
            versus = "baseline"
        elif unit(name) == unit(baseline):
            versus = f"{median / medians[baseline]:.2f} x {baseline} ({shown(medians[baseline])})"
        else:
            versus = ""
        print(f"  {name:<20} {shown(median):>8}  {spread:<14} {versus}")
    for name, values in attributes.items():
        verdict = "the same in every run" if len(values) == 1 else "DIFFERS between runs"
        print(f"  {name}={','.join(sorted(values))}  {verdict}")


if __name__ == "__main__":
    if len(sys.argv) == 4:
        compare(*sys.argv[1:])
    else:
        main(sys.argv[1])
