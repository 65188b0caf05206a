#!/usr/bin/python3
"""The JSON Schema of the json format rejects documents with wrong values:
each case changes one field of a document tavrel wrote, just outside what
the schema allows, next to the same field just inside.

Usage: json_schema_rejects.py TAVREL SCHEMA CONFIG
"""
import copy
import json
import os
import subprocess
import sys

import jsonschema


def code(doc):
    return doc["remotes"][0]["codes"][0]


def decoding(doc):
    return code(doc)["decodings"][0]


def setter(get, key, value):
    def change(doc):
        get(doc)[key] = value
    return change


def remover(get, key):
    def change(doc):
        del get(doc)[key]
    return change


lircdata = lambda d: d["remotes"][0]["lircdata"]
top = lambda d: d

# (what, change, accepted)
CASES = [
    ("device 0", setter(decoding, "device", 0), True),
    ("device -1 (absent is null)", setter(decoding, "device", -1), False),
    ("device null", setter(decoding, "device", None), True),
    ("device as text", setter(decoding, "device", "4"), False),
    ("hex0 2147483647", setter(decoding, "hex0", 2147483647), True),
    ("hex0 2147483648", setter(decoding, "hex0", 2147483648), False),
    ("codeno 16 digits", setter(code, "codeno", "0x00000000000010EF"), True),
    ("codeno lowercase", setter(code, "codeno", "0x00000000000010ef"), False),
    ("codeno 15 digits", setter(code, "codeno", "0x0000000000010EF"), False),
    ("codeno as number", setter(code, "codeno", 4335), False),
    ("lircdata -2147483648", setter(lircdata, "pre_data", -2147483648), True),
    ("lircdata -2147483649", setter(lircdata, "pre_data", -2147483649), False),
    ("lircdata type unknown", setter(lircdata, "type", "NEC"), False),
    ("lircdata without bits", remover(lircdata, "bits"), False),
    ("ten decodings", setter(code, "decodings",
                             [{"protocol": "NEC", "device": 4,
                               "subdevice": None, "obc": 8, "hex0": 239,
                               "hex1": None, "hex2": None, "hex3": None,
                               "misc": "", "error": ""}] * 10), True),
    ("eleven decodings", setter(code, "decodings",
                                [{"protocol": "NEC", "device": 4,
                                  "subdevice": None, "obc": 8, "hex0": 239,
                                  "hex1": None, "hex2": None, "hex3": None,
                                  "misc": "", "error": ""}] * 11), False),
    ("empty protocol", setter(decoding, "protocol", ""), False),
    ("ccf uppercase", setter(code, "ccf", "0000 006D 0001 0000 0015 05f1"),
     False),
    ("ccf of five-digit words", setter(code, "ccf",
                                       "0000 006d 0001 0000 10000 05f1"), True),
    ("failed code with durations", lambda d: code(d).update(rendered=False),
     False),
    ("unknown key", setter(top, "extra", 1), False),
    ("without remotes", remover(top, "remotes"), False),
]


def main():
    tavrel, schema, conf = sys.argv[1:4]
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    out = subprocess.run([tavrel, "-f", "json", "-o", "-", conf], env=env,
                         capture_output=True, check=True).stdout
    doc = json.loads(out)
    validator = jsonschema.Draft202012Validator(json.load(open(schema)))
    validator.validate(doc)
    failed = 0
    for what, change, accepted in CASES:
        changed = copy.deepcopy(doc)
        change(changed)
        if validator.is_valid(changed) != accepted:
            print("FAIL: %s is %s" % (what,
                                      "rejected" if accepted else "accepted"))
            failed += 1
    print("%d cases, %d failed" % (len(CASES), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
