"""The data generators' last step: write the files they make, each whole
(a temporary file renamed over the target), or with --check compare them
with those in the tree and fail naming every one that differs or is missing.
"""
import os
import sys


def write_or_check(files, check, script):
    """files: path -> bytes. script: the generator, as the failure names it."""
    bad = []
    for path, data in files.items():
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                bad.append(path)
            continue
        folder = os.path.dirname(path)
        if folder:
            os.makedirs(folder, exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    if bad:
        sys.exit("not what " + script + " makes: " + ", ".join(bad))
