"""The program against the library's sorts, as a user sees it: the sort time it
prints beside reference_sort's for std::stable_sort and std::sort, the ratios by
the medians and by the fastest runs, the peak resident size of one whole run.

  bench/compare.sh [OPTION...] [-m N] [-l MIB [-o OTHER]] PROGRAM REFERENCE [RUNNER...]
  bench/compare.sh [OPTION...] -b sorts|merges|FILTER [BENCHMARK [RUNNER...]]

  -m N        length of the peak-RSS run, by /usr/bin/time; 0 for none (default
              10000000, with -l 0)
  -l MIB      the ratios alone, beside a neighbour on the same core streaming
              through MIB MiB and beside one spinning (neighbour.cpp), and under
              each a run at the largest length, its wall-clock and processor time
  -o OTHER    also the streaming neighbour on core OTHER (-l 256 if not given)
  -b WHAT     the in-process benchmark BENCHMARK (default the bench preset's
              sort_and_search_bench), ROUNDS interleaved repetitions of: sorts
              (the three at SIZES), merges (the program's and the textbook
              loop) or a --benchmark_filter; its medians
  RUNNER      a command to start the programs with, e.g. wine (WINEDEBUG=-all if unset)"""
import atexit, itertools, json, re, subprocess, time
import lib

SORTS = ("BM_MergeSort", "BM_StdStableSort", "BM_StdSort")

def rssline(group):  # the peak-RSS run of each measurement, as a range
    rss = [r for _, runs in group for r in runs if r["what"] == "rss"]
    if not rss or len(rss) < len(group):
        return ""
    n, kib, faults = int(rss[0]["n"]), [int(r["rss_kib"]) for r in rss], [int(r["minor_faults"]) for r in rss]
    span = lambda v, unit="": f"{min(v)}{unit}" + f" to {max(v)}{unit}" * (max(v) > min(v))
    limit = 2 * 4 * n + 16 * 1024 * 1024
    return f"\n\nwhole program run at n = {n}: peak RSS {span(kib, ' KiB')} (" \
        f"{span([k * 1024 for k in kib], ' bytes')}; limit 2*4*n + 16 MiB = {limit} bytes: " \
        f"{'within' if max(kib) * 1024 <= limit else 'OVER'}); minor page faults {span(faults)}"

def cells(runs, n):  # at length n the three kinds' medians, then the four ratios, as a table writes them
    medians = [lib.quantile(lib.values(runs, k, n), 0.5) for k in lib.KINDS]
    return lib.spread([{n: medians + lib.ratios(runs, n)}], ["%.6f s"] * 3 + ["%.2f"] * 4)[0][1:]

def render(about, runs):
    rows = [[n, *cells(runs, n)] for n in lib.lengths(runs, "program")]
    return f"{lib.heading(about, runs)}\nprogram: {about['program']}; reference: {about['reference']}\n\n" + lib.table(
        ["n", "program", "std::stable_sort", "std::sort", *lib.RATIOS], rows) + rssline([(about, runs)])

def benchtables(runs):
    """The medians: the three sorts by length (ms), the program's over each library sort's; the merges by block
    length m (ns per element placed), the textbook's over the program's; every other benchmark by name (us)."""
    def medians(key):  # of each benchmark that has key, the benchmarks by length
        names = dict.fromkeys(r["what"] for r in sorted(runs, key=lambda r: int(r["n"])) if key in r)
        return {w: lib.quantile([float(r[key]) for r in runs if r["what"] == w], 0.5) for w in names}
    med, placed = medians("seconds"), medians("per_element")
    sorts = {n: [med[f"{s}/{n}"] * 1e3 for s in SORTS] for n in sorted(lib.lengths(runs))
             if all(f"{s}/{n}" in med for s in SORTS)}
    for v in sorts.values():
        v += [v[0] / v[1], v[0] / v[2]]
    merges = {m: [] for m in sorted(lib.lengths([r for r in runs if r["what"].startswith("BM_Merge/")]))}
    for m, ordered in itertools.product(merges, "01"):  # on random values, then on ordered runs
        p, t = (placed.get(f"BM_{k}Merge/m:{m}/ordered:{ordered}") for k in ("", "Textbook"))
        merges[m] += [p * 1e9, t * 1e9, t / p] if p and t else [None] * 3
    used = {f"{s}/{n}" for n in sorts for s in SORTS} | {w for w in med if re.match("BM_(Textbook)?Merge/", w)}
    return sorts, merges, {w: [t * 1e6] for w, t in med.items() if w not in used}

def benchsummary(group):
    tables = [benchtables(runs) for _, runs in group]
    heads = [(["n", *SORTS, "MergeSort / StdStableSort", "MergeSort / StdSort"], ["%.3f ms"] * 3 + ["%.2f"] * 2),
             (["m", "random: program", "random: textbook", "textbook / program", "ordered: program",
               "ordered: textbook", "textbook / program"], ["%.2f ns", "%.2f ns", "%.2f"] * 2),
             (["benchmark", "median"], ["%.3f us"])]  # of benchtables' three, with the formats of their figures
    return "\n\n".join(lib.table(head, lib.spread([t[i] for t in tables], formats), "l" * (i == 2))
                       for i, (head, formats) in enumerate(heads) if any(t[i] for t in tables))

def benchrender(about, runs):
    return f"{lib.heading(about, runs)}\nbenchmark: {about['benchmark']}; filter: {about['filter']}\n\n" + \
        benchsummary([(about, runs)])

def loadsummary(group):
    rows = [[n, about["title"], *cells(runs, n)[3:]] for about, runs in group for n in lib.lengths(runs, "program")]
    rows.sort(key=lambda row: row[0])
    timed = [[a["title"], f"{float(r['wall']):.2f} s", f"{float(r['processor']):.2f} s", f"{float(r['seconds']):.6f} s",
              r["n"]] for a, runs in group for r in runs if r["what"] == "timed"]
    n = [t.pop() for t in timed][0]
    return lib.table(["n", "neighbour", *lib.RATIOS], rows, "rl") + f"\n\none further run of the program at n = " \
        f"{n} under each condition, timed by /usr/bin/time:\n\n" + lib.table(
            ["neighbour", "wall-clock time", "processor time (user + system)", "sort time printed"], timed, "l")

RENDERS = {"compare": (render, lambda group: lib.ratiotable(group) + rssline(group)),
           "bench": (benchrender, benchsummary), "load": (render, loadsummary, "the ratios under each condition")}
o, operands = lib.options(__doc__, "n:m:l:o:b:", RENDERS, n="1000000,10000000", r="7")
rounds, sizes = lib.whole(o, "r", "a number of rounds"), lib.wholes(o, "n")
if o["b"]:
    if o["l"] or o["o"]:
        lib.fail("-b and -l cannot both be given")
    benchmark, runner = (operands or [str(lib.TOP / "build/bench/bench/sort_and_search_bench")])[0], operands[1:]
    flt = {"sorts": f"^BM_(MergeSort|StdStableSort|StdSort)/({'|'.join(map(str, sizes))})$", "merges": "Merge/"}.get(
        o["b"], o["b"])
    if o["q"]:  # -q picks by the release build, which runs without the runner
        lib.need(str(lib.RELEASE))
    cores, count = lib.plan(o, runner, benchmark)
    if not subprocess.run([*runner, benchmark, "--benchmark_list_tests=true", f"--benchmark_filter={flt}"],
                          capture_output=True, text=True).stdout.split():
        lib.fail(f'the filter "{flt}" matches no benchmark of {lib.where(benchmark)}')

    def inprocess(core):
        raw = lib.Raw(o, "bench", core, "-b", repetitions=rounds, benchmark=lib.named(benchmark, runner), filter=flt)
        out = lib.run(benchmark, [*runner, benchmark, f"--benchmark_filter={flt}", f"--benchmark_repetitions={rounds}",
                                  "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"], core)
        for b in json.loads(out)["benchmarks"]:
            if b["run_type"] == "iteration":
                raw.add(b.get("repetition_index", 0), b["name"], re.search(r"/(?:\w+:)?(\d+)", b["name"] + "/0")[1],
                        b["cpu_time"] * {"s": 1, "ms": 1e-3, "us": 1e-6, "ns": 1e-9}[b["time_unit"]],
                        iterations=b["iterations"], **{k: b[k] for k in ("per_element",) if k in b})
        return raw.save()

    print(lib.ranges(lib.several(o, cores, count, inprocess, lib.RELEASE), "bench", *RENDERS["bench"]))
    raise SystemExit(0)

if len(operands) < 2:
    lib.usage(o)
program, reference, runner = operands[0], operands[1], operands[2:]
load = o["l"] = o["l"] or ("256" if o["o"] else None)
rss = lib.whole(o, "m", "a length, or 0 for none", 0) if o["m"] else 0 if load else 10000000
if load:
    lib.whole(o, "l", "a whole number of MiB")
    lib.need(("g++", "g++"))
if rss or load:
    lib.need(("/usr/bin/time", "time"))
cores, count = lib.plan(o, runner, program, reference)
if load and count != 1:
    lib.fail("-l measures on one core: -c names one, -k is 1")
other = lib.plan(dict(o, c=o["o"], q=None, k=None))[0][0] if o["o"] else None

def comparison(core, suffix="", **about):
    raw = lib.against(o, "load" if load else "compare", core, program, reference, runner, sizes, suffix, **about)
    if rss:  # one whole run, its peak resident size and page faults
        out, kib, faults = lib.runprogram(program, runner, core, rss, -5, "%M %R")
        raw.add(0, "rss", rss, lib.sorttime(out, rss), rss_kib=int(kib), minor_faults=int(faults))
    if load:  # one further run at the largest length, its wall-clock beside its processor time
        out, wall, user, system = lib.runprogram(program, runner, core, max(sizes), -5, "%e %U %S")
        raw.add(0, "timed", max(sizes), lib.sorttime(out, max(sizes)), wall=wall, processor=round(user + system, 2))
    return raw.save()

if not load:
    print(lib.ranges(lib.several(o, cores, count, comparison, program, runner), "compare", *RENDERS["compare"]))
    raise SystemExit(0)
core = lib.pickcore(cores, None, program, runner) if o["q"] else cores[0]
neighbour = f"{lib.SCRATCH}/neighbour"
subprocess.run(["g++", "-std=c++17", "-O2", str(lib.TOP / "bench/neighbour.cpp"), "-o", neighbour], check=True)
neighbours = [(f"streaming through {load} MiB on the same core", "-stream", core, ["stream", load]),
              ("spinning on the same core", "-spin", core, ["spin"])]
neighbours += [(f"streaming through {load} MiB on core {other}", "-other", other, ["stream", load])] * bool(o["o"])
paths = [comparison(core, "-alone", title="no neighbour")]
for title, suffix, on, mode in neighbours:
    beside = subprocess.Popen(["taskset", "-c", str(on), neighbour, *mode])
    atexit.register(beside.kill)  # stopped however the script ends
    time.sleep(1)
    if beside.poll() is not None:
        lib.fail(f"the neighbour ({' '.join(mode)}) did not start on core {on}")
    paths.append(comparison(core, suffix, title=title))
    beside.kill()
print(lib.ranges(paths, "load", *RENDERS["load"]))
