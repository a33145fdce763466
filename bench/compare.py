"""How the program compares with the library's sorts, as a user sees it: the
sort time the program prints against the same time for std::stable_sort
and std::sort (reference_sort), each run in a fresh process, alternating,
pinned to one core. Prints the medians, the ratios of the medians and of
the fastest runs as a markdown table, then the peak resident size of one
whole program run. The times are clock()'s: processor time on Linux,
wall-clock time since the process started on Windows (and so under Wine).

  bench/compare.sh [-n SIZES] [-r ROUNDS] [-c CPU | -q CORES] [-m N] [-k COUNT]
                   [-w MINUTES] [-l MIB [-o OTHER]] [-d DIR] PROGRAM REFERENCE [RUNNER...]
  bench/compare.sh -b sorts|merges|FILTER [-n SIZES] [-r ROUNDS] [-c CPU | -q CORES]
                   [-k COUNT] [-w MINUTES] [-d DIR] [BENCHMARK [RUNNER...]]
  bench/compare.sh -s RAW...

  -n SIZES    comma-separated array lengths (default 1000000,10000000)
  -m N        length of the peak-RSS run, 0 for none (default 10000000, with
              -l 0; needs /usr/bin/time, Debian package time)
  -l MIB      with load beside: a measurement alone, one beside a neighbour
              on the same core that streams through MIB MiB, one beside one
              that only spins (bench/neighbour.cpp, built with g++); then the
              ratios under each, and a run at the largest length under each,
              its wall-clock beside its processor time (/usr/bin/time)
  -o OTHER    also the streaming neighbour on core OTHER (-l 256 if not given)
  -b WHAT     the in-process benchmark BENCHMARK instead (default
              build/bench/bench/sort_and_search_bench), ROUNDS interleaved
              repetitions of: sorts (the three at SIZES), merges (the
              program's and the textbook loop) or a --benchmark_filter; its
              medians, over several measurements their range
  RUNNER      a command to start the programs with, e.g. wine (WINEDEBUG is
              -all unless it is set)"""
import json, os, re, subprocess, time
import lib

o, operands = lib.options(__doc__, "n:m:l:o:b:", several=True, n="1000000,10000000", r="7")
rounds = lib.whole(o, "r", "a number of rounds")
sizes = lib.wholes(o, "n")
ms = {"s": 1e3, "ms": 1, "us": 1e-3, "ns": 1e-6}


def comparerender(about, runs):
    rows = []
    for n in lib.lengths(runs, "program"):
        med = [lib.quantile(lib.values(runs, k, n), 0.5) for k in lib.KINDS]
        fast = [lib.quantile(lib.values(runs, k, n), 0) for k in lib.KINDS]
        rows.append([n, *(f"{t:.6f} s" for t in med), *(lib.spread([{0: ratios(runs, n)}], ["%.2f"] * 4)[0][1:])])
    out = [lib.heading(about, runs), f"program: {about['program']}; reference: {about['reference']}", "",
           lib.table(["n", "program", "std::stable_sort", "std::sort", "program / stable_sort", "program / sort",
                      "fastest: program / stable_sort", "fastest: program / sort"], rows)]
    return "\n".join(out + ([f"\n{rssline([runs])}"] if any(r["what"] == "rss" for r in runs) else []))


def ratios(runs, n):  # the program's time over each library sort's, by the medians, by the fastest runs
    t = {(k, p): lib.quantile(lib.values(runs, k, n), p) for k in lib.KINDS for p in (0.5, 0)}
    return [lib.ratio(t["program", p], t[k, p]) for p in (0.5, 0) for k in lib.KINDS[1:]]


def rssline(group):  # the peak-RSS run of each measurement, as a range
    rss = [next(r for r in runs if r["what"] == "rss") for runs in group]
    n, kib = int(rss[0]["n"]), [int(r["rss_kib"]) for r in rss]
    faults = [int(r["minor_faults"]) for r in rss]
    limit = 2 * 4 * n + 16 * 1024 * 1024
    span = lambda v, unit="": f"{min(v)}{unit}" + (f" to {max(v)}{unit}" if max(v) > min(v) else "")
    return f"whole program run at n = {n}: peak RSS {span(kib, ' KiB')} ({span([k * 1024 for k in kib], ' bytes')}; " \
        f"limit 2*4*n + 16 MiB = {limit} bytes: {'within' if max(kib) * 1024 <= limit else 'OVER'}); " \
        f"minor page faults {span(faults)}"


def comparesummary(group):
    rows = lib.spread([{n: ratios(runs, n) for n in lib.lengths(runs, "program")} for _, runs in group],
                      ["%.2f?"] * 4)
    out = lib.table(["n", "program / stable_sort", "program / sort", "fastest: program / stable_sort",
                     "fastest: program / sort"], rows)
    with_rss = [runs for _, runs in group if any(r["what"] == "rss" for r in runs)]
    return out + (f"\n\n{rssline(with_rss)}" if len(with_rss) == len(group) else "")


SORTS = ("BM_MergeSort", "BM_StdStableSort", "BM_StdSort")


def medians(runs, key="seconds"):  # per benchmark, the median over its repetitions
    return {w: lib.quantile([float(r[key]) for r in runs if r["what"] == w], 0.5)
            for w in dict.fromkeys(r["what"] for r in runs if key in r)}


def benchtables(runs):
    """The medians as rows: the three sorts by length (ms) with the
    program's over each library sort's; the merges by block length m (ns
    per element placed, random values, then ordered runs) with the
    textbook's over the program's; every other benchmark by name (us)."""
    med, placed = medians(runs), medians(runs, "per_element")
    sorts = {n: [med[f"{s}/{n}"] * 1e3 for s in SORTS] for n in sorted(lib.lengths(runs))
             if all(f"{s}/{n}" in med for s in SORTS)}
    for v in sorts.values():
        v += [v[0] / v[1], v[0] / v[2]]
    merges = {}
    for m in sorted(lib.lengths([r for r in runs if r["what"].startswith("BM_Merge/")])):
        for ordered in "01":
            p, t = (placed.get(f"BM_{k}Merge/m:{m}/ordered:{ordered}") for k in ("", "Textbook"))
            merges.setdefault(m, []).extend([p * 1e9, t * 1e9, t / p] if p and t else [None] * 3)
    used = {f"{s}/{n}" for n in sorts for s in SORTS} | {w for w in med if w.startswith(("BM_Merge/", "BM_TextbookMerge/"))}
    rest = {w: [med[w] * 1e6] for w in sorted(set(med) - used, key=lambda w: [
        int(p) if p.isdigit() else p for p in re.split(r"(\d+)", w)])}
    return sorts, merges, rest


def benchsummary(group):
    tables = [benchtables(runs) for _, runs in group]
    out = []
    for i, head, formats in (
            (0, ["n", "BM_MergeSort", "BM_StdStableSort", "BM_StdSort", "MergeSort / StdStableSort",
                 "MergeSort / StdSort"], ["%.1f ms"] * 3 + ["%.2f"] * 2),
            (1, ["m", "random: program", "random: textbook", "textbook / program", "ordered: program",
                 "ordered: textbook", "textbook / program"], ["%.2f ns", "%.2f ns", "%.2f"] * 2),
            (2, ["benchmark", "median"], ["%.3f us"])):
        if any(t[i] for t in tables):
            out.append(lib.table(head, lib.spread([t[i] for t in tables], formats), "l" * (i == 2)))
    return "\n\n".join(out)


def benchrender(about, runs):
    return f"{lib.heading(about, runs)}\nbenchmark: {about['benchmark']}; filter: {about['filter']}" \
        f"\n\n{benchsummary([(about, runs)])}"


def loadsummary(group):
    rows = []
    for about, runs in group:
        rows += [[n, about["title"], *lib.spread([{0: ratios(runs, n)}], ["%.2f"] * 4)[0][1:]]
                 for n in lib.lengths(runs, "program")]
    timed = [[a["title"], *(f"{float(r[k]):.2f} s" for k in ("wall", "processor")), f"{float(r['seconds']):.6f} s"]
             for a, runs in group for r in runs if r["what"] == "timed"]
    n = next(r["n"] for _, runs in group for r in runs if r["what"] == "timed")
    return "\n".join([
        lib.table(["n", "neighbour", "program / stable_sort", "program / sort", "fastest: program / stable_sort",
                   "fastest: program / sort"], sorted(rows, key=lambda row: row[0]), "rl"),
        "", f"one further run of the program at n = {n} under each condition, timed by /usr/bin/time:", "",
        lib.table(["neighbour", "wall-clock time", "processor time (user + system)", "sort time printed"], timed, "l")])


RENDER = {"compare": (comparerender, comparesummary), "bench": (benchrender, benchsummary),
          "load": (comparerender, loadsummary)}

if o["s"]:
    if not operands:
        lib.badusage(o)
    kind = lib.load(operands[0], "compare|bench|load")[0]["measure"]
    print(lib.ranges(operands, kind, *RENDER[kind], "the ratios under each condition" if kind == "load" else
                     "range over the {} measurements"))
    raise SystemExit(0)

if o["b"]:
    if o["l"] or o["o"]:
        lib.fail("-b and -l cannot both be given")
    benchmark, runner = (operands or [str(lib.TOP / "build/bench/bench/sort_and_search_bench")])[0], operands[1:]
    flt = {"sorts": f"^BM_(MergeSort|StdStableSort|StdSort)/({'|'.join(map(str, sizes))})$",
           "merges": "Merge/"}.get(o["b"], o["b"])
    lib.needprogram(benchmark, "the benchmark", runner)
    if o["q"]:  # -q times the release build, which runs without the runner
        if runner:
            lib.fail(f"-q with -b times {lib.where(lib.RELEASE)}, not through {runner[0]}: pin with -c")
        lib.needprogram(lib.RELEASE, "the program (for -q)", runner)
    lib.checkneeds(runner)
    cores, count = lib.plan(o)
    listed = subprocess.run([*runner, benchmark, "--benchmark_list_tests=true", f"--benchmark_filter={flt}"],
                            capture_output=True, text=True).stdout.split()
    if not listed:
        lib.fail(f'the filter "{flt}" matches no benchmark of {lib.where(benchmark)}')

    def inprocess(core):
        raw = lib.Raw(o, "bench", core, "-b", repetitions=rounds, benchmark=lib.named(benchmark, runner), filter=flt)
        out = lib.run(lib.where(benchmark), [*runner, benchmark, f"--benchmark_filter={flt}",
                                             f"--benchmark_repetitions={rounds}", "--benchmark_format=json",
                                             "--benchmark_enable_random_interleaving=true"], core)
        for b in json.loads(out)["benchmarks"]:
            if b["run_type"] == "iteration":
                extra = {"per_element": b["per_element"]} if "per_element" in b else {}
                raw.add(b.get("repetition_index", 0), b["name"], re.search(r"/(?:\w+:)?(\d+)", b["name"] + "/0")[1],
                        b["cpu_time"] * ms[b["time_unit"]] / 1e3, iterations=b["iterations"], **extra)
        return raw.save()

    print(lib.ranges(lib.several(o, cores, count, inprocess, lib.RELEASE), "bench", benchrender, benchsummary))
    raise SystemExit(0)

if len(operands) < 2:
    lib.badusage(o)
program, reference, runner = operands[0], operands[1], operands[2:]
load = o["l"] or ("256" if o["o"] else None)
rss = int(o["m"]) if o["m"] is not None else 0 if load else 10000000
if o["m"] is not None:
    lib.whole(o, "m", "a length, or 0 for no peak-RSS run", 0)
if rss and not os.access("/usr/bin/time", os.X_OK):
    lib.missing.append("/usr/bin/time (Debian package time; or -m 0)")
if load:
    o["l"] = load
    lib.whole(o, "l", "a whole number of MiB")
    lib.need("g++", "g++")
    if not os.access("/usr/bin/time", os.X_OK):
        lib.missing.append("/usr/bin/time (Debian package time)")
lib.needprogram(program, "the program", runner)
lib.needprogram(reference, "the reference", runner)
lib.checkneeds(runner)
cores, count = lib.plan(o)
if load and (count != 1 or len(cores) != 1):
    lib.fail("-l measures on one core: -c names one, -k is 1")
other = lib.checkcore(o["o"]) if o["o"] else None


def comparison(core, suffix="", **about):
    raw = lib.Raw(o, "load" if load else "compare", core, suffix, rounds=rounds, program=lib.named(program, runner),
                  reference=lib.named(reference, runner), **about)
    for r in range(rounds):
        for n in sizes:
            lib.measure(raw, program, reference, runner, r, n)
    if rss:
        out = lib.runprogram(program, runner, core, rss, -5, ["/usr/bin/time", "-o", f"{lib.SCRATCH}/rss", "-v"])
        usage = open(f"{lib.SCRATCH}/rss").read()
        figure = lambda label: re.search(rf"^\s*{re.escape(label)}: (\d+)", usage, re.M)
        if not figure("Maximum resident set size (kbytes)") or not figure("Minor (reclaiming a frame) page faults"):
            lib.fail("/usr/bin/time -v printed no peak RSS or page faults")
        raw.add(0, "rss", rss, lib.sorttime(out, rss), rss_kib=figure("Maximum resident set size (kbytes)")[1],
                minor_faults=figure("Minor (reclaiming a frame) page faults")[1])
    if load:  # one further run at the largest length, its wall-clock beside its processor time
        n = max(sizes)
        out = lib.runprogram(program, runner, core, n, -5, ["/usr/bin/time", "-o", f"{lib.SCRATCH}/time",
                                                            "-f", "%e %U %S"])
        wall, user, system = map(float, open(f"{lib.SCRATCH}/time").read().split()[-3:])
        raw.add(0, "timed", n, lib.sorttime(out, n), wall=wall, processor=round(user + system, 2))
    return raw.save()


if not load:
    print(lib.ranges(lib.several(o, cores, count, comparison, program, runner), "compare", comparerender,
                     comparesummary))
    raise SystemExit(0)

# With load beside the runs: every condition on one core.
core = cores[0] if not o["q"] else lib.pickcore(cores, None, program, runner)
neighbour = f"{lib.SCRATCH}/neighbour"
subprocess.run(["g++", "-std=c++17", "-O2", str(lib.TOP / "bench/neighbour.cpp"), "-o", neighbour], check=True)
paths = []
for title, suffix, on, mode in (("no neighbour", "-alone", None, []),
                                   (f"streaming through {load} MiB on the same core", "-stream", core, ["stream", load]),
                                   ("spinning on the same core", "-spin", core, ["spin"]),
                                   (f"streaming through {load} MiB on core {other}", "-other", other, ["stream", load])):
    if suffix == "-other" and other is None:
        continue
    beside = subprocess.Popen(["taskset", "-c", str(on), neighbour, *mode]) if mode else None
    time.sleep(1 if mode else 0)
    if beside and beside.poll() is not None:
        lib.fail(f"the neighbour ({' '.join(mode)}) did not start on core {on}")
    try:
        paths.append(comparison(core, suffix, title=title))
    finally:
        if beside:
            beside.kill()
            beside.wait()
print(lib.ranges(paths, "load", comparerender, loadsummary, "the ratios under each condition"))
