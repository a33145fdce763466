#!/usr/bin/env python3
"""Writes packaging/exercise.cmake, the one source of the worksheet's exercise:
its lengths (kept in the file as EXERCISE_LENGTHS), what follows from them
(the predictions, the worksheet's tables, the memory of the largest run) and
what the kept passes of bench/exercise.sh measured at exactly those lengths
(doc/runs/exercise-*.tsv; Linux and Wine told apart by each file's header).

  packaging/exercise.py                     rewrites it for the lengths it keeps
  packaging/exercise.py LENGTH...           rewrites it for these lengths, each
                                            twice the one before
  packaging/exercise.py --first N --count K the same for N, 2N, ..., K lengths
  packaging/exercise.py --check             exits 1, naming what is stale,
                                            unless the file is what it would write"""
import math, statistics, re, sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOP / "bench"))  # before this folder, which holds a file of the same name
import lib, exercise  # noqa: E402  (bench/exercise.py renders the passes, here as there)

lib.NAME = "packaging/exercise.py"
FILE, RUNS = exercise.SETTINGS, TOP / "doc/runs"
# The columns' heads; the last two, the expected factors, stand under a head of their own.
HEADS = {"DE": ["Länge", "1. Lauf", "2. Lauf", "3. Lauf", "Median", "Faktor", "n", "n·log₂ n"],
         "EN": ["length", "1st run", "2nd run", "3rd run", "median", "factor", "n", "n log2 n"]}
EXPECTED = {"DE": "erwartet bei", "EN": "expected for"}
NONE = {"DE": "–", "EN": "-"}  # the first row's factor and expected factors: there is none
TO = {"DE": " bis ", "EN": " to "}

def decimal(value, places, lang):
    text = f"{value:.{places}f}"
    return text.replace(".", ",") if lang == "DE" else text

def worksheet(lengths, lang):
    """The table a student fills in, within 80 columns: the runs, median and factor blank, the expected factors
    given, to two places as the student rounds a factor. A run's column takes a time as the program prints it
    (0.053210)."""
    head = HEADS[lang]
    widths = [max(len(head[0]), len(str(lengths[-1])))] + [max(len(h), 8) for h in head[1:5]] + \
        [max(len(h), 4) for h in head[5:]]
    widths[6] = max(widths[6], len(EXPECTED[lang]) - 3 - widths[7])
    rows = []
    for i, n in enumerate(lengths):
        expected = [NONE[lang]] * 3 if i == 0 else ["", *(decimal(f, 2, lang) for f in exercise.factors(n))]
        rows.append([str(n), "", "", "", "", *expected])
    def line(cells, align):
        return " | ".join(getattr(c, a)(w) for c, w, a in zip(cells, widths, align)).rstrip()
    over = " | ".join(" " * w for w in widths[:6]) + " | " + EXPECTED[lang]
    out = [over, line(head, ["ljust"] * 8), "-+-".join("-" * w for w in widths)]
    out += [line(r, ["ljust"] + ["rjust"] * 7) for r in rows]
    return "\n".join(out)

def kept(lengths):
    """The kept passes of exactly these lengths, by file name, as lib.load reads them."""
    group = [lib.load(p, "exercise") for p in sorted(RUNS.glob("exercise-*.tsv"))]
    return [m for m in group if lib.lengths(m[1], "program") == lengths]

def variables(lengths):
    first, last = lengths[0], lengths[-1]
    linear, nlogn = exercise.predictions(first, last)
    v = {"EXERCISE_LENGTHS": ";".join(map(str, lengths)), "EXERCISE_FIRST": str(first),
         "EXERCISE_LAST": str(last), "EXERCISE_COUNT": str(len(lengths))}
    for lang in HEADS:
        v[f"EXERCISE_TABLE_{lang}"] = worksheet(lengths, lang)
    v["EXERCISE_QUOTIENT_N"] = str(last // first)
    for lang in HEADS:
        v[f"EXERCISE_QUOTIENT_NLOGN_{lang}"] = decimal(nlogn, 1, lang)
    v["EXERCISE_QUOTIENT_NN"] = str((last // first) ** 2)
    # How far the two predictions lie apart, in per cent of the linear one: for a doubling (the first, the
    # widest) and for the quotient.
    v["EXERCISE_STEP_GAP_PCT"] = str(round((exercise.factors(lengths[1])[1] / 2 - 1) * 100))
    v["EXERCISE_GAP_PCT"] = str(round((nlogn / linear - 1) * 100))
    for lang in HEADS:
        v[f"EXERCISE_MIDPOINT_{lang}"] = decimal((linear + nlogn) / 2, 1, lang)
    # 4 bytes a value in the array and 4 in the two copies the last merge makes of its halves.
    v["EXERCISE_MEMORY_MIB"] = str(math.ceil(8 * last / 2 ** 20))
    group = kept(lengths)
    linux = [m for m in group if not exercise.wine(m[0])]
    wine = [m for m in group if exercise.wine(m[0])]
    for system, passes in (("LINUX", linux), ("WINE", wine)):
        q = [exercise.quotient(runs)[0] for _, runs in passes]
        q = [x for x in q if x is not None]
        for lang in HEADS:
            v[f"EXERCISE_{system}_RANGE_{lang}"] = decimal(min(q), 1, lang) + TO[lang] + decimal(max(q), 1, lang) \
                if q else ""
        if not q:
            lib.note(f"{lib.NAME}: no kept pass of these lengths {'under Wine' if system == 'WINE' else 'on Linux'}"
                     f" in {lib.where(RUNS)}: measure them with bench/exercise.sh -d doc/runs")
    firsts = [exercise.medians(runs)[first] for _, runs in linux]
    v["EXERCISE_LINUX_FIRST_MS"] = str(round(min(firsts) * 1000)) if firsts else ""
    lasts = [exercise.medians(runs)[last] for _, runs in wine]
    for lang in HEADS:
        v[f"EXERCISE_WINE_LAST_S_{lang}"] = decimal(max(lasts), 1, lang) if lasts else ""
    # The model's d/c on each system, beside log2 of the first length: the quotient lies nearer n log n
    # exactly when log2 of the first length is the larger. numbers.md shows the lines they come from.
    v["EXERCISE_FIT_EN"] = "\n".join(f"- {system}: " + exercise.fitline(passes)
                                     for system, passes in (("Linux", linux), ("Wine", wine)) if passes)
    for lang in HEADS:
        v[f"EXERCISE_LOG2_FIRST_{lang}"] = decimal(math.log2(first), 1, lang)
    for system, passes in (("LINUX", linux), ("WINE", wine)):
        c, d = exercise.fit(passes) if passes else (None, None)
        for lang in HEADS:
            v[f"EXERCISE_{system}_DC_{lang}"] = decimal(d / c, 1, lang) if passes else ""
            # The quotient the model gives with these c and d: that of the medians over the passes.
            model = linear * (c * math.log2(last) + d) / (c * math.log2(first) + d) if passes else None
            v[f"EXERCISE_{system}_MODEL_Q_{lang}"] = decimal(model, 1, lang) if passes else ""
    firstwine = [exercise.medians(runs)[first] for _, runs in wine]
    for lang in HEADS:
        v[f"EXERCISE_WINE_FIRST_S_{lang}"] = decimal(statistics.median(firstwine), 2, lang) if wine else ""
    v["EXERCISE_PASSES_MD"] = exercise.passes(group) if group else ""
    v["EXERCISE_PASSES_SOURCE"] = ", ".join(about["file"] for about, _ in sorted(group, key=lambda m: m[0]["file"]))
    return v

def quote(value):  # as a CMake quoted argument
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$") + '"'

def text(lengths):
    head = ["# The worksheet's exercise: its lengths and what follows from them and from the kept passes",
            "# (doc/runs/exercise-*.tsv). Written by packaging/exercise.py; run it, do not edit this file.", ""]
    return "\n".join(head + [f"set({k} {quote(v)})" for k, v in variables(lengths).items()]) + "\n"

def read(path):  # the set() lines of a file as written here, name -> value
    found = re.findall(r'^set\((\w+) "((?:[^"\\]|\\.)*)"\)$', path.read_text(), re.M | re.S)
    return {k: re.sub(r"\\(.)", r"\1", v, flags=re.S) for k, v in found}

def doubling(lengths):
    if len(lengths) < 2 or any(b != 2 * a for a, b in zip(lengths, lengths[1:])):
        lib.fail("the lengths are two or more whole numbers, each twice the one before, not",
                 " ".join(map(str, lengths)))
    return lengths

def keptlengths():
    try:
        old = read(FILE)
    except OSError:
        lib.fail(f"{lib.where(FILE)} is missing: write it with packaging/exercise.py LENGTH...")
    if not re.fullmatch(r"[1-9]\d*(;[1-9]\d*)+", old.get("EXERCISE_LENGTHS", "")):
        lib.fail(f"{lib.where(FILE)} keeps no EXERCISE_LENGTHS: write it with packaging/exercise.py LENGTH...")
    return old, doubling([int(n) for n in old["EXERCISE_LENGTHS"].split(";")])

def main(args):
    if args in (["-h"], ["--help"]):
        print(__doc__)
        return 0
    if args == ["--check"]:
        old, lengths = keptlengths()
        new = variables(lengths)
        stale = [k for k in dict.fromkeys([*new, *old]) if old.get(k) != new.get(k)]
        if stale or FILE.read_text() != text(lengths):
            print(f"{lib.NAME}: {lib.where(FILE)} is stale, {', '.join(stale) or 'its layout'} differ(s) from what "
                  "the lengths and the kept raw files give: run packaging/exercise.py", file=sys.stderr)
            return 1
        return 0
    if len(args) == 4 and args[0] == "--first" and args[2] == "--count" and args[1].isdigit() and args[3].isdigit():
        lengths = [int(args[1]) << k for k in range(int(args[3]))]
    elif all(re.fullmatch(r"[1-9]\d*", a) for a in args):
        lengths = [int(a) for a in args] if args else keptlengths()[1]
    else:
        print(__doc__, file=sys.stderr)
        return 2
    FILE.write_text(text(doubling(lengths)))
    lib.note(f"wrote {lib.where(FILE)}")
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
