#!/usr/bin/env python3
"""Checks the shipped sample data against what the game reads.

Usage: check_sample_data.py [--citytool PATH] [--vltrsim PATH] [--crowdtool PATH]
                            [--no-programs] [DATA_DIR]

DATA_DIR is the game's data folder (default: the data/ folder next to this
tools/ folder). Every scenario folder under DATA_DIR/Scenarios/ is checked.

The programs' own readers come first: every scenario folder (its tables,
map, city layouts and scripts) and every scenario file (".scn") in it is
loaded by vltrsim as the game loads it, the crowd tables by crowdtool check
and the city layouts by citytool; what they refuse or report is reported
here. Each program is the newest of build/test and build/release, or the
PATH given; without them the check refuses to run unless --no-programs
says to check the tables alone (--no-citytool is its older name).

The game forgives missing columns and files (they read as empty), so a typo
in a header silently turns a value into 0. Beside the programs, this script
knows every column the loaders read, every message tag the game posts and
the cross-references between the tables, and reports what is missing.
Exit status 0 when everything is in order, 1 otherwise, 2 for a command
line it cannot run.
"""

import errno
import os
import re
import stat
import subprocess
import sys
import tempfile

# --------------------------------------------------------------------------
# What the game reads. Headers are compared exactly, as the game does.

# Display names of the 69 tactic classes, in prototype order.
TACTIC_NAMES = [
    "Arrest", "Boycott", "Bribe", "Mass Protest", "Execute", "Fundraise", "Distribute Literature", "Petition",
    "Picket", "Recruit Character", "Release Prisoner", "Harass Official", "Detain", "Organize Social Event",
    "Infiltrate", "Train", "Fraternize", "Craft Message", "Reorganize Alliance", "Charity", "Community Work",
    "Wear Symbol", "Display Symbol", "Kidnap", "Intimidate", "Upgrade Communications", "Change Alliance Leader",
    "Protest Response", "Protect Building", "Organize Concert", "Change Policy", "Regime Assembly",
    "Occupy Building", "Strike", "Poll", "Meet With", "Publish Newspaper", "Non-Cooperation Campaign", "Dramatize",
    "Hide", "Canvass", "Accuse Infiltrator", "Travel", "Confiscate Property", "Leave Country", "Purge",
    "Interrogate", "Assassinate", "Mass Arrest", "Regime Train", "Blockade City", "Repair", "Hunger Strike",
    "Funeral", "Attack Insurgents", "Send Letter", "Publish Website", "Mass Release", "Mass Execution", "Lockout",
    "Ethnic Cleansing", "Waste Money", "Raid Building", "House Arrest", "Overload Facilities", "Press Conference",
    "Destroy Property", "Restrict Movement", "Lift House Arrest",
]

# The table columns that name a picture (a file of GUI/Images).
PICTURE_COLUMNS = {
    "alliances.csv": ["ImageFilename", "ImageFilenameMedium", "ImageFilenameSmall", "ImageFilenameTiny",
                      "ImageFilenameGraffiti"],
    "groups.csv": ["ImageFilename", "ImageFilenameSmall"],
    "Buildings.csv": ["ImageFilename"],
    "IMFs.csv": ["ImageFilename"],
    "characters.csv": ["FACE_FILENAME"],
}

LABEL_COLUMNS = [f"CULTURAL_LABEL{i}" for i in range(1, 6)]
SUPPORT_COLUMNS = ["Movement Support Legitimacy", "Movement Support Financial Gain", "Regime Support Legitimacy",
                   "Regime Support Financial Gain"]
PLACE_SUPPORT_COLUMNS = ["Movement Support Legitimacy", "Regime Support Legitimacy"]
MESSAGE_COLUMNS = ["MessageStub", "MessageText", "Broadcast", "Urgency", "Headline"]

# Tables shared by all scenarios: they lie in the parent folder of every
# scenario folder. "Tag" marks a table keyed by its first column, whatever
# that column is called.
RULE_TABLES = {
    "SurveyOpinion.csv": ["PatternName", "-2", "-1", "0", "1", "2"],
    "Tactics.csv": (["Name", "Description", "Cost_Money", "Cost_Manpower", "Visibility", "ViolenceLevel",
                     "MinimumFocus", "PersuasionTime", "EnthusiasmCost", "Default_Prep", "Default_Exec",
                     "Default_Money", "Default_People", "SuccessStub", "SuccessText", "SuccessConseq",
                     "FailureStub", "FailureText", "FailureConseq", "Day1Stub", "Day1Text", "Reasons",
                     "GenFailReasons"]
                    + [f"Option{i}" for i in range(1, 6)] + [f"OptionDescription{i}" for i in range(1, 6)]
                    + ["CulturalAttitude", "GeneralPublicSupport", "Enthusiasm", "EconomicWellBeing", "CivicDuty",
                       "Ambition", "ViolenceUnwillingness", "RegimeFailHed", "RegimeSuccessHed", "MovementFailHed",
                       "MovementSuccessHed", "VigSucc", "VigFail", "VigNoViol", "VigRegViol", "VigBothViol",
                       "VigMvmtViol", "VigRegViolLethal", "VigBothViolLethal"]),
    "AITacticWeights.csv": ["TacticName"],  # plus one column per AI setting
    "GenericMessages.csv": MESSAGE_COLUMNS,
    "ReasonList.csv": ["Text"],
    "VignetteText.csv": ["Message"],
}

# Tables of one scenario, in its folder.
SCENARIO_TABLES = {
    "Scenario.csv": ["Scenario Name", "Starting Month", "Starting Day", "Starting Year", "MaxDays", "CountryName",
                     "Unemployment", "Inflation", "MapFile", "AI"],
    "alliances.csv": ["Name", "ShortName", "Acronym", "Leader", "Government", "Communications Efficiency",
                      "Communications Security", "Notes", "DMS", "PlayerControlled", "ImageFilename",
                      "ImageFilenameMedium", "ImageFilenameSmall", "ImageFilenameTiny", "ImageFilenameGraffiti",
                      "Collapse Threshold", "Key Policies"],
    "characters.csv": (["Name", "Sex", "Age", "Ambition", "Public Profile", "DESCRIPTION", "Title",
                        "Domestic Opinion Sensitivity", "Foreign Opinion Sensitivity", "Violence Intolerance",
                        "Violence Unwillingness", "Sense of Civic Duty", "Will", "Domestic or Foreign",
                        "LockAllegiance", "Country Name", "Leadership Style", "Public Influence", "FACE_FILENAME",
                        "Economic Well-Being", "Fear", "Enthusiasm", "Starting Location", "Key Policies"]
                       + SUPPORT_COLUMNS + ["Status"] + LABEL_COLUMNS
                       + ["Skills", "Personal Qualities", "Category", "Associated Group"]),
    "groups.csv": (["Name", "ShortName", "Acronym", "Notes", "Leader", "Economic Well-Being", "Pillar of Support",
                    "LockAllegiance", "Sense of Civic Duty", "Support and Logistics", "Nonviolent Intervention",
                    "Repression", "Political", "Money", "People", "Public Influence", "Domestic or Foreign",
                    "Country Name", "Violence Intolerance", "Violence Unwillingness", "Base Points", "Fear",
                    "Enthusiasm", "ImageFilename", "ImageFilenameSmall", "Category", "Key Policies"]
                   + SUPPORT_COLUMNS + LABEL_COLUMNS),
    "Buildings.csv": ["Name", "ShortName", "Acronym", "Economic Significance", "Category", "ImageFilename", "3Dtag",
                      "CityName", "Resilience", "Group"],
    "Neighborhoods.csv": (["Name", "Fear", "Enthusiasm", "Economic Well-Being", "Literacy", "Unemployment", "Health",
                           "CityName", "PopulationPercent"] + LABEL_COLUMNS + PLACE_SUPPORT_COLUMNS + ["Label3D"]),
    "Cities.csv": ["Name", "MapFileName", "IMFName"],
    "CultAttTable.csv": [],  # a 17 x 17 table with the labels as headers, checked below
    "Names.csv": ["Female", "Male", "Surnames"],
    "Policies.csv": ["ID", "Name", "Included", "Category", "Red", "Orange", "Yellow", "Light Green", "Dark Green",
                     "Tooltip"],
    "Regions.csv": (["Name", "Fear", "Enthusiasm", "Economic Well-Being", "Literacy", "Unemployment",
                     "PercentOfPopulation"] + LABEL_COLUMNS + PLACE_SUPPORT_COLUMNS),
    "IMFs.csv": ["Name", "ShortName", "Acronym", "Economic Significance", "Category", "ImageFilename", "Resilience",
                 "Group"],
    "Objectives.csv": ["Description", "ScriptFilename", "CompletedMessage"],
    "AllowedTactics.csv": ["Name", "Allowed"],
    "VictoryConditions.csv": ["Description", "SuccessText", "FailureText", "ScriptFilename", "AchievementText",
                              "Designer Priority", "GameEnd"],
    "ScenarioMessages.csv": MESSAGE_COLUMNS,
}
SCENARIO_TEXTS = ["Goals.txt", "Background.txt", "Description.txt", "VLTR.lua"]

# Tags the game posts from the generic message table.
POSTED_TAGS = [
    "NOMONEY", "NOPEOPLE", "CHRSWITCH", "GRPSWITCH", "NO LDR WARNING", "FOCUS1", "FOCUS2", "PHASEOVER",
    "FINALPHASE", "OUTTATIME", "VC ACHIEVE", "VC GENERIC", "VC RESCIND", "TACTICDELAYED", "TACTIC DISCONT",
    "TACTIC ABORTED", "CHR SPAWN", "CHR ALC CHANGE", "CHR ALC LEAVE", "GRP ALC CHANGE", "GRP ALC LEAVE", "MAXMSG",
    "HIGHMSG", "AVERAGEMSG", "LOWMSG", "BADMSG", "ALC DISPERSE NV2", "ALC DISPERSE V1", "ALC DISPERSE V2",
    "ALC DISPERSE V3", "BLDG DAMAGED", "GOT ARRESTED", "GOT ARRESTED NO TACTIC", "TG CHR DEAD",
    "TG CHR DEAD INTERROG", "INFILTRATE MSG", "NEWSKILL",
]
# Rows of the reason table that the message system looks up by name.
FIXED_REASON_TAGS = ["TK STATUS JAIL", "TK STATUS HOUSE ARREST", "TK STATUS MISSING", "TK STATUS DEAD",
                     "HGR STK NO OTHER REASON", "MOVMSG GREAT", "MOVMSG GOOD", "MOVMSG AVG", "MOVMSG POOR",
                     "MOVMSG AWFUL"]
BROADCASTS = {"PUBLIC", "ADVISOR", "VC", "SECRET"}

# Placeholders the message system fills; "CR" is the table reader's line break.
PLACEHOLDERS = {
    "TK CHR", "TK CHR GRP", "TK CHR ALC", "TK CHR ALC LDR", "TK CHR ALC LDR GRP", "OTH ALC", "TK CHR LN", "TG",
    "TG CHR LN", "TG GRP", "TG ALC", "TG CHR ALC", "TG REGION", "TG NON REG GRPS", "TG PARA MIL GRPS", "TG NGHRGN",
    "OPT", "PLCY", "# EXEC DAYS", "# MONEY", "REASON", "CONSEQ", "QUALITY", "DEAD", "TRAVEL TIME", "CHR", "CHR GRP",
    "VC #", "GRP", "CHR ALC", "VC # TEXT", "VC # ACHIEVE", "GRP LDR", "GRP ALC", "TACTIC NAME", "TACTIC DATE",
    "DESC #", "REG", "BLDG", "LOC", "CAT", "PERC VOTES", "PERC VOTERS", "REG LDR", "REG LDR LAST", "MVT LDR",
    "MOV LDR", "MVT LDR LAST", "MOV LDR LAST", "DISASTER", "EVENT", "COMPNAME", "CURRENTPHASE", "NEXTPHASE",
    "COMPOBJ", "FAILOBJ", "MVT RND LDR", "MOV RND LDR", "MVT RND LDR LAST", "MOV RND LDR LAST", "REG RND MIL LDR",
    "REG RND MIL LDR LAST", "REG RND POL LDR", "REG RND POL LDR LAST", "MVT NAME", "REG NAME", "MVT ACR", "REG ACR",
    "CR",
}

# Entries of the consequence lists that the tactic classes pick by index
# (success, failure): a shorter list is a fault of the tables. A failed
# tactic whose class picks from the success list reports failure entry 0.
REQUIRED_CONSEQUENCES = {
    "Arrest": (4, 0), "Boycott": (3, 0), "Bribe": (4, 3), "Mass Protest": (2, 0), "Execute": (2, 0),
    "Distribute Literature": (2, 1), "Petition": (1, 0), "Picket": (5, 1), "Release Prisoner": (2, 1),
    "Detain": (4, 0), "Train": (2, 0), "Fraternize": (2, 1), "Craft Message": (3, 0),
    "Reorganize Alliance": (2, 1), "Charity": (4, 1), "Community Work": (4, 1), "Wear Symbol": (2, 0),
    "Display Symbol": (2, 1), "Kidnap": (2, 1), "Intimidate": (2, 2), "Upgrade Communications": (0, 2),
    "Change Alliance Leader": (3, 0), "Organize Concert": (2, 0), "Change Policy": (6, 0),
    "Regime Assembly": (3, 3), "Strike": (12, 2), "Publish Newspaper": (2, 0), "Dramatize": (2, 1),
    "Interrogate": (3, 1), "Assassinate": (2, 2), "Mass Arrest": (2, 0), "Hunger Strike": (0, 3),
    "Attack Insurgents": (4, 2), "Send Letter": (2, 0), "Publish Website": (5, 0), "Mass Release": (2, 1),
    "Mass Execution": (4, 1), "Lockout": (2, 0), "Waste Money": (8, 0), "House Arrest": (2, 1),
    "Press Conference": (2, 0), "Destroy Property": (1, 0), "Restrict Movement": (2, 0),
    "Lift House Arrest": (2, 1),
}

CHARACTER_CATEGORIES = {
    "Academic Professional", "Academic/Professional", "Acad/Prof", "Agriculture", "Agricultural", "Government",
    "Bureaucracy", "Commerce", "Business", "Criminal", "Judicial", "Labor", "Legislative", "Media",
    "Media, State-Controlled", "Media (State-Controlled)", "Media Independent", "Media, Independent",
    "Media (Independent)", "Military", "Miscellaneous", "NGO", "Paramilitary", "Police", "Political", "Religious",
    "Security", "General Public",
}
GROUP_CATEGORIES = CHARACTER_CATEGORIES | {"StateMedia"}
BUILDING_CATEGORIES = {"BLDG_NONE", "BLDG_MEDIA", "BLDG_UNIVERSITY", "BLDG_COURT", "BLDG_GOVERNMENT", "BLDG_SHOP",
                       "BLDG_POLICE", "BLDG_JAIL", "BLDG_TOWNSQUARE"}
IMF_CATEGORIES = BUILDING_CATEGORIES | {
    "BLDG_CUSTOM_IMF", "BLDG_IMF_VILLAGE", "BLDG_IMF_LIVESTOCK_FARM", "BLDG_IMF_RICE_PADDY", "BLDG_IMF_PLOWED_FARM",
    "BLDG_IMF_TREE_FARM", "BLDG_IMF_LABOR_CAMP", "BLDG_IMF_MILITARY_BASE", "BLDG_IMF_PRISON",
    "BLDG_IMF_ELECTRIC_POWER_PLANT", "BLDG_IMF_NUCLEAR_POWER_PLANT", "BLDG_IMF_MINE", "BLDG_IMF_LOGGING",
    "BLDG_IMF_OIL_WELL", "BLDG_IMF_OIL_REFINERY", "BLDG_IMF_INSURGENT_CAMP", "BLDG_IMF_REFUGEE_CAMP",
    "BLDG_IMF_RURAL_CLINIC", "BLDG_IMF_AIRPORT", "BLDG_IMF_BORDER_CROSSING", "BLDG_IMF_BRIDGE",
    "BLDG_IMF_ROAD_RAIL_CROSSING", "BLDG_IMF_ROAD_JUNCTION",
}
POLICY_CATEGORIES = {"RELIGIOUS", "ECONOMICS", "FREEDOMS", "LABOR", "LAW", "MILITARY", "WELFARE"}
LEADERSHIP_STYLES = {"ideologue", "pragmatist", "kleptocrat", "bureaucrat"}
SKILLS = {"Public Speaking", "Negotiation", "Fundraising", "Organization", "Crisis Management", "Training",
          "Writing", "Technology", "Finance Security", "Construction", "Charisma", "Empathy", "Intelligence",
          "Vision", "Creativity", "Street Smarts", "Weapons", "Interrogation"}

MAX_LINE = 9999  # the table reader stops at a longer line


# --------------------------------------------------------------------------
# Reading, the way the game's table reader does it.

def read_text(path):
    """A data file's text as the game's readers take its bytes: UTF-8, and
    each byte that is no UTF-8 kept as itself (a name made of it finds the
    file of those bytes, and is printed as the programs print it)."""
    with open(path, "rb") as f:
        raw = f.read()
    return raw.decode("utf-8", "surrogateescape")


def terminal_text(text):
    """A line as the programs print one: every byte outside printable ASCII
    (a line's tabs kept) as \\xNN, so a Latin-1 byte reads K\\xE9stria in
    both."""
    out = []
    for byte in text.encode("utf-8", "surrogateescape"):
        if 0x20 <= byte < 0x7F or byte == 0x09 or byte == 0x0A:
            out.append(chr(byte))
        else:
            out.append(f"\\x{byte:02X}")
    return "".join(out)


def file_problem(path):
    """What the programs say of a file they cannot read as one: None for a
    regular file, "missing" for none, else their words (a link loop, a
    folder, a pipe or a device). A pipe is never opened (it would wait for
    ever)."""
    try:
        mode = os.stat(path).st_mode
    except OSError as e:
        if e.errno == errno.ELOOP:
            return "is a link loop"
        if e.errno in (errno.ENOENT, errno.ENOTDIR):
            return "missing"
        return "cannot be reached: " + e.strerror
    if not stat.S_ISREG(mode):
        return "is not a regular file"
    if not os.access(path, os.R_OK):
        return "cannot be opened: permission denied"
    return None


NUMBER_BLANKS = " \t\n\v\f\r"


def whole_number_problem(cell):
    """The programs' one rule for a cell read as a whole number: blanks
    around it (a tab too, as their reader skips it), a sign and digits; an
    empty cell reads as 0. None when it holds one."""
    number = cell.strip(NUMBER_BLANKS)
    if number and not re.fullmatch(r"[+-]?[0-9]+", number):
        return f'"{cell}" is not a whole number'
    return None


def plain_name_problem(name):
    """The programs' rule for a file a scenario's table names: one of the
    scenario's own folder, in their words; None when it is."""
    if name and "/" not in name and "\\" not in name and ":" not in name and name not in (".", ".."):
        return None
    parts = re.split(r"[/\\]", name)
    if name.startswith(("/", "\\")) or ":" in name or ".." in parts:
        return "leaves the scenario's folder"
    return "lies in a subfolder; a scenario's files lie in its own folder"


def nul_problem(text):
    """The table reader's refusal of a NUL byte: its line, and the cell it
    falls in (separators outside quotes counted)."""
    zero = text.find("\0")
    if zero < 0:
        return None
    lines = re.split(r"\r\n|\r|\n", text[:zero])
    cell, quoted = 1, False
    for ch in lines[-1]:
        if ch == '"':
            quoted = not quoted
        elif ch == "," and not quoted:
            cell += 1
    return f"line {len(lines)}, column {cell} holds a NUL byte; the table is not read"


def parse_csv(text):
    """Rows of cells: ',' separates, '"' quotes ("" is a quote), a control
    character ends the line, "<CR>" in a cell is a line break."""
    rows = []
    for line in text.split("\n"):
        cells, cell, quoted, i = [], [], False, 0
        while i < len(line):
            ch = line[i]
            if ord(ch) < 32:
                break
            if ch == '"':
                if i + 1 < len(line) and line[i + 1] == '"':
                    cell.append('"')
                    i += 2
                    continue
                quoted = not quoted
            elif ch == "," and not quoted:
                cells.append("".join(cell))
                cell = []
            else:
                cell.append(ch)
            i += 1
        cells.append("".join(cell))
        rows.append([c.replace("<CR>", "\n") for c in cells])
    if rows and rows[-1] == [""]:
        rows.pop()  # a line feed at the very end yields no further line
    return rows


class Row(dict):
    """A data row; a column the table lacks reads as empty text."""

    def __missing__(self, key):
        return ""


class Table:
    def __init__(self, path):
        self.path = path
        self.rows = []
        self.problem = file_problem(path)
        self.exists = self.problem != "missing"
        self.text = ""
        if self.problem is None:
            self.text = read_text(path)
            if self.text.startswith("\ufeff"):
                self.text = self.text[1:]
            # A NUL byte refuses the whole table, as in the game.
            self.problem = nul_problem(self.text)
            if self.problem is None:
                self.rows = parse_csv(self.text)
        self.header = self.rows[0] if self.rows else []

    def data(self):
        """Data rows as dicts by header; missing cells read as empty."""
        out = []
        for r in self.rows[1:]:
            row = Row()
            for i, h in enumerate(self.header):
                row.setdefault(h, r[i] if i < len(r) else "")  # the first column of a name wins
            out.append(row)
        return out

    def keys(self):
        return [r[0] for r in self.rows[1:] if r]


def to_int(text):
    m = re.match(r"\s*([+-]?\d+)", text)
    return int(m.group(1)) if m else 0


def list_cell(text):
    """A comma list as the tactic table reader splits it."""
    if not text:
        return []
    items = text.replace('"', "").split(",")
    if items and items[-1] == "":
        items.pop()
    return items


def bar_list(text):
    items = []
    while "|" in text and text.index("|") > 0:
        head, text = text.split("|", 1)
        items.append(head)
    if text:
        items.append(text)
    return items


# --------------------------------------------------------------------------

class Checker:
    def __init__(self):
        self.errors = []
        self.notes = []
        self.repo = ""
        self.checked = 0
        self.citytool = None
        # The programs whose readers load the data: name -> path; empty
        # with --no-programs.
        self.programs = {}
        self.scratch = None

    def error(self, where, text):
        self.errors.append(f"{where}: {text}")

    def table(self, folder, name, required):
        t = Table(os.path.join(folder, name))
        where = os.path.relpath(t.path, self.root)
        self.checked += 1
        if t.problem:
            self.error(where, t.problem)
            return t
        if not t.header:
            self.error(where, "empty (no header row)")
            return t
        missing = [c for c in required if c not in t.header]
        if missing:
            self.error(where, "missing columns: " + ", ".join(f'"{c}"' for c in missing))
        dupes = sorted({h for h in t.header if h and t.header.count(h) > 1})
        if dupes:
            self.error(where, "columns named twice (the first one wins): " + ", ".join(dupes))
        for n, line in enumerate(t.text.split("\n"), 1):
            if len(line) > MAX_LINE:
                self.error(where, f"line {n} is longer than {MAX_LINE} characters")
            if any(ord(ch) < 32 and ch not in "\r" for ch in line):
                self.error(where, f"line {n} holds a control character, which ends the line early")
        return t

    def placeholders(self, where, text):
        for name in re.findall(r"<([^<>]*)>", text):
            if name not in PLACEHOLDERS and name != "Text to be added":
                self.error(where, f'unknown placeholder "<{name}>"')
        if text.count("<") != text.count(">"):
            self.error(where, "unbalanced '<' and '>'")

    # ---------------------------------------------------------------- rules
    def check_rules(self, folder):
        rules = {name: self.table(folder, name, cols) for name, cols in RULE_TABLES.items()}
        where = lambda n: os.path.relpath(os.path.join(folder, n), self.root)

        patterns = {r["PatternName"] for r in rules["SurveyOpinion.csv"].data()}
        npatterns = len(rules["SurveyOpinion.csv"].data())
        reasons = set(rules["ReasonList.csv"].keys())
        vignettes = set(rules["VignetteText.csv"].keys())

        tactics = {}
        for row in rules["Tactics.csv"].data():
            tactics.setdefault(row["Name"], row)
        for name in TACTIC_NAMES:
            if name not in tactics:
                self.error(where("Tactics.csv"), f'no row for the tactic "{name}"')
        for name in tactics:
            if name not in TACTIC_NAMES:
                self.error(where("Tactics.csv"), f'"{name}" names no tactic; the row is ignored')
        weights = set(rules["AITacticWeights.csv"].keys())
        for name in TACTIC_NAMES:
            if name not in weights:
                self.error(where("AITacticWeights.csv"), f'no row for the tactic "{name}"')
        if len(rules["AITacticWeights.csv"].header) < 2:
            self.error(where("AITacticWeights.csv"), "no AI setting column")
        if "Standard" not in rules["AITacticWeights.csv"].header:
            self.error(where("AITacticWeights.csv"), 'no column "Standard" (the default AI setting)')

        for name, row in tactics.items():
            w = f'{where("Tactics.csv")} "{name}"'
            for col in ["CulturalAttitude", "GeneralPublicSupport", "EconomicWellBeing", "CivicDuty", "Ambition",
                        "ViolenceUnwillingness"]:
                if row[col] and row[col] not in patterns:
                    self.error(w, f'{col} "{row[col]}" is no pattern of SurveyOpinion.csv')
            if not 0 <= to_int(row["Enthusiasm"]) <= npatterns:
                self.error(w, f'Enthusiasm "{row["Enthusiasm"]}" is no pattern number')
            succ, fail = list_cell(row["SuccessConseq"]), list_cell(row["FailureConseq"])
            need = REQUIRED_CONSEQUENCES.get(name, (0, 0))
            if len(succ) < need[0]:
                self.error(w, f"SuccessConseq holds {len(succ)} entries, the tactic needs {need[0]}")
            if len(fail) < need[1]:
                self.error(w, f"FailureConseq holds {len(fail)} entries, the tactic needs {need[1]}")
            # A text that reports the consequence needs a list for its own
            # outcome: a failure otherwise reports what the class picked
            # from the success list ("... talked" after "told nothing").
            for text, col, entries in (("SuccessText", "SuccessConseq", succ),
                                       ("FailureText", "FailureConseq", fail)):
                if "<CONSEQ>" in row[text] and not entries:
                    self.error(w, f"{text} reports <CONSEQ> but {col} is empty")
            for col in ["SuccessConseq", "FailureConseq", "Reasons", "GenFailReasons"]:
                for tag in list_cell(row[col]):
                    if tag not in reasons:
                        self.error(w, f'{col}: "{tag}" has no row in ReasonList.csv')
            for col in ["VigSucc", "VigFail", "VigNoViol", "VigRegViol", "VigBothViol", "VigMvmtViol",
                        "VigRegViolLethal", "VigBothViolLethal"]:
                for tag in list_cell(row[col]):
                    if tag not in vignettes:
                        self.error(w, f'{col}: "{tag}" has no row in VignetteText.csv')
            for col in ["SuccessStub", "SuccessText", "FailureStub", "FailureText", "Day1Stub", "Day1Text",
                        "RegimeFailHed", "RegimeSuccessHed", "MovementFailHed", "MovementSuccessHed"]:
                self.placeholders(f"{w} {col}", row[col])
            for col in ["Cost_Money", "Cost_Manpower", "Visibility", "ViolenceLevel", "MinimumFocus",
                        "PersuasionTime", "EnthusiasmCost", "Default_Prep", "Default_Exec", "Default_Money",
                        "Default_People"]:
                if whole_number_problem(row[col]):
                    self.error(w, f"{col} {whole_number_problem(row[col])}")

        generic = rules["GenericMessages.csv"]
        self.check_messages(where("GenericMessages.csv"), generic)
        for tag in POSTED_TAGS:
            if tag not in generic.keys():
                self.error(where("GenericMessages.csv"), f'no row for the tag "{tag}" that the game posts')
        for tag in FIXED_REASON_TAGS:
            if tag not in reasons:
                self.error(where("ReasonList.csv"), f'no row for "{tag}"')
        for row in rules["ReasonList.csv"].data():
            self.placeholders(f'{where("ReasonList.csv")} "{next(iter(row.values()))}"', row["Text"])
        for row in rules["VignetteText.csv"].data():
            self.placeholders(f'{where("VignetteText.csv")} "{next(iter(row.values()))}"', row["Message"])
        return rules

    def check_messages(self, where, table):
        for row in table.data():
            tag = next(iter(row.values()), "")
            if row["Broadcast"] not in BROADCASTS:
                self.error(where, f'"{tag}": Broadcast "{row["Broadcast"]}" is not one of {sorted(BROADCASTS)}; '
                                  "the message would be dropped")
            for col in ["MessageStub", "MessageText", "Headline"]:
                self.placeholders(f'{where} "{tag}" {col}', row[col])
        keys = table.keys()
        for k in sorted({k for k in keys if keys.count(k) > 1}):
            self.error(where, f'the tag "{k}" has two rows; the first one wins')

    # ---------------------------------------------------------------- scenario
    def check_scenario(self, folder):
        t = {name: self.table(folder, name, cols) for name, cols in SCENARIO_TABLES.items()}
        rel = lambda n: os.path.relpath(os.path.join(folder, n), self.root)
        for name in SCENARIO_TEXTS:
            self.checked += 1
            problem = file_problem(os.path.join(folder, name))
            if problem:
                self.error(rel(name), problem)

        # The scenario header is refused without cities or victory conditions.
        scen = t["Scenario.csv"].data()
        if len(scen) < 1:
            if not t["Scenario.csv"].problem:
                self.error(rel("Scenario.csv"), "no data row")
        else:
            s = scen[0]
            # Read as numbers by the game, which refuses any other text.
            for column in ["Starting Month", "Starting Day", "Starting Year", "MaxDays"]:
                if whole_number_problem(s[column]):
                    self.error(rel("Scenario.csv"), f"line 2, column {column}: {whole_number_problem(s[column])}")
            if os.path.basename(os.path.normpath(folder)) != s["Scenario Name"]:
                self.error(rel("Scenario.csv"), '"Scenario Name" differs from the folder name; a scenario file '
                                               'saved from it would look for its scripts in another folder')
            if not s["MapFile"]:
                self.error(rel("Scenario.csv"), '"MapFile" is empty: Regions.csv and IMFs.csv would not be read')
            else:
                self.check_map_names(folder, s["MapFile"], t, rel)
        if len(t["Cities.csv"].data()) < 1:
            self.error(rel("Cities.csv"), "no city: the scenario header is refused")
        for row in t["Cities.csv"].data():
            self.check_city_layout(folder, row, t, rel)
        if len(t["VictoryConditions.csv"].data()) < 1:
            self.error(rel("VictoryConditions.csv"), "no victory condition: the scenario header is refused")

        policies = {}
        for row in t["Policies.csv"].data():
            pid = to_int(row["ID"])
            if not 0 <= pid <= 36:
                self.error(rel("Policies.csv"), f'"ID" {row["ID"]} is outside 0..36; the row is ignored')
            if row["Category"] not in POLICY_CATEGORIES:
                self.error(rel("Policies.csv"), f'"{row["Name"]}": Category "{row["Category"]}" is unknown')
            policies[row["Name"]] = to_int(row["Included"]) != 0 or (pid < 27 and row["Included"] == "")
        included = [p for p, inc in policies.items() if inc and p]

        labels = [h.rstrip() for h in t["CultAttTable.csv"].header[1:]]
        if len(labels) > 17 or len(t["CultAttTable.csv"].data()) > 17:
            self.error(rel("CultAttTable.csv"), "more than 17 cultural labels")
        # The game reads a row by its place, not its first cell: a row out of
        # the headers' order gives one label another's attitudes.
        for i, r in enumerate(t["CultAttTable.csv"].rows[1:]):
            if r and i < len(labels) and r[0].rstrip() != labels[i]:
                self.error(rel("CultAttTable.csv"), f'row {i + 1} is "{r[0]}" where its column is "{labels[i]}"')

        characters = [r["Name"] for r in t["characters.csv"].data()]
        groups = [r["Name"] for r in t["groups.csv"].data()]
        buildings = [r["Name"] for r in t["Buildings.csv"].data()]
        imfs = [r["Name"] for r in t["IMFs.csv"].data()]
        cities = [r["Name"] for r in t["Cities.csv"].data()]
        for name, names in [("characters.csv", characters), ("groups.csv", groups), ("Buildings.csv", buildings),
                            ("IMFs.csv", imfs), ("Cities.csv", cities)]:
            for n in sorted({n for n in names if names.count(n) > 1}):
                self.error(rel(name), f'the name "{n}" is used twice; lookups find only the first')

        # Holders of policy preferences need a column per included policy.
        for table_name in ["alliances.csv", "characters.csv", "groups.csv"]:
            for p in included:
                if p not in t[table_name].header:
                    self.error(rel(table_name), f'no column for the included policy "{p}"')

        def check_common(table_name, row, who):
            for col in LABEL_COLUMNS:
                if row[col] and row[col] not in labels:
                    self.error(rel(table_name), f'{who}: {col} "{row[col]}" is not a label of CultAttTable.csv')
            for item in bar_list(row["Key Policies"]):
                if item not in policies:
                    self.error(rel(table_name), f'{who}: key policy "{item}" is no policy')

        for row in t["alliances.csv"].data():
            who = f'"{row["Name"]}"'
            check_common("alliances.csv", row, who)
            if row["Leader"] and row["Leader"] not in characters:
                self.error(rel("alliances.csv"), f'{who}: leader "{row["Leader"]}" is no character')
        alliances = t["alliances.csv"].data()
        if not any(to_int(a["Government"]) for a in alliances):
            self.error(rel("alliances.csv"), "no government alliance: the regime has no name")
        if not any(to_int(a["PlayerControlled"]) and not to_int(a["Government"]) for a in alliances):
            self.error(rel("alliances.csv"), "no player-controlled alliance: the movement has no name")

        for row in t["characters.csv"].data():
            who = f'"{row["Name"]}"'
            check_common("characters.csv", row, who)
            if row["Category"] not in CHARACTER_CATEGORIES:
                self.error(rel("characters.csv"), f'{who}: Category "{row["Category"]}" matches no category')
            if row["Leadership Style"] not in LEADERSHIP_STYLES:
                self.error(rel("characters.csv"), f'{who}: Leadership Style "{row["Leadership Style"]}" '
                                                  "is not one of " + ", ".join(sorted(LEADERSHIP_STYLES)))
            if row["Age"] not in ("Y", "y", "M", "m", "O", "o"):
                self.error(rel("characters.csv"), f'{who}: Age "{row["Age"]}" is not Y, M or O')
            if row["Associated Group"] and row["Associated Group"] not in groups:
                self.error(rel("characters.csv"), f'{who}: group "{row["Associated Group"]}" is no group')
            loc = row["Starting Location"]
            if loc and loc not in buildings and loc not in imfs:
                self.error(rel("characters.csv"), f'{who}: starting location "{loc}" is no building or map feature')
            for item in bar_list(row["Skills"]) + bar_list(row["Personal Qualities"]):
                if item not in SKILLS:
                    self.error(rel("characters.csv"), f'{who}: skill "{item}" is unknown')
            if row["Status"] not in ("", "imprisoned"):
                self.error(rel("characters.csv"), f'{who}: Status "{row["Status"]}" is ignored')

        for row in t["groups.csv"].data():
            who = f'"{row["Name"]}"'
            check_common("groups.csv", row, who)
            if row["Name"] != "Status Quo" and row["Category"] not in GROUP_CATEGORIES:
                self.error(rel("groups.csv"), f'{who}: Category "{row["Category"]}" matches no category')
            if row["Leader"] and row["Leader"] not in characters:
                self.error(rel("groups.csv"), f'{who}: leader "{row["Leader"]}" is no character')
        for special in ["General Public", "Status Quo"]:
            if special not in groups:
                self.error(rel("groups.csv"), f'no "{special}" group')

        for table_name, cats in [("Buildings.csv", BUILDING_CATEGORIES), ("IMFs.csv", IMF_CATEGORIES)]:
            for row in t[table_name].data():
                who = f'"{row["Name"]}"'
                if row["Category"] not in cats:
                    self.error(rel(table_name), f'{who}: Category "{row["Category"]}" is unknown')
                for g in bar_list(row["Group"]):
                    if g not in groups:
                        self.error(rel(table_name), f'{who}: group "{g}" is no group')
                if table_name == "Buildings.csv" and row["CityName"] not in cities:
                    self.error(rel(table_name), f'{who}: city "{row["CityName"]}" is not in Cities.csv')
        for table_name in ["Neighborhoods.csv", "Regions.csv"]:
            for row in t[table_name].data():
                who = f'"{row["Name"]}"'
                check_common(table_name, row, who)
                if table_name == "Neighborhoods.csv" and row["CityName"] not in cities:
                    self.error(rel(table_name), f'{who}: city "{row["CityName"]}" is not in Cities.csv')

        allowed = t["AllowedTactics.csv"].data()
        for row in allowed:
            if row["Name"] not in TACTIC_NAMES:
                self.error(rel("AllowedTactics.csv"), f'"{row["Name"]}" names no tactic')

        self.check_messages(rel("ScenarioMessages.csv"), t["ScenarioMessages.csv"])

        self.check_pictures(folder, t, rel)

        # Scripts: the main script and one script per objective and victory condition.
        self.check_script(folder, "VLTR.lua", ["Start", "LuaMain"], t["ScenarioMessages.csv"].keys())
        for table_name, funcs in [("Objectives.csv", ["Objective", "Reward"]),
                                  ("VictoryConditions.csv", ["VictoryCondition"])]:
            for row in t[table_name].data():
                script = row["ScriptFilename"]
                if not script:
                    self.error(rel(table_name), f'"{row["Description"]}" has no script')
                    continue
                if len(script) > 255:
                    self.error(rel(table_name), f'"{row["Description"]}": script name longer than 255 characters')
                self.check_script(folder, script, funcs, t["ScenarioMessages.csv"].keys(), row["Description"])

    def check_pictures(self, folder, t, rel):
        """Every picture a table names is shipped: in the scenario's own
        GUI/Images or the game's, matched without regard to case as the game
        finds them; one that is not draws nothing where it belongs."""
        shipped = set()
        for images in (os.path.join(folder, "GUI", "Images"), os.path.join(self.root, "GUI", "Images")):
            if os.path.isdir(images):
                shipped.update(n.lower() for n in os.listdir(images))
        for table_name, columns in PICTURE_COLUMNS.items():
            for row in t[table_name].data():
                for column in columns:
                    name = row.get(column, "")
                    self.checked += 1
                    base = re.split(r"[\\/]+", name)[-1] if name else ""
                    if base and base.lower() not in shipped:
                        self.error(rel(table_name), f'"{row["Name"]}": {column} "{name}" is not shipped')

    def check_script(self, folder, name, functions, message_tags, record=None):
        path = os.path.join(folder, name)
        where = os.path.relpath(path, self.root)
        self.checked += 1
        problem = file_problem(path)
        if problem:
            self.error(where, problem)
            return
        source = read_text(path)
        for fn in functions:
            if not re.search(rf"^\s*function\s+{fn}\s*\(", source, re.M):
                self.error(where, f"does not define {fn}()")
        for tag in re.findall(r'DisplayMessage\(\s*"([^"]*)"', source):
            if tag not in message_tags:
                self.error(where, f'DisplayMessage("{tag}") has no row in ScenarioMessages.csv')
        if re.search(r"\bVLTR\.[A-Z]", source):
            self.error(where, "calls the library with '.'; library functions are called as VLTR:Name(...)")
        if record and f'"{record}"' not in source:
            self.error(where, f'does not mention its own record "{record}"; completion is looked up by name')

    def check_map_names(self, folder, map_file, t, rel):
        """The game links regions, map features and cities to the national
        map by name: every name of the tables must be on the map. The map's
        names are read from its text form (maptool builds the file from it)."""
        self.checked += 1
        problem = plain_name_problem(map_file) or file_problem(os.path.join(folder, map_file))
        if problem:
            # The game's words: it does not start without its map.
            shown = "Scenarios\\" + os.path.basename(os.path.normpath(folder)) + "\\" + map_file
            why = "is missing" if problem == "missing" else problem
            self.error(rel("Scenario.csv"), f"the game cannot start: Can't open national map file: {shown} {why}")
            return
        text = os.path.join(self.repo, "tools", "maptool", "sample", os.path.splitext(map_file)[0] + ".txt")
        if not os.path.isfile(text):
            return
        regions, features = set(), set()
        with open(text, encoding="utf-8") as f:
            for line in f:
                m = re.match(r'\s*region\s+"((?:[^"\\]|\\.)*)"', line)
                if m:
                    regions.add(m.group(1))
                m = re.match(r'\s*feature\s+\S+\s+\d+\s+"((?:[^"\\]|\\.)*)"', line)
                if m:
                    features.add(m.group(1))
        for row in t["Regions.csv"].data():
            if row["Name"] not in regions:
                self.error(rel("Regions.csv"), f'region "{row["Name"]}" is not on the map {map_file}')
        for row in t["IMFs.csv"].data():
            if row["Name"] not in features:
                self.error(rel("IMFs.csv"), f'"{row["Name"]}" is not a feature of the map {map_file}')
        for row in t["Cities.csv"].data():
            if row["IMFName"] and row["IMFName"] not in features:
                self.error(rel("Cities.csv"), f'"{row["IMFName"]}" is not a feature of the map {map_file}')

    def check_city_layout(self, folder, city, t, rel):
        """A city's layout must give every building of the city its "3Dtag"
        and every neighbourhood its "Label3D", and load with no tile dropped
        (citytool lay-dump and lay-check; only with --no-citytool are they
        left out)."""
        layout = city["MapFileName"]
        if not layout:
            return
        self.checked += 1
        path = os.path.join(folder, layout)
        refused = plain_name_problem(layout)
        if refused:
            self.error(rel("Cities.csv"), f'the city "{city["Name"]}": its layout {layout} {refused}')
            return
        problem = file_problem(path)
        if problem == "missing":
            self.error(rel(layout), f'missing: the city "{city["Name"]}" would have no layout')
            return
        if problem:
            self.error(rel("Cities.csv"), f'the city "{city["Name"]}": its layout {layout} {problem}')
            return
        if not self.citytool:
            return
        # citytool keeps its log (defaultlog.html) where it runs: a scratch
        # folder, not the clone or the game folder.
        dump = subprocess.run([self.citytool, "lay-dump", path], capture_output=True, text=True, errors="replace",
                              cwd=self.scratch)
        if dump.returncode != 0:
            self.error(rel(layout), "citytool lay-dump failed: " + dump.stderr.strip())
            return
        quoted = r'"((?:[^"\\]|\\.)*)"'
        labels = set(re.findall(r"^building \d+ " + quoted + " " + quoted, dump.stdout, re.M))
        labels = {label for _key, label in labels}
        hoods = set(re.findall(r"^neighborhood " + quoted, dump.stdout, re.M))
        for row in t["Buildings.csv"].data():
            if row["CityName"] == city["Name"] and row["3Dtag"] and row["3Dtag"] not in labels:
                self.error(rel(layout), f'no building labelled "{row["3Dtag"]}" ({row["Name"]})')
        for row in t["Neighborhoods.csv"].data():
            if row["CityName"] == city["Name"] and row["Label3D"] and row["Label3D"] not in hoods:
                self.error(rel(layout), f'no neighbourhood labelled "{row["Label3D"]}" ({row["Name"]})')
        tiles = os.path.join(self.root, "CityTiles", "Default")
        check = subprocess.run([self.citytool, "lay-check", path, tiles], capture_output=True, text=True,
                               errors="replace", cwd=self.scratch)
        if check.returncode != 0:
            dropped = [line for line in check.stdout.splitlines() if "dropped" in line]
            self.error(rel(layout), "citytool lay-check: " + ("; ".join(dropped) or check.stderr.strip()))

    # ------------------------------------------------------- the programs
    def run_program(self, name, args):
        """Runs one of the programs in the scratch folder (where it keeps its
        log); its exit status and its error stream's lines."""
        proc = subprocess.run([self.programs[name]] + args, capture_output=True, text=True, errors="replace",
                              cwd=self.scratch)
        return proc.returncode, [line.strip() for line in proc.stderr.splitlines() if line.strip()]

    def program_says(self, where, command, rc, lines):
        """A program's refusals and reports are problems, its notes notes;
        a failing exit with nothing said is a problem too."""
        program = command.split()[0]
        # vltrsim heads its reports with their count: the reports follow.
        lines = [line for line in lines if not re.match(program + r": \d+ reports while \w+, \d+ different", line)]
        problems = [line for line in lines if not line.startswith(program + ": note: ")]
        for line in lines:
            if line not in problems:
                self.notes.append(f"{where}: {line}")
        for line in problems:
            self.error(where, f"{command}: {line}")
        if rc != 0 and not problems:
            self.error(where, f"{command}: exit {rc}")

    def load_scenario(self, folder):
        """The table form, then every scenario file beside it, loaded by
        vltrsim as the game loads them: tables, map, layouts and scripts."""
        if "vltrsim" not in self.programs:
            return
        name = os.path.basename(os.path.normpath(folder))
        listing = os.path.join(self.scratch, "listing.txt")
        self.checked += 1
        rc, lines = self.run_program("vltrsim", ["--data", self.root, "--scenario", name, "--listing", listing])
        self.program_says(os.path.relpath(folder, self.root), f"vltrsim --scenario {name}", rc, lines)
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if not entry.lower().endswith(".scn") or not os.path.isfile(path):
                continue
            self.checked += 1
            rc, lines = self.run_program("vltrsim", ["--data", self.root, "--load", path, "--listing", listing])
            # A file the load refuses is named in the editor's words.
            refused = "vltrsim: cannot load " + terminal_text(path) + ": "
            told = [line for line in lines if line.startswith(refused)]
            for line in told:
                lines.remove(line)
                self.error(os.path.relpath(path, self.root),
                           f"{entry} is not a scenario file: {line[len(refused):]}")
            if told and not lines:
                rc = 0  # told above
            self.program_says(os.path.relpath(path, self.root), "vltrsim --load", rc, lines)

    def check_crowd(self):
        """The crowd tables of the city scenes, as crowdtool check loads them."""
        if "crowdtool" not in self.programs:
            return
        self.checked += 1
        rc, lines = self.run_program("crowdtool", ["check", self.root])
        self.program_says("Characters, Vehicles, Animations", "crowdtool check", rc, lines)

    def run(self, root):
        self.root = root
        scenarios = os.path.join(root, "Scenarios")
        if not os.path.isdir(scenarios):
            self.error(root, "no Scenarios folder")
            return
        rules = self.check_rules(scenarios)
        kinds = tactic_target_kinds(self.repo)
        if kinds is None:
            print("note: no game source: the placeholders of tactic texts are not checked against their targets")
        else:
            check_tactic_text_targets(self, scenarios, rules, kinds)
        folders = sorted(d for d in os.listdir(scenarios) if os.path.isdir(os.path.join(scenarios, d)))
        if not folders:
            self.error(scenarios, "no scenario folder")
        for d in folders:
            self.load_scenario(os.path.join(scenarios, d))
            self.check_scenario(os.path.join(scenarios, d))
        self.check_crowd()


# --------------------------------------------------------------------------
# A tactic's texts, and the reason and consequence texts it names, are filled
# in with the tactic as the message's target: "TG" and its kin come from the
# tactic's target, so a text naming what its tactic's targets lack shows the
# bare name ("The arrests have angered TG ALC.").

# Placeholders every tactic's text may hold (the tactic, its acting character,
# the regime and the movement, chosen persons).
TACTIC_PLACEHOLDERS = {
    "OTH ALC", "PLCY", "PERC VOTES", "PERC VOTERS", "OPT", "TACTIC NAME", "# EXEC DAYS", "REASON", "CONSEQ",
    "QUALITY", "TRAVEL TIME", "TACTIC DATE", "DESC #", "TK CHR", "TK CHR GRP", "TK CHR ALC", "TK CHR ALC LDR",
    "TK CHR LN", "REG", "REG NAME", "MVT NAME", "MVT ACR", "REG ACR", "REG LDR", "REG LDR LAST", "MVT LDR",
    "MOV LDR", "MVT LDR LAST", "MOV LDR LAST", "MVT RND LDR", "MOV RND LDR", "MVT RND LDR LAST",
    "MOV RND LDR LAST", "REG RND MIL LDR", "REG RND MIL LDR LAST", "REG RND POL LDR", "REG RND POL LDR LAST",
    "DISASTER", "EVENT", "CURRENTPHASE", "NEXTPHASE", "CR", "Text to be added",
}
# And those its target fills, by the kind of target ("TG ALC" and
# "TG CHR ALC" are one placeholder; "DEAD" is the character mourned at a
# neighbourhood's funeral).
TARGET_PLACEHOLDERS = {
    "Character": {"TG", "TG CHR LN", "TG GRP", "TG ALC", "TG CHR ALC"},
    "Group": {"TG", "TG GRP", "# MONEY"},
    "Alliance": set(),
    "Building": {"TG", "BLDG", "LOC", "TG NGHRGN"},
    "Neighborhood": {"TG", "TG NGHRGN", "DEAD"},
    "Region": {"TG", "TG NGHRGN"},
    "City": {"TG"},
}
TACTIC_TEXT_COLUMNS = ["SuccessStub", "SuccessText", "FailureStub", "FailureText", "Day1Stub", "Day1Text",
                       "RegimeFailHed", "RegimeSuccessHed", "MovementFailHed", "MovementSuccessHed"]
TACTIC_REASON_COLUMNS = ["SuccessConseq", "FailureConseq", "Reasons", "GenFailReasons"]


def tactic_target_kinds(repo):
    """Display name -> the kinds of target its class takes (a building
    target is a building or a map feature), as the classes' constructors set
    them; None without the game's source."""
    table = os.path.join(repo, "game", "model", "TacticTables.cpp")
    folder = os.path.join(repo, "game", "tactics")
    if not os.path.isfile(table) or not os.path.isdir(folder):
        return None
    def body(text, start):
        depth, end = 1, start
        while depth and end < len(text):
            depth += {"{": 1, "}": -1}.get(text[end], 0)
            end += 1
        return text[start:end]

    sets = r"\bbTargets(\w+)\s*=\s*true"
    kinds, helpers, calls = {}, {}, {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        # Helpers that set the targets of the tactic they are given.
        for m in re.finditer(r"^\w[\w:<>]* (\w+)\(Tactic& (\w+)\)\s*\{", text, re.M):
            helpers[m.group(1)] = set(re.findall(rf"\b{m.group(2)}\." + sets[2:], body(text, m.end())))
        for m in re.finditer(r"^(Tactic_\w+)::\1\(\)[^{;]*\{", text, re.M):
            b = body(text, m.end())
            kinds[m.group(1)] = set(re.findall(sets, b))
            calls[m.group(1)] = re.findall(r"\b(\w+)\(\*this\)", b)
    for cls, called in calls.items():
        for helper in called:
            kinds[cls] |= helpers.get(helper, set())
    with open(table, encoding="utf-8") as f:
        classes = re.findall(r'\{"(Tactic_\w+)",\s*"([^"]+)"\}', f.read())
    return {display: kinds.get(cls, set()) for cls, display in classes}


def check_tactic_text_targets(checker, folder, rules, kinds):
    """Every placeholder of a tactic's texts can be filled for each kind of
    target the tactic takes."""
    tactics = {}
    for row in rules["Tactics.csv"].data():
        tactics.setdefault(row["Name"], row)
    reasons = {}
    for row in rules["ReasonList.csv"].data():
        reasons.setdefault(next(iter(row.values()), ""), row["Text"])
    tactics_where = os.path.relpath(os.path.join(folder, "Tactics.csv"), checker.root)
    reasons_where = os.path.relpath(os.path.join(folder, "ReasonList.csv"), checker.root)
    for name, row in tactics.items():
        targets = sorted(kinds.get(name, set()))
        texts = [(f'{tactics_where} "{name}" {col}', row[col]) for col in TACTIC_TEXT_COLUMNS]
        for col in TACTIC_REASON_COLUMNS:
            for tag in list_cell(row[col]):
                if tag in reasons:
                    texts.append((f'{reasons_where} "{tag}" ({col} of "{name}")', reasons[tag]))
        for where, text in texts:
            for placeholder in dict.fromkeys(re.findall(r"<([^<>]*)>", text)):
                if placeholder in TACTIC_PLACEHOLDERS or placeholder not in PLACEHOLDERS:
                    continue  # unknown ones are reported with the table
                lacking = [k for k in targets if placeholder not in TARGET_PLACEHOLDERS.get(k, set())]
                if not targets:
                    checker.error(where, f'"<{placeholder}>" cannot be filled: the tactic takes no target')
                elif lacking:
                    checker.error(where, f'"<{placeholder}>" cannot be filled for a target of the kind '
                                         + ", ".join(lacking))


def check_display_names_against_source(checker, repo):
    """The list above must match the tactic classes the game builds."""
    source = os.path.join(repo, "game", "model", "TacticTables.cpp")
    if not os.path.isfile(source):
        return
    with open(source, encoding="utf-8") as f:
        names = re.findall(r'\{"Tactic_\w+",\s*"([^"]+)"\}', f.read())
    if names and names != TACTIC_NAMES:
        checker.error(source, "the tactic display names differ from the list in this script")


# The programs whose readers the check asks, by their place in a build folder.
PROGRAMS = {
    "citytool": os.path.join("tools", "citytool", "citytool"),
    "vltrsim": os.path.join("tools", "vltrsim", "vltrsim"),
    "crowdtool": os.path.join("tools", "crowdtool", "crowdtool"),
}


def find_program(repo, name):
    """The test build's or make's (make run builds only build/release): the
    newer of those there."""
    found = [os.path.join(repo, "build", kind, PROGRAMS[name]) for kind in ("test", "release")]
    found = [path for path in found if os.access(path, os.X_OK)]
    return max(found, key=os.path.getmtime) if found else None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    args = sys.argv[1:]
    usage = ("usage: check_sample_data.py [--citytool PATH] [--vltrsim PATH] [--crowdtool PATH] [--no-programs] "
             "[DATAFOLDER]")
    programs = {}
    without = False
    while args and args[0].startswith("-"):
        option = args.pop(0)
        if option in ("--no-programs", "--no-citytool"):
            without = True
        elif option.startswith("--") and option[2:] in PROGRAMS and args:
            path = os.path.abspath(args.pop(0))
            if not os.path.isfile(path) or not os.access(path, os.X_OK):
                print(f"check_sample_data.py: {option} {path}: not a program", file=sys.stderr)
                return 2
            programs[option[2:]] = path
        else:
            print(usage, file=sys.stderr)
            return 2
    if len(args) > 1:
        print(usage, file=sys.stderr)
        return 2
    if without:
        programs = {}
    else:
        for name in PROGRAMS:
            programs.setdefault(name, find_program(repo, name))
        lacking = sorted(name for name, path in programs.items() if not path)
        if lacking:
            print(f"check_sample_data.py: no {' or '.join(lacking)} in build/test or build/release, so the data "
                  "cannot be loaded as the programs load it: build them (make), give each with --NAME PATH, or "
                  "check the tables alone with --no-programs", file=sys.stderr)
            return 2
    root = os.path.abspath(args[0] if args else os.path.join(repo, "data"))
    checker = Checker()
    checker.repo = repo
    checker.programs = programs
    checker.citytool = programs.get("citytool")
    if without:
        print("note: --no-programs: the data is not loaded by the programs, only its tables checked")
    else:
        for name, path in sorted(programs.items()):
            print(f"{name}: {path}")
    check_display_names_against_source(checker, repo)
    with tempfile.TemporaryDirectory(prefix="check-sample-data-") as scratch:
        checker.scratch = scratch
        checker.run(root)
    for n in checker.notes:
        print("note:", terminal_text(n))
    for e in checker.errors:
        print("error:", terminal_text(e))
    print(f"{checker.checked} files checked, {len(checker.errors)} problems")
    return 1 if checker.errors else 0


if __name__ == "__main__":
    sys.exit(main())
