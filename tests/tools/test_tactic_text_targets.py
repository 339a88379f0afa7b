#!/usr/bin/env python3
"""tools/check_sample_data.py on copies of the shipped data whose tactic texts
name what their tactics' targets can or cannot fill: each copy changes one
text and the check must fail on it, or pass, as the table says."""
import os
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECK = os.path.join(REPO, "tools", "check_sample_data.py")

# (table, text as shipped, changed to, the error the check must print or None
# for none about the tactic texts' placeholders)
CASES = [
    # A group's mass arrest: its target has no alliance to name.
    ("ReasonList.csv", "CQ MASSARREST S0,The arrests have angered supporters of <TG>.",
     "CQ MASSARREST S0,The arrests have angered <TG ALC>.",
     'ReasonList.csv "CQ MASSARREST S0" (SuccessConseq of "Mass Arrest"): "<TG ALC>" cannot be filled for a '
     "target of the kind Group"),
    # A reason that a group tactic and a character tactic share.
    ("ReasonList.csv", "TG ALC HIGH COMMSEC,Those around <TG> keep their communications secure.",
     "TG ALC HIGH COMMSEC,<TG ALC> keeps its communications secure.",
     'ReasonList.csv "TG ALC HIGH COMMSEC" (Reasons of "Infiltrate"): "<TG ALC>" cannot be filled for a target '
     "of the kind Group"),
    # A survey takes a neighbourhood, a region or a city (set by a helper of
    # its constructor): a city has no neighbourhood to name.
    ("Tactics.csv", "Poll in <TG> completed", "Poll in <TG NGHRGN> completed",
     'Tactics.csv "Poll" SuccessStub: "<TG NGHRGN>" cannot be filled for a target of the kind City'),
    # A tactic without a target names none.
    ("Tactics.csv", "Money entrusted to <TK CHR> has been spent.", "Money entrusted to <TG> has been spent.",
     'Tactics.csv "Waste Money" SuccessText: "<TG>" cannot be filled: the tactic takes no target'),
    # A character's arrest may name the character's alliance.
    ("Tactics.csv", "<TK CHR> has arrested <TG>,", "<TK CHR> has arrested <TG> of <TG ALC>,", None),
]


def run(data):
    out = subprocess.run([sys.executable, CHECK, "--no-citytool", data], capture_output=True, text=True)
    return out.returncode, out.stdout + out.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="test-check-sample-data-") as scratch:
        data = os.path.join(scratch, "data")
        shutil.copytree(os.path.join(REPO, "data"), data)
        code, out = run(data)
        if code != 0:
            failures.append(f"the shipped data fails the check:\n{out}")
        for table, shipped, changed, error in CASES:
            path = os.path.join(data, "Scenarios", table)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if text.count(shipped) != 1:
                failures.append(f"{table} does not hold {shipped!r} once")
                continue
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(shipped, changed))
            code, out = run(data)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            if error is None:
                if code != 0 or "cannot be filled" in out:
                    failures.append(f"{changed!r}: the check should pass:\n{out}")
            elif code != 1 or error not in out:
                failures.append(f"{changed!r}: exit {code}, expected 1 and the error {error!r}:\n{out}")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(CASES)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
