#!/usr/bin/env python3
"""Follows a tutorial as its reader would: in a new empty folder, each ```console
block's "$ " lines run in turn in bash (a `cd` carries over to the next line), and
what a command prints (stdout and stderr together) must be the lines the block
shows under it. A ```json block whose info string names a file ("```json
fatture.json") is that file, which the reader saves in the current folder
before the commands that follow it; a template source among them must also
satisfy the template schema, in words rather than packed numbers.

Usage: run_tutorial.py TUTORIAL.md BEVARO_EXECUTABLE SOURCE_FOLDER SCHEMA
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import validate_template_source

FENCE = re.compile(r"^```(\S*)[ \t]*(\S*)[ \t]*$")


def steps(markdown):
    """("file", name, text) and ("run", command, expected output) in document order."""
    lines = markdown.splitlines()
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m or not m.group(1):
            i += 1
            continue
        kind, name = m.group(1), m.group(2)
        body = []
        i += 1
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        i += 1
        if kind == "json" and name:
            yield ("file", name, "\n".join(body) + "\n")
        elif kind == "console":
            command, shown = None, []
            for line in body + ["$ "]:
                if line.startswith("$ "):
                    if command:
                        yield ("run", command, shown)
                    command, shown = line[2:], []
                else:
                    shown.append(line)


def main():
    tutorial, bevaro, source, schema = sys.argv[1:5]
    env = dict(os.environ)
    env["PATH"] = os.path.dirname(os.path.abspath(bevaro)) + os.pathsep + env["PATH"]
    env["BEVARO_SRC"] = os.path.abspath(source)
    env["LC_ALL"] = "C.UTF-8"
    with open(tutorial, encoding="utf-8") as f:
        text = f.read()
    failures = 0
    ran = 0
    with tempfile.TemporaryDirectory(prefix="bevaro-tutorial-") as root:
        cwd = root
        for kind, what, content in steps(text):
            if kind == "file":
                with open(os.path.join(cwd, what), "w", encoding="utf-8") as f:
                    f.write(content)
                if "pages" in json.loads(content):
                    for problem in validate_template_source.problems(schema, os.path.join(cwd, what)):
                        failures += 1
                        print(what + ": " + problem)
                continue
            ran += 1
            where = os.path.join(root, ".pwd")
            script = 'cd "$1" || exit 97\neval "$2"\nrc=$?\npwd > "$3"\nexit $rc\n'
            run = subprocess.run(["bash", "-c", script, "tutorial", cwd, what, where], env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
            with open(where) as f:
                cwd = f.read().strip()
            # A byte-order mark (the CSV export's first bytes) shows as nothing on a terminal.
            got = run.stdout.decode("utf-8", "replace").replace("\ufeff", "").rstrip("\n").split("\n")
            got = [] if got == [""] else [line.rstrip() for line in got]
            want = [line.rstrip() for line in content]
            while want and want[-1] == "":
                want.pop()
            if got != want:
                failures += 1
                print("$ " + what)
                print("  shown in the tutorial:")
                print("".join("    " + line + "\n" for line in want), end="")
                print("  printed:")
                print("".join("    " + line + "\n" for line in got), end="")
    if ran == 0:
        print("no commands found in " + tutorial)
        return 1
    print("%d commands run, %d differ from the tutorial" % (ran, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
