#!/usr/bin/env python3
"""Fails when code opens a file for reading outside the one reader.

Every file the programs read (from a scenario, a save, the game folder or
the user) goes through platform/crt/RegularFile: a regular file only, opened
without blocking, read with a cap, confined to its folder. This check looks
through the sources (tests, benchmarks and fuzzers left out) for the calls
that open a file by name -- std::ifstream, std::fstream, fopen, freopen,
fdopen, open, openat, sf_open -- and fails on any that is not listed below
with the reason it may open a file itself. The script interpreter is
Debian's, unpacked in the build folder, and not looked at: scripts get none
of its file functions (their loadfile and dofile are the script host's, no
io or package library is opened), and the programs load scripts through
the reader.

    check_file_reads.py [ROOT]     check the sources under ROOT (default: .)
    check_file_reads.py --self-test
"""

import os
import re
import sys
import tempfile

# Folders whose code is no part of the programs, and the game data.
SKIPPED = ("tests", "bench", "fuzz", "build", ".git", "data")
SOURCE_ENDINGS = (".cpp", ".h", ".c", ".hpp", ".cc")

OPENERS = re.compile(
    r"\b(?:std::)?(?:basic_)?(?:i?fstream)\b"
    r"|(?<![\w.>])(?:std::|::)?(?:fopen|freopen|fdopen|open|openat|sf_open)\s*\("
)

# (file, text on the line, why it may open a file itself)
ALLOWED = [
    ("platform/crt/RegularFile.cpp", "::open(path, O_RDONLY", "the reader itself"),
    ("platform/crt/RegularFile.cpp", "::fdopen(fd, \"rb\")", "the reader itself, over its own descriptor"),
    ("ZqLibs/ZQMisc/ZQStream.cpp", "std::fopen(m_sPath.c_str(), mode.c_str())",
     "streams opened for writing; reading ones take the reader"),
    ("engine/core/BinaryStream.cpp", "std::fopen(path.c_str(), mode == WRITE ? \"wb\" : \"ab\")",
     "streams opened for writing; reading ones take the reader"),
    ("ZqLibs/ZQMisc/AtomicFileWriter.cpp", "::open(path.c_str(), O_WRONLY | O_CREAT",
     "the writer's temporary file"),
    ("ZqLibs/ZQMisc/AtomicFileWriter.cpp", "::open(folder.c_str(), O_RDONLY | O_DIRECTORY",
     "a folder opened to flush its entries, nothing read"),
    ("ZqLibs/ZQMisc/AtomicFileWriter.cpp", "::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW",
     "a stale temporary opened only to lock it before removing it, nothing read"),
    ("ZqLibs/ZQMisc/HtmlLog.cpp", "::open(m_fileName.c_str(), O_RDWR", "the program's own log, appended to"),
    ("ZqLibs/ZQMisc/HtmlLog.cpp", "std::fopen(m_fileName.c_str(), \"wb\")", "the program's own log, written"),
    ("game/model/MessageDebugLog.cpp", "std::fopen(m_path.c_str(), \"r+\")",
     "the program's own message log, appended to"),
    ("game/model/MessageDebugLog.cpp", "std::fopen(m_path.c_str(), \"w\")", "the program's own message log, written"),
    ("game/model/MessageTagCheck.cpp", "std::fopen(file.c_str(), \"wb\")", "a report written"),
    ("platform/d3d9/PngFile.cpp", "::fdopen(fd, \"wb\")", "a picture written"),
    ("Code/Common/NationalMap/CVectorMapRoutes.cpp", "RouteSearch open(", "a route search named open, no file"),
]


def strip_comment(line):
    """The line without a // comment (string contents are kept)."""
    out = []
    in_string = False
    i = 0
    while i < len(line):
        c = line[i]
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            in_string = not in_string
        if not in_string and line.startswith("//", i):
            break
        out.append(c)
        i += 1
    return "".join(out)


def findings(root):
    found = []
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        first = rel_folder.split(os.sep)[0]
        if first in SKIPPED or first.startswith("build"):
            dirs[:] = []
            continue
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    code = strip_comment(line)
                    if code.lstrip().startswith("#include") or not OPENERS.search(code):
                        continue
                    if any(rel == file and text in code for file, text, _ in ALLOWED):
                        continue
                    found.append(f"{rel}:{number}: {line.strip()}")
    return found


def self_test():
    """The check finds a bare reader and passes the allowed calls."""
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

        write("game/Bad.cpp", "std::ifstream in(path);\nFILE* f = fopen(p, \"rb\");\nint fd = ::open(p, 0);\n")
        write("game/Fine.cpp", "#include <fstream>\n// std::ifstream in a comment\nstd::ofstream out(p);\n"
              "stream.Open(p);\nfile.open(p);\n")
        write("platform/crt/RegularFile.cpp", "const int fd = ::open(path, O_RDONLY | O_CLOEXEC);\n")
        write("tests/T.cpp", "std::ifstream in(path);\n")
        got = findings(root)
        want = ["game/Bad.cpp:1", "game/Bad.cpp:2", "game/Bad.cpp:3"]
        if [g.split(": ")[0] for g in got] != want:
            print("self-test failed: found", got, "wanted", want)
            return 1
    print("self-test passed")
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else "."
    found = findings(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} file opening(s) outside the one reader (platform/crt/RegularFile.h): read through it, "
              "or list the call with its reason in tools/check_file_reads.py")
        return 1
    print("every file read goes through the one reader")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
