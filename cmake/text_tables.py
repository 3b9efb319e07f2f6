"""What the generators of text tables share: the quoted text of a data row,
the C++ literal of a text, and writing the output only when it changes (so an
edit of a comment in a data file rebuilds nothing)."""

import os


class DataError(Exception):
    pass


def parse_text(field, where, escapes):
    """The text of a double-quoted field; escapes maps the letter after a
    backslash to what it stands for."""
    if len(field) < 2 or not field.startswith('"') or not field.endswith('"'):
        raise DataError(f"{where}: the text must stand in double quotes")
    out, body, i = [], field[1:-1], 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in escapes:
                raise DataError(f"{where}: unknown escape in the text")
            out.append(escapes[body[i + 1]])
            i += 2
            continue
        if c == '"':
            raise DataError(f"{where}: a double quote inside the text must be written \\\"")
        out.append(c)
        i += 1
    return "".join(out)


def literal(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == "\\" or c == '"':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F and c != "?":
            out.append(c)
        else:
            # Octal escapes always take three digits, so a following digit cannot join them.
            out.append("\\%03o" % byte)
    out.append('"')
    return "".join(out)


def write_if_changed(output, text):
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
