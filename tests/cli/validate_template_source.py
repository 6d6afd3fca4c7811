#!/usr/bin/env python3
"""Validates template sources against the template schema with a standard
JSON Schema validator, and refuses packed numbers where the source has words.

Usage: validate_template_source.py SCHEMA SOURCE...  (exit 1 and one line per problem)
"""
import json
import sys

import jsonschema

# Keys whose values a readable source writes as words or lists of words.
WORDED = {"kind", "bandType", "flags", "frameFlags", "format", "alignment", "specialIndex",
          "paperSize", "orientation", "style", "fontStyle", "rangeBegin", "rangeEnd"}


def packed(value, path):
    if isinstance(value, dict):
        for key, item in value.items():
            if key in WORDED and isinstance(item, int) and not isinstance(item, bool):
                # A band's frame word keeps only its stored high byte as a number.
                if not (key == "frameFlags" and value.get("kind") == "band"):
                    yield f"{path}.{key}: numero {item}"
            yield from packed(item, f"{path}.{key}")
    elif isinstance(value, list):
        for i, item in enumerate(value):
            yield from packed(item, f"{path}[{i}]")


def problems(schema_path, source_path):
    """What is wrong with one source: schema violations and packed numbers."""
    schema = json.load(open(schema_path, encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    source = json.load(open(source_path, encoding="utf-8"))
    found = [f"{e.json_path}: {e.message}" for e in validator.iter_errors(source)]
    return found + list(packed(source, "$"))


def main():
    found = [f"{name}: {p}" for name in sys.argv[2:] for p in problems(sys.argv[1], name)]
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
