#!/usr/bin/env python3
"""Carries the page's sample folder into the page.

    sample_files.py --check FOLDER
    sample_files.py FOLDER OUTPUT.js PAGE_FOLDER [FILE...]

The first form only checks the folder. The second writes a script for the
page (an emscripten --pre-js) that creates every folder and file of FOLDER
under PAGE_FOLDER before the program starts, and each FILE beside them (the
sample cartridges the build assembles) unless FOLDER has one of its name. Names travel as JSON strings and
contents as base64, so any name the page's file system can hold arrives byte
for byte: blanks, quotes, control characters, any valid UTF-8. The page's
file names are text, so a name that is not valid UTF-8 cannot be carried and
is refused, as is anything that is neither a file nor a folder. OUTPUT.js is
rewritten only when it changes, so the page is linked again only then.
"""

import base64
import json
import os
import stat
import sys


def shown(path):
    """A path as a message can show it: control and undecodable bytes escaped."""
    text = path.decode("utf-8", errors="backslashreplace")
    return "".join(
        c if c.isprintable() or c == "\\" else "\\x%02x" % ord(c) for c in text
    )


def walk(folder):
    """Every entry under folder, as (relative path bytes, is_folder), sorted,
    and the problems found."""
    entries, problems = [], []
    root = os.fsencode(folder)
    for current, folders, files in os.walk(root):
        kept = []
        for name in sorted(folders) + sorted(files):
            full = os.path.join(current, name)
            relative = os.path.relpath(full, root)
            try:
                relative.decode("utf-8")
            except UnicodeDecodeError:
                problems.append(
                    "%s: the name is not valid UTF-8; the page's file names are text"
                    % shown(relative)
                )
                continue
            if name in folders:
                kept.append(name)
            mode = os.lstat(full).st_mode
            if stat.S_ISDIR(mode):
                entries.append((relative, True))
            elif stat.S_ISREG(mode):
                entries.append((relative, False))
            else:
                problems.append(
                    "%s: neither a file nor a folder (a link, device or pipe)"
                    % shown(relative)
                )
        folders[:] = kept
    return entries, problems


def script(folder, entries, page_folder, extra_files):
    lines = [
        "// Written by web/sample_files.py: the sample folder, made before main().",
        "Module['preRun'] = [].concat(Module['preRun'] || [], function () {",
        "  var folder = %s;" % json.dumps(page_folder),
        "  FS.mkdirTree(folder);",
        "  var entries = [",
    ]
    sources = [
        (relative, None if is_folder else os.path.join(os.fsencode(folder), relative))
        for relative, is_folder in entries
    ]
    present = {relative for relative, _ in entries}
    for path in extra_files:
        relative = os.path.basename(os.fsencode(path))
        if relative not in present:
            sources.append((relative, os.fsencode(path)))
    for relative, source in sources:
        name = json.dumps(relative.decode("utf-8"))
        if source is None:
            lines.append("    [%s, null]," % name)
        else:
            with open(source, "rb") as data:
                encoded = base64.b64encode(data.read()).decode("ascii")
            lines.append('    [%s, "%s"],' % (name, encoded))
    lines += [
        "  ];",
        "  entries.forEach(function (entry) {",
        "    var path = folder + '/' + entry[0];",
        "    if (entry[1] === null) {",
        "      FS.mkdir(path);",
        "    } else {",
        "      var text = atob(entry[1]);",
        "      var bytes = new Uint8Array(text.length);",
        "      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);",
        "      FS.writeFile(path, bytes);",
        "    }",
        "  });",
        "});",
        "",
    ]
    return "\n".join(lines)


def main(arguments):
    extra_files = []
    if len(arguments) == 2 and arguments[0] == "--check":
        folder, output = arguments[1], None
    elif len(arguments) >= 3:
        folder, output, page_folder = arguments[:3]
        extra_files = arguments[3:]
    else:
        print("usage: sample_files.py --check FOLDER | FOLDER OUTPUT.js PAGE_FOLDER [FILE...]",
              file=sys.stderr)
        return 2
    if not os.path.isdir(folder):
        print("sample folder %s: not a folder" % folder, file=sys.stderr)
        return 1
    entries, problems = walk(folder)
    if problems:
        print("The page cannot carry these names in its sample folder %s:" % folder,
              file=sys.stderr)
        for problem in problems:
            print("  " + problem, file=sys.stderr)
        print("Rename or remove them.", file=sys.stderr)
        return 1
    if output is None:
        return 0
    text = script(folder, entries, page_folder, extra_files)
    try:
        with open(output, encoding="utf-8") as existing:
            if existing.read() == text:
                return 0
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
