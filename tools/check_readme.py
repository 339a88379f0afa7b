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
  - any other command exits 0;
  - every double-dash option the README names is one a program's --help
    lists (or a script's, below), and every option a --help lists is named;
  - the limits the README quotes are the code's constants;
  - the files the README says vltrsim, plotforge and citytool lay-check
    write are what a run writes;
  - the line the README quotes from crowdtool check is the one it prints;
  - the game switches the README names for vltr are the ones it takes;
  - the folder table names folders that exist, and every source folder at
    the top and under game/ is in it;
  - what the commands leave in the folder they run in (the repository's
    root, as the README runs them) is ignored by .gitignore.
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

# Options of scripts and make targets the README names, not of a program.
SCRIPT_OPTIONS = {"--runs", "--jobs", "--cold", "--together", "--smoke", "--vltrsim", "--citytool", "--crowdtool",
                  "--no-programs"}

# Figures the README quotes, each with the header and constant it must equal.
LIMITS = [
    ("more than 64 cities", "game/model/CityLimits.h", "kMaxScenarioCities", 64),
    ("6,144 cells together", "game/model/CityLimits.h", "kMaxScenarioCityCells", 6144),
    ("at most 10,000", "game/model/TableShape.h", "kMaxTableRows", 10000),
    ("at most 4,096 event", "game/script/ScriptGameFlow.cpp", "kMaxEventTimers", 4096),
    ("up to 10,000 of each", "game/script/ScriptConventions.h", "kMaxScriptRecords", 10000),
    ("queue up to 256 tactics", "game/script/ScriptConventions.h", "kMaxQueuedTactics", 256),
    ("at most 4,096 difficulty changes", "game/script/ScriptConventions.h", "kMaxDifficultyChanges", 4096),
    ("show at most 100 messages a day", "game/script/ScriptGameFlow.cpp", "kMaxScriptMessagesADay", 100),
    ("Scripts may cause 100 reports a day", "game/script/ScriptConventions.h", "kMaxScriptReportsADay", 100),
    ("first 256 different reports", "tools/vltrsim/main.cpp", "kKindsKept", 256),
    ("eight folders deep at most", "editor/controls/ScriptQuotes.cpp", "kDeepestFolder", 8),
    ("the first 1,000 scripts and 64 MB", "editor/controls/ScriptQuotes.cpp", "kMostScripts", 1000),
    ("1,000 scripts and 64 MB", "editor/controls/ScriptQuotes.cpp", "kMostScriptBytes", 64),
    ("at most 8192 pixels on a side", "platform/PictureBound.h", "kMaxPictureSide", 8192),
    ("16,777,216 pixels", "platform/PictureBound.h", "kMaxPicturePixels", 16777216),
    ("kept at 1024 on that side", "game/ui/app/UiTextureSource.cpp", "kLargestDrawnSide", 1024),
]

# Folders the table need not name: build output, caches, hidden ones.
UNLISTED = {"build", "out"}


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


def check_options(readme, work, env, failures):
    """The README's double-dash options against the programs' --help texts."""
    helps = ""
    for command in readme_commands(readme):
        args = shlex.split(command)
        if args[1:] != ["--help"] or not os.path.exists(os.path.join(work, args[0])):
            continue
        proc = subprocess.run(args, cwd=work, env=env, capture_output=True, text=True, timeout=120)
        program = os.path.basename(args[0])
        listed = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", proc.stdout))
        helps += proc.stdout
        for option in sorted(listed):
            if option not in readme:
                failures.append(f"{program} --help lists {option}, which the README never names")
    known = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", helps)) | SCRIPT_OPTIONS | {"--help"}
    for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", readme))):
        if option not in known:
            failures.append(f"the README names {option}, which no program's --help lists")


def check_limits(readme, source, failures):
    flat = " ".join(readme.split())
    for phrase, path, name, value in LIMITS:
        if phrase not in flat:
            failures.append(f"the README no longer says \"{phrase}\"; update LIMITS in check_readme.py")
            continue
        with open(os.path.join(source, path), encoding="utf-8") as f:
            code = f.read()
        found = re.search(name + r"\s*=\s*(\d+)", code)
        if not found or int(found.group(1)) != value:
            failures.append(f"the README says \"{phrase}\" but {path} has {name} = "
                            f"{found.group(1) if found else 'nothing'}")


def check_folders(readme, source, failures):
    section = readme.split("\n## Folders\n", 1)[-1].split("\n## ", 1)[0]
    table = [line for line in section.splitlines() if line.startswith("| `")]
    named = set()
    for line in table:
        cell = line.split("|")[1]
        for folder in re.findall(r"`([^`]+)`", cell):
            named.add(folder.rstrip("/"))
            if not os.path.isdir(os.path.join(source, folder)):
                failures.append(f"the folder table names {folder}, which is not a folder")
    wanted = []
    for entry in sorted(os.listdir(source)):
        if os.path.isdir(os.path.join(source, entry)) and not entry.startswith(".") and entry not in UNLISTED:
            wanted.append(entry)
    for entry in sorted(os.listdir(os.path.join(source, "game"))):
        if os.path.isdir(os.path.join(source, "game", entry)):
            wanted.append("game/" + entry)
    for folder in wanted:
        if not any(n == folder or n.startswith(folder + "/") for n in named):
            failures.append(f"the folder table does not name {folder}/")


def check_written_files(readme, work, env, failures):
    """Short runs of vltrsim and plotforge write the files the README says
    they write in the folder they run in."""
    empty = os.path.join(work, "no-tiles")
    os.makedirs(empty, exist_ok=True)
    runs = [
        ("citytool", r"- `citytool lay-check` and `lay-build`, in the folder they run in:(.*?)\n\n",
         r"`([\w.]+\.(?:html|log))`",
         ["tools/citytool/citytool", "lay-check", "DATA/Scenarios/Sample/Vellamar.lay", empty], set()),
        ("vltrsim", r"- `vltrsim`, in the folder it runs in: (.*?)\n- ", r"`([\w.]+\.(?:html|log))`",
         ["tools/vltrsim/vltrsim", "--data", "DATA", "--scenario", "Sample", "--days", "1", "--save", "game.sav"],
         {"game.sav"}),
        ("plotforge", r"- `plotforge`, in the folder it runs in: (.*?)\n\n", r'"([\w.]+\.ini)"',
         ["editor/plotforge", "--headless", "--data", "DATA"], set()),
    ]
    for name, said_pattern, file_pattern, args, extra in runs:
        said = re.search(said_pattern, readme, re.S)
        if not said:
            failures.append(f"the README no longer says what {name} writes")
            continue
        names = set(re.findall(file_pattern, said.group(1))) | extra
        run_dir = os.path.join(work, "written-" + name)
        os.makedirs(run_dir)
        command = [os.path.join(work, PREFIX, args[0])] + [a.replace("DATA", os.path.join(work, "data"), 1)
                                                           if a.startswith("DATA") else a for a in args[1:]]
        subprocess.run(command, cwd=run_dir, env=env, capture_output=True, timeout=600)
        written = set(os.listdir(run_dir))
        if names != written:
            failures.append(f"the README says {name} writes {sorted(names)} where it runs; a run wrote {sorted(written)}")


def check_quoted_output(readme, work, env, failures):
    """The line the README quotes from crowdtool check on the shipped data is
    the one the program prints."""
    said = re.search(r'\("(ok: [^"]*?); \.\.\."\)', " ".join(readme.split()))
    if not said:
        failures.append("the README no longer quotes crowdtool check's \"ok:\" line")
        return
    program = os.path.join(work, PREFIX, "tools", "crowdtool", "crowdtool")
    if not os.path.exists(program):
        return
    proc = subprocess.run([program, "check", os.path.join(work, "data")], cwd=work, env=env, capture_output=True,
                          text=True, timeout=600)
    if said.group(1) + ";" not in proc.stdout:
        failures.append(f"the README quotes crowdtool check as \"{said.group(1)}\"; it printed "
                        f"{proc.stdout.strip().splitlines()[-1:]}")


def check_game_switches(readme, source, failures):
    """The game's own switches the README names for vltr are the ones its
    command line takes."""
    with open(os.path.join(source, "game", "ui", "main.cpp"), encoding="utf-8") as f:
        code = f.read()
    found = re.search(r"bool IsGameSwitch\(.*?\{(\"[^}]*)\}", code, re.S)
    taken = set(re.findall(r'"(\w+)"', found.group(1))) if found else set()
    section = readme.split("\n### vltr\n", 1)[-1].split("\n### ", 1)[0]
    said = set(re.findall(r"`-(\w+)`", section))
    if not taken:
        failures.append("game/ui/main.cpp no longer lists the game's switches in IsGameSwitch")
    elif said != taken:
        failures.append(f"the README names the game switches {sorted(said)}; vltr takes {sorted(taken)}")


def check_ignored(source, work, failures):
    """The files the commands left in their folder, as the repository's
    root would hold them, are ones git ignores."""
    left = [name for name in os.listdir(work)
            if name not in ("data", "build", "stderr.txt") and not name.startswith("written-")]
    if not left:
        return
    proc = subprocess.run(["git", "-C", source, "check-ignore", "--no-index", "--stdin"], input="\n".join(left),
                          capture_output=True, text=True)
    if proc.returncode > 1:
        return  # not a git checkout
    ignored = set(proc.stdout.split("\n"))
    for name in sorted(left):
        if name not in ignored:
            failures.append(f"the README's commands leave {name} in the root, which .gitignore does not cover")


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
    for tool in ("vltrsim", "vltr", "plotforge", "nifscene", "nifrender", "celfont", "citytool", "maptool",
                 "maprender", "crowdtool", "crowdbake", "uiltool", "uilrender"):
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
        check_ignored(source, work, failures)
        check_options(readme, work, env, failures)
        check_written_files(readme, work, env, failures)
        check_quoted_output(readme, work, env, failures)
    check_limits(readme, source, failures)
    check_folders(readme, source, failures)
    check_game_switches(readme, source, failures)

    for failure in failures:
        print("README: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
