// Character operations run by command name, and the global change of
// enthusiasm, fear or support of every character or group of one side.
#include <algorithm>

#include "Character.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "PoliticalOrg.h"
#include "PropertyTables.h"
#include "ScriptConventions.h"
#include "Tactic.h"

namespace {

using Args = std::vector<GameData::CommandArgument>;

// A missing argument and one of another type both come back as null, so a single null test in the
// caller covers both. The variant must hold exactly T: an integer passed where a bool is wanted is
// not converted.
template <class T>
const T* Arg(const Args& args, size_t i)
{
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

// Policy numbers arrive from the command's arguments, so the commands that take one test it here
// before handing it to the character.
bool ValidPolicy(int32_t policy) { return policy >= 0 && policy < model::kNumPolicies; }

// "Lua Script Error in Function GlobalChange()\n" + detail + text + "\n":
// shown at once on the main thread, queued while scripts load or start.
void ReportGlobalChange(const char* detail, const std::string& text)
{
    std::string message = "Lua Script Error in Function GlobalChange()\n";
    message += detail;
    message += text;
    message += "\n";
    SendScriptReport(message, std::string(), ErrorReporter::kErrorPopup, kScriptReportValue);
}

constexpr const char* kBadTarget = "Passed target does not specify a valid target: ";
constexpr const char* kBadAlliance = "Passed target does not specify a valid target alliance: ";

// One member of the global change; T is Character or Group.
template <class T>
void ChangeMember(T& member, const std::string& target, const std::string& attribute, int32_t amount,
                  const std::string& secondAlliance)
{
    // The target "unaligned" picks members without an allegiance; another target picks members
    // whose allegiance bears exactly that name. Members that fit neither leave the function
    // untouched.
    const bool unaligned = target == "unaligned" && !member.Allegiance;
    std::string alliance;
    if (unaligned) {
        // Enthusiasm and fear belong to the member itself, so these two need no alliance and
        // return before secondAlliance is looked at.
        if (attribute == "enthusiasm") {
            member.IncEnthusiasm(amount);
            return;
        }
        if (attribute == "fear") {
            member.IncFear(amount);
            return;
        }
        // Support is held towards a named alliance, and an unaligned member has none of its own,
        // so secondAlliance must supply it. "unaligned" cannot name one and is reported, once for
        // each member that gets this far.
        if (secondAlliance == "unaligned") {
            ReportGlobalChange(kBadAlliance, secondAlliance);
            return;
        }
        // For example, target "unaligned", attribute "legitimacy" and secondAlliance "Movement"
        // change the legitimacy support of every unaligned member towards "Movement".
        alliance = secondAlliance;
    } else if (member.Allegiance && member.Allegiance->Name == target) {
        if (attribute == "enthusiasm") {
            member.IncEnthusiasm(amount);
            return;
        }
        if (attribute == "fear") {
            member.IncFear(amount);
            return;
        }
        // An aligned member changes its support for its own alliance, and secondAlliance plays no
        // part.
        alliance = target;
    } else {
        // A member outside the target is no error. A target that fits nobody therefore changes
        // nothing and reports nothing.
        return;
    }
    // Only support attributes are left here. An unknown attribute is noticed only at this point,
    // so it is reported once per matching member and not at all when no member matches.
    if (attribute == "legitimacy")
        member.IncSupportLevel(alliance, model::kSupportLegitimacy, amount, true);
    else if (attribute == "financialgain")
        member.IncSupportLevel(alliance, model::kSupportMoney, amount, true);
    else
        ReportGlobalChange(kBadTarget, attribute);
}

}  // namespace

// Three kinds of answer come back: a default PropertyValue when the character or command is
// unknown or an argument does not fit, `nothing` when a command without a result was run, and
// otherwise a typed pointer to the result.
PropertyValue GameData::RunCharacterCommand(const std::string& name, const std::string& command,
                                            const std::vector<CommandArgument>& args)
{
    Character* c = FindCharacter(name);
    if (!c)
        return {};
    const PropertyValue nothing{nullptr, PropertyValue::kNothing};
    // The result is a pointer, so the value has to outlive this call and is kept in a member of
    // the game. The next command with an integer result overwrites it, so the caller must read it
    // before running another. The flag and text helpers work the same way with their own members.
    auto integer = [this](int32_t v) {
        m_commandInt = v;
        return PropertyValue{&m_commandInt, PropertyValue::kInteger};
    };
    auto flag = [this](bool v) {
        m_commandFlag = v;
        return PropertyValue{&m_commandFlag, PropertyValue::kFlag};
    };
    auto text = [this](std::string v) {
        m_commandText = std::move(v);
        return PropertyValue{&m_commandText, PropertyValue::kText};
    };
    // The arguments are fetched by position and type before the command is known. i1 and b1 look
    // at the same position, so at most one of them is set, and each command tests just the
    // pointers it needs.
    const auto* s0 = Arg<std::string>(args, 0);
    const auto* i0 = Arg<int32_t>(args, 0);
    const auto* i1 = Arg<int32_t>(args, 1);
    const auto* i2 = Arg<int32_t>(args, 2);
    const auto* b1 = Arg<bool>(args, 1);
    const auto* b2 = Arg<bool>(args, 2);
    const auto* b3 = Arg<bool>(args, 3);

    if (command == "gethighestsupportval")
        return s0 ? integer(c->GetHighestSupportLevel(*s0)) : PropertyValue{};
    if (command == "setsupportlevel") {
        if (!s0 || !i1 || !i2)
            return {};
        c->SetSupportLevel(*s0, *i1, *i2);
        return nothing;
    }
    if (command == "getsupportlevel")
        return s0 && i1 ? integer(c->GetSupportLevel(*s0, *i1)) : PropertyValue{};
    if (command == "getstartingsupportlevel")
        return s0 && i1 ? integer(c->GetStartingSupportLevel(*s0, *i1)) : PropertyValue{};
    if (command == "incsupportlevel") {
        // All four arguments are required; the last must be a bool and has no default.
        if (!s0 || !i1 || !i2 || !b3)
            return {};
        c->IncSupportLevel(*s0, *i1, *i2, *b3);
        return nothing;
    }
    if (command == "getlastname")
        return text(c->GetLastName());
    if (command == "getfirstinitial")
        return text(c->GetFirstInitial());
    if (command == "addtactic") {
        // The character takes the tactic over: one that is already someone's is refused.
        Tactic* const* t = Arg<Tactic*>(args, 0);
        // The first test catches a missing or mistyped argument, the second a tactic pointer that
        // is itself null.
        if (!t || !*t || model::props::TacticHeld(*this, *t))
            return {};
        c->AddTactic(*t);
        return nothing;
    }
    if (command == "changelocation") {
        InteractiveMapFeature* const* f = Arg<InteractiveMapFeature*>(args, 0);
        // Only the presence of the argument is tested here. A null feature counts as given and is
        // passed on to SetCurrentLocation.
        if (!f)
            return {};
        c->SetCurrentLocation(*f);
        return nothing;
    }
    // Despite the command's name the answer is the skill level as an integer, not a flag.
    if (command == "hasskill")
        return s0 ? integer(c->GetSkillLevel(*s0)) : PropertyValue{};
    if (command == "movepolicytowardsvalue") {
        if (!i0 || !i1 || !b2 || !ValidPolicy(*i0))
            return {};
        c->MovePolicyTowardsValue(*i0, *i1, *b2);
        return nothing;
    }
    if (command == "ispolicykey")
        return i0 && ValidPolicy(*i0) ? flag(c->IsPolicyKey(*i0)) : PropertyValue{};
    if (command == "setkeypolicy") {
        if (!i0 || !b1 || !ValidPolicy(*i0))
            return {};
        c->SetKeyPolicy(*i0, *b1);
        return nothing;
    }
    if (command == "gettotaltacticdays")
        return integer(c->GetTotalTacticDays());
    if (command == "checkforleaderrift")
        return flag(c->CheckForLeaderRift());
    if (command == "checkforalliancerift")
        return flag(c->CheckForAllianceRift());
    if (command == "changestatus") {
        if (!i0)
            return {};
        c->ChangeStatus(*i0);
        return nothing;
    }
    if (command == "incenthusiasm") {
        if (!i0)
            return {};
        c->IncEnthusiasm(*i0);
        return nothing;
    }
    if (command == "incfear") {
        if (!i0)
            return {};
        c->IncFear(*i0);
        return nothing;
    }
    if (command == "candotacticsnow")
        return flag(c->CanDoTacticsNow());
    // The object is handed out by its own address, so none of the command result members is used
    // or overwritten.
    if (command == "getdestination")
        return {c->GetDestination(), PropertyValue::kObject};
    if (command == "endcurrenttactic") {
        c->EndCurrentTactic();
        return nothing;
    }
    // An unknown command gives the same default value as a refused argument, so the caller cannot
    // tell the two apart.
    return {};
}

bool GameData::GlobalChangeCharacters(const std::string& target, const std::string& attribute, int32_t amount,
                                      const std::string& secondAlliance)
{
    // By index: a change may append a recruit, which then takes part too.
    for (size_t i = 0; i < Characters.size(); ++i) {
        // Empty slots in the list are skipped.
        if (Character* c = Characters[i])
            ChangeMember(*c, target, attribute, amount, secondAlliance);
    }
    // The result is true even when no member matched or a report was made, so it says nothing
    // about whether something changed.
    return true;
}

bool GameData::GlobalChangeGroups(const std::string& target, const std::string& attribute, int32_t amount,
                                  const std::string& secondAlliance)
{
    // The size is read again on each pass, as for the characters, so a group appended during the
    // walk is reached as well.
    for (size_t i = 0; i < Groups.size(); ++i) {
        if (Group* g = Groups[i])
            ChangeMember(*g, target, attribute, amount, secondAlliance);
    }
    return true;
}
