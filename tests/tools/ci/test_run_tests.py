#!/usr/bin/env python3
"""tools/ci/run_tests.py on a small ctest project of its own: a test that
fails once and then passes fails the run; only the leak checker's crash at
exit is retried, and the retry is said."""
import os
import subprocess
import sys
import tempfile

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "ci", "run_tests.py")
CRASH = "==7==LeakSanitizer has encountered a fatal error."

# Each test counts its runs in a file of its own; FIRST is what its first
# run prints and its exit status, LATER the same for every later run.
TESTS = {
    "passes": (("[  PASSED  ] 1 test.", 0), ("[  PASSED  ] 1 test.", 0)),
    "flaky": (("[  FAILED  ] Flaky.Case", 1), ("[  PASSED  ] 1 test.", 0)),
    "crash_once": (("[  PASSED  ] 1 test.\\nTracer caught signal 11\\n" + CRASH, 1), ("[  PASSED  ] 1 test.", 0)),
    "crash_always": (("Tracer caught signal 11\\n" + CRASH, 1), ("Tracer caught signal 11\\n" + CRASH, 1)),
    "failed_and_crashed": (("[  FAILED  ] A.B\\n" + CRASH, 1), ("[  PASSED  ] 1 test.", 0)),
}


def make_project(root):
    lines = ["cmake_minimum_required(VERSION 3.25)", "project(retry NONE)", "enable_testing()"]
    for name, ((first, first_status), (later, later_status)) in TESTS.items():
        count = os.path.join(root, name + ".runs")
        script = ('echo x >> "%s"; if [ $(wc -l < "%s") = 1 ]; then printf "%s\\n"; exit %d; fi; '
                  'printf "%s\\n"; exit %d' % (count, count, first, first_status, later, later_status))
        script = script.replace('"', '\\"')
        lines.append('add_test(NAME %s COMMAND sh -c "%s")' % (name, script))
    os.makedirs(os.path.join(root, "src"))
    with open(os.path.join(root, "src", "CMakeLists.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run(["cmake", "-S", os.path.join(root, "src"), "-B", os.path.join(root, "build")],
                   check=True, stdout=subprocess.DEVNULL)


def runs(root, name):
    path = os.path.join(root, name + ".runs")
    return sum(1 for _ in open(path)) if os.path.exists(path) else 0


# (selected tests, exit status, runs of each test, words the output must hold)
CASES = [
    (["passes", "crash_once"], 0, {"passes": 1, "crash_once": 2},
     ["retrying crash_once", "passed on the second run: crash_once"]),
    (["passes", "flaky"], 1, {"flaky": 1}, ["failed: flaky"]),
    (["flaky", "crash_once"], 1, {"flaky": 1, "crash_once": 1}, ["failed: flaky", "not retried"]),
    (["crash_always"], 1, {"crash_always": 2}, ["retrying crash_always", "failed again: crash_always"]),
    (["failed_and_crashed"], 1, {"failed_and_crashed": 1}, ["failed: failed_and_crashed"]),
]


def main():
    failures = 0
    for selected, status, counts, words in CASES:
        with tempfile.TemporaryDirectory() as root:
            make_project(root)
            result = subprocess.run(
                [sys.executable, RUNNER, "--test-dir", os.path.join(root, "build"), "--jobs", "2",
                 "-R", "^(" + "|".join(selected) + ")$"],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            problems = []
            if result.returncode != status:
                problems.append("exit %d, not %d" % (result.returncode, status))
            for name, count in counts.items():
                if runs(root, name) != count:
                    problems.append("%s ran %d times, not %d" % (name, runs(root, name), count))
            problems += ["no '%s'" % w for w in words if w not in result.stdout]
            if problems:
                failures += 1
                print("FAIL %s: %s\n%s" % (selected, "; ".join(problems), result.stdout))
            else:
                print("ok   %s" % selected)
    print("run_tests.py: %d of %d cases as expected" % (len(CASES) - failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
