"""What the scripts in bench/ share. Each measurement's runs go to a raw file
(Raw): '# key: value' lines about it, then a line a run, tab-separated: date,
processor, core, round, what ran, length, seconds, KEY=VALUE figures. Every
table is rendered from those lines, just measured or read again by -s."""
import atexit, collections, getopt, json, os, re, shlex, shutil, subprocess, sys, tempfile, time
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
RELEASE, REFERENCE = TOP / "build/release/sort_and_search", TOP / "build/bench/bench/reference_sort"
NAME = Path(sys.argv[0]).stem + ".sh"
SCRATCH = tempfile.mkdtemp()
atexit.register(shutil.rmtree, SCRATCH, True)
os.environ.setdefault("WINEDEBUG", "-all")  # else Wine writes its debug channels to standard error
KINDS = ("program", "stable_sort", "sort")
COLUMNS = ("date", "cpu", "core", "round", "what", "n", "seconds")
# The help of the options the scripts share, each shown by the scripts that take it; the last line by all.
HELP = """
  -n SIZES    comma-separated array lengths (default {n})
  -f FROM     smallest length 2^FROM (default {f})
  -t TO       largest length 2^TO (default {t})
  -r ROUNDS   runs of each per length (default {r})
  -c CPU      the core to pin to (default: the last one this script may use)
  -q CORES    in place of -c: of these (9-14, 3,5), the core where the program sorts 10^6 values fastest
  -k COUNT    measurements (default: one for each core -c names, in turn; -q picks anew for each,
              not the last one's); of two or more, each is printed, then the range over them and
              whether the program was faster in all (a ratio below 1), slower, or neither
  -w MINUTES  wait between two measurements (default 0)
  -d DIR      where the raw runs go, a file a measurement (default build/runs; doc/runs keeps them)
  -s          in place of measuring: the raw files given rendered again, several as one; of a folder,
              this script's files there, those that measured alike as one
  -a          with -s, of several measurements the range over them alone
A core that does not exist or may not be used is refused before anything runs."""
missing = []
ALONE = False  # -a: a render's figures alone

def fail(*words):
    print(NAME + ":", *words, file=sys.stderr)
    sys.exit(1)

def note(*lines):
    print(*lines, sep="\n", file=sys.stderr, flush=True)

def options(doc, letters, renders, **defaults):
    """The options by letter, and the operands: -c, -q, -d, -s, -h, -r if it has a default, -k, -w and -a if
    each render (renders: measure -> render, summary, title) has a summary, and the script's letters (as getopt
    takes them). -h prints the usage, -s renders the raw files given, or this script's in the folders given,
    again; both end it."""
    several = min(map(len, renders.values())) > 1
    letters = "hsc:q:d:" + "r:" * ("r" in defaults) + "k:w:a" * several + letters
    o = dict(dict.fromkeys(letters.replace(":", "")), d=str(TOP / "build/runs"), w="0", **defaults)
    shared = [entry.format(**o) for entry in re.split(r"\n(?=  -)", HELP.strip("\n")) if entry[3] in letters]
    o["usage"] = "\n".join([doc.rstrip(), *shared])
    try:
        pairs, operands = getopt.getopt(sys.argv[1:], letters)
    except getopt.GetoptError as e:
        usage(o, e.msg)
    for flag, value in pairs:
        if flag == "-h":
            print(o["usage"])
            sys.exit(0)
        o[flag[1]] = value if flag[1] + ":" in letters else True
    global ALONE
    ALONE = bool(o.get("a"))
    if o["s"]:
        if not operands:
            usage(o)
        sets = [[p for p in operands if not os.path.isdir(p)]]  # the files given, as one
        for folder in filter(os.path.isdir, operands):
            groups = collections.defaultdict(list)  # this script's files there, by what they measured
            for path in sorted(Path(folder).glob(NAME[:-3] + "-*.tsv")):
                about, runs = load(path, "|".join(renders), quiet=True) or ({"measure": None}, [])
                if about["measure"] in renders:
                    groups[alike(about, runs)].append(str(path))
            if not groups:
                note(f"{NAME}: no raw file of {NAME} in {where(folder)}")
            sets += groups.values()
        shown = []
        for paths in filter(None, sets):
            measure = load(paths[0], "|".join(renders))[0]["measure"]
            shown.append(ranges(paths, measure, *renders[measure], alone=ALONE))
        if shown:
            print(*shown, sep="\n\n")
        sys.exit(0)
    return o, operands

def alike(about, runs):  # what a measurement measured, the same in each made alike: not when, where, how often
    same = {k: v for k, v in about.items() if k not in ("command", "machine", "rounds", "repetitions", "title", "file")}
    if about["measure"] == "load":  # one measurement, a file for each neighbour
        same["command"] = about["command"]
    return (*sorted(same.items()), tuple(lengths(runs)))

def usage(o, why=None):
    print(*[f"{NAME}: {why}"] * bool(why), o["usage"], sep="\n", file=sys.stderr)
    sys.exit(2)

def whole(o, letter, what, least=1):
    if not re.fullmatch(r"\d+", str(o[letter])) or int(o[letter]) < least:
        fail(f'-{letter} takes {what}, not "{o[letter]}"')
    return int(o[letter])

def wholes(o, letter):
    if not re.fullmatch(r"[1-9]\d*(,[1-9]\d*)*", o[letter]):
        fail(f'-{letter} takes whole numbers, comma-separated, not "{o[letter]}"')
    return [int(p) for p in o[letter].split(",")]

def powers(o):  # the powers of two from -f to -t
    low, high = whole(o, "f", "a power"), whole(o, "t", "a power")
    return range(low, high + 1) if low <= high else fail("-f takes no more than -t")

def need(*wanted):  # notes each that is not there: a program by its path, or a tool and its Debian package
    for w in wanted:
        if isinstance(w, str) and not os.path.isfile(w):
            missing.append(f"the program {w}")
        elif isinstance(w, tuple) and not shutil.which(w[0]):
            missing.append(f"{w[0]} (Debian package {w[1]})")

def plan(o, runner=(), *wanted):
    """Stops before anything runs unless runner's command, all wanted (see need) and every core -c names or
    -q may pick are there and may be used; returns those cores and the count of measurements (-k, or a core each)."""
    need(*wanted, ("taskset", "util-linux"), ("lscpu", "util-linux"), *[(tool, tool) for tool in runner[:1]])
    if missing:
        fail("not found:", "; ".join(missing))
    if o["c"] and o["q"]:
        fail("-c and -q cannot both be given")
    online, allowed = Path("/sys/devices/system/cpu/online").read_text().strip(), \
        re.search(r"Cpus_allowed_list:\s*(\S+)", Path("/proc/self/status").read_text())[1]
    cores = list(map(str, corelist(o["q"]))) if o["q"] else (o["c"] or str(corelist(allowed)[-1])).split(",")
    if not cores:
        fail(f'-q "{o["q"]}" names no core (a list is written as 9-14 or 3,5)')
    for core in cores:
        if not re.fullmatch(r"\d+", core):
            fail(f'"{core}" is not a core number (a core is given as 0, 1, ...)')
        if int(core) not in corelist(online):
            fail(f"core {int(core)} does not exist on this machine (its cores: {online})")
        if int(core) not in corelist(allowed):
            fail(f"core {int(core)} is not among the cores this script may run on ({allowed})")
    whole(o, "w", "whole minutes", 0)
    count = whole(o, "k", "a number of measurements") if o.get("k") else 1 if o["q"] else len(cores)
    if not o["q"] and len(cores) > count:
        fail(f"-c names {len(cores)} cores, for {count} measurement(s)")
    return [int(c) for c in cores], count

def corelist(text):  # "0-3,8" -> [0, 1, 2, 3, 8]; [] if it is not such a list
    parts = [re.fullmatch(r"(\d+)(?:-(\d+))?", p) for p in text.split(",")]
    return [c for m in parts for c in range(int(m[1]), int(m[2] or m[1]) + 1)] if all(parts) else []

def where(path):  # from the top directory if it lies there, else as given
    real = Path(os.path.realpath(path))
    return str(real.relative_to(TOP)) if real.is_relative_to(TOP) else str(path)

def named(path, runner=()):
    """A build as the docs name it: from the top directory, with the preset whose build/NAME it lies in."""
    inside = Path(os.path.realpath(path)).is_relative_to(TOP)
    rel = where(path) if inside else f"{Path(path).name} (outside the source tree)"
    presets = json.loads((TOP / "CMakePresets.json").read_text())["configurePresets"]
    build = re.match(r"build/([^/]+)/", rel)
    if build and build[1] in [p["name"] for p in presets if not p.get("hidden")]:
        rel += f" ({build[1]} preset)"
    return " ".join([*runner, rel])

class Raw:
    """One measurement's raw file, written once it is done: one stopped half-way leaves none."""
    def __init__(self, o, measure, core, suffix="", **about):
        lscpu = subprocess.run(["lscpu"], capture_output=True, text=True, env=dict(os.environ, LC_ALL="C")).stdout
        info = collections.defaultdict(lambda: "?", re.findall(r"^([^:\n]+):[ \t]*(.*)$", lscpu, re.M))
        self.cpu = f"{info['Model name']} (family {info['CPU family']}, model {info['Model']})"
        self.core, self.lines = core, []
        self.path = Path(o["d"]) / time.strftime(f"{NAME[:-3]}-%Y-%m-%dT%H%M%S-core{core}{suffix}.tsv", time.gmtime())
        self.about = dict(measure=measure, command=shlex.join(["bench/" + NAME, *sys.argv[1:]]),
                          machine=f"{os.cpu_count()} cores", **about)

    def add(self, round, what, n, seconds, **figures):
        date = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())
        fields = [date, self.cpu, self.core, round, what, n, seconds, *(f"{k}={v}" for k, v in figures.items())]
        self.lines.append("\t".join(map(str, fields)))

    def save(self):
        self.path.parent.mkdir(parents=True, exist_ok=True)
        while self.path.exists():  # made in the same second on the same core, as -k 2 of short runs are
            self.path = self.path.with_stem(self.path.stem + "_")  # "_" sorts after "."
        part = self.path.with_suffix(".part")
        part.write_text("".join(f"# {k}: {v}\n" for k, v in self.about.items()) + "\n".join(self.lines) + "\n")
        note(f"raw runs: {where(part.rename(self.path))}")
        return self.path

def load(path, measure, quiet=False):
    """A raw file's '# key: value' lines and its runs; stops unless it is a measure (a|b) one, or quiet, None."""
    try:
        lines = Path(path).read_text().splitlines()
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")
    about = dict(line[2:].split(": ", 1) for line in lines if line.startswith("# "))
    runs = []
    for fields in (line.split("\t") for line in lines if line and not line.startswith("#")):
        runs.append(dict(zip(COLUMNS, fields), **dict(f.split("=", 1) for f in fields[len(COLUMNS):])))
    if about.get("measure") not in measure.split("|") or not runs:
        if quiet:
            return None
        fail(f"{path} is not a raw file of {NAME} ({measure.replace('|', ' or ')})")
    return dict(about, file=where(path)), runs

def values(runs, what, n, key="seconds"):
    return [float(r[key]) for r in runs if r["what"] == what and r["n"] == str(n)]

def lengths(runs, what=None):
    return list(dict.fromkeys(int(r["n"]) for r in runs if what in (None, r["what"])))

def quantile(numbers, p):  # the p-quantile (0 the fastest, 0.5 the median), between the nearest two
    v, h = sorted(numbers), (len(numbers) - 1) * p
    return v[int(h)] + (h - int(h)) * (v[int(h) + 1] - v[int(h)]) if int(h) + 1 < len(v) else v[-1]

RATIOS = ["program / stable_sort", "program / sort", "fastest: program / stable_sort", "fastest: program / sort"]

def ratios(runs, n):  # the program's time over each library sort's, by the medians, then by the fastest runs
    t = {(k, p): quantile(values(runs, k, n), p) for k in KINDS for p in (0.5, 0)}
    return [t["program", p] / t[k, p] if t[k, p] > 0 else None for p in (0.5, 0) for k in KINDS[1:]]

def ratiotable(group, head=RATIOS):  # the range of each ratio over the measurements, with the verdict
    tables = [{n: ratios(runs, n) for n in lengths(runs, "program")} for _, runs in group]
    return table(["n", *head], spread(tables, ["%.2f?"] * 4))

def heading(about, runs):  # date, processor, the machine's cores, the core, rounds, raw file
    date = re.sub(r"T(.....).*", r" \1 UTC", runs[0]["date"])
    return f"date: {date}; cpu: {runs[0]['cpu']}, {about['machine']}; pinned to core {runs[0]['core']}; " + \
        "".join(f"{k}: {about[k]}; " for k in ("rounds", "repetitions") if k in about) + f"raw runs: {about['file']}"

def table(head, rows, align=""):  # markdown; align: l, c or r for the first columns, the others right
    rule = "|".join({"l": "---", "c": ":---:"}.get(a, "---:") for a in align.ljust(len(head), "r"))
    return "\n".join([f"| {' | '.join(head)} |", f"|{rule}|"] + [f"| {' | '.join(map(str, r))} |" for r in rows])

def spread(tables, formats):
    """Rows over measurements (each a dict key -> figures, None for none): each column's value, or over several
    the smallest-largest, as its format writes one; ? adds whether all are below 1, above, or neither."""
    rows = []
    for key in dict.fromkeys(k for t in tables for k in t):
        rows.append([key])
        for c, form in enumerate(formats):
            v = [t[key][c] for t in tables if key in t and t[key][c] is not None]
            f, unit, verdict = re.fullmatch(r"(%[-+ #0-9.]*[a-z])(.*?)(\??)", form).groups()
            if len(v) < len(tables):
                rows[-1].append("-")
            elif len(v) == 1:
                rows[-1].append(f % v[0] + unit)
            else:
                if verdict:
                    unit += ", " + ("faster in all" if max(v) < 1 else "slower in all" if min(v) > 1 else "disagree")
                rows[-1].append(f % min(v) + (" to " if "+" in f else "-") + f % max(v) + unit)
    return rows

def ranges(paths, measure, render, summary=None, title="range over the {} measurements", alone=False):
    """One measurement as render writes it; several, each so, then under title summary over those of each
    processor (alone: that summary under its measurements' lines alone); of a render without summary, each so."""
    loaded = [load(p, measure) for p in paths]
    if len(loaded) == 1 or not summary:
        return "\n\n".join(render(*m) for m in loaded)
    names = [about.get("title", f"measurement {i}") for i, (about, _) in enumerate(loaded, 1)]
    out = [f"## {name}\n\n{render(*m)}\n" for name, m in zip(names, loaded) if not alone]
    for cpu in dict.fromkeys(runs[0]["cpu"] for _, runs in loaded):
        group = [(name, m) for name, m in zip(names, loaded) if m[1][0]["cpu"] == cpu]
        if not alone:  # alone, the measurements' lines name them
            out.append(f"## {title.format(len(group))}" + f", {cpu}" * (len(group) < len(loaded)) + "\n")
        out.append("\n".join(f"- {name}: {heading(*m)}" for name, m in group) + "\n")
        out.append(summary([m for _, m in group]))
    return "\n".join(out)

def several(o, cores, count, measure, program, runner=()):
    """measure(core) for each measurement, -w minutes apart: -c's cores in turn, or -q's pick."""
    paths, core, wait = [], None, 60 * int(o["w"])
    for i in range(count):
        if i and wait:
            note(f"waiting {o['w']} minutes, until {time.strftime('%H:%M UTC', time.gmtime(time.time() + wait))}")
            time.sleep(wait)
        core = pickcore(cores, core, program, runner) if o["q"] else cores[i % len(cores)]
        note(f"measurement {i + 1} of {count} on core {core}")
        paths.append(measure(core))
    return paths

def pickcore(cores, last, program, runner):
    """Where program sorts 10^6 values fastest, 3 runs on each core in turn (but last, if others are listed)."""
    times = {c: [] for c in [c for c in cores if c != last] or cores}
    for c in [c for _ in range(3) for c in times]:
        times[c].append(programtime(program, runner, c, 1000000))
    best = min(times, key=lambda c: min(times[c]))
    note(*(f"core {c}: fastest of 3 sorts of 10^6 values {min(t):.6f} s" for c, t in times.items()),
         f"picked core {best}")
    return best

def run(label, command, core, stdin=None):
    """command's output, pinned to core, less carriage returns; one that fails ends the script."""
    done = subprocess.run(["taskset", "-c", str(core), *map(str, command)], input=stdin, stdout=subprocess.PIPE,
                          encoding="utf-8", errors="replace")
    return fail(f"{label} failed with status {done.returncode}") if done.returncode else done.stdout.replace("\r", "")

def runprogram(program, runner, core, n, value, fields=None):
    """A run: length n, no listing, value, ENTER; with fields, also GNU time's -f figures of it."""
    timed = ["/usr/bin/time", "-o", f"{SCRATCH}/time", "-f", fields] if fields else []
    out = run(f"{where(program)} (length {n}, searching for {value})", [*timed, *runner, program], core,
              f"{n}\n0\n{value}\n\n")
    return (out, *map(float, Path(f"{SCRATCH}/time").read_text().split()[-len(fields.split()):])) if fields else out

def printed(out, label):  # the figure after "label: " in a run's output
    m = re.search(rf"^{re.escape(label)}: ([0-9][0-9.]*)( s)?$", out, re.M)
    return float(m[1]) if m else fail(f'no "{label}: " figure in the output of a run')

def sorttime(out, n):
    return printed(out, f"Zeitaufwand zum Sortieren von {n} Elementen")

def programtime(program, runner, core, n):  # the sort time printed, for a value never drawn
    return sorttime(runprogram(program, runner, core, n, -5), n)

def reftime(reference, runner, core, kind, n):  # the time reference_sort printed for std::stable_sort or std::sort
    label = f"{where(reference)} {kind} {n}"
    out = run(label, [*runner, reference, kind, n], core).strip()
    return out if re.fullmatch(r"\d+\.?\d*", out) else fail(f'{label} printed "{out}", not a time')

def against(o, measure, core, program, reference, runner, sizes, suffix="", **about):
    """A Raw of -r rounds of the program against reference_sort's two sorts, each round every length once (so
    that a slow stretch falls on all alike), each starting with another kind (so that none always follows one)."""
    rounds, start = int(o["r"]), time.time()
    raw = Raw(o, measure, core, suffix, rounds=rounds, program=named(program, runner),
              reference=named(reference, runner), **about)
    for r in range(rounds):
        for n in sizes:
            for kind in (KINDS * 2)[r % 3:][:3]:
                t = programtime(program, runner, core, n) if kind == "program" else \
                    reftime(reference, runner, core, kind.replace("_sort", ""), n)
                raw.add(r, kind, n, t)
        note(f"round {r + 1} of {rounds} done after {time.time() - start:.0f} s")
    return raw
