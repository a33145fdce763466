"""Where the sort's time goes: for each length, perf samples the processor
clock (20 kHz) over fresh processes of the program and counts every sample
inside sort by the function it fell in: merge, the allocation and release of
the run copies, the copies (memmove), the kernel (page faults apart), sort
itself, anything else. The program is built by the release preset, into a
folder of its own, with the one linker flag -Wl,--eh-frame-hdr added, without
which perf cannot unwind a static program's stack.

  bench/profile.sh [OPTION...]

  -p RUNS     fresh processes per length, comma-separated (default 300,50,5,1,1)
  -a          with -s, the shares alone, without the functions"""
import collections, re, subprocess
import lib

KINDS = ("merge", "alloc", "copy", "kernel", "pagefault", "sort", "other")
LEAVES = {  # a sample's kind outside the kernel: the first whose pattern its leaf function's name matches
    "merge": r"merge([ (]|$)", "sort": r"sort([ (]|$)",
    "alloc": r"((__libc_|_int_)?(malloc|c?free).*|tcache.*|alloc_perturb|malloc_consolidate|sysmalloc|"
             r"unlink_chunk.*|operator (new|delete).*|(__)?s?brk|(__)?(mmap|munmap|madvise))$",
    "copy": r".*mem(move|cpy)"}

def kind(frames, names):  # a sample's, by its frames as perf script prints them and their functions' names
    if frames[0].endswith("[kernel.kallsyms])"):
        return "pagefault" if any(re.fullmatch(r"(asm_)?exc_page_fault", s) for s in names) else "kernel"
    return next((k for k, pattern in LEAVES.items() if re.match(pattern, names[0])), "other")

def render(about, runs):
    rows, top = [], []
    for n in lib.lengths(runs):
        mine = [r for r in runs if r["n"] == str(n)]
        total = next(r for r in mine if r["what"] == "all")
        count = {k: sum(int(r["samples"]) for r in mine if r["what"] == k) for k in KINDS}
        count["kernelall"] = count["kernel"] + count["pagefault"]
        inside = sum(count[k] for k in KINDS)
        share = lambda k: f"{count[k]} ({100 * count[k] / inside if inside else 0:.1f} %)"
        rows.append([n, total["processes"], total["samples"], inside,
                     *map(share, ("merge", "alloc", "copy", "kernelall", "pagefault", "sort", "other"))])
        for k in sorted(KINDS):
            frequent = sorted((r for r in mine if r["what"] == k), key=lambda r: -int(r["samples"]))[:5]
            top += [f"{n} {k} {r['samples']} {r['function']}" for r in frequent]
    return "\n".join([lib.heading(about, runs), f"program: {about['program']}, with -Wl,--eh-frame-hdr",
                      "", lib.table(["n", "fresh processes", "samples", "inside sort", "merge",
                                     "allocation and release", "copies", "kernel", "of which page faults",
                                     "sort itself", "other"], rows),
                      *([] if lib.ALONE else ["", "the functions the samples inside sort fell in, the 5 most "
                                             "frequent of each kind (n, kind, samples, function):", *top])])

o, operands = lib.options(__doc__, "n:p:a", {"profile": (render,)}, n="4096,65536,1000000,10000000,33554432",
                          p="300,50,5,1,1")
if operands:
    lib.usage(o)
lengths, processes = lib.wholes(o, "n"), lib.wholes(o, "p")
if len(lengths) != len(processes):
    lib.fail("-n and -p must name as many figures")
cores, _ = lib.plan(o, [], ("perf", "linux-perf"), ("cmake", "cmake"), ("g++", "g++"))
probe = subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-o", f"{lib.SCRATCH}/probe", "--", "true"],
                       capture_output=True, text=True)
if probe.returncode:
    lib.fail(f"perf cannot sample here: {(probe.stderr.strip().splitlines() or ['?'])[0]}")
build = f"{lib.SCRATCH}/release"
for step in (["--preset", "release", "-B", build, "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--eh-frame-hdr"], ["--build", build]):
    made = subprocess.run(["cmake", *step], cwd=lib.TOP, capture_output=True, text=True)
    if made.returncode:
        lib.fail(f"cmake {' '.join(step[:2])} failed:", made.stdout + made.stderr)
program = f"{build}/sort_and_search"
core = lib.pickcore(cores, None, program, []) if o["q"] else cores[0]
raw = lib.Raw(o, "profile", core, program="src/sort_and_search.cpp built by the release preset")
for n, r in zip(lengths, processes):
    lib.note(f"recording n = {n}, {r} fresh processes")
    data = f"{lib.SCRATCH}/{n}.data"
    if subprocess.run(["perf", "record", "-q", "-o", data, "-e", "cpu-clock", "-F", "20000", "--call-graph", "dwarf",
                       "-m", "1024", "--", "taskset", "-c", str(core), "bash", "-c",
                       'for ((i = 0; i < $2; ++i)); do printf "%s\\n0\\n-5\\n\\n" "$1" | "$0" >/dev/null; done',
                       program, str(n), str(r)]).returncode:
        lib.fail(f"perf record failed at n = {n}")
    script = subprocess.run(["perf", "script", "-i", data, "--no-inline", "-F", "ip,sym,dso"],
                            capture_output=True, text=True, errors="replace")
    if script.returncode:
        lib.fail(f"perf script failed at n = {n}: {(script.stderr.splitlines() or [''])[0]}")
    blocks = [b.splitlines() for b in re.split(r"\n\s*\n", script.stdout) if b.strip()]  # a sample each
    # The samples inside sort, by kind and leaf function; one in merge counts by merge's own name, as sort
    # reaches its last merge by a tail jump and nothing else calls merge.
    inside = collections.Counter()
    for frames in blocks:  # each frame: address, function (object)
        names = [re.sub(r" \([^()]*\)$", "", re.sub(r"^\s*[0-9a-f]+ ", "", f)) for f in frames]
        if any(re.match(r"(sort|merge)([ (]|$)", s) for s in names):
            inside[kind(frames, names), names[0]] += 1
    raw.add(0, "all", n, "-", samples=len(blocks), processes=r)
    for (k, leaf), count in inside.items():
        raw.add(0, k, n, "-", samples=count, function=leaf)
print(render(*lib.load(raw.save(), "profile")))
