#!/usr/bin/env python3
"""Checks the JSON of qrvl-inf against its published schema: every example in the man
page (a block after a '.\\" json-example: DEF' line, checked against #/$defs/DEF), what
the built program prints for show --json and check --json, and that the man page's
apply example applies.

json-examples.py MAN_PAGE SCHEMA QRVL_INF
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema

man_page, schema_path, inf = sys.argv[1:4]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)


def validate(instance, definition, what):
    validator = jsonschema.Draft202012Validator({**schema, "$ref": "#/$defs/" + definition})
    errors = list(validator.iter_errors(instance))
    for error in errors:
        print(f"{what}: {error.message}", file=sys.stderr)
    return not errors


def unroff(line):
    return line.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")


examples = []
with open(man_page, encoding="utf-8") as f:
    lines = f.read().split("\n")
for i, line in enumerate(lines):
    match = re.match(r'^\.\\" json-example: (\w+)$', line)
    if not match:
        continue
    if lines[i + 1] != ".nf":
        sys.exit(f"{man_page}:{i + 1}: a json-example must be followed by .nf")
    end = lines.index(".fi", i + 2)
    examples.append((match.group(1), "\n".join(unroff(l) for l in lines[i + 2:end]), i + 1))

ok = True
found = {definition for definition, _, _ in examples}
for definition in ("show", "changes", "check", "preview"):
    if definition not in found:
        print(f"{man_page}: no example of {definition}", file=sys.stderr)
        ok = False
for definition, text, line in examples:
    try:
        instance = json.loads(text)
    except json.JSONDecodeError as error:
        print(f"{man_page}:{line}: example is not JSON: {error}", file=sys.stderr)
        ok = False
        continue
    ok = validate(instance, definition, f"{man_page}:{line}") and ok


def run(*args, status=0):
    result = subprocess.run([inf, *args], capture_output=True)
    if result.returncode != status:
        sys.exit(f"qrvl-inf {' '.join(args)}: status {result.returncode}: {result.stderr.decode()}")
    return result.stdout


with tempfile.TemporaryDirectory() as work:
    file = os.path.join(work, "update.inf")
    run("new", file, "--author", "A. Author")
    run("set", file, "--name", "App", "--create", "--build", "0", "--update", "2026/05/30")
    run("notice", file, "--name", "App", "--add", "0", "Faster start")
    with open(file, "ab") as f:
        f.write(b"[Soft3]\r\nDistinctName=hidden\r\n")
    ok = validate(json.loads(run("show", file, "--json")), "show", "show --json") and ok
    ok = validate(json.loads(run("show", file, "1", "--json")), "show", "show 1 --json") and ok
    ok = validate(json.loads(run("check", file, "--json")), "check", "check --json") and ok
    for build in ("0", "1"):
        ok = validate(json.loads(run("preview", file, "--build", build, "--json")), "preview",
                      f"preview --build {build} --json") and ok
    # The man page's apply example works on a file it fits.
    changes = os.path.join(work, "changes.json")
    with open(changes, "w", encoding="utf-8") as f:
        f.write(next(text for definition, text, _ in examples if definition == "changes"))
    run("apply", file, changes)
    ok = validate(json.loads(run("show", file, "--json")), "changes", "show --json as changes") and ok

sys.exit(0 if ok else 1)
