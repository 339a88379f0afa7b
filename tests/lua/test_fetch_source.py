#!/usr/bin/env python3
"""lua/fetch_source.sh with apt failing as it does with no network, an
apt-get of its own on the PATH: with a damaged file in the cache it says
that the cached files failed their checksums and names them; with an empty
cache it asks about the network. Either way it exits 1 and makes nothing."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(ROOT, "lua", "fetch_source.sh")
SUMS = os.path.join(ROOT, "lua", "SHA256SUMS")


def run(root, cache_files):
    cache = os.path.join(root, "cache")
    work = os.path.join(root, "work")
    dest = os.path.join(root, "dest")
    os.makedirs(cache, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    for name, data in cache_files.items():
        with open(os.path.join(cache, name), "wb") as f:
            f.write(data)
    env = dict(os.environ, PATH=os.path.join(root, "bin") + os.pathsep + os.environ["PATH"])
    done = subprocess.run(["bash", SCRIPT, "lua5.1", "5.1.5-9", cache, work, dest, "x86_64-linux-gnu"],
                          env=env, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stderr, os.path.exists(dest)


def main():
    with open(SUMS) as f:
        names = [line.split()[1] for line in f if line.strip()]
    orig = next(n for n in names if ".orig.tar." in n)
    failures = []
    with tempfile.TemporaryDirectory() as root:
        bindir = os.path.join(root, "bin")
        os.makedirs(bindir)
        stub = os.path.join(bindir, "apt-get")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\necho "E: Failed to fetch: Temporary failure resolving" >&2\nexit 100\n')
        os.chmod(stub, 0o755)

        cases = [
            ("a damaged cached file", os.path.join(root, "damaged"), {orig: b"cut short"},
             ["the cached files %s in" % orig, "fail their checksums", "could not fetch them again"]),
            ("an empty cache", os.path.join(root, "empty"), {},
             ["apt could not fetch the source package", "is the network up"]),
        ]
        for what, case_root, files, words in cases:
            os.makedirs(case_root)
            os.symlink(bindir, os.path.join(case_root, "bin"))
            code, err, made = run(case_root, files)
            last = err.strip().splitlines()[-1] if err.strip() else ""
            if code != 1:
                failures.append("%s: exit %d, expected 1" % (what, code))
            for w in words:
                if w not in last:
                    failures.append("%s: the last line %r does not say %r" % (what, last, w))
            if made:
                failures.append("%s: the source folder was made" % what)
    for f in failures:
        print(f)
    if failures:
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
