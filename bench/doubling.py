"""The numbers a teacher would put on the board, read from the program's own
output: for every length from 1 to 16 the calls of sort, merge and (for -5,
below every value, and 1000000, above them all) binarysearch beside what they
should be; for n doubling from 2^FROM to 2^TO the median sort time T of
ROUNDS runs (each started by /usr/bin/time) and how it grows, with the minor
page faults per element. T(n) = c n log2 n + d n (doc/numbers.md.in derives it)
is fitted by least squares of T/n against log2 n on the fastest run of each
length, the one the machine slowed least: over all lengths, and over the
steady ones, whose runs fault in at most 1.25 times the fewest pages per
element.

  bench/doubling.sh [OPTION...] [PROGRAM [RUNNER...]]

  PROGRAM     default: build/release/sort_and_search (the release preset)
  RUNNER      a command to start it with, e.g. wine"""
import math, statistics
import lib

COUNTS = ["n", "sort", "2n - 1", "merge", "n - 1", "binarysearch, -5", "binarysearch, 1000000", "floor(log2 n) + 2"]
GROWTH = {  # the growth table's columns between n and steady, each with the format of its figures
    "sort time (median)": "%.6f s", "ratio to n/2": "%.2f", "n log n predicts": "%.2f",
    "search time (median)": "%.6f s", "T/n (ns)": "%.2f", "T/(n log2 n) (ns)": "%.2f", "fastest T/n (ns)": "%.2f",
    "fit: c log2 n + d (ns)": "%.2f", "fastest T/n - fit (ns)": "%+.2f", "minor page faults / n": "%.5f"}

def growth(runs):
    """The growth table's figures by length (None where there are none), a line on each fit (over all lengths,
    then over the steady ones), and which lengths are steady (none where they have no fit)."""
    rows = []  # n, log2 n, the median and fastest T, the median search time and page faults per element
    for n in lib.lengths(runs, "program"):
        t, search, faults = (lib.values(runs, "program", n, key) for key in ("seconds", "search", "faults"))
        rows.append((n, math.log2(n), lib.quantile(t, 0.5), min(t), lib.quantile(search, 0.5),
                     lib.quantile(faults, 0.5) / n))
    fewest = min(r[5] for r in rows)
    steady = [r[5] <= 1.25 * fewest for r in rows]
    fits = fit(rows, [True] * len(rows)), fit(rows, steady)
    lines = [f"no fit over {label} lengths: it takes two or more" if f is None else
             f"fit over {label} {f[2]} lengths, 2^{f[3]}..2^{f[4]}: T(n) = c n log2 n + d n, c = {f[0]:.2f} ns, "
             f"d = {f[1]:.1f} ns" for label, f in zip(("all", "the steady"), fits)]
    table, c = {}, fits[1]
    for j, (n, x, t, fast, search, faults) in enumerate(rows):
        doubled = [t / rows[j - 1][2], 2 * x / (x - 1)] if j else [None, None]
        fitted = [c[0] * x + c[1], fast / n * 1e9 - c[0] * x - c[1]] if c else [None, None]
        table[n] = [t, *doubled, search, t / n * 1e9, t / n * 1e9 / x, fast / n * 1e9, *fitted, faults]
    return table, lines, [s and c is not None for s in steady]

def fit(rows, use):  # least squares of the fastest run's T/n (ns) against log2 n: (c, d, lengths, lo, hi)
    x, y = [r[1] for r, u in zip(rows, use) if u], [r[3] / r[0] * 1e9 for r, u in zip(rows, use) if u]
    if len(x) < 2:
        return None
    return (*statistics.linear_regression(x, y), len(x), round(x[0]), round(x[-1]))

def render(about, runs):
    counts = []
    for n in lib.lengths(runs, "low"):
        low, high = (next(r for r in runs if r["what"] == w and r["n"] == str(n)) for w in ("low", "high"))
        counts.append([n, low["sort"], 2 * n - 1, low["merge"], n - 1, low["binarysearch"], high["binarysearch"],
                       int(math.log2(n) + 1e-9) + 2])
    figures, fitted, steady = growth(runs)
    cells = lib.spread([figures], list(GROWTH.values()))
    table = [row + ["yes" * s] for row, s in zip(cells, steady)]
    return "\n".join([lib.heading(about, runs), f"program: {about['program']}", "", lib.table(COUNTS, counts), "",
                      "least squares on the fastest run's T/n against log2 n, every length weighing alike per element:",
                      *fitted, "", lib.table(["n", *GROWTH, "steady"], table, "r" * 11 + "c")])

def summary(group):
    tables, out = [], []
    for i, (about, runs) in enumerate(group, 1):
        figures, fitted, _ = growth(runs)
        out += [f"measurement {i}: {line}" for line in fitted]
        tables.append({n: [f[k] for k in (1, 2, 5, 6, 8)] for n, f in figures.items()})
    return "\n".join(out + ["", lib.table(
        ["n", "ratio to n/2 (medians)", "n log n predicts", "T/(n log2 n) (ns, medians)", "fastest T/n (ns)",
         "fastest T/n - fit (ns)"], lib.spread(tables, ["%.2f", "%.2f", "%.2f", "%.2f", "%+.2f"]))])

o, operands = lib.options(__doc__, "f:t:", {"doubling": (render, summary)}, r="9", f="10", t="26")
program, runner = (operands or [str(lib.RELEASE)])[0], operands[1:]
rounds, powers = lib.whole(o, "r", "a number of rounds"), lib.powers(o)
cores, count = lib.plan(o, runner, program, ("/usr/bin/time", "time"))

def doubling(core):
    raw = lib.Raw(o, "doubling", core, rounds=rounds, program=lib.named(program, runner))
    for n in range(1, 17):
        for what, value in (("low", -5), ("high", 1000000)):
            out = lib.runprogram(program, runner, core, n, value)
            calls = {k: int(lib.printed(out, f"# Aufrufe {k}")) for k in ("sort", "merge", "binarysearch")}
            raw.add(0, what, n, lib.sorttime(out, n), **calls)
    # Every length once per round, so that a slow stretch falls on all lengths alike, not on the ratio of two.
    for r in range(rounds):
        for n in (1 << k for k in powers):
            out, faults = lib.runprogram(program, runner, core, n, 1000000, "%R")
            search = lib.printed(out, f"Zeitaufwand zur Suche in {n} Elementen")
            raw.add(r, "program", n, lib.sorttime(out, n), search=search, faults=int(faults))
    return raw.save()

print(lib.ranges(lib.several(o, cores, count, doubling, program, runner), "doubling", render, summary))
