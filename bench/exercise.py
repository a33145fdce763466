"""Does the worksheet's exercise tell growth like n log n from growth like n,
measured as a class does it? Each run is a fresh process of the program, fed
as a student types it ahead (the length, 0 at the display prompt, 0 at the
search prompt, ENTER), RUNS runs a length started one by one, each length
after the one before. A pass is rendered as the worksheet asks: the median at
each length, the factor of each doubling beside the factors that growth like
n and like n log n predict, and T(last) / T(first) beside both predictions,
with the one it lies nearer. Over several raw files (-s): a row a pass and
the range of the quotients, Linux and Wine apart.

  bench/exercise.sh [OPTION...] [-l] [PROGRAM]

  -l          keep the program's core busy with a busy loop during the pass
  PROGRAM     default: build/release/sort_and_search (the release preset); one
              ending in .exe runs under wine (WINEDEBUG=-all), in the prefix
              build/exercise-wineprefix"""
import atexit, math, os, platform, re, statistics, subprocess, time
from pathlib import Path
import lib

SETTINGS = lib.TOP / "packaging/exercise.cmake"
PREFIX = lib.TOP / "build/exercise-wineprefix"

def kept_lengths():  # EXERCISE_LENGTHS of packaging/exercise.cmake, as -n writes them
    try:
        m = re.search(r'^set\(EXERCISE_LENGTHS "([0-9;]+)"\)$', SETTINGS.read_text(), re.M)
    except OSError:
        m = None
    return ",".join(m[1].split(";")) if m else None

def predictions(first, last):  # T(last) / T(first) for growth like n and like n log n
    return last / first, last * math.log2(last) / (first * math.log2(first))

def factors(n):  # the factor of the doubling that ends at n, for growth like n and like n log n
    return 2.0, 2 * math.log2(n) / math.log2(n / 2)

def medians(runs):  # the median at each length, in the order measured
    return {n: lib.quantile(lib.values(runs, "program", n), 0.5) for n in lib.lengths(runs, "program")}

def quotient(runs):
    """T(last) / T(first) by the medians (None if T(first) read 0), both predictions, and the nearer one."""
    t = medians(runs)
    first, last = min(t), max(t)
    q = t[last] / t[first] if t[first] > 0 else None
    linear, nlogn = predictions(first, last)
    nearer = "-" if q is None else "n log n" if abs(q - nlogn) < abs(q - linear) else "n"
    return q, linear, nlogn, nearer

def wine(about):  # whether a raw file's pass ran under Wine, by its header
    return about.get("system", "").startswith("Wine")

def render(about, runs):
    t, rounds = medians(runs), int(about["runs"])
    rows, previous = [], None
    for n, median in t.items():
        each = lib.values(runs, "program", n)
        cells = [f"{v:.6f}" for v in each] + ["-"] * (rounds - len(each)) + [f"{median:.6f}"]
        if previous is None:
            cells += ["-"] * 3
        else:
            factor = f"{median / t[previous]:.3f}" if t[previous] > 0 else "-"
            cells += [factor, *(f"{f:.3f}" for f in factors(n))]
        rows.append([n, *cells])
        previous = n
    q, linear, nlogn, nearer = quotient(runs)
    qtext = "-" if q is None else f"{q:.1f}"
    head = ["n", *(f"run {i + 1}" for i in range(rounds)), "median (s)", "factor", "n predicts", "n log n predicts"]
    return "\n".join([lib.heading(about, runs), f"program: {about['program']}; system: {about['system']}; "
                      f"load: {about['load']}", "", lib.table(head, rows), "",
                      f"T({max(t)}) / T({min(t)}) = {qtext}; growth like n predicts {linear:.0f}, like n log n "
                      f"{nlogn:.1f} (halfway {(linear + nlogn) / 2:.1f}): nearer {nearer}"])

def passes(group):  # a row a pass: when, where, how, the medians at the first and last length, the quotient
    rows = []
    for about, runs in sorted(group, key=lambda m: m[1][0]["date"]):
        t, (q, _, _, nearer) = medians(runs), quotient(runs)
        rows.append([re.sub(r"T(..:..).*", r" \1 UTC", runs[0]["date"]), runs[0]["cpu"], runs[0]["core"],
                     about["load"], about["system"], f"{t[min(t)]:.6f} s", f"{t[max(t)]:.6f} s",
                     "-" if q is None else f"{q:.1f}", nearer])
    return lib.table(["date", "processor", "core", "load", "system", "median first", "median last", "quotient",
                      "nearer"], rows, "llcll")

def fit(group):
    """c and d of T(n) / n = c log2 n + d in ns, solved from the median over the passes at the first and at the
    last length: by the model, the quotient lies nearer n log n exactly when log2 of the first length exceeds d/c."""
    t = {}
    for _, runs in group:
        for n, median in medians(runs).items():
            t.setdefault(n, []).append(median / n * 1e9)
    first, last = min(t), max(t)
    yfirst, ylast = statistics.median(t[first]), statistics.median(t[last])
    c = (ylast - yfirst) / (math.log2(last) - math.log2(first))
    return c, yfirst - c * math.log2(first)

def fitline(group):  # the model's c and d, and d/c beside log2 of the first length
    c, d = fit(group)
    first = min(lib.lengths(group[0][1], "program"))
    return (f"T(n) / n = c log2 n + d through the medians at the first and last length: c = {c:.2f} ns, "
            f"d = {d:.1f} ns, d/c = {d / c:.1f} against log2 {first} = {math.log2(first):.1f}")

def spans(group):  # the range of the quotients, Linux and Wine apart, as a line each
    lines = []
    for label, kind in (("Linux", False), ("Wine", True)):
        found = [quotient(runs) for about, runs in group if wine(about) == kind]
        q = [f[0] for f in found if f[0] is not None]
        if q:
            lines.append(f"{label}: {len(found)} pass(es), quotient {min(q):.1f} to {max(q):.1f}, "
                         f"{sum(f[3] == 'n log n' for f in found)} nearer n log n")
            same = [m for m in group if wine(m[0]) == kind]
            lines.append(f"{label}: " + fitline(same))
    return lines

def summary(group):  # the passes, then the range of the quotients for each set of lengths
    out, sets = [passes(group)], dict.fromkeys(tuple(lib.lengths(runs, "program")) for _, runs in group)
    for lengths in sets:
        same = [m for m in group if tuple(lib.lengths(m[1], "program")) == lengths]
        _, linear, nlogn, _ = quotient(same[0][1])
        out += ["", f"{lengths[0]} to {lengths[-1]}: growth like n predicts {linear:.0f}, like n log n {nlogn:.1f} "
                f"(halfway {(linear + nlogn) / 2:.1f})", *spans(same)]
    return "\n".join(out)

def main():
    o, operands = lib.options(__doc__, "n:l", {"exercise": (render, summary, "the passes")}, r="3",
                              n=kept_lengths() or "(none: packaging/exercise.cmake names no EXERCISE_LENGTHS)")
    if len(operands) > 1:
        lib.usage(o)
    program = (operands or [str(lib.RELEASE)])[0]
    runner, system = [], f"Linux {platform.release()}"
    if program.endswith(".exe"):
        os.environ.update(WINEDEBUG="-all", WINEPREFIX=str(PREFIX))
        runner = ["wine"]
    rounds, sizes = lib.whole(o, "r", "a number of runs"), lib.wholes(o, "n")
    if any(b != 2 * a for a, b in zip(sizes, sizes[1:])) or len(sizes) < 2:
        lib.fail(f'-n takes two or more lengths, each twice the one before, not "{o["n"]}"')
    cores, count = lib.plan(o, runner, program)
    if runner:
        version = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
        system = f"Wine {version.removeprefix('wine-')} on Linux {platform.release()}"
        if not PREFIX.is_dir():  # the prefix's first start sets it up, which takes a while
            lib.note(f"setting up the Wine prefix {lib.where(PREFIX)}")
            subprocess.run(["wine", "wineboot", "--init"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

    def exercise(core):
        load = "busy loop on the same core" if o["l"] else "none"
        raw = lib.Raw(o, "exercise", core, "-wine" * bool(runner) + "-busy" * bool(o["l"]), runs=rounds,
                      program=lib.named(program, runner), system=system, load=load)
        busy = None
        if o["l"]:
            busy = subprocess.Popen(["taskset", "-c", str(core), "sh", "-c", "while :; do :; done"])
            atexit.register(busy.kill)  # stopped however the script ends
            time.sleep(1)
        for n in sizes:
            for r in range(rounds):
                raw.add(r, "program", n, lib.sorttime(lib.runprogram(program, runner, core, n, 0), n))
            lib.note(f"length {n}: {rounds} runs done")
        if busy:
            busy.kill()
            busy.wait()
        return raw.save()

    paths = lib.several(o, cores, count, exercise, program, runner)
    print(lib.ranges(paths, "exercise", render, summary, "the passes"))

if __name__ == "__main__":
    main()
