// The placeholder language of message templates: "<NAME>" is replaced by a
// text taken from the game state and the message's target.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "sDate.h"

namespace {

// Placeholder numbers: names with the same number behave alike; 0 is unknown.
enum TagId : int32_t {
    // GetTagId stores this for names it does not know, and SubstituteTag then skips its
    // replacement rules.
    kTagUnknown = 0,
    kTagTkChr,
    kTagTkChrGrp,
    kTagTkChrAlc,
    kTagTkChrAlcLdr,
    kTagTkChrAlcLdrGrp,
    kTagOthAlc,
    kTagTkChrLn,
    kTagTg,
    kTagTgChrLn,
    kTagTgGrp,
    kTagTgAlc,
    kTagTgRegion,
    kTagTgNonRegGrps,
    kTagTgParaMilGrps,
    kTagTgNghrgn,
    kTagOpt,
    kTagPlcy,
    kTagExecDays,
    kTagMoney,
    kTagReason,
    kTagConseq,
    kTagQuality,
    kTagDead,
    kTagTravelTime,
    kTagChr,
    kTagChrGrp,
    kTagVcNum,
    kTagGrp,
    kTagChrAlc,
    kTagVcText,
    kTagVcAchieve,
    kTagGrpLdr,
    kTagGrpAlc,
    kTagTacticName,
    kTagTacticDate,
    kTagDescNum,
    kTagReg,
    kTagBldg,
    kTagLoc,
    kTagCat,
    kTagPercVotes,
    kTagPercVoters,
    kTagRegLdr,
    kTagRegLdrLast,
    kTagMvtLdr,
    kTagMvtLdrLast,
    kTagDisaster,
    kTagEvent,
    kTagCompName,
    kTagCurrentPhase,
    kTagNextPhase,
    kTagCompObj,
    kTagFailObj,
    kTagMvtRndLdr,
    kTagMvtRndLdrLast,
    kTagRegRndMilLdr,
    kTagRegRndMilLdrLast,
    kTagRegRndPolLdr,
    kTagRegRndPolLdrLast,
    kTagMvtName,
    kTagRegName,
    kTagMvtAcr,
    kTagRegAcr,
};

// One spelling of a placeholder, written without its angle brackets. Rows may share an id, as "MVT
// LDR" and "MOV LDR" do, and are then replaced alike.
struct KnownTag {
    const char* name;
    TagId id;
};

// A row only makes a name known. Its text comes from the rules in SubstituteTag, ApplyCommonRules
// and ApplyTacticRules; where none of them sets one, the bare name goes into the message and the
// debug log gets a line.
const KnownTag kKnownTags[] = {
    {"TK CHR", kTagTkChr},
    {"TK CHR GRP", kTagTkChrGrp},
    {"TK CHR ALC", kTagTkChrAlc},
    {"TK CHR ALC LDR", kTagTkChrAlcLdr},
    {"TK CHR ALC LDR GRP", kTagTkChrAlcLdrGrp},
    {"OTH ALC", kTagOthAlc},
    {"TK CHR LN", kTagTkChrLn},
    {"TG", kTagTg},
    {"TG CHR LN", kTagTgChrLn},
    {"TG GRP", kTagTgGrp},
    {"TG ALC", kTagTgAlc},
    {"TG CHR ALC", kTagTgAlc},
    {"TG REGION", kTagTgRegion},
    {"TG NON REG GRPS", kTagTgNonRegGrps},
    {"TG PARA MIL GRPS", kTagTgParaMilGrps},
    {"TG NGHRGN", kTagTgNghrgn},
    {"OPT", kTagOpt},
    {"PLCY", kTagPlcy},
    {"# EXEC DAYS", kTagExecDays},
    {"# MONEY", kTagMoney},
    {"REASON", kTagReason},
    {"CONSEQ", kTagConseq},
    {"QUALITY", kTagQuality},
    {"DEAD", kTagDead},
    {"TRAVEL TIME", kTagTravelTime},
    {"CHR", kTagChr},
    {"CHR GRP", kTagChrGrp},
    {"VC #", kTagVcNum},
    {"GRP", kTagGrp},
    {"CHR ALC", kTagChrAlc},
    {"VC # TEXT", kTagVcText},
    {"VC # ACHIEVE", kTagVcAchieve},
    {"GRP LDR", kTagGrpLdr},
    {"GRP ALC", kTagGrpAlc},
    {"TACTIC NAME", kTagTacticName},
    {"TACTIC DATE", kTagTacticDate},
    {"DESC #", kTagDescNum},
    {"REG", kTagReg},
    {"BLDG", kTagBldg},
    {"LOC", kTagLoc},
    {"CAT", kTagCat},
    {"PERC VOTES", kTagPercVotes},
    {"PERC VOTERS", kTagPercVoters},
    {"REG LDR", kTagRegLdr},
    {"REG LDR LAST", kTagRegLdrLast},
    {"MVT LDR", kTagMvtLdr},
    {"MOV LDR", kTagMvtLdr},
    {"MVT LDR LAST", kTagMvtLdrLast},
    {"MOV LDR LAST", kTagMvtLdrLast},
    {"DISASTER", kTagDisaster},
    {"EVENT", kTagEvent},
    {"COMPNAME", kTagCompName},
    {"CURRENTPHASE", kTagCurrentPhase},
    {"NEXTPHASE", kTagNextPhase},
    {"COMPOBJ", kTagCompObj},
    {"FAILOBJ", kTagFailObj},
    {"MVT RND LDR", kTagMvtRndLdr},
    {"MOV RND LDR", kTagMvtRndLdr},
    {"MVT RND LDR LAST", kTagMvtRndLdrLast},
    {"MOV RND LDR LAST", kTagMvtRndLdrLast},
    {"REG RND MIL LDR", kTagRegRndMilLdr},
    {"REG RND MIL LDR LAST", kTagRegRndMilLdrLast},
    {"REG RND POL LDR", kTagRegRndPolLdr},
    {"REG RND POL LDR LAST", kTagRegRndPolLdrLast},
    {"MVT NAME", kTagMvtName},
    {"REG NAME", kTagRegName},
    {"MVT ACR", kTagMvtAcr},
    {"REG ACR", kTagRegAcr},
};

// ApplyCommonRules draws an index with % 8, so the number of entries and that divisor must change
// together.
const char* const kDisasters[] = {
    "volcanic eruptions", "major landslides", "a devastating tsunami", "major earthquakes",
    "massive storms",     "major flooding",   "rampant wildfires",     "terrorist attacks",
};

// Nine entries, matched by the % 9 in ApplyCommonRules.
const char* const kEvents[] = {
    "a family emergency", "the death of a family member", "bad news",
    "a relative's illness", "a friend's wedding", "an injured pet",
    "a plumbing leak", "a leaking roof", "an electrical fire",
};

// Slots of the persons chosen for one message.
enum PickSlot : int {
    // The values index m_picked, so each must stay below kNumPicked; GetPicked answers null for a
    // slot outside that range.
    kSlotRegimeLeader = 0,
    kSlotMovementLeader = 1,
    kSlotMovementRandom = 2,
    kSlotRegimeMilitary = 3,
    kSlotRegimePolice = 4,
};

// Compared with Group::Category in GetPicked to find a regime group whose leader fits the slot.
constexpr int32_t kCategoryMilitary = 11;
constexpr int32_t kCategoryPolice = 15;

// Used in the debug line about an unknown tag when the message's target is not a tactic. The
// numbers do not match those of TacticTargetWord: 8 is the general public here but the IMF there,
// so the two are not interchangeable.
const char* MessageTargetWord(int32_t kind)
{
    switch (kind) {
    case 1: return "Character";
    case 2: return "Group";
    case 3: return "Alliance";
    case 4: return "Building";
    case 5: return "Neighborhood";
    case 6: return "Region";
    case 7: return "Country";
    case 8: return "General Public";
    default: return "Unknown";
    }
}

// Takes Tactic::TargetType, not the message's target kind. A missing tactic is passed as 0 and
// reads "Unknown".
const char* TacticTargetWord(int32_t kind)
{
    switch (kind) {
    case 1: return "Character";
    case 2: return "Group";
    case 3: return "Alliance";
    case 4: return "Building";
    case 5: return "Neighborhood";
    case 6: return "Region";
    case 7: return "Country";
    case 8: return "IMF";
    case 9: return "City";
    case 10: return "General Public";
    default: return "Unknown";
    }
}

std::string LastName(const Character& c) { return c.GetLastName(); }

// The group a character leads, else the one it belongs to; null for none.
const Group* GroupOf(const Character& c) { return c.LeaderOf ? c.LeaderOf : c.MemberOf; }

// Narrows by saturating: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative
// number of days.
int32_t ClampToInt(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The objectives of a phase, completed in the current phase or not.
std::string ObjectiveList(const Phase& phase, int32_t currentPhase, bool completedNow)
{
    // The leading line break puts the first entry on a line of its own, whatever text stands
    // before the tag.
    std::string out = "\n";
    bool any = false;
    for (const Objective* o : phase.m_objectives) {
        if (!o)
            continue;
        // The two lists split the objectives between them: COMPOBJ takes those completed in the
        // current phase, FAILOBJ takes the rest, including one completed in a different phase.
        const bool now = o->completed && o->completedInPhase == currentPhase;
        if (now != completedNow)
            continue;
        out += " - " + o->DescriptionText + "\n";
        any = true;
    }
    // An empty list still says "None", so the heading in front of the tag is not left without a
    // body.
    if (!any)
        out += "   None\n";
    out += "\n";
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------

void CMessageSystem::BuildTagIds()
{
    // The table is filled once. This has to happen before the first GetTagId, because that call
    // adds the name it is asked for; the map would then no longer be empty and the known names
    // would be skipped here.
    if (!m_tagIds.empty())
        return;
    for (const KnownTag& tag : kKnownTags)
        m_tagIds.emplace(tag.name, tag.id);
}

int32_t CMessageSystem::GetTagId(const std::string& name)
{
    // One lookup serves both cases: a known name keeps its id, since try_emplace does not
    // overwrite, and a new name is stored as unknown and found again next time.
    return m_tagIds.try_emplace(name, kTagUnknown).first->second;
}

// Copies the plain text and replaces the tags from left to right. A replacement is appended as it
// is and not scanned again; the texts that may hold tags of their own are expanded by a nested
// call from ApplyTacticRules before they come back here.
std::string CMessageSystem::ExpandTemplate(const std::string& text)
{
    // Only the outermost call resets the count, so a message and the reason texts nested in it
    // share one allowance of debug lines.
    const bool outermost = m_expansionDepth == 0;
    if (outermost)
        m_unknownTags = 0;
    // Restores the depth on every way out, an exception included. A depth left too high would keep
    // later messages from counting as outermost and would use up the nesting allowed for REASON
    // and CONSEQ.
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } depth(m_expansionDepth);

    std::string out;
    // The reservation is capped because the template itself may be longer than the text that will
    // be kept.
    out.reserve(std::min(text.size(), kMaxExpandedText));
    size_t pos = 0;
    // The size is checked only between pieces, so one long piece or replacement can still
    // overshoot the limit; the cut after the loop deals with that.
    while (pos < text.size() && out.size() < kMaxExpandedText) {
        const size_t open = text.find('<', pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        // The first '>' after the '<' ends the name, whatever lies between. In "a < b <REG>" the
        // name is therefore " b <REG", which is not a known one.
        const size_t close = text.find('>', open + 1);
        if (close == std::string::npos) {
            // No name can be read: the rest stands as it is.
            out.append(text, open, std::string::npos);
            break;
        }
        // For "<REG>" at position 0, open is 0 and close is 4, so three characters from position 1
        // give "REG". "<>" gives an empty name.
        out += SubstituteTag(text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
    // A text of exactly the limit is left alone; a longer one is shortened to it and noted in the
    // debug log.
    if (out.size() > kMaxExpandedText) {
        out.resize(kMaxExpandedText);
        WriteDebug("MESSAGING - A message was cut to " + std::to_string(kMaxExpandedText) + " bytes");
    }
    // Written once, after nested calls have added to the count. With a limit of 10 and 14 unknown
    // tags, 10 have their own line and this one reports the other 4.
    if (outermost && m_unknownTags > kMaxUnknownTagLines)
        WriteDebug("MESSAGING - " + std::to_string(m_unknownTags - kMaxUnknownTagLines) +
                   " more unknown tags of this message are not listed");
    return out;
}

// Answers the text for one tag. The result starts as the tag's own name and a rule overwrites it
// only when it has a value, so a result still equal to the name means that nothing was found. The
// name then goes into the message without its brackets.
std::string CMessageSystem::SubstituteTag(const std::string& name)
{
    const int32_t id = GetTagId(name);
    std::string result = name;
    if (my_GameData && id != kTagUnknown) {
        // The general rules run first; a rule for the target's kind that sets the same tag has the
        // last word.
        ApplyCommonRules(id, result);
        switch (m_targetKind) {
        case model::kMsgTargetCharacter:
            // The cast checks nothing, here and in the cases below: m_targetKind must name the
            // type m_pTarget really points to. A null target leaves the tag to the general rules.
            if (const auto* c = static_cast<const Character*>(m_pTarget)) {
                switch (id) {
                case kTagTkChr:
                case kTagTg:
                case kTagChr: result = c->Name; break;
                case kTagTkChrLn: result = LastName(*c); break;
                case kTagTkChrAlc:
                case kTagChrAlc:
                    if (c->Allegiance)
                        result = c->Allegiance->Name;
                    break;
                case kTagChrGrp:
                    if (c->MemberOf)
                        result = c->MemberOf->Name;
                    break;
                case kTagTacticName:
                    if (c->CurrentTactic)
                        result = c->CurrentTactic->DisplayName;
                    break;
                case kTagDescNum:
                    if (c->CurrentTactic)
                        result = std::to_string(c->CurrentTactic->casnum);
                    break;
                case kTagCompName:
                    // The last skill in the list is the one named; the check is needed because
                    // back() on an empty list is undefined.
                    if (!c->Skills.empty())
                        result = c->Skills.back();
                    break;
                default: break;
                }
            }
            break;
        case model::kMsgTargetGroup:
            if (const auto* g = static_cast<const Group*>(m_pTarget)) {
                if (id == kTagGrp)
                    result = g->Name;
                else if (id == kTagGrpLdr && g->Leader)
                    result = g->Leader->Name;
                else if (id == kTagGrpAlc && g->Allegiance)
                    result = g->Allegiance->Name;
                else if (id == kTagMoney)
                    result = std::to_string(g->EconWellBeing);
            }
            break;
        case model::kMsgTargetBuilding:
            if (auto* b = static_cast<Building*>(m_pTarget)) {
                if (id == kTagBldg) {
                    result = b->Name;
                } else if (id == kTagTgNonRegGrps || id == kTagTgParaMilGrps) {
                    if (!b->PresentGroups.empty() && b->PresentGroups.front())
                        result = b->PresentGroups.front()->Name;
                } else if (id == kTagTgNghrgn) {
                    if (const Neighborhood* n = b->GetNeighborhood())
                        result = n->Name;
                }
            }
            break;
        case model::kMsgTargetTactic:
            if (const auto* t = static_cast<const Tactic*>(m_pTarget))
                ApplyTacticRules(id, *t, result);
            break;
        case model::kMsgTargetPhase:
            if (const auto* p = static_cast<const Phase*>(m_pTarget)) {
                // One function serves both tags: the last argument is true for COMPOBJ and false
                // for FAILOBJ.
                if (id == kTagCompObj || id == kTagFailObj)
                    result = ObjectiveList(*p, my_GameData->CurrentPhase, id == kTagCompObj);
            }
            break;
        default: break;
        }
    }
    // The count rises for each unresolved tag, but only the first kMaxUnknownTagLines get a line.
    // ExpandTemplate reports the surplus from the same counter.
    if (result == name && ++m_unknownTags <= kMaxUnknownTagLines) {
        // The name is cut to 256 characters for the log, since a stray '<' can turn a long stretch
        // of the template into a "name".
        std::string line = "MESSAGING - Unknown tag: '" + name.substr(0, 256) + "'\n  ";
        if (m_targetKind == model::kMsgTargetTactic) {
            const auto* t = static_cast<const Tactic*>(m_pTarget);
            line += "Tactic: " + (t ? t->DisplayName : std::string()) + "\n  Target Type: " +
                    TacticTargetWord(t ? t->TargetType : 0);
        } else {
            line += std::string("Target Type: ") + MessageTargetWord(m_targetKind);
        }
        WriteDebug(line);
    }
    return result;
}

// Handles the tags answered from the game state, whatever the target's kind. The caller must have
// checked my_GameData, which is dereferenced at once. A missing value leaves result untouched,
// which SubstituteTag takes as unresolved.
void CMessageSystem::ApplyCommonRules(int32_t id, std::string& result)
{
    GameData& game = *my_GameData;
    // A null person changes nothing, so the callers below can pass on a failed pick without a
    // check.
    auto personName = [&result](const Character* c, bool last) {
        if (c)
            result = last ? LastName(*c) : c->Name;
    };
    auto victoryCondition = [&]() -> const VictoryCondition* {
        // For the victory condition tags the target pointer carries a list index instead of an
        // address: 0, which is also a null pointer, means the first condition. An index outside
        // the list gives null and leaves the tag unresolved.
        const intptr_t index = reinterpret_cast<intptr_t>(m_pTarget);
        if (index < 0 || static_cast<uintptr_t>(index) >= game.VictoryConditions.size())
            return nullptr;
        return game.VictoryConditions[static_cast<size_t>(index)];
    };

    switch (id) {
    case kTagOthAlc:
        // Names the opposite side: the regime's name gives the movement's and the reverse. An
        // organisation that is neither leaves the tag as it is. Tactic messages get the same rule
        // from ApplyTacticRules, based on the tactic's alliance.
        if (m_targetKind == model::kMsgTargetAlliance && m_pTarget) {
            const auto* org = static_cast<const PoliticalOrg*>(m_pTarget);
            if (org->Name == game.RegimeName)
                result = game.MovementName;
            else if (org->Name == game.MovementName)
                result = game.RegimeName;
        }
        break;
    case kTagVcNum:
        // Priorities are shown counting from 1, so a stored 0 reads "1". The value is widened
        // first so that adding 1 cannot overflow a 32-bit number.
        if (const VictoryCondition* vc = victoryCondition())
            result = std::to_string(static_cast<int64_t>(vc->playerPriority) + 1);
        break;
    case kTagVcText:
        if (const VictoryCondition* vc = victoryCondition())
            result = vc->DescriptionText;
        break;
    case kTagVcAchieve:
        if (const VictoryCondition* vc = victoryCondition())
            result = vc->AchievementText;
        break;
    case kTagReg:
    case kTagRegName: result = game.RegimeName; break;
    case kTagMvtName: result = game.MovementName; break;
    case kTagMvtAcr:
        if (const PoliticalOrg* m = game.GetMovementOrg())
            result = m->Acronym;
        break;
    case kTagRegAcr:
        if (const PoliticalOrg* r = game.GetRegimeOrg())
            result = r->Acronym;
        break;
    case kTagRegLdr:
    case kTagRegLdrLast:
        if (const PoliticalOrg* r = game.GetRegimeOrg())
            personName(r->Leader ? r->Leader : GetPicked(kSlotRegimeLeader), id == kTagRegLdrLast);
        break;
    case kTagMvtLdr:
    case kTagMvtLdrLast:
        if (const PoliticalOrg* m = game.GetMovementOrg())
            personName(m->Leader ? m->Leader : GetPicked(kSlotMovementLeader), id == kTagMvtLdrLast);
        break;
    case kTagMvtRndLdr:
    case kTagMvtRndLdrLast: personName(GetPicked(kSlotMovementRandom), id == kTagMvtRndLdrLast); break;
    case kTagRegRndMilLdr:
    case kTagRegRndMilLdrLast: personName(GetPicked(kSlotRegimeMilitary), id == kTagRegRndMilLdrLast); break;
    case kTagRegRndPolLdr:
    case kTagRegRndPolLdrLast: personName(GetPicked(kSlotRegimePolice), id == kTagRegRndPolLdrLast); break;
    case kTagDisaster: {
        // Unlike the picked persons, the draw is not remembered: two DISASTER tags in one message
        // can give different texts, and each one advances the random sequence.
        const int draw = crt::rand();
        result = kDisasters[draw % 8];
        break;
    }
    case kTagEvent: {
        const int draw = crt::rand();
        result = kEvents[draw % 9];
        break;
    }
    // Phases are stored counting from 0. With CurrentPhase 0 this tag reads "Phase 1" and
    // NEXTPHASE reads "Phase 2".
    case kTagCurrentPhase: result = "Phase " + std::to_string(static_cast<int64_t>(game.CurrentPhase) + 1); break;
    case kTagNextPhase: result = "Phase " + std::to_string(static_cast<int64_t>(game.CurrentPhase) + 2); break;
    default: break;
    }
}

// Runs through its groups of rules in a fixed order, and each may overwrite what an earlier one
// set. The order therefore decides: a tactic with both a target character and a target region
// gives the region's name for TG.
void CMessageSystem::ApplyTacticRules(int32_t id, const Tactic& t, std::string& result)
{
    GameData& game = *my_GameData;
    // REASON and CONSEQ call ExpandTemplate again, and their texts may contain the same tags. At
    // the depth limit they are left unexpanded, which ends a text that would otherwise include
    // itself without end.
    const bool nestedTextsAllowed = m_expansionDepth < kMaxExpansionDepth;

    // 1. The sides, the policy and the vote.
    switch (id) {
    case kTagOthAlc:
        if (t.my_Alliance) {
            if (t.my_Alliance->Name == game.RegimeName)
                result = game.MovementName;
            else if (t.my_Alliance->Name == game.MovementName)
                result = game.RegimeName;
        }
        break;
    case kTagPlcy:
        // A policy number outside the list still gives a readable text, so this tag does not end
        // up among the unknown ones.
        if (t.TargetPolicy < 0 || static_cast<size_t>(t.TargetPolicy) >= game.PolicyNames.size())
            result = "an unknown policy";
        else
            result = game.PolicyNames[static_cast<size_t>(t.TargetPolicy)];
        break;
    case kTagPercVotes:
    case kTagPercVoters: result = std::to_string(model::TruncToInt(game.VoteResult)); break;
    default: break;
    }

    // 2. The tactic's own fields.
    switch (id) {
    case kTagOpt:
        if (t.SelectedOption >= 0 && static_cast<size_t>(t.SelectedOption) < t.Options.size())
            result = t.Options[static_cast<size_t>(t.SelectedOption)];
        break;
    case kTagTacticName: result = t.DisplayName; break;
    case kTagExecDays:
        // Both the first and the last day count: a start on day 10 and an end on day 12 give 3.
        result = std::to_string(static_cast<int64_t>(t.EndingDay) - t.ExecStartingDay + 1);
        break;
    case kTagReason:
        if (nestedTextsAllowed)
            result = ExpandTemplate(BuildReasonsText(t.ReasonsText));
        break;
    case kTagConseq:
        if (nestedTextsAllowed) {
            // The table is checked first so that a missing text is logged with its tag. The
            // filler's angle brackets reach the message as they are, because ExpandTemplate does
            // not scan a replacement again.
            if (FindTemplate(game.ReasonTable, t.m_consequenceTag)) {
                result = ExpandTemplate(ReasonText(t.m_consequenceTag));
            } else {
                WriteDebug("MESSAGING - Unable to find consequence for tag: '" + t.m_consequenceTag + "'");
                result = "<Text to be added>";
            }
        }
        break;
    case kTagQuality: {
        // A tactic without an alliance counts as 0. The thresholds are tried from the top down: 8
        // gives GOOD, 3 gives POOR, and 0 or less gives AWFUL.
        const int32_t e = t.my_Alliance ? t.my_Alliance->MessageEffectiveness : 0;
        const char* key = e >= 10 ? "MOVMSG GREAT"
                          : e >= 7 ? "MOVMSG GOOD"
                          : e >= 4 ? "MOVMSG AVG"
                          : e >= 1 ? "MOVMSG POOR"
                                   : "MOVMSG AWFUL";
        result = ReasonText(key);
        break;
    }
    case kTagTravelTime: result = std::to_string(t.DisplayName == "Travel" ? t.DaysLeft : t.TravelDaysLeft); break;
    case kTagTacticDate: {
        const Character* source = t.my_SourceCharacter;
        bool known = true;
        int64_t days = 0;
        // All results are days after the game's start. The character's current tactic gives
        // DayCount plus a pending delay (day 40 with 5 left is 45), or else its start day. A
        // tactic with no days left gives its start day. Another one is placed by the character's
        // total: day 40, total 30, remaining 10, and the larger of delays 2 and 5 give 40 + 30 -
        // 10 + 5 = 65. Without a character that last sum cannot be made, and the tag stays
        // unresolved.
        if (source && source->CurrentTactic == &t)
            days = t.DelayDaysLeft != 0 ? static_cast<int64_t>(game.DayCount) + t.DelayDaysLeft : t.DateStarted;
        else if (t.DaysLeft <= 0)
            days = t.DateStarted;
        else if (source)
            days = static_cast<int64_t>(game.DayCount) + source->GetTotalTacticDays() - t.GetDaysRemaining(0) +
                   std::max(t.DelayDaysLeft, t.PersuasionDaysLeft);
        else
            known = false;
        if (known) {
            // AddDays works on a copy, so the game's own start date does not move.
            sDate date = game.StartDate;
            date.AddDays(ClampToInt(days));
            result = date.Format();
        }
        break;
    }
    case kTagDescNum: result = std::to_string(t.casnum); break;
    default: break;
    }

    // 3. The acting character.
    if (const Character* s = t.my_SourceCharacter) {
        switch (id) {
        case kTagTkChr: result = s->Name; break;
        case kTagTkChrGrp:
            // GroupOf prefers the group the character leads over the one it belongs to, so a
            // leader is named with the group under its command.
            if (const Group* g = GroupOf(*s))
                result = g->Name;
            break;
        case kTagTkChrAlc:
            if (s->Allegiance)
                result = s->Allegiance->Name;
            break;
        case kTagTkChrAlcLdr:
            if (s->Allegiance && s->Allegiance->Leader)
                result = s->Allegiance->Leader->Name;
            break;
        case kTagTkChrLn: result = LastName(*s); break;
        default: break;
        }
    }

    // 4-9. The targets, from the least specific to the most: "TG" ends with
    // the most specific one the tactic has.
    if (const Character* c = t.TargetCharacter) {
        switch (id) {
        case kTagTg: result = c->Name; break;
        case kTagTgChrLn: result = LastName(*c); break;
        case kTagTgGrp:
            if (const Group* g = GroupOf(*c))
                result = g->Name;
            break;
        case kTagTgAlc:
            if (c->Allegiance)
                result = c->Allegiance->Name;
            break;
        default: break;
        }
    }
    // Runs after the target character's rules, so TG GRP names the targeted group itself when the
    // tactic has both.
    if (const Group* g = t.TargetGroup) {
        if (id == kTagTg || id == kTagTgGrp)
            result = g->Name;
        else if (id == kTagMoney)
            result = std::to_string(static_cast<int64_t>(g->EconWellBeing) * t.numSuccesses);
    }
    // BLDG and LOC are answered only here for a tactic, while TG and TG NGHRGN can still be
    // replaced by the neighborhood, city or region rules that follow.
    if (Building* b = t.TargetBuilding) {
        if (id == kTagTg || id == kTagBldg || id == kTagLoc) {
            result = b->Name;
        } else if (id == kTagTgNghrgn) {
            if (const Neighborhood* n = b->GetNeighborhood())
                result = n->Name;
        }
    }
    if (const Neighborhood* n = t.TargetNeighborhood) {
        if (id == kTagTg || id == kTagTgNghrgn)
            result = n->Name;
        else if (id == kTagDead && t.TargetCharacter)
            result = t.TargetCharacter->Name;
    }
    if (const CityData* city = t.TargetCity) {
        if (id == kTagTg)
            result = city->Name;
    }
    // Last of all, so a target region wins for TG and also replaces a neighborhood's name for TG
    // NGHRGN.
    if (const Region* r = t.TargetRegion) {
        if (id == kTagTg || id == kTagTgNghrgn)
            result = r->Name;
    }
}

// ---------------------------------------------------------------------------
// Persons chosen for one message

bool CMessageSystem::IsPicked(const Character* character) const
{
    // Empty slots hold null, so asking about a null character would find one of them; the callers
    // pass only characters they have checked.
    return std::find(m_picked.begin(), m_picked.end(), character) != m_picked.end();
}

// Prefers the active leaders of the organisation's groups and turns to its other active characters
// only if there is no such leader. Leaders who exist but are all picked already do not open that
// second list; the answer is then null.
Character* CMessageSystem::PickRandomMember(const PoliticalOrg* org) const
{
    if (!org || !my_GameData)
        return nullptr;
    std::vector<Character*> candidates;
    for (const Group* g : org->MemberGroups) {
        if (g && g->Leader && g->Leader->IsActive())
            candidates.push_back(g->Leader);
    }
    if (candidates.empty()) {
        for (Character* c : my_GameData->Characters) {
            if (c && c->Allegiance == org && c->IsActive())
                candidates.push_back(c);
        }
    }
    if (candidates.empty())
        return nullptr;
    // Drawn only once there is someone to choose from, so a failed search does not advance the
    // random sequence.
    const int draw = crt::rand();
    const size_t start = static_cast<size_t>(draw) % candidates.size();
    // Walks the whole list once from the drawn place, wrapping at the end, so a free candidate is
    // found if there is one. With 4 candidates and a draw of 7, the order is 3, 0, 1, 2.
    for (size_t k = 0; k < candidates.size(); ++k) {
        Character* c = candidates[(start + k) % candidates.size()];
        if (!IsPicked(c))
            return c;
    }
    return nullptr;
}

// Fills a slot at its first use and answers the same person after that, which keeps the tags of
// one message consistent. A failed pick leaves the slot null, so the next tag that needs it tries
// again.
Character* CMessageSystem::GetPicked(int slot)
{
    if (slot < 0 || slot >= kNumPicked || !my_GameData)
        return nullptr;
    // A reference into m_picked: assigning to it below is what stores the choice and makes
    // IsPicked see it for the other slots.
    Character*& picked = m_picked[static_cast<size_t>(slot)];
    if (picked)
        return picked;
    GameData& game = *my_GameData;
    switch (slot) {
    case kSlotRegimeLeader: picked = PickRandomMember(game.GetRegimeOrg()); break;
    case kSlotMovementLeader:
    case kSlotMovementRandom: picked = PickRandomMember(game.GetMovementOrg()); break;
    case kSlotRegimeMilitary:
    case kSlotRegimePolice: {
        const PoliticalOrg* regime = game.GetRegimeOrg();
        if (!regime)
            break;
        const int32_t category = slot == kSlotRegimeMilitary ? kCategoryMilitary : kCategoryPolice;
        // Takes the first fitting group in list order, without a random draw. A leader already
        // chosen for another slot is passed over, so two roles in one message do not fall to the
        // same person.
        for (const Group* g : regime->MemberGroups) {
            if (g && g->Category == category && g->Leader && !IsPicked(g->Leader)) {
                picked = g->Leader;
                break;
            }
        }
        // With no free leader in the wanted category, a random member of the regime fills the
        // role.
        if (!picked)
            picked = PickRandomMember(regime);
        break;
    }
    default: break;
    }
    // Still null when nobody could be chosen; the caller then leaves the tag's text unchanged.
    return picked;
}
