#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder it may not depend on.

Which folder may include which is written once, in docs/code-guide.md under "How the
code is laid out": a block of lines "folder: the folders it may include". A
folder's own headers are always allowed; tests/, bench/ and tools/ are not checked.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
guide = pathlib.Path("docs/code-guide.md")
rule_line = re.compile(r"^([a-z]+):((?:\s+[a-z]+)*)\s*$")
include_line = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z_]+)/')


def read_rules():
    """The folder lines of the code map's fenced block made of nothing else."""
    section = re.search(r"^## How the code is laid out\n(.*?)(?=^## |\Z)",
                        (root / guide).read_text(encoding="utf-8"), re.M | re.S)
    if section:
        for block in re.findall(r"^```[a-z]*\n(.*?)^```", section.group(1), re.M | re.S):
            lines = block.splitlines()
            if lines and all(rule_line.match(line) for line in lines):
                return {m[1]: m[2].split() for m in map(rule_line.match, lines)}
    sys.exit(f'{guide}: no block of "folder: folders it may include" lines under "How the code is laid out"')


def loops(rules):
    """Folders that may, through others, include themselves."""
    def reaches(start):
        seen, todo = set(), list(rules[start])
        while todo:
            folder = todo.pop()
            if folder not in seen:
                seen.add(folder)
                todo.extend(rules.get(folder, ()))
        return seen
    return sorted(folder for folder in rules if folder in reaches(folder))


rules = read_rules()
folders = {path.name for path in (root / "src").iterdir() if path.is_dir()}
faults = [f"{guide}: src/{name}/ has no line saying what it may include" for name in sorted(folders - rules.keys())]
faults += [f"{guide}: {name} is not a folder under src/" for name in sorted(set().union(rules, *rules.values()) - folders)]
faults += [f"{guide}: {name} may include itself through other folders" for name in loops(rules)]

for path in sorted((root / "src").rglob("*")):
    if path.suffix not in (".cpp", ".h"):
        continue
    folder = path.relative_to(root / "src").parts[0]
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        match = include_line.match(line)
        if not match or match[1] == folder or match[1] not in folders:
            continue
        if match[1] not in rules.get(folder, ()):
            allowed = " ".join(rules.get(folder, ())) or "nothing"
            faults.append(f"{path.relative_to(root)}:{number}: {line.strip()}   ({folder} may include: {allowed})")

for fault in faults:
    print(fault)
if faults:
    print(f"{len(faults)} fault(s): {guide}, \"How the code is laid out\", says which folder may include which")
sys.exit(1 if faults else 0)
