#!/usr/bin/env python3
"""Prints the figures of a bench results file beside their baseline.

Each line holds name=value fields. A field whose name ends in a unit (_ms, _us,
_kb) is a figure; the first figure in the file is the baseline, and every other
figure of the same unit is shown as a multiple of it, from the minima (the
least disturbed run of each), from the medians and round by round (each
round's figure against the same round's baseline), except the figures that
have a target of their own. NAME_cpu_ms, NAME_server_ms and NAME_driver_ms are
the processor time of the program, of its wineserver and of a measuring driver
during NAME_ms; they are shown, with the first two summed, as shares of that
wall time. Any other field (suspects, calls) must
have one value throughout, or the runs did not do the same work.

With --pair NAME BASE (as often as needed) no figure is taken as the baseline
of the others: each NAME is shown against its own BASE from the same rounds,
for files whose figures do different work.

  summarize.py FILE [--peak-ws-mb N]       the figures of one results file
  summarize.py FILE --pair NAME BASE ...   the same, NAME against BASE for each pair
  summarize.py FILE --rate NAME BYTES ... [--start NAME ...]
                                           the same, and NAME (a time over BYTES bytes) as
                                           megabytes per second; with --start, also less
                                           the start figure of the same kind (wall or
                                           processor time): a fixed cost, as a program's start
  summarize.py FILE --against BASEFILE NAME  NAME in FILE against NAME in BASEFILE
"""
import argparse
import statistics
from collections import defaultdict

UNITS = ("_ms", "_us", "_kb")
CPU_PARTS = ("_cpu_ms", "_server_ms", "_cpu+server_ms", "_driver_ms")


def unit(name):
    return name[name.rindex("_"):]


def wall_of(name):
    """The wall-time figure a processor-time figure belongs to, or None."""
    for part in CPU_PARTS:
        if name.endswith(part):
            return name[: -len(part)] + "_ms"
    return None


def shown(value):
    return f"{value:.0f}" if value >= 100 else f"{value:.1f}"


def read(path):
    figures = defaultdict(list)
    attributes = defaultdict(set)
    with open(path) as results:
        for line in results:
            fields = dict(field.split("=", 1) for field in line.split())
            for name, value in fields.items():
                if name.endswith(UNITS):
                    figures[name].append(float(value))
                else:
                    attributes[name].add(value)
                cpu = name[: -len("_server_ms")] + "_cpu_ms"
                if name.endswith("_server_ms") and cpu in fields:
                    figures[cpu[: -len("_cpu_ms")] + "_cpu+server_ms"].append(float(fields[cpu]) + float(value))
    return figures, attributes


def ratios(values, base):
    return f"{min(values) / min(base):.2f} x (minima), {statistics.median(values) / statistics.median(base):.2f} x (medians)"


def round_ratios(values, base):
    """Each round's figure against the same round's baseline, when every round has both."""
    if len(values) != len(base):
        return ""
    each = [value / baseline for value, baseline in zip(values, base)]
    return (f"; per round {' '.join(f'{ratio:.2f}' for ratio in each)} "
            f"(min {min(each):.2f}, median {statistics.median(each):.2f})")


def compare(path, base_path, name):
    values, base = read(path)[0][name], read(base_path)[0][name]
    print(f"  {name} min {shown(min(values))} median {shown(statistics.median(values))} against "
          f"min {shown(min(base))} median {shown(statistics.median(base))}: {ratios(values, base)}")


def megabytes_per_second(byte_count, ms):
    return f"{byte_count / 1e6 / (ms / 1000):.1f} MB/s" if ms > 0 else "no more than the fixed cost"


def time_part(name):
    """What a time figure measures: the wall (_ms) or a processor time (_cpu_ms ...)."""
    return next((part for part in CPU_PARTS if name.endswith(part)), "_ms")


def print_rate(figures, name, byte_count, starts):
    if name not in figures:
        print(f"  {name}: MISSING")
        return
    values = figures[name]
    line = (f"  {name} over {byte_count / 1e6:.1f} MB: {megabytes_per_second(byte_count, min(values))} (minima), "
            f"{megabytes_per_second(byte_count, statistics.median(values))} (medians)")
    start = next((start for start in starts if time_part(start) == time_part(name) and start in figures), None)
    if start:
        less = figures[start]
        if statistics.median(values) < 3 * statistics.median(less):
            line += f"; within 3 x {start}: its bytes cost about what the start does"
        else:
            line += (f"; less {start}: {megabytes_per_second(byte_count, min(values) - min(less))} (minima), "
                     f"{megabytes_per_second(byte_count, statistics.median(values) - statistics.median(less))} (medians)")
    print(line)


def summarize(path, peak_ws_mb, pairs, rates=(), starts=()):
    figures, attributes = read(path)
    if not figures:
        return
    own_targets = {
        "longest_wait_ms": "target <= 100 ms",
        "peak_ws_kb": f"target < {peak_ws_mb} MB",
        "moveall_longest_wait_ms": "target <= 100 ms",
        "save_ms": "target <= 1000 ms",
        "delete_ms": "target <= 100 ms",
        "delete_to_box_ms": "part of delete_ms",
        "delete_after_box_ms": "part of delete_ms",
    }
    baseline = None if pairs else next(iter(figures))
    print(f"  {'figure':<26} {'min':>8} {'median':>8} {'max':>8}  rounds  against")
    for name, values in figures.items():
        wall = wall_of(name)
        if name in own_targets:
            versus = own_targets[name]
        elif name == baseline:
            versus = "baseline"
        elif wall in figures:
            versus = f"{statistics.median(values) / statistics.median(figures[wall]):.2f} of {wall} (medians)"
        elif baseline and unit(name) == unit(baseline):
            versus = f"{ratios(values, figures[baseline])} {baseline}{round_ratios(values, figures[baseline])}"
        else:
            versus = ""
        print(f"  {name:<26} {shown(min(values)):>8} {shown(statistics.median(values)):>8} "
              f"{shown(max(values)):>8}  {len(values):>6}  {versus}")
    for name, values in attributes.items():
        verdict = "the same in every run" if len(values) == 1 else "DIFFERS between runs"
        print(f"  {name}={','.join(sorted(values))}  {verdict}")
    for name, base in pairs:
        if name not in figures or base not in figures:
            print(f"  {name} against {base}: MISSING from {path}")
            continue
        print(f"  {name} against {base}: {ratios(figures[name], figures[base])}"
              f"{round_ratios(figures[name], figures[base])}")
    for name, byte_count in rates:
        print_rate(figures, name, int(byte_count), starts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--peak-ws-mb", type=int, default=50, help="the target of the peak working set")
    parser.add_argument("--against", nargs=2, metavar=("BASEFILE", "NAME"))
    parser.add_argument("--pair", nargs=2, action="append", default=[], metavar=("NAME", "BASE"),
                        help="NAME against BASE from the same rounds")
    parser.add_argument("--rate", nargs=2, action="append", default=[], metavar=("NAME", "BYTES"),
                        help="NAME, a time over BYTES bytes, as megabytes per second")
    parser.add_argument("--start", nargs="+", default=[], metavar="NAME",
                        help="fixed costs taken off each --rate figure of the same kind of time")
    args = parser.parse_args()
    if args.against:
        compare(args.file, *args.against)
    else:
        summarize(args.file, args.peak_ws_mb, args.pair, args.rate, args.start)


if __name__ == "__main__":
    main()
