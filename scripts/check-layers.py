#!/usr/bin/env python3
"""Checks that each folder of the programs uses only the folders below it.

Usage: check-layers.py [--build DIR] [--baseline FILE]

Two looks:
  - includes: a file may include headers of its own folder and of lower
    folders only;
  - symbols (with --build): every name a folder's library leaves undefined
    must be defined by its own library or a lower one, so that a function
    declared by hand, without the header, is caught too.
Prints each reach upwards and exits 1 if there is any.  With a baseline
(a file of known reaches, one a line as printed here but without the line
number, # for comments) only a reach missing from it fails, and so does a
line of it that no longer reaches up: the baseline may only shrink.
"""
import argparse
import os
import re
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each program's folders, from the bottom up, with the library each makes.
PROGRAMS = [
    [("core", "lumeret_core"), ("net", "lumeret_net"), ("media", "lumeret_media"),
     ("document", "lumeret_document"), ("shell", "lumeret_shell"), ("app", "lumeret_app")],
    [("mapeditor/framework", "tessary_framework"), ("mapeditor", "tessary_editor")],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The resource id headers all sit in resources/ and are included by bare
# name; each belongs to the folder whose ids it holds: lumeret_<folder>_ids.h,
# and the headers that gather them to the folder that uses them all.
RESOURCES = "resources"
RESOURCE_HEADER = re.compile(r"^lumeret_(\w+)_ids\.h$")
RESOURCE_OWNERS = {
    "lumeret_ids.h": "shell",
    "tessary_ids.h": "mapeditor",
    "tessary_dialog_ids.h": "mapeditor",
}


def folder_of(path, folders):
    """The deepest known folder that holds the path, or None."""
    best = None
    for f in folders:
        if path == f or path.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def resource_owner(target, folders):
    """The folder a header of resources/ belongs to, or None."""
    name = target[len(RESOURCES) + 1:] if target.startswith(RESOURCES + "/") else target
    if "/" in name or not os.path.isfile(os.path.join(TOP, RESOURCES, name)):
        return None
    owner = RESOURCE_OWNERS.get(name)
    if owner is None:
        m = RESOURCE_HEADER.match(name)
        owner = m and m.group(1)
    return owner if owner in folders else None


def check_includes(layers):
    folders = [f for f, _ in layers]
    rank = {f: i for i, f in enumerate(folders)}
    found = []
    for f in folders:
        base = os.path.join(TOP, f)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            if not name.endswith((".cpp", ".h", ".c")):
                continue
            rel = f + "/" + name
            with open(os.path.join(base, name), encoding="latin-1") as src:
                for number, line in enumerate(src, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    owner = resource_owner(target, folders)
                    if owner is None:
                        if "/" not in target:
                            target = f + "/" + target
                        owner = folder_of(os.path.dirname(target), folders)
                    if owner is not None and rank[owner] > rank[f]:
                        found.append("%s:%d includes %s (%s stands above %s)"
                                     % (rel, number, m.group(1), owner, f))
    return found


def symbols(archive, nm):
    """(defined, undefined) external names of a static library."""
    out = subprocess.run([nm, "-g", "--defined-only", archive], capture_output=True, text=True).stdout
    defined = {l.split()[-1] for l in out.splitlines() if len(l.split()) >= 3}
    out = subprocess.run([nm, "-g", "--undefined-only", archive], capture_output=True, text=True).stdout
    undefined = {l.split()[-1] for l in out.splitlines() if l.strip() and not l.endswith(":")}
    return defined, undefined - defined


def check_symbols(layers, build, nm):
    found = []
    libs = []
    for folder, lib in layers:
        path = os.path.join(build, "lib%s.a" % lib)
        if not os.path.exists(path):
            sys.exit("%s is missing: build the tree first" % path)
        libs.append((folder, symbols(path, nm)))
    for i, (folder, (_, undefined)) in enumerate(libs):
        for j in range(i + 1, len(libs)):
            upper, (defined, _) = libs[j]
            for name in sorted(undefined & defined):
                found.append("%s uses %s, defined in %s above it" % (folder, name, upper))
    return found


def without_line(reach):
    """A reach as the baseline names it: an include without its line number."""
    return re.sub(r"^(\S+):\d+ includes ", r"\1 includes ", reach)


def read_baseline(path):
    with open(path, encoding="utf-8") as f:
        return {l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="build tree whose libraries are checked too")
    parser.add_argument("--nm", default="i686-w64-mingw32-nm")
    parser.add_argument("--baseline", help="file of known reaches that may remain")
    args = parser.parse_args()
    found = []
    for layers in PROGRAMS:
        found += check_includes(layers)
        if args.build:
            found += check_symbols(layers, args.build, args.nm)
    for line in found:
        print(line)
    print("%d reach%s upwards" % (len(found), "" if len(found) == 1 else "es"))
    if not args.baseline:
        return 1 if found else 0
    known = read_baseline(args.baseline)
    keys = {without_line(l) for l in found}
    new = [l for l in found if without_line(l) not in known]
    # Symbols are only read with a build tree: without one, the baseline's
    # symbol lines can be neither confirmed nor found gone.
    gone = sorted(k for k in known - keys if args.build or " includes " in k)
    for line in new:
        print("new, not in %s: %s" % (args.baseline, line))
    for line in gone:
        print("gone, remove it from %s: %s" % (args.baseline, line))
    print("%d new, %d gone of %d known" % (len(new), len(gone), len(known)))
    return 1 if new or gone else 0


if __name__ == "__main__":
    sys.exit(main())
