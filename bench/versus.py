"""Two builds of the program side by side, as a user sees them: the sort time
each prints, taking turns, every length once per round; per length the median
and the fastest run of each, and the second build's time over the first's.

  bench/versus.sh [OPTION...] FIRST SECOND [RUNNER...]

  FIRST       the program to compare against, e.g. an older build
  SECOND      the program compared with it
  RUNNER      a command to start both with, e.g. wine; -q picks by FIRST

Of several measurements, the range of the second's time over the first's;
"faster in all": the second was the faster in every one."""
import lib

def ratios(runs):  # per length the medians, the fastest runs, and the second's over the first's by each
    table = {}
    for n in lib.lengths(runs):
        t = [lib.quantile(lib.values(runs, w, n), p) for p in (0.5, 0) for w in ("first", "second")]
        table[n] = t + [second / first if first > 0 and second else None for first, second in (t[:2], t[2:])]
    return table

def render(about, runs):
    return f"{lib.heading(about, runs)}\nfirst: {about['first']}; second: {about['second']}\n\n" + lib.table(
        ["n", "first (median)", "second (median)", "first (fastest)", "second (fastest)", "second / first (medians)",
         "second / first (fastest)"], lib.spread([ratios(runs)], ["%.6f s"] * 4 + ["%.3f"] * 2))

def summary(group):  # the second's time over the first's, as the range over the measurements
    return lib.table(["n", "second / first (medians)", "second / first (fastest)"],
                     lib.spread([{n: t[4:] for n, t in ratios(runs).items()} for _, runs in group], ["%.3f?"] * 2))

o, operands = lib.options(__doc__, "n:", {"versus": (render, summary)}, n="4096,65536,1000000,10000000", r="21")
if len(operands) < 2:
    lib.usage(o)
rounds, sizes = lib.whole(o, "r", "a number of rounds"), lib.wholes(o, "n")
builds, runner = {"first": operands[0], "second": operands[1]}, operands[2:]
cores, count = lib.plan(o, runner, *builds.values())

def versus(core):
    raw = lib.Raw(o, "versus", core, rounds=rounds, **{w: lib.named(p, runner) for w, p in builds.items()})
    for r in range(rounds):
        for n in sizes:
            for which in (("first", "second") if r % 2 == 0 else ("second", "first")):
                raw.add(r, which, n, lib.programtime(builds[which], runner, core, n))
    return raw.save()

print(lib.ranges(lib.several(o, cores, count, versus, builds["first"], runner), "versus", render, summary))
