#!/usr/bin/env python3
"""tools/ci/missing_packages.sh, which `make deps` asks what to install, with
a dpkg-query of its own on the PATH: a package removed but not purged, or
half installed, is missing; only an installed one is not."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "ci", "missing_packages.sh")

# What dpkg-query -W -f='${Status}' answers for each package; None: it has
# never heard of it (and exits 1).
STATUS = {
    "present": "install ok installed",
    "removed": "deinstall ok config-files",
    "half": "install ok half-configured",
    "unknown": None,
}


def main():
    with tempfile.TemporaryDirectory() as root:
        stub = os.path.join(root, "dpkg-query")
        cases = "\n".join('  %s) %s ;;' % (name, 'printf "%s"' % status if status else "exit 1")
                          for name, status in STATUS.items())
        with open(stub, "w") as f:
            f.write('#!/bin/sh\n# dpkg-query -W -f=FORMAT PACKAGE\ncase "$3" in\n%s\nesac\n' % cases)
        os.chmod(stub, 0o755)
        env = dict(os.environ, PATH=root + os.pathsep + os.environ["PATH"])
        out = subprocess.run(["sh", SCRIPT, *STATUS], env=env, capture_output=True, text=True, check=True).stdout
        want = "removed half unknown"
        if out.strip() != want:
            print("missing_packages.sh said %r, expected %r" % (out.strip(), want))
            return 1
        none = subprocess.run(["sh", SCRIPT, "present"], env=env, capture_output=True, text=True, check=True).stdout
        if none.strip():
            print("with every package installed it said %r" % none.strip())
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
