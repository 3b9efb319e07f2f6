#!/usr/bin/env python3
"""Reads one structure of the payload layout dictionary and prints, for a
payload file, every member that is shown: name, offset, size and value, one
tab-separated line each. Numbers are little-endian and written as 0x with two
upper-case digits per byte; arrays are blank-separated elements; character
fields are written as 'chars' and their bytes in lower-case hex."""
import sys

WIDTHS = {"BYTE": 1, "WORD": 2, "DWORD": 4, "QWORD": 8}


def members(layouts, name):
    found, out = False, []
    with open(layouts, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if not line.startswith("\t"):
                if found:
                    break
                found = line.split("\t")[0] == name
                continue
            if found:
                _, member, offset, size, kind = line.split("\t")
                out.append((member, int(offset), int(size), kind))
    if not found and not out:
        sys.exit("no structure " + name)
    return out


def number(data, width):
    return "0x" + "".join("%02X" % b for b in reversed(data[:width]))


def value(data, kind):
    if kind in WIDTHS:
        return number(data, WIDTHS[kind])
    if kind.endswith(" []") and kind[:-3] in WIDTHS:
        width = WIDTHS[kind[:-3]]
        return " ".join(number(data[i:i + width], width) for i in range(0, len(data) - width + 1, width))
    if kind in ("char", "char []"):
        return "chars " + data.hex()
    sys.exit("unknown type " + kind)


def main():
    layouts, name, payload = sys.argv[1:4]
    data = open(payload, "rb").read()
    for member, offset, size, kind in members(layouts, name):
        if kind.startswith("RESERVED"):
            continue
        print("%s\t%d\t%d\t%s" % (member, offset, size, value(data[offset:offset + size], kind)))


main()
