#!/usr/bin/env python3
"""Prints the items the script reader hands over for an XML script, as read
by the standard library's parser: one line per element below the document
element, in document order: depth|KEY|value|raw|attributes. The file's line
ends are removed first, as the reader does."""

import sys
import xml.etree.ElementTree as ET


def main(path):
    with open(path, "rb") as f:
        text = f.read().replace(b"\r", b"").replace(b"\n", b"")
    root = ET.fromstring(text)
    if root.tag != "Config.document":
        return

    def walk(element, depth):
        for child in element:
            key = child.tag.strip().upper()
            identifier = child.get("ID", "")
            raw = (child.text or "").strip()
            value = identifier if identifier else raw.upper()
            attributes = ",".join(k + "=" + v for k, v in sorted(child.attrib.items()))
            print(f"{depth}|{key}|{value}|{raw}|{attributes}")
            walk(child, depth + 1)

    walk(root, 0)


main(sys.argv[1])
