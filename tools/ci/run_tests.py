#!/usr/bin/env python3
"""Runs a build folder's tests with ctest; a failed test runs once more only
when its first run failed by the leak checker's own crash at exit.

    tools/ci/run_tests.py --test-dir DIR [--jobs N] [ctest arguments...]

The leak checker of this clang's sanitizer runtime can crash while it scans
the GL driver's thread-local blocks at a program's exit ("Tracer caught
signal 11", "LeakSanitizer has encountered a fatal error") after the test
itself passed. Such a test is run again and the retry is said on the output.
Any other failure (a failed case, a sanitizer report, a crash of the test's
own, a time-out) fails at once, and nothing is retried then.

Exit status: 0 when every test passed (a retried one on its second run),
1 when a test failed, 2 when ctest itself could not run.
"""
import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

# What the leak checker prints when it crashes by itself.
CRASH_SIGNS = ("LeakSanitizer has encountered a fatal error",)
# What a test prints when it failed for a reason of its own: such output is
# never put down to the leak checker, even if it crashed as well.
OWN_FAILURE = re.compile(
    r"\[  FAILED  \]|ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected memory leaks|"
    r"runtime error:|ERROR: ThreadSanitizer|WARNING: ThreadSanitizer|Assertion .* failed")


def leak_checker_crash(output):
    """True when the output shows the leak checker's crash and nothing else
    wrong."""
    return any(sign in output for sign in CRASH_SIGNS) and not OWN_FAILURE.search(output)


def run_ctest(test_dir, jobs, extra, junit):
    command = ["ctest", "--test-dir", test_dir, "--output-on-failure", "-j", str(jobs),
               "--output-junit", junit,
               # The crash is printed last: keep a failed test's output whole.
               "--test-output-size-failed", "4000000"] + extra
    print("+ " + " ".join(command), flush=True)
    return subprocess.call(command)


def counts(junit):
    """(tests run, tests failed) of a JUnit file ctest wrote."""
    cases = list(ET.parse(junit).getroot().iter("testcase"))
    ran = [c for c in cases if c.get("status") in ("run", "fail")]
    return len(ran), sum(1 for c in ran if c.get("status") == "fail")


def failed_tests(junit):
    """(name, output) of each failed test of a JUnit file ctest wrote."""
    failed = []
    for case in ET.parse(junit).getroot().iter("testcase"):
        failure = case.find("failure")
        if case.get("status") != "fail" and failure is None:
            continue
        output = "".join(node.text or "" for node in case.iter("system-out"))
        if failure is not None:
            output += failure.get("message", "") + (failure.text or "")
        failed.append((case.get("name", "?"), output))
    return failed


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--test-dir", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args, extra = parser.parse_known_args(argv)
    test_dir = os.path.abspath(args.test_dir)
    os.makedirs(os.path.join(test_dir, "Testing"), exist_ok=True)
    junit = os.path.join(test_dir, "Testing", "run_tests.xml")
    if os.path.exists(junit):
        os.remove(junit)

    status = run_ctest(test_dir, args.jobs, extra, junit)
    if not os.path.exists(junit):
        print("run_tests: ctest wrote no results (exit %d)" % status, flush=True)
        return 2
    ran, _ = counts(junit)
    failed = failed_tests(junit)
    if status == 0 and not failed:
        print("run_tests: %d passed, 0 failed" % ran, flush=True)
        return 0
    if not failed:
        print("run_tests: ctest failed (exit %d) with no failed test" % status, flush=True)
        return 1
    own = [name for name, output in failed if not leak_checker_crash(output)]
    if own:
        print("run_tests: failed: %s" % ", ".join(own), flush=True)
        crashed = [name for name, _ in failed if name not in own]
        if crashed:
            print("run_tests: not retried, since a test failed: %s (the leak checker crashed at exit)"
                  % ", ".join(crashed), flush=True)
        print("run_tests: %d passed, %d failed" % (ran - len(failed), len(failed)), flush=True)
        return 1

    names = [name for name, _ in failed]
    for name in names:
        print("run_tests: retrying %s: its run passed, then the leak checker crashed at exit "
              "(\"LeakSanitizer has encountered a fatal error\")" % name, flush=True)
    selection = "^(" + "|".join(re.escape(name) for name in names) + ")$"
    # The selection replaces any of the first run's.
    rest = [a for i, a in enumerate(extra) if a not in ("-R", "--tests-regex") and
            (i == 0 or extra[i - 1] not in ("-R", "--tests-regex"))]
    status = run_ctest(test_dir, args.jobs, rest + ["-R", selection], junit)
    if status != 0:
        again = [name for name, _ in failed_tests(junit)] if os.path.exists(junit) else names
        print("run_tests: failed again: %s" % ", ".join(again), flush=True)
        print("run_tests: %d passed, %d failed" % (ran - len(again), len(again)), flush=True)
        return 1
    print("run_tests: passed on the second run: %s" % ", ".join(names), flush=True)
    print("run_tests: %d passed, 0 failed" % ran, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
