#!/usr/bin/env python3
"""Checks what the zip writer made against the files it was given, with Python's own zip
reader as the independent judge.

    zipcheck.py archive ZIP SOURCE... [--password P] [--skip NAME...]
        every item under the sources is an entry of the same name, content, kind, mode and
        modification time; nothing else is; non-ASCII names carry the UTF-8 flag.
    zipcheck.py tree EXTRACTED SOURCE... [--skip NAME...]
        a folder another tool extracted holds the same items as the sources.
Prints each difference and exits 1 when there is one.
"""

import argparse
import os
import stat
import struct
import sys
import zipfile


def expected_items(sources, skip):
    """name -> (kind, mode, mtime, content or link target) as an archive of `sources` holds them."""
    items = {}
    for source in sources:
        source = source.rstrip("/")
        parent = os.path.dirname(source)
        todo = [source]
        while todo:
            path = todo.pop()
            rel = os.path.relpath(path, parent)
            if os.path.basename(path) in skip:
                continue
            st = os.lstat(path)
            if stat.S_ISLNK(st.st_mode):
                items[rel] = ("link", stat.S_IMODE(st.st_mode), int(st.st_mtime), os.readlink(path).encode())
            elif stat.S_ISDIR(st.st_mode):
                items[rel + "/"] = ("dir", stat.S_IMODE(st.st_mode), int(st.st_mtime), None)
                todo.extend(os.path.join(path, n) for n in os.listdir(path))
            elif stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    items[rel] = ("file", stat.S_IMODE(st.st_mode), int(st.st_mtime), f.read())
    return items


def extended_mtime(extra):
    """The modification time of the extended timestamp field, or None."""
    i = 0
    while i + 4 <= len(extra):
        tag, size = struct.unpack_from("<HH", extra, i)
        body = extra[i + 4:i + 4 + size]
        if tag == 0x5455 and size >= 5 and body[0] & 1:
            return struct.unpack_from("<I", body, 1)[0]
        i += 4 + size
    return None


def check_archive(args):
    problems = []
    expected = expected_items(args.sources, set(args.skip))
    with zipfile.ZipFile(args.zip) as archive:
        if args.password is not None:
            archive.setpassword(args.password.encode())
        seen = set()
        for info in archive.infolist():
            name = info.filename
            seen.add(name)
            if name not in expected:
                problems.append("unexpected entry %r" % name)
                continue
            kind, mode, mtime, content = expected[name]
            unix = info.external_attr >> 16
            actual_kind = "link" if stat.S_ISLNK(unix) else "dir" if stat.S_ISDIR(unix) else "file"
            if actual_kind != kind:
                problems.append("%r is a %s, not a %s" % (name, actual_kind, kind))
            if stat.S_IMODE(unix) != mode:
                problems.append("%r has mode %o, not %o" % (name, stat.S_IMODE(unix), mode))
            if extended_mtime(info.extra) != mtime:
                problems.append("%r has time %r, not %r" % (name, extended_mtime(info.extra), mtime))
            non_ascii = any(ord(c) > 127 for c in name)
            if bool(info.flag_bits & 0x800) != non_ascii:
                problems.append("%r: UTF-8 flag %s" % (name, bool(info.flag_bits & 0x800)))
            encrypted = bool(info.flag_bits & 1)
            if args.password is not None and kind != "dir" and info.file_size > 0 and not encrypted:
                problems.append("%r is not encrypted" % name)
            if args.password is None and encrypted:
                problems.append("%r is encrypted" % name)
            if kind != "dir":
                data = archive.read(info)  # checks the CRC too
                if data != content:
                    problems.append("%r differs: %d bytes, not %d" % (name, len(data), len(content)))
        for name in sorted(set(expected) - seen):
            problems.append("missing entry %r" % name)
    return problems


def check_tree(args):
    problems = []
    expected = expected_items(args.sources, set(args.skip))
    actual = expected_items([os.path.join(args.extracted, n) for n in os.listdir(args.extracted)], set())
    for name in sorted(set(expected) | set(actual)):
        if name not in actual:
            problems.append("missing %r" % name)
        elif name not in expected:
            problems.append("unexpected %r" % name)
        else:
            kind, mode, mtime, content = expected[name]
            akind, amode, amtime, acontent = actual[name]
            if (kind, content) != (akind, acontent):
                problems.append("%r differs" % name)
            elif kind == "file" and (mode, mtime) != (amode, amtime):
                problems.append("%r: mode %o time %d, not %o %d" % (name, amode, amtime, mode, mtime))
    return problems


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    a = sub.add_parser("archive")
    a.add_argument("zip")
    a.add_argument("sources", nargs="+")
    a.add_argument("--password")
    a.add_argument("--skip", nargs="*", default=[])
    t = sub.add_parser("tree")
    t.add_argument("extracted")
    t.add_argument("sources", nargs="+")
    t.add_argument("--skip", nargs="*", default=[])
    args = parser.parse_args()
    problems = check_archive(args) if args.command == "archive" else check_tree(args)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
