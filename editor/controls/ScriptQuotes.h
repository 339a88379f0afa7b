// The names a scenario's scripts quote. The game looks characters, groups,
// alliances, places, buildings, objectives and victory conditions up by the
// text a script gives it, so a renamed object leaves its scripts naming the
// old one. The editor never edits a script: it tells the author where.
//
// The rule is kept simple and cheap: a name is quoted when a string literal
// of one of the .lua files the game could load from the scenario's folder
// (its subfolders too, a few levels deep, no link leading out of it) is
// exactly that name. Literals joined by ".." count as one when every part
// is a literal; a part the script computes makes the name unknown.
// Comments are not read; a literal keeps the line it starts on.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/MfcControls.h"

namespace editor {

struct ScriptQuote {
    std::string file;  // the script's path under the scenario's folder ("Lib/Names.lua")
    int line = 0;      // 1-based
    std::string text;  // the literal, its escapes read
};

// Every string literal of one script's text, in order, literals joined by
// ".." as one; none empty.
std::vector<ScriptQuote> QuotesInScript(const std::string& file, const std::string& text);
// Every string literal of the folder's scripts, the files by name, a
// folder's own before its subfolders'; none for an empty or missing folder.
std::vector<ScriptQuote> ReadScriptQuotes(const std::string& folder);
// The quotes equal to `name`.
std::vector<ScriptQuote> QuotesOfName(const std::vector<ScriptQuote>& quotes, const std::string& name);
// "VC_FreeEditor.lua line 5, Objective_Editor.lua line 7": the first few
// places, then how many more.
std::string QuotePlaces(const std::vector<ScriptQuote>& quotes);

// The note's title and text for `oldName`, renamed, that the quotes name.
extern const char* const kScriptNamesNote;  // "Named in Scripts"
std::string ScriptQuotesNote(const std::string& oldName, const std::vector<ScriptQuote>& quotes);

// A record renamed from `oldName` to `newName` in `box`: when the folder's
// scripts quote the old name, the box tells where. A `taken` note (the name
// typed was another's and was numbered) leads the text, under its own title
// "Name Taken". A name of blanks is no rename. True when the box told.
bool NoteScriptQuotes(CEdit& box, const std::string& folder, const std::string& oldName, const std::string& newName,
                      const std::string& taken = "");

// Watches one name box: the name a record had when it was shown, and at
// each commit a note beside the box when the scripts quote the name left.
class ScriptNameWatch {
public:
    // The record shown in the box has this name.
    void Shown(const std::string& name) { m_shown = name; }
    // The record's name is committed as `name`: when it is no longer the one
    // shown and the folder's scripts quote that one, the box tells where.
    // True when the note was shown. The name committed is the one shown
    // from then on.
    bool Committed(CEdit& box, const std::string& folder, const std::string& name, const std::string& taken = "");

private:
    std::string m_shown;
};

}  // namespace editor
