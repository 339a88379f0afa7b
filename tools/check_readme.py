#!/usr/bin/env python3
"""Runs the commands the README shows, as written, so it cannot drift from
the programs.

Usage: check_readme.py SOURCE_DIR BUILD_DIR

Every line of an indented code block that starts with "build/release/" is a
command. Each runs in a scratch folder where "data" leads to the shipped
data and "build/release" to BUILD_DIR (a build of the same sources), so the
paths are the README's own. What is checked:
  - the vltrsim command is the one `make run` runs, and `make run` builds
    into build/release;
  - a --help command exits 0 with its usage on the output;
  - vltr without --frames runs until stopped: it is sent SIGINT, as Ctrl-C
    in its terminal would, and must end with exit 0 and no leaked object;
  - any other command exits 0.
Exit status 0 when every command behaves, 1 otherwise.
"""

import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time

PREFIX = "build/release/"


def readme_commands(readme):
    """The commands of indented code blocks, in order, comments dropped."""
    commands = []
    previous_blank = True
    in_block = False
    for line in readme.splitlines():
        if line.startswith("    ") and (in_block or previous_blank):
            in_block = True
            text = line.strip()
            if text.startswith(PREFIX):
                commands.append(text.split("  #")[0].strip())
        elif line.strip():
            in_block = False
        previous_blank = not line.strip()
    return commands


def make_run_command(makefile):
    """The command of `make run`'s recipe, with the Makefile's variables put in."""
    variables = dict(re.findall(r"^([A-Z_]+) :?= *(.*)$", makefile, re.M))
    recipe = re.search(r"^run:.*\n((?:\t.*\n)+)", makefile, re.M)
    if not recipe:
        return None
    lines = [l.strip() for l in recipe.group(1).splitlines() if l.strip().startswith(PREFIX)]
    if not lines:
        return None
    return re.sub(r"\$\(([A-Z_]+)\)", lambda m: variables.get(m.group(1), m.group(0)), lines[0])


def run(command, work, env, failures):
    args = shlex.split(command)
    program = args[0]
    if not os.path.exists(os.path.join(work, program)):
        failures.append(f"{command}: {program} was not built")
        return
    stops = program.endswith("/vltr") and "--frames" not in args and "--help" not in args
    err_path = os.path.join(work, "stderr.txt")
    with open(err_path, "w+", encoding="utf-8", errors="replace") as err_file:
        proc = subprocess.Popen(args, cwd=work, env=env, stdout=subprocess.PIPE, stderr=err_file, text=True)
        if stops:
            # Once it has said how it runs it is in its main loop, where a
            # person would press Ctrl-C.
            deadline = time.monotonic() + 120
            while proc.poll() is None and time.monotonic() < deadline:
                with open(err_path, encoding="utf-8", errors="replace") as f:
                    if "running headless" in f.read():
                        break
                time.sleep(0.2)
            time.sleep(1)
            proc.send_signal(signal.SIGINT)
        try:
            out, _ = proc.communicate(timeout=600)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            failures.append(f"{command}: did not end")
            return
        err_file.seek(0)
        err = err_file.read()
    if proc.returncode != 0:
        failures.append(f"{command}: exit {proc.returncode}\n{err[-2000:]}")
        return
    if "--help" in args and not out.startswith("usage:"):
        failures.append(f"{command}: no usage on the output:\n{out[:500]}")
    if stops and "Application has no object leaks." not in err:
        failures.append(f"{command}: no leak report after SIGINT:\n{err[-2000:]}")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    source, build = (os.path.abspath(p) for p in sys.argv[1:])
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(source, "Makefile"), encoding="utf-8") as f:
        makefile = f.read()

    failures = []
    commands = readme_commands(readme)
    if not commands:
        failures.append("the README shows no build/release/ command")
    if "-B build/release" not in makefile:
        failures.append("`make run` does not build into build/release")
    shown = make_run_command(makefile)
    if shown is None or shown not in commands:
        failures.append(f"the README does not show `make run`'s command: {shown}")
    for tool in ("vltrsim", "nifscene", "nifrender", "celfont", "citytool", "maptool", "uiltool"):
        if not any(c.split()[0].endswith("/" + tool) and "--help" in c for c in commands):
            failures.append(f"the README does not show {tool} --help")

    env = dict(os.environ)
    # No display: vltr runs headless and says so, as the README tells.
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "VLTR_HEADLESS", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    with tempfile.TemporaryDirectory() as work:
        os.symlink(os.path.join(source, "data"), os.path.join(work, "data"))
        os.makedirs(os.path.join(work, "build"))
        os.symlink(build, os.path.join(work, "build", "release"))
        for command in commands:
            run(command, work, env, failures)

    for failure in failures:
        print("README: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
