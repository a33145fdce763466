"""What the scripts in bench/ share; imported by them, not run by itself.

A script reads its options with options, checks every tool with need and
checkneeds and every core with plan before anything runs, and keeps each
measurement's runs in a raw file (Raw): '# key: value' lines about it, then a
line a run, tab-separated: date, processor, core, round, what ran, length,
seconds, then KEY=VALUE figures of that run. Every table is rendered from
those lines (load), by the same code whether it was just measured or -s
reads the file again."""
import atexit, getopt, os, re, shlex, shutil, subprocess, sys, tempfile, time
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
RELEASE = TOP / "build/release/sort_and_search"
REFERENCE = TOP / "build/bench/bench/reference_sort"
NAME = Path(sys.argv[0]).stem + ".sh"
COLUMNS = ("date", "cpu", "core", "round", "what", "n", "seconds")
SCRATCH = tempfile.mkdtemp()
atexit.register(shutil.rmtree, SCRATCH, True)
# Wine writes its debug channels to standard error unless told otherwise.
os.environ.setdefault("WINEDEBUG", "-all")

ROUNDS = """
  -r ROUNDS   runs of each per length (default %s)"""
COMMON = """
  -c CPU      the core to pin to (default: the last one this script may run
              on); a core that does not exist or may not be used is refused
              before anything runs
  -q CORES    in place of -c: the core of this list (9-14, 3,5) where the
              program sorts 10^6 values fastest
  -d DIR      where the raw runs go, a file for each measurement (default
              doc/runs)"""
SEVERAL = """
  -c CPU,...  one core for each measurement in turn; -q picks again before
              each, not the last measurement's core
  -k COUNT    measurements (default: one for each core of -c); with two or
              more, each is printed, then the range over them (smallest-
              largest) and whether the program was faster in all (a ratio
              below 1), slower in all, or they disagree
  -w MINUTES  wait between two measurements (default 0)
  -s          the operands are raw files, each of one measurement: rendered
              again (their range, if more than one); nothing runs"""


def fail(*words):
    print(NAME + ":", *words, file=sys.stderr)
    sys.exit(1)


def note(*words):
    print(*words, file=sys.stderr, flush=True)


def options(doc, spec, several=False, **defaults):
    """The options every script takes (-c, -q, -d, -h; -r with a default
    for it; with several, -k, -w and -s too) and its own, as getopt's spec;
    returns them by letter, and the operands."""
    spec = "h" + "r:" * ("r" in defaults) + "c:q:d:" + "k:w:s" * several + spec
    text = doc.rstrip() + (ROUNDS % defaults["r"] if "r" in defaults else "") + COMMON + SEVERAL * several
    o = dict(dict.fromkeys(spec.replace(":", "")), d=str(TOP / "doc/runs"), w="0", **defaults)
    try:
        pairs, operands = getopt.getopt(sys.argv[1:], spec)
    except getopt.GetoptError as e:
        print(f"{NAME}: {e.msg}\n{text}", file=sys.stderr)
        sys.exit(2)
    for flag, value in pairs:
        if flag == "-h":
            print(text)
            sys.exit(0)
        o[flag[1]] = value if flag[1] + ":" in spec else True
    o["usage"] = text
    return o, operands


def badusage(o):
    print(o["usage"], file=sys.stderr)
    sys.exit(2)


def whole(o, letter, what, least=1):
    if not re.fullmatch(r"\d+", str(o[letter])) or int(o[letter]) < least:
        fail(f'-{letter} takes {what}, not "{o[letter]}"')
    return int(o[letter])


def wholes(o, letter):
    parts = str(o[letter]).split(",")
    if not all(re.fullmatch(r"[1-9]\d*", p) for p in parts):
        fail(f'-{letter} takes whole numbers, comma-separated, not "{o[letter]}"')
    return [int(p) for p in parts]


missing = []


def need(tool, package):
    if not shutil.which(tool):
        missing.append(f"{tool} (Debian package {package})")


def needprogram(path, what, runner):
    if not (os.path.isfile(path) and (runner or os.access(path, os.X_OK))):
        missing.append(f"{what} {path}")


def checkneeds(runner=()):
    """Stops before any work is done if something is missing. Every script
    pins its runs with taskset and names the processor from lscpu."""
    need("taskset", "util-linux")
    need("lscpu", "util-linux")
    if runner:
        need(runner[0], runner[0])
    if missing:
        fail("not found:", "; ".join(missing))


def corelist(text):  # "0-3,8" -> [0, 1, 2, 3, 8]; [] if it is not such a list
    cores = []
    for part in text.strip().split(","):
        m = re.fullmatch(r"(\d+)(?:-(\d+))?", part)
        if not m:
            return []
        cores += range(int(m[1]), int(m[2] or m[1]) + 1)
    return cores


def allowed():  # the cores this script may run on, as /proc writes them
    return re.search(r"^Cpus_allowed_list:\s*(\S+)", Path("/proc/self/status").read_text(), re.M)[1]


def checkcore(core):
    """core as a number, unless it does not exist, may not be used or
    taskset cannot pin to it: then the script stops."""
    if not re.fullmatch(r"\d+", core):
        fail(f'"{core}" is not a core number (a core is given as 0, 1, ...)')
    online = Path("/sys/devices/system/cpu/online").read_text().strip()
    if int(core) not in corelist(online):
        fail(f"core {int(core)} does not exist on this machine (its cores: {online})")
    if int(core) not in corelist(allowed()):
        fail(f"core {int(core)} is not among the cores this script may run on ({allowed()})")
    pin = subprocess.run(["taskset", "-c", core, "true"], capture_output=True, text=True)
    if pin.returncode:
        fail(f"taskset cannot pin to core {int(core)}: {(pin.stderr.splitlines() or [''])[0]}")
    return int(core)


def plan(o):
    """The cores (checked) and the number of measurements, before anything
    runs: -c names the core of each measurement in turn, -q a list to pick
    the quickest from; the measurements are -k, or as many as -c names."""
    if o["c"] and o["q"]:
        fail("-c and -q cannot both be given")
    if o["q"] and not corelist(o["q"]):
        fail(f'-q "{o["q"]}" names no core (a list is written as 9-14 or 3,5)')
    cores = [checkcore(str(c)) for c in corelist(o["q"])] if o["q"] else \
        [checkcore(c) for c in (o["c"] or str(corelist(allowed())[-1])).split(",")]
    whole(o, "w", "whole minutes", 0)
    count = whole(o, "k", "a number of measurements") if o.get("k") else 1 if o["q"] else len(cores)
    if not o["q"] and len(cores) > count:
        fail(f"-c names {len(cores)} cores, for {count} measurement(s)")
    return cores, count


def processor():  # e.g. "AMD EPYC (family 26, model 2)", from lscpu
    info = dict(re.findall(r"^([^:\n]+):[ \t]*(.*)$", subprocess.run(
        ["lscpu"], capture_output=True, text=True, env=dict(os.environ, LC_ALL="C")).stdout, re.M))
    return f"{info.get('Model name', '?')} (family {info.get('CPU family', '?')}, model {info.get('Model', '?')})"


def fromtop(path):
    path = Path(os.path.realpath(path))
    return str(path.relative_to(TOP)) if path.is_relative_to(TOP) else None


def where(path):  # a path for a message: from the top directory, or as given
    return fromtop(path) or str(path)


def named(path, runner=()):
    """path for the lines that get pasted into the docs, which say which
    build ran, not where it lay here: from the top directory, with the preset
    whose build directory (build/NAME) it lies in, or else its base name."""
    rel = fromtop(path)
    if rel is None:
        rel = f"{Path(path).name} (outside the source tree)"
    elif re.match(r"build/[^/]+/", rel):
        listed = subprocess.run(["cmake", "--list-presets"], cwd=TOP, capture_output=True, text=True).stdout \
            if shutil.which("cmake") else ""
        if rel.split("/")[1] in re.findall(r'^\s+"([^"]+)"', listed, re.M):
            rel += f" ({rel.split('/')[1]} preset)"
    return " ".join([*runner, rel])


class Raw:
    """The raw file of one measurement on one core, written only once the
    measurement is done, so that one stopped half-way leaves none."""

    def __init__(self, o, measure, core, suffix="", **about):
        self.core, self.cpu, self.lines = core, processor(), []
        stamp = time.strftime("%Y-%m-%dT%H%M%S", time.gmtime())
        self.path = Path(o["d"]) / f"{NAME[:-3]}-{stamp}-core{core}{suffix}.tsv"
        command = shlex.join(["bench/" + NAME, *sys.argv[1:]])
        self.about = dict(measure=measure, command=command, machine=f"{os.cpu_count()} cores", **about)

    def add(self, round, what, n, seconds, **figures):
        self.lines.append("\t".join([time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()), self.cpu, str(
            self.core), str(round), what, str(n), str(seconds)] + [f"{k}={v}" for k, v in figures.items()]))

    def save(self):
        self.path.parent.mkdir(parents=True, exist_ok=True)
        part = self.path.with_suffix(".part")
        part.write_text("".join(f"# {k}: {v}\n" for k, v in self.about.items()) + "\n".join(self.lines) + "\n")
        part.rename(self.path)
        note("raw runs:", where(self.path))
        return self.path


def load(path, measure):
    """A raw file: what it says about itself, and its runs; stops unless it
    is one of the measure given."""
    try:
        text = Path(path).read_text()
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")
    about = dict(line[2:].split(": ", 1) for line in text.splitlines() if line.startswith("# "))
    runs = []
    for line in text.splitlines():
        if line and not line.startswith("#"):
            fields = line.split("\t")
            runs.append(dict(zip(COLUMNS, fields), **dict(f.split("=", 1) for f in fields[7:])))
    if about.get("measure") not in measure.split("|") or not runs:
        fail(f"{path} is not a raw file of {NAME} ({measure.replace('|', ' or ')})")
    about["file"] = where(path)
    return about, runs


def values(runs, what, n, key="seconds"):
    return [float(r[key]) for r in runs if r["what"] == what and r["n"] == str(n)]


def lengths(runs, what=None):
    return list(dict.fromkeys(int(r["n"]) for r in runs if what in (None, r["what"])))


def quantile(numbers, p):  # the p-quantile (0 the fastest, 0.5 the median), between the nearest two
    v = sorted(numbers)
    h = (len(v) - 1) * p
    i = int(h)
    return v[i] + (h - i) * (v[i + 1] - v[i]) if i + 1 < len(v) else v[i]


def ratio(a, b):
    return a / b if b > 0 else None


def heading(about, runs):
    """One line: date, processor, cores of the machine, the core pinned to,
    rounds, and the raw file it was rendered from."""
    date = re.sub(r"T(\d\d:\d\d).*", r" \1 UTC", runs[0]["date"])
    return f"date: {date}; cpu: {runs[0]['cpu']}, {about['machine']}; pinned to core {runs[0]['core']}; " + \
        "".join(f"{k}: {about[k]}; " for k in ("rounds", "repetitions") if k in about) + f"raw runs: {about['file']}"


def table(head, rows, align=""):
    """A markdown table; align says for the first columns l (left) or r
    (right), the others are aligned right."""
    rule = "|".join("---" if a == "l" else "---:" for a in align.ljust(len(head), "r"))
    return "\n".join(["| " + " | ".join(head) + " |", f"|{rule}|"] + ["| " + " | ".join(map(str, r)) + " |" for r in rows])


def spread(tables, formats):
    """Rows over measurements, each a dict key -> figures (None for none): a
    row for each key, and in it for each column the value, or over several
    measurements the smallest-largest, as its format writes one; a format
    that ends in ? adds, over several, whether every value is below 1
    ("faster in all"), above 1 ("slower in all"), or neither ("disagree").
    A cell that a measurement lacks is "-"."""
    rows = []
    for key in dict.fromkeys(k for t in tables for k in t):
        row = [key]
        for c, f in enumerate(formats):
            v = [t[key][c] for t in tables if key in t and t[key][c] is not None]
            f, unit = re.fullmatch(r"(%[-+ #0-9.]*[a-z])(.*?)\??", f).groups()
            if len(v) < len(tables):
                row.append("-")
            elif len(v) == 1:
                row.append(f % v[0] + unit)
            else:
                cell = f % min(v) + (" to " if f.startswith("%+") else "-") + f % max(v) + unit
                if formats[c].endswith("?"):
                    cell += ", " + ("faster in all" if max(v) < 1 else "slower in all" if min(v) > 1 else "disagree")
                row.append(cell)
        rows.append(row)
    return rows


def ranges(paths, measure, render, summarise, title="range over the {} measurements"):
    """One measurement as render writes it; several, each under its heading,
    then summarise (loaded raw files) over them: a range for each processor."""
    if len(paths) == 1:
        return render(*load(paths[0], measure))
    loaded = [load(p, measure) for p in paths]
    out = [f"## {about.get('title', f'measurement {i}')}\n\n{render(about, runs)}\n" for i, (about, runs) in
           enumerate(loaded, 1)]
    for cpu in dict.fromkeys(runs[0]["cpu"] for _, runs in loaded):
        group = [m for m in loaded if m[1][0]["cpu"] == cpu]
        out.append(f"## {title.format(len(group))}" + (f", {cpu}" if len(group) < len(loaded) else ""))
        out.append("\n" + "\n".join(f"- {a.get('title', f'measurement {loaded.index((a, r)) + 1}')}: "
                                      f"{heading(a, r)}" for a, r in group) + "\n")
        out.append(summarise(group))
    return "\n".join(out)


def several(o, cores, count, measure, program=None, runner=()):
    """measure(core) once for each measurement, -w minutes apart, on the core
    -c names for it (over again from the first) or, with -q, the one of the
    list where program sorts 10^6 values fastest, not the last one's."""
    paths, last = [], None
    for i in range(count):
        if i and int(o["w"]):
            note(f"waiting {o['w']} minutes, until {time.strftime('%H:%M UTC', time.gmtime(time.time() + 60 * int(o['w'])))}")
            time.sleep(60 * int(o["w"]))
        core = pickcore(cores, last, program, runner) if o["q"] else cores[i % len(cores)]
        if count > 1:
            note(f"measurement {i + 1} of {count} on core {core}")
        paths.append(measure(core))
        last = core
    return paths


def pickcore(cores, last, program, runner):
    """The core where program sorts 10^6 values fastest, the fastest of 3
    fresh runs on each, a run on every core in turn; last is not picked while
    another is listed."""
    cores = [c for c in cores if c != last] or cores
    times = {c: [] for c in cores}
    for _ in range(3):
        for c in cores:
            times[c].append(programtime(program, runner, c, 1000000))
    for c in cores:
        note(f"core {c}: fastest of 3 sorts of 10^6 values {min(times[c]):.6f} s")
    core = min(cores, key=lambda c: min(times[c]))
    note(f"picked core {core}")
    return core


def run(label, command, core, stdin=None):
    """command pinned to core, its output without a Windows program's
    carriage returns. A run that fails stops the script, so that no table is
    printed from it: plan has already seen taskset pin to the core."""
    done = subprocess.run(["taskset", "-c", str(core), *command], input=stdin, stdout=subprocess.PIPE,
                          encoding="utf-8", errors="replace")
    if done.returncode:
        fail(f"{label} failed with status {done.returncode}")
    return done.stdout.replace("\r", "")


def runprogram(program, runner, core, n, value, wrapper=()):
    """One run for length n, no listing, the search value, ENTER; wrapper,
    if given, starts the runner (as /usr/bin/time does)."""
    return run(f"{where(program)} (length {n}, searching for {value})", [*wrapper, *runner, str(program)], core,
               f"{n}\n0\n{value}\n\n")


def printed(out, label):  # the figure after "label: " in a run's output
    m = re.search(rf"^{re.escape(label)}: ([0-9][0-9.]*)( s)?$", out, re.M)
    if not m:
        fail(f'no "{label}: " figure in the output of a run')
    return float(m[1])


def sorttime(out, n):
    return printed(out, f"Zeitaufwand zum Sortieren von {n} Elementen")


def programtime(program, runner, core, n):  # the sort time printed, for a value never drawn
    return sorttime(runprogram(program, runner, core, n, -5), n)


def referencetime(reference, runner, core, kind, n):  # the time reference_sort printed
    label = f"{where(reference)} {kind} {n}"
    out = run(label, [*runner, str(reference), kind, str(n)], core).strip()
    if not re.fullmatch(r"\d+\.?\d*", out):
        fail(f'{label} printed "{out}", not a time')
    return float(out)


KINDS = ("program", "stable_sort", "sort")


def measure(raw, program, reference, runner, round, n):
    """One run of each kind at length n. Each round starts with another of
    the three, so that none always runs after a given other; the scripts
    take every length once per round, so that a slow stretch of the shared
    machine falls on all lengths alike."""
    for k in range(3):
        kind = KINDS[(round + k) % 3]
        raw.add(round, kind, n, programtime(program, runner, raw.core, n) if kind == "program" else
                referencetime(reference, runner, raw.core, kind.replace("_sort", ""), n))
