"""How the program's sort grows beside the library's, as a user sees it: the
sort time the program and reference_sort print (run as compare.sh runs them)
at every power of two from 2^FROM to 2^TO, divided by n log2 n, drawn against
n: the median, the middle half of the runs as a bar. The default 2^12 sorts
in 0.3 to 0.4 ms, some 300 ticks of the microsecond clock.

  bench/plot.sh [OPTION...] [PROGRAM REFERENCE [PNG]]

  PROGRAM     default: build/release/sort_and_search (the release preset)
  REFERENCE   default: build/bench/bench/reference_sort (the bench preset)
  PNG         default: sort_growth.png beside the folder of the raw runs (-d),
              so doc/sort_growth.png with -d doc/runs; its figures beside it
              as .dat, both of the last measurement, written once all have
              succeeded"""
import math, os, subprocess
from pathlib import Path
import lib

def dat(about, runs):
    lines = [f"# {lib.heading(about, runs)}", f"# program: {about['program']}; reference: {about['reference']}",
             "# sort time printed / (n log2 n) in ns; for each of program, std::stable_sort, std::sort:",
             "# median (s), median, first quartile, third quartile, fastest (ns / (n log2 n))"]
    for n in lib.lengths(runs):
        q = [lib.quantile(lib.values(runs, k, n), p) for k in lib.KINDS for p in (0.5, 0.25, 0.75, 0)]
        lines.append(f"{n} " + " ".join(f"{q[i]:.6f} " + " ".join(f"{v * 1e9 / (n * math.log2(n)):.4f}"
                                                                   for v in q[i:i + 4]) for i in (0, 4, 8)))
    return "\n".join(lines)

def summary(group):
    return lib.ratiotable(group, ["program / stable_sort (medians)", "program / sort (medians)", *lib.RATIOS[2:]])

o, operands = lib.options(__doc__, "f:t:", {"growth": (dat, summary)}, r="9", f="12", t="26")
if len(operands) not in (0, 2, 3):
    lib.usage(o)
program, reference = operands[:2] or [str(lib.RELEASE), str(lib.REFERENCE)]
png = operands[2] if len(operands) == 3 else str(Path(o["d"]).absolute().parent / "sort_growth.png")
rounds, powers = lib.whole(o, "r", "a number of rounds"), lib.powers(o)
if not os.path.isdir(os.path.dirname(os.path.abspath(png))):
    lib.missing.append(f"the folder {os.path.dirname(png)}")
cores, count = lib.plan(o, [], ("gnuplot", "gnuplot-nox"), program, reference)
if subprocess.run(["gnuplot", "-e", "set terminal pngcairo"], capture_output=True).returncode:
    lib.fail("gnuplot cannot write PNG (pngcairo): install gnuplot-nox")

def growth(core):
    return lib.against(o, "growth", core, program, reference, [], [1 << k for k in powers]).save()

paths = lib.several(o, cores, count, growth, program)
figures = f"{lib.SCRATCH}/growth.dat"
Path(figures).write_text(dat(*lib.load(paths[-1], "growth")) + "\n")
plot = ", ".join(f'"{figures}" using ({x}):{c}:{c + 1}:{c + 2} with yerrorlines lw 2 pt {pt} title "{t}"'
                 for x, c, pt, t in (("$1 * 0.96", 3, 7, "program: sort (merge)"),
                                     ("$1", 8, 5, "std::stable\\\\_sort"), ("$1 * 1.04", 13, 9, "std::sort")))
subprocess.run(["gnuplot"], check=True, text=True, input=f"""set terminal pngcairo size 960,600 font ",11"
set output "{lib.SCRATCH}/growth.png"; set grid; set key bottom left opaque box
set title "Sort time printed in a fresh process / (n log2 n); clock() = processor time (Linux)\\n\\
median of {rounds} runs each, bars: middle half of the runs; new random values 0..999999 every run"
set xlabel "n (array length)"; set ylabel "ns per n log2 n"; set logscale x 2; set format x "2^{{%L}}"
set xrange [2**({powers[0]} - 0.5):2**({powers[-1]} + 0.5)]; set yrange [0:*]
plot {plot}
""")
os.replace(figures, os.path.splitext(png)[0] + ".dat")
os.replace(f"{lib.SCRATCH}/growth.png", png)
print(lib.ranges(paths, "growth", dat, summary))
print(f"wrote {lib.named(png)} and {lib.named(os.path.splitext(png)[0] + '.dat')}" + (
    f", of measurement {count}" if count > 1 else ""))
