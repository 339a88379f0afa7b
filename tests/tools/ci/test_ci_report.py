#!/usr/bin/env python3
"""tools/ci/ci_report.py on the log of a small timed run: apt's progress
(carriage returns, no time stamp of their own), the stages stage.sh timed,
one cut short, and ctest's lines."""
import os
import subprocess
import sys
import tempfile

REPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "ci", "ci_report.py")

# make.log as time_ci.sh writes it: a time stamp before each line.
LOG = (
    "0.1 installing: libfcl-dev\n"
    "2.0 Selecting previously unselected package libfcl-dev.\n"
    "2.1 (Reading database ... \r(Reading database ... 5%\r(Reading database ... 100%\r"
    "(Reading database ... 2108 files and directories currently installed.)\n"
    "\r(Reading database ... 50%\n"
    "3.0 tools/ci/stage.sh build-release cmake --build build/release -j 2\n"
    "90.5 stage build-release       88 s wall     170 s CPU\n"
    "90.6 tools/ci/stage.sh tests-release env A=1 ctest --test-dir build/release\n"
    "95.0 1/2 Test  #1: vltr_play ........................   Passed    4.20 sec\n"
    "96.0 2/2 Test  #2: test_editor_screen_display ......***Failed    0.90 sec\n"
    "96.1 stage tests-release          6 s wall      12 s CPU (failed: 8)\n"
    "96.2 tools/ci/stage.sh tests-asan env A=1 tools/ci/run_tests.py --test-dir build/test\n"
    "99.0 1/1 Test  #3: test_game_script .................   Passed    2.50 sec\n"
)
UNITS = (
    "3.1 2.9 0.2 release /usr/bin/c++ -O3 -o game/CMakeFiles/g.dir/a.cpp.o -c a.cpp\n"
    "Command exited with non-zero status 1\n"
    "1.0 0.8 0.1 release /usr/bin/c++ -O3 -o game/CMakeFiles/g.dir/b.cpp.o -c b.cpp\n"
)

# (what the output must hold, why)
EXPECTED = [
    ("== make test: exit 2, wall 99 s, CPU 180 s", "the total"),
    ("build-release          88      170", "a timed stage"),
    ("tests-release           6       12 (failed: 8)", "a failed stage"),
    ("tests-asan             3?        ?", "a stage cut short"),
    ("release               2               4", "the compile CPU of a build folder"),
    ("4.2  tests-release vltr_play Passed", "a test under its stage"),
    ("0.9  tests-release test_editor_screen_display ***Failed", "a failed test"),
    ("2.5  tests-asan    test_game_script Passed", "a test of the last stage"),
]


def main():
    with tempfile.TemporaryDirectory() as out:
        for name, text in (("make.log", LOG), ("units.txt", UNITS), ("total.txt", "99.4 150.0 30.0\n")):
            with open(os.path.join(out, name), "w", newline="") as f:
                f.write(text)
        result = subprocess.run([sys.executable, REPORT, out, "2", "test"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    problems = [] if result.returncode == 0 else ["exit %d" % result.returncode]
    problems += ["no %s ('%s')" % (why, words) for words, why in EXPECTED if words not in result.stdout]
    if problems:
        print("FAIL: %s\n%s" % ("; ".join(problems), result.stdout))
        return 1
    print("ci_report.py: the report holds all %d items" % len(EXPECTED))
    return 0


if __name__ == "__main__":
    sys.exit(main())
