"""Each table of doc/performance.md must be what the bench script renders over
the raw files named since the table before it (or the heading): the page's
figures are pasted from renders, never typed. Exits 1 naming each table that
differs, or that names no raw file."""
import re, subprocess, sys
from pathlib import Path

top = Path(__file__).resolve().parent.parent
page = (top / "doc/performance.md").read_text().split("\n")
failed, files, table = 0, [], []
for number, line in enumerate(page + [""], 1):
    if line.startswith("|"):
        table.append(line)
        continue
    if table:
        script = {re.match(r"doc/runs/([a-z]+)-", f)[1] for f in files}
        at = number - len(table)
        if len(script) != 1:
            print(f"doc/performance.md:{at}: a table beside raw files of {sorted(script) or 'no script'}")
            failed += 1
        else:
            render = subprocess.run([top / f"bench/{script.pop()}.sh", "-s", "-a", *files], cwd=top,
                                    capture_output=True, text=True).stdout
            if "\n".join(table) not in render:
                print(f"doc/performance.md:{at}: the table is not what bench/ renders from {' '.join(files)}")
                failed += 1
        files, table = [], []
    if line.startswith("## "):
        files = []
    files += [f for f in re.findall(r"doc/runs/[\w.-]+\.tsv", line) if f not in files]
sys.exit(1 if failed else 0)
