// People changing sides: recruits for groups, new group leaders, the daily
// allegiance changes of characters and groups, and media groups amplifying
// the support changes a visible tactic causes. Also the queries that need
// character and group behaviour: who may use a tactic, the tactics dropped
// when their target changes, support changes by side, disruption penalties.

#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "GameVocabulary.h"
#include "Group.h"
#include "HtmlLog.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Path.h"

namespace {

constexpr uint32_t kLogRed = 0xFF0000;
// A group with this many living members takes no recruit.
constexpr int32_t kMaxGroupMembers = 4;
// Name draws before a number is appended to make the name unique.
constexpr int kMaxNameDraws = 100;
// Used when the names table has no entry to draw from.
constexpr const char* kFallbackFirstName = "Unnamed";
constexpr const char* kFallbackSurname = "Recruit";
constexpr int32_t kSwitchWarningDays = 14;
// The doubled slashes are part of the stored name: PortraitInUse compares FaceFilename with paths
// built from this text, character by character. Spelled another way, faces already worn would look
// free.
constexpr const char* kPortraitFolder = ".//gui//images";

// Takes 64 bits so that a sum near the limits of int32_t is cut to 0..10 here instead of
// overflowing before the call.
int32_t Clamp10(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 10)); }

// r(5) - 2 around a base value, limited to 0..10.
int32_t Around(int32_t base)
{
    // The draw is 0..4, so the offset is -2..+2. Base 6 gives 4..8 with equal chance; base 10
    // gives 8, 9 or 10, with 10 coming up for three of the five draws because 11 and 12 are cut
    // back.
    const int32_t draw = crt::rand() % 5;
    return Clamp10(static_cast<int64_t>(base) + draw - 2);
}

// 1 + r(5).
int32_t OneToFive()
{
    const int32_t draw = crt::rand() % 5;
    return 1 + draw;
}

int32_t ZeroToTen()
{
    const int32_t draw = crt::rand() % 11;
    return draw;
}

template <class T>
T ListEntry(const std::vector<T>& list, size_t i, T fallback)
{
    // A list shorter than the index yields the fallback, so a group with incomplete policy lists
    // can still be read for every policy. T is deduced from both the list and the fallback, which
    // is why a uint8_t list with a plain 0 needs the type spelled out.
    return i < list.size() ? list[i] : fallback;
}

bool NameTaken(const GameData& game, const std::string& name)
{
    // The status is not looked at, so dead characters still in the list keep their names reserved.
    for (const Character* c : game.Characters) {
        if (c && c->Name == name)
            return true;
    }
    return false;
}

// One first name or surname from the names table, or the fallback when the
// column holds none (its count includes the header row). `drew` tells
// whether a draw was made.
std::string DrawName(GameData& game, const char* column, int32_t count, bool logEmpty, const char* kind,
                     const char* fallback, bool& drew)
{
    // With the header counted, 1 means no names and would make the modulo below a division by
    // zero. Count 2 means one name: the draw is 0 and the row is 1.
    if (count < 2) {
        drew = false;
        return fallback;
    }
    drew = true;
    // Row 0 is the header, so rows 1 to count - 1 are eligible. With count 5 the draw is 0..3 and
    // the row 1..4.
    const int32_t draw = crt::rand() % (count - 1);
    const int32_t row = 1 + draw;
    std::string name = game.NamesTable.GetRow(row).GetCell(column).ToStdString();
    if (name.empty() && logEmpty)
        game.LogLines.push_back(std::string("Name failed on ") + kind + " number: " + std::to_string(row));
    return name;
}

// A name no character bears yet: first name and surname drawn until the pair
// is new, at most kMaxNameDraws times; then a number is appended.
std::string DrawUniqueName(GameData& game, bool male)
{
    const char* column = male ? "Male" : "Female";
    const int32_t firstCount = male ? game.numMaleNames : game.numFemaleNames;
    // Checked once before the loop, so the log gets one line per recruit, not one per attempt. If
    // both columns are short, the line names the first-name column.
    if (firstCount < 2 || game.numSurnames < 2) {
        const std::string line = std::string("Names table has too few ") + (firstCount < 2 ? column : "Surnames") +
                                 " names; a fallback name is used for a recruit";
        GetHtmlLog().WriteText(kLogRed, line.c_str());
    }

    std::string name;
    // A round that draws at least one of the two parts may still give a new pair, so the loop goes
    // on as long as either column has names. Each round overwrites name, and the last pair is what
    // the numbering below builds on.
    for (int attempt = 0; attempt < kMaxNameDraws; ++attempt) {
        bool drewFirst = false;
        bool drewLast = false;
        const std::string first =
            DrawName(game, column, firstCount, true, male ? "male" : "female", kFallbackFirstName, drewFirst);
        const std::string last =
            DrawName(game, "Surnames", game.numSurnames, false, "surname", kFallbackSurname, drewLast);
        name = first + " " + last;
        if (!NameTaken(game, name))
            return name;
        // Nothing left to draw: further rounds would give the same name.
        if (!drewFirst && !drewLast)
            break;
    }
    const std::string base = name;
    // Numbers start at 2, as the plain name counts as the first. With "Unnamed Recruit" taken,
    // "Unnamed Recruit 2" is tried, then 3 and so on; the list of characters is finite, so a free
    // number is found.
    for (int64_t n = 2;; ++n) {
        name = base + " " + std::to_string(n);
        if (!NameTaken(game, name))
            break;
    }
    const std::string line = "Recruit name " + base + " is taken; named " + name;
    GetHtmlLog().WriteText(kLogRed, line.c_str());
    return name;
}

// The skill that draw `index` (0..18) gives a character of the category; empty for none.
std::string SkillFor(int32_t index, int32_t category)
{
    // Index 9 has no case, so that draw leaves the character without a skill, as do 10, 17 and 18
    // for categories that do not qualify. Draw 10 gives category 7 "Construction" and category 4
    // nothing. The caller must treat the empty string as no skill.
    switch (index) {
    case 0: return "Public Speaking";
    case 1: return "Negotiation";
    case 2: return "Fundraising";
    case 3: return "Organization";
    case 4: return "Crisis Management";
    case 5: return "Training";
    case 6: return "Writing";
    case 7: return "Technology";
    case 8: return "Finance Security";
    case 10: return category == 2 || category == 7 ? "Construction" : "";
    case 11: return "Charisma";
    case 12: return "Empathy";
    case 13: return "Intelligence";
    case 14: return "Vision";
    case 15: return "Creativity";
    case 16: return "Street Smarts";
    case 17:
    case 18: {
        const bool armed = category == 11 || category == 14 || category == 15 || category == 18;
        if (!armed)
            return "";
        return index == 17 ? "Weapons" : "Interrogation";
    }
    default: return "";
    }
}

const char* PortraitCategoryPart(int32_t category)
{
    // Categories not listed, such as 10, 12 and 18, add nothing to the file name. If no portrait
    // matches that shorter name, SpawnCharacter goes on to the common parts.
    switch (category) {
    case 1: return "ACADEMIC_";
    case 2: return "AGRICULTURE_";
    case 3: return "BUREAUCRACY_";
    case 4: return "BUSINESS_";
    case 5: return "CRIMINAL_";
    case 6: return "JUDICIARY_";
    case 7: return "LABOR_";
    case 8: return "LEGISLATIVE_";
    case 9: return "MEDIA_";
    case 11: return "MILITARY_";
    case 13: return "NGO_";
    case 14: return "PARAMILITARY_";
    case 15: return "POLICE_";
    case 16: return "POLITICAL_";
    case 17: return "RELIGIOUS_";
    default: return "";
    }
}

const char* PortraitAgePart(int32_t age)
{
    // Takes the age band 0..2 that SpawnCharacter stores in Age, not an age in years.
    switch (age) {
    case 0: return "YNG_";
    case 1: return "M-A_";
    case 2: return "OLD_";
    default: return "";
    }
}

bool PortraitInUse(const GameData& game, const std::string& path)
{
    // An exact comparison, so it works as long as faces are stored in the form FreePortraits
    // builds. The dead keep their portraits too, as long as they stay in the list.
    for (const Character* c : game.Characters) {
        if (c && c->FaceFilename == path)
            return true;
    }
    return false;
}

// The names of the files in the portrait folder, lower case (the data's
// names are matched without regard to case); empty without the folder.
std::set<std::string> PortraitFiles()
{
    std::set<std::string> files;
    const auto folder = platform::PathResolver(GameData::GetDataRoot()).Resolve(kPortraitFolder);
    if (!folder)
        return files;
    // The error code forms do not throw. A folder that cannot be opened gives an empty set, and an
    // error part way ends the listing with the names read so far.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec))
        files.insert(platform::ToLowerAscii(it->path().filename().string()));
    return files;
}

// The portraits of the category parts that exist on disk and nobody wears.
std::vector<std::string> FreePortraits(const GameData& game, const std::set<std::string>& files,
                                       const std::vector<const char*>& parts, bool male, int32_t age)
{
    std::vector<std::string> out;
    if (files.empty())
        return out;
    for (const char* part : parts) {
        // Each part has up to ten numbered portraits. Part "LABOR_", male, age 0 and n 3 give
        // "UI_CHP_LABOR_M_YNG_03.tga".
        for (int n = 1; n <= 10; ++n) {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", n);
            const std::string file =
                std::string("UI_CHP_") + part + (male ? "M_" : "F_") + PortraitAgePart(age) + number + ".tga";
            const std::string path = std::string(kPortraitFolder) + "//" + file;
            // Lower case serves the lookup alone; the path handed out keeps its own spelling,
            // which PortraitInUse relies on.
            if (files.count(platform::ToLowerAscii(file)) && !PortraitInUse(game, path))
                out.push_back(path);
        }
    }
    return out;
}

// The place of a building or map feature the group is present in.
Building* FirstPlaceOf(const std::vector<Building*>& places, const Group* group)
{
    // The first match in list order wins, so a group present in several places is put in the
    // earliest one.
    for (Building* b : places) {
        if (b && b->ContainsGroup(group))
            return b;
    }
    return nullptr;
}

template <class T>
void DeleteQueued(std::vector<T*>& queue, const Tactic* running)
{
    // The queue owns its tactics, except that the one being run is still in use by the caller up
    // the stack. Deleting it would leave m_pCurrentTactic pointing at freed memory, so it just
    // loses its place in the queue.
    for (T* t : queue) {
        if (t != running)
            delete t;
    }
    queue.clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// Recruits

Character* GameData::SpawnCharacter(Group* group, bool copyKeyPolicies)
{
    // Counts the group's members and leader before anything is created. The alliance's most
    // recently killed character still counts as living, so that place is not refilled yet: three
    // living members plus that one make 4, and the result is null. Callers must expect null for a
    // full group; without a group there is no limit.
    if (group) {
        const Character* lastKilled = group->Allegiance ? group->Allegiance->MostRecentlyKilled : nullptr;
        int32_t living = 0;
        for (const Character* c : Characters) {
            if (!c || (c->MemberOf != group && c->LeaderOf != group))
                continue;
            if (c->Status != model::kStatusDead || c == lastKilled)
                ++living;
        }
        if (living >= kMaxGroupMembers)
            return nullptr;
    }

    auto* c = new Character();
    // A copy of the group's labels, which are read for sex and age and then passed on to the
    // recruit.
    const std::vector<int32_t> groupLabels = group ? group->CulturalLabelIndices : std::vector<int32_t>();

    // Sex and age band; the group's demographic labels decide when it has them.
    const int32_t sexDraw = crt::rand() % 2;
    c->Sex = sexDraw == 0;
    // Label 0 means male and 1 female, and the first of them found wins. The draw above is made
    // either way, so labels do not change how many random numbers this step uses.
    for (int32_t label : groupLabels) {
        if (label == 0 || label == 1) {
            c->Sex = label == 0;
            break;
        }
    }
    const int32_t ageDraw = crt::rand() % 3;
    c->Age = ageDraw;
    bool ageLabel = false;
    for (int32_t label : groupLabels) {
        if (label >= 2 && label <= 4) {
            c->Age = label - 2;
            ageLabel = true;
            break;
        }
    }
    // An age label outranks the side's age mix, and groups of other alliances keep the even draw.
    // Each set of weights adds up to 100. The candidate list is shared with the portrait choice
    // further down, so each use has to clear it first.
    if (group && !ageLabel && group->Allegiance) {
        const bool regime = group->Allegiance == GetRegimeOrg();
        const bool movement = !regime && group->Allegiance == GetMovementOrg();
        if (regime || movement) {
            // The regime recruits older people than the movement.
            ClearAdvisorCandidates();
            AddAdvisorCandidate(0, regime ? 20 : 50);
            AddAdvisorCandidate(1, regime ? 40 : 25);
            AddAdvisorCandidate(2, regime ? 40 : 25);
            c->Age = PickRandomAdvisor();
        }
    }
    c->CulturalLabelIndices = groupLabels;
    c->CulturalLabelIndices.push_back(c->Age + 2);
    c->CulturalLabelIndices.push_back(c->Sex ? 0 : 1);

    c->Name = DrawUniqueName(*this, c->Sex);

    // Category 0 in the group counts as none. The draw 0..15 then gives categories 3..18, so a
    // character without a group is never 1 or 2.
    if (group && group->Category != 0) {
        c->Category = group->Category;
    } else {
        const int32_t draw = crt::rand() % 16;
        c->Category = 3 + draw;
    }

    // Support: around the group's, or middling for everyone without one.
    static constexpr int32_t kKinds[3] = {model::kSupportIdeology, model::kSupportLegitimacy, model::kSupportMoney};
    // Stores two separate objects: the set that later changes act on and a copy that keeps the
    // starting values. Sharing one object would make the start move along with the present. The
    // callback runs once for each kind, so every kind gets its own draw.
    auto addSet = [&](const std::string& alliance, auto&& value) {
        auto* set = new SupportSet();
        set->Alliance = alliance;
        for (int32_t kind : kKinds)
            set->SetSupport(kind, static_cast<float>(value(kind)));
        c->SupportSets.push_back(set);
        c->StartingSupportSets.push_back(new SupportSet(*set));
    };
    if (group) {
        const std::vector<SupportSet*> sets = group->SupportSets;
        for (const SupportSet* gs : sets) {
            if (!gs)
                continue;
            const std::string alliance = gs->Alliance;
            // The offset is added while the level is still a float, and the sum is converted and
            // limited afterwards. A group level of 9 with draw 4 makes 11 and is stored as 10.
            addSet(alliance, [&](int32_t kind) {
                const int32_t draw = crt::rand() % 5;
                const float v = group->GetSupportLevelOfType(alliance, kind) + static_cast<float>(draw - 2);
                return Clamp10(model::TruncToInt(v));
            });
        }
    } else {
        for (const PoliticalOrg* org : PoliticalOrgs) {
            if (!org)
                continue;
            addSet(org->Name, [](int32_t) {
                const int32_t draw = crt::rand() % 5;
                return 3 + draw;
            });
        }
    }

    const int32_t style = crt::rand() % vocab::kLeaderTypeCount;
    c->LeadershipStyleIndex = style;
    c->LeadershipStyle = std::string(vocab::LeaderTypeNames[style]);

    if (group) {
        for (size_t i = 0; i < static_cast<size_t>(model::kNumPolicies); ++i) {
            c->PolicyPreferences[i] = Around(ListEntry(group->PolicyPreferences, i, 5));
            const uint8_t groupKey = ListEntry<uint8_t>(group->KeyPolicies, i, 0);
            // With copyKeyPolicies the recruit takes over all the group's key policies, as
            // AssignGroupLeader asks for. Without it each one is taken with a chance of one half,
            // and a draw of 1 leaves the flag as the constructor set it.
            if (copyKeyPolicies) {
                c->KeyPolicies[i] = groupKey;
            } else {
                const int32_t draw = crt::rand() % 2;
                if (draw == 0)
                    c->KeyPolicies[i] = groupKey;
            }
        }
        c->EconRating = Around(group->EconWellBeing);
    } else {
        for (size_t i = 0; i < static_cast<size_t>(model::kNumPolicies); ++i) {
            const int32_t draw = crt::rand() % 5;
            c->PolicyPreferences[i] = 3 + draw;
        }
        c->EconRating = OneToFive();
    }
    c->StartingEconRating = c->EconRating;
    c->PoliticalAmbition = ZeroToTen();
    c->Will = ZeroToTen();

    if (group) {
        c->ViolenceUnwillingness = Around(group->ViolenceUnwillingness);
        c->ViolenceTolerance = Around(group->ViolenceTolerance);
        c->Fear = Around(group->Fear);
        c->Enthusiasm = Around(group->Enthusiasm);
    } else {
        c->ViolenceUnwillingness = OneToFive();
        c->ViolenceTolerance = OneToFive();
        c->Fear = OneToFive();
        c->Enthusiasm = OneToFive();
    }
    // A recruit starts with less enthusiasm than fear.
    while (c->Enthusiasm >= c->Fear) {
        --c->Enthusiasm;
        ++c->Fear;
    }
    // The loop moves both values one step at a time: 7 and 3 become 6 and 4, 5 and 5, then 4 and
    // 6. It can step outside the range, 0 and 0 becoming -1 and 1, so both are limited again, here
    // to 0 and 1. As UpdateAllegiances asks for more enthusiasm than fear, a new recruit does not
    // change sides until these values shift.
    c->Enthusiasm = Clamp10(c->Enthusiasm);
    c->Fear = Clamp10(c->Fear);
    c->StartingEnthusiasm = c->Enthusiasm;
    c->StartingFear = c->Fear;

    c->GenPopInfluence = group ? Around(group->GenPopInfluence) : OneToFive();
    c->InternOpinionSensitivity = ZeroToTen();
    c->DomesticOpinionSensitivity = ZeroToTen();

    // The recruit joins the group's side and fills the leader's place if it is empty.
    // AssignGroupLeader depends on this when it spawns a character for a group without a leader.
    if (group) {
        c->Allegiance = group->Allegiance;
        c->SetMemberOf(group);
        if (!group->Leader) {
            c->LeaderOf = group;
            group->Leader = c;
        }
    }

    c->Skills.clear();
    // Needs the category set above, since some skills depend on it.
    const int32_t skillDraw = crt::rand() % 19;
    const std::string skill = SkillFor(skillDraw, c->Category);
    if (!skill.empty())
        c->Skills.push_back(skill);

    // These defaults remain when no free portrait is found, so several characters may share them.
    // The recruit is not in Characters yet, so its own default face does not count as in use
    // during the search.
    c->FaceFilename =
        c->Sex ? ".//gui//images//UI_CHP_LABOR_M_YNG_03.tga" : ".//gui//images//UI_CHP_ACADEMIC_F_YNG_05.tga";
    const std::set<std::string> files = PortraitFiles();
    std::vector<std::string> portraits =
        FreePortraits(*this, files, {PortraitCategoryPart(c->Category)}, c->Sex, c->Age);
    if (portraits.empty()) {
        static const std::vector<const char*> kCommonParts = {
            "MEDIA_", "BUREAUCRACY_", "LEGISLATIVE_", "POLITICAL_", "NGO_", "BUSINESS_", "ACADEMIC_"};
        portraits = FreePortraits(*this, files, kCommonParts, c->Sex, c->Age);
    }
    // Every free portrait gets the same weight. The clamp keeps the index inside the list whatever
    // the pick returns.
    if (!portraits.empty()) {
        ClearAdvisorCandidates();
        for (size_t i = 0; i < portraits.size(); ++i)
            AddAdvisorCandidate(static_cast<int32_t>(i), 1);
        const int32_t pick = PickRandomAdvisor();
        c->FaceFilename = portraits[static_cast<size_t>(std::clamp<int32_t>(pick, 0, int32_t(portraits.size()) - 1))];
    }

    // Added to the list only now, after the name and portrait checks, which would otherwise meet
    // the recruit itself. The message follows, so whoever handles it finds the character in the
    // list.
    c->my_GameData = this;
    Characters.push_back(c);
    PostMessage("CHR SPAWN", model::kMsgTargetCharacter, c);

    // Buildings are searched before map features. A recruit without a group, or whose group is
    // present nowhere, gets a random building; if there is none either, the location is left as
    // constructed.
    Building* place = nullptr;
    if (group) {
        place = FirstPlaceOf(Buildings, group);
        if (!place) {
            for (NationalInteractiveMapFeature* f : MapFeatures) {
                if (f && f->ContainsGroup(group)) {
                    place = f;
                    break;
                }
            }
        }
    }
    if (!place)
        place = GetRandomBuilding();
    if (place) {
        c->LocationName = place->Name;
        c->CurrentLocation = place->nationalMapIMF;
    }
    return c;
}

// ---------------------------------------------------------------------------
// Group leaders

void GameData::AssignGroupLeader(Group* group, Character* excluded, bool sameAlliance)
{
    // An existing leader is never replaced, so a caller who wants a new one must clear
    // group->Leader first and may pass the old leader as excluded.
    if (!group || group->Leader)
        return;

    auto isCandidate = [&](const Character* c) {
        return c && c != excluded && c->MemberOf == group && c->Status < model::kStatusJail &&
               (!sameAlliance || c->Allegiance == group->Allegiance);
    };
    // Public profile decides, then influence, will and ambition; among equal
    // values the last candidate wins, and one below the excluded never does.
    static constexpr int32_t Character::*kPasses[4] = {&Character::PublicProfile, &Character::GenPopInfluence,
                                                       &Character::Will, &Character::PoliticalAmbition};
    for (int32_t Character::*field : kPasses) {
        // Starting from the excluded character makes its value the bar to reach. If it has profile
        // 5 and the candidates 3 and 4, this pass finds nobody and the next compares influence. If
        // its influence is 2 and both candidates have 6, the later one in the list wins. With
        // nobody excluded, the first pass settles it if there is a candidate at all.
        Character* best = excluded;
        for (Character* c : Characters) {
            if (isCandidate(c) && (!best || !(c->*field < best->*field)))
                best = c;
        }
        if (best != excluded) {
            best->LeaderOf = group;
            group->Leader = best;
            return;
        }
    }

    // Reached when no candidate matched the excluded character in any pass, or when there was
    // none. SpawnCharacter makes the recruit leader itself, and returns null for a full group;
    // then the first available member is taken, whatever its alliance or values.
    SpawnCharacter(group, true);
    if (!group->Leader) {
        for (Character* c : Characters) {
            if (c && c != excluded && c->MemberOf == group && c->Status < model::kStatusJail) {
                c->LeaderOf = group;
                group->Leader = c;
                break;
            }
        }
        if (!group->Leader)
            return;
    }
    // This gain in legitimacy goes to leaders found by the fallback; one chosen in the passes
    // above has already returned.
    if (sameAlliance && group->Allegiance)
        group->Leader->IncSupportLevel(group->Allegiance->Name, model::kSupportLegitimacy, 2, false);
}

// ---------------------------------------------------------------------------
// Allegiance

void GameData::UpdateAllegiances()
{
    // A side that does not exist is never joined.
    PoliticalOrg* regime = FindPoliticalOrg(RegimeName);
    // Either pointer may be null, and the tests on regime and movement below then skip that side.
    PoliticalOrg* movement = FindPoliticalOrg(MovementName);

    // By index with the size read each round: a change of side runs the
    // character's day at once, and a death there may append a recruit, who
    // is then considered today as well.
    for (size_t i = 0; i < Characters.size(); ++i) {
        Character* c = Characters[i];
        if (!c || c->Status == model::kStatusDead || c->lockAllegiance)
            continue;
        // The thresholds differ by side: the regime wins ties and needs 4, the movement must be
        // strictly ahead and needs 7. Levels 5 and 5 point to the regime, 3 and 8 to the movement,
        // and 2 and 5 to neither.
        const int32_t r = c->GetHighestSupportLevel(RegimeName);
        const int32_t m = c->GetHighestSupportLevel(MovementName);
        if (regime && r >= m && r >= 4 && c->Allegiance != regime) {
            if (c->Enthusiasm > c->Fear)
                ChangeCharacterAllegiance(c, regime);
            // Ends the round even if fear held the character back, so someone drawn to the regime
            // is not tested for leaving in the same pass.
            continue;
        }
        if (movement && m >= 7 && r < m && c->Allegiance != movement) {
            if (c->Enthusiasm > c->Fear) {
                ChangeCharacterAllegiance(c, movement);
            } else if (c->SwitchWarningDays == 0) {
                // Someone ready to join the movement but too afraid causes a warning instead.
                // Setting the counter holds back further warnings until it is 0 again.
                PostMessageNoHeadline("CHRSWITCH", model::kMsgTargetCharacter, c, 0, false);
                c->SwitchWarningDays = kSwitchWarningDays;
            }
            continue;
        }
        // Leaving a side needs more enthusiasm than fear, just like joining one. With regime 2 and
        // movement 5 an aligned character becomes unaligned. At movement 7 or more nobody leaves
        // here, so a movement member stays as long as that level holds.
        if (m < 7 && (r < m || r <= 4) && c->Allegiance && c->Enthusiasm > c->Fear)
            ChangeCharacterAllegiance(c, nullptr);
    }

    for (size_t i = 0; i < Groups.size(); ++i) {
        Group* g = Groups[i];
        if (!g || g->lockAllegiance)
            continue;
        // Group levels are floats and are turned into integers first, so the thresholds work on
        // whole numbers as they do for characters.
        const int32_t r = model::TruncToInt(g->GetSupportLevel(RegimeName));
        const int32_t m = model::TruncToInt(g->GetSupportLevel(MovementName));
        if (regime && r >= m && r >= 4 && g->Allegiance != regime) {
            if (g->Enthusiasm > g->Fear)
                ChangeGroupAllegiance(g, regime);
            continue;
        }
        if (movement && m >= 7 && r < m && g->Allegiance != movement) {
            if (g->Enthusiasm > g->Fear) {
                ChangeGroupAllegiance(g, movement);
            } else if (g->SwitchWarningDays == 0) {
                PostMessageNoHeadline("GRPSWITCH", model::kMsgTargetGroup, g, 0, false);
                g->SwitchWarningDays = kSwitchWarningDays;
            }
            continue;
        }
        if (m < 7 && (r < m || r <= 4) && g->Allegiance && g->Enthusiasm > g->Fear)
            ChangeGroupAllegiance(g, nullptr);
    }
}

namespace {

// The alliance `supportOf` answers most for, when it reaches 7 and beats the
// current one's; null otherwise. Ties draw once.
template <typename SupportOf>
PoliticalOrg* MostSupportedAlliance(const std::vector<PoliticalOrg*>& alliances, const PoliticalOrg* current,
                                    SupportOf supportOf)
{
    // Starts below zero so that a level of 0 still registers. Levels 8, 6 and 8 leave the first
    // and third alliance in the tie; a higher level later on would replace both.
    int32_t best = -1;
    std::vector<PoliticalOrg*> tied;
    for (PoliticalOrg* a : alliances) {
        if (!a)
            continue;
        const int32_t level = supportOf(a->Name);
        if (level > best) {
            best = level;
            tied.assign(1, a);
        } else if (level == best) {
            tied.push_back(a);
        }
    }
    const int32_t held = current ? supportOf(current->Name) : 0;
    // The lead over the current alliance must be real: if it holds 8 and another also reaches 8,
    // nothing changes. A random number is used up only when a change is due and several alliances
    // share the top.
    if (tied.empty() || best < 7 || (current && best <= held))
        return nullptr;
    if (tied.size() == 1)
        return tied.front();
    return tied[static_cast<size_t>(crt::rand()) % tied.size()];
}

}  // namespace

// Null means everyone in both character lists. This sets the field alone: unlike
// ChangeCharacterAllegiance it ends no tactics, posts no message and takes no enthusiasm.
void GameData::UpdateCharacterAllegiances(Character* character)
{
    auto update = [this](Character* c) {
        if (!c || c->lockAllegiance)
            return;
        PoliticalOrg* next = MostSupportedAlliance(
            PoliticalOrgs, c->Allegiance, [c](const std::string& name) { return c->GetHighestSupportLevel(name); });
        if (next)
            c->Allegiance = next;
    };
    if (character) {
        update(character);
        return;
    }
    for (Character* c : Characters)
        update(c);
    for (Character* c : SecondCharacters)
        update(c);
}

// The group counterpart, where null means all groups. Member lists and manpower of the alliances
// are left alone; ChangeGroupAllegiance is the method that moves those.
void GameData::UpdateGroupAllegiances(Group* group)
{
    auto update = [this](Group* g) {
        if (!g || g->lockAllegiance)
            return;
        PoliticalOrg* next = MostSupportedAlliance(PoliticalOrgs, g->Allegiance, [g](const std::string& name) {
            return model::TruncToInt(g->GetSupportLevel(name));
        });
        if (next)
            g->Allegiance = next;
    };
    if (group) {
        update(group);
        return;
    }
    for (Group* g : Groups)
        update(g);
}

// Does the whole change of side, where a null alliance means unaligned. The order matters: tactics
// are wound up while the character still belongs to the old side, and only then is the new one
// stored and announced.
void GameData::ChangeCharacterAllegiance(Character* character, PoliticalOrg* alliance)
{
    if (!character)
        return;
    // The day's update runs right after the tactic ends, and it may add to Characters. Callers
    // that loop over that list must therefore go by index, as UpdateAllegiances does.
    if (character->CurrentTactic) {
        character->EndCurrentTactic();
        character->DailyUpdate();
    }
    // The flags pick out tactics that end when their target changes allegiance. Those tied to the
    // target's group or status carry on.
    CancelTacticsAgainst(character, false, true, false);
    // The queue was planned for the old side; the tactics are not ours to keep.
    DeleteQueued(character->TacticQueue, m_pCurrentTactic);

    PoliticalOrg* old = character->Allegiance;
    // The old side loses a point of legitimacy with the character, and its leadership falls vacant
    // if this was the leader. Both are skipped when the alliance stays the same.
    if (old && old != alliance) {
        character->IncSupportLevel(old->Name, model::kSupportLegitimacy, -1, false);
        if (old->Leader == character)
            old->Leader = nullptr;
    }
    character->Allegiance = alliance;
    character->IncEnthusiasm(-2);

    const std::string text =
        alliance ? character->Name + " joins " + alliance->Name : character->Name + " is unaligned";
    PostMessage(alliance ? "CHR ALC CHANGE" : "CHR ALC LEAVE", model::kMsgTargetCharacter, character);
    LogLines.push_back(text);
}

// Moves the group, its manpower and its place in the member lists from one alliance to the other.
// The members' own Allegiance is not touched. UpdateAllegiances calls this with a side that
// differs from the present one; the same side again would still cost legitimacy and enthusiasm.
void GameData::ChangeGroupAllegiance(Group* group, PoliticalOrg* alliance)
{
    if (!group)
        return;
    auto addManpower = [](PoliticalOrg& org, int64_t delta) {
        // Added in 64 bits and cut to the int32_t range. A group of 30 leaving an alliance with
        // 100 for one with 50 leaves them at 70 and 80.
        const int64_t sum = static_cast<int64_t>(org.Resources_Manpower) + delta;
        org.Resources_Manpower = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    };
    if (PoliticalOrg* old = group->Allegiance) {
        addManpower(*old, -static_cast<int64_t>(group->Resources_Manpower));
        old->RemoveMemberGroup(group);
        group->IncSupportLevel(old->Name, model::kSupportLegitimacy, -1, false);
    }
    if (alliance) {
        alliance->AddMemberGroup(group);
        addManpower(*alliance, group->Resources_Manpower);
    }
    group->Allegiance = alliance;
    group->IncEnthusiasm(-1);

    // The members' running tactics that were for the old side end, and so do
    // the tactics aimed at the members that depend on their group.
    const std::vector<Character*> members = GetGroupMembers(group);
    for (Character* member : members) {
        // Ending tactics in an earlier round may have side effects, so membership is checked again
        // for each one.
        if (!member || member->MemberOf != group)
            continue;
        if (member->CurrentTactic && member->CurrentTactic->bEndsOnAllegianceChange)
            member->EndCurrentTactic();
        for (size_t i = 0; i < Characters.size(); ++i) {
            Character* x = Characters[i];
            if (!x)
                continue;
            Tactic* t = x->CurrentTactic;
            // The tactic being run is spared, because the code that runs it still uses it.
            if (t && t != m_pCurrentTactic && t->TargetCharacter == member && t->bEndsOnTargetGroupChange)
                x->EndCurrentTactic();
            std::vector<Tactic*>& queue = x->TacticQueue;
            for (size_t k = 0; k < queue.size();) {
                // After an erase the next tactic slides into position k, so k moves on only when
                // nothing was removed. The pointer is taken out of the queue before the delete, so
                // the queue never holds a freed tactic.
                Tactic* q = queue[k];
                if (q && q->TargetCharacter == member && q->bEndsOnTargetGroupChange) {
                    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(k));
                    if (q != m_pCurrentTactic)
                        delete q;
                } else {
                    ++k;
                }
            }
            x->RescheduleQueue();
        }
    }

    const std::string text = alliance ? group->Name + " joins " + alliance->Name : group->Name + " is unaligned";
    PostMessage(alliance ? "GRP ALC CHANGE" : "GRP ALC LEAVE", model::kMsgTargetGroup, group);
    LogLines.push_back(text);
}

// ---------------------------------------------------------------------------
// Media ripples

void GameData::SpreadMediaRipple(int32_t kind, int32_t delta, int32_t weight, const std::string& allianceName)
{
    // Works from the tactic being run, so it does nothing outside one, nor for a tactic whose
    // visibility is not 2 or that has no alliance.
    const Tactic* tactic = m_pCurrentTactic;
    if (!tactic || tactic->Visibility != 2 || !tactic->my_Alliance)
        return;
    const std::string actor = tactic->my_Alliance->Name;

    bool helpsMovement = false;
    // Sorts the change by whom it serves. Less fear or more enthusiasm helps the movement, and so
    // does support lost by the regime or gained by anyone else. A legitimacy change of -2 for the
    // regime gives true, +2 gives false; a change of 0 counts as helping.
    switch (kind) {
    case model::kSupportFear:
        helpsMovement = delta < 1;
        break;
    case model::kSupportEnthusiasm:
        helpsMovement = delta >= 0;
        break;
    case model::kSupportLegitimacy:
    case model::kSupportIdeology:
    case model::kSupportMoney: {
        const bool forRegime = allianceName == RegimeName;
        helpsMovement = delta > 0 ? !forRegime : (delta < 0 ? forRegime : true);
        break;
    }
    default:
        helpsMovement = false;
        break;
    }

    auto apply = [&](Neighborhood& place) {
        switch (kind) {
        case model::kSupportFear: place.IncFear(delta); break;
        case model::kSupportLegitimacy: place.IncSupport(allianceName, delta); break;
        case model::kSupportEnthusiasm: place.IncEnthusiasm(delta); break;
        default: break;
        }
    };

    // A copy: nothing here changes the list, but the groups' own lists are walked too.
    const std::vector<Group*> media = MediaGroups;
    for (Group* g : media) {
        // State-owned media carry what does not help the movement, independent media what does.
        // Equal flags mean the news does not suit this group.
        if (!g || g->bStateOwned == helpsMovement)
            continue;
        // Influence times support in single precision, the rest in double.
        const float reach = static_cast<float>(g->GenPopInfluence) * g->GetSupportLevel(actor);
        const int32_t reportDraw = crt::rand() % 100;
        // Influence 6, support 4 and weight 2 give 24 * 0.5 * 2 = 24, which beats the draws 0..23,
        // a chance of 24 in 100. This decides the report flag and the log line; the change to
        // places below happens whatever the result.
        if (static_cast<double>(reach) * 0.5 * weight > reportDraw) {
            g->bReported = true;
            const char* what = kind == model::kSupportFear         ? "fear."
                               : kind == model::kSupportLegitimacy ? "Legitimacy support."
                               : kind == model::kSupportEnthusiasm ? "Enthusiasm."
                                                                   : nullptr;
            if (what) {
                const char* owner = g->bStateOwned ? "State-Owned media group " : "Independent media group ";
                LogLines.push_back(owner + g->Name + " caused a ripple in " + what);
            }
        }

        bool nationwide = false;
        if (g->GenPopInfluence > 6) {
            const int32_t draw = crt::rand() % 100;
            // The chance grows by 5 points per step of influence: 7 gives 5 in 100 and 10 gives
            // 20. At 6 or below no number is drawn.
            nationwide = draw < 5 * static_cast<int64_t>(g->GenPopInfluence) - 30;
        }
        if (nationwide) {
            for (Neighborhood* n : Neighborhoods) {
                if (n)
                    apply(*n);
            }
            for (Region* r : Regions) {
                if (r)
                    apply(*r);
            }
            continue;
        }
        // Without nationwide reach the change goes to places where the group has buildings. Each
        // place is collected once, so two buildings in one neighborhood do not double the effect.
        // A region is looked up only if no neighborhood matches.
        std::vector<Neighborhood*> reached;
        for (const Building* b : g->Buildings) {
            if (!b)
                continue;
            Neighborhood* place = FindNeighborhood(b->Location);
            if (!place)
                place = FindRegion(b->Location);
            if (place && std::find(reached.begin(), reached.end(), place) == reached.end())
                reached.push_back(place);
        }
        for (Neighborhood* place : reached)
            apply(*place);
    }
}

// ---------------------------------------------------------------------------
// Queries that need character and group behaviour

bool GameData::CanCharacterUseTactic(const Character* character, const Tactic* tactic) const
{
    if (!character)
        return false;
    // Without a tactic argument the one selected in the tactic under construction is used. If that
    // is null too, the three restricted statuses answer true.
    const Tactic* t = tactic ? tactic : TacticUnderConstruction.selectedTacticFromMasterList;
    switch (character->Status) {
    case model::kStatusJail:
        return !t || !t->bStopsInJail;
    case model::kStatusHouseArrest:
        return !t || !t->bStopsUnderHouseArrest;
    case model::kStatusExile:
        return !t || !t->bStopsWhenCleared;
    default:
        // The remaining statuses depend on their numeric order: up to kStatusOutForDay may act,
        // higher ones may not, whatever the tactic.
        return character->Status <= model::kStatusOutForDay;
    }
}

void GameData::CancelTacticsAgainst(Character* target, bool statusChanged, bool allegianceChanged, bool groupChanged)
{
    if (!target)
        return;
    // Read once, so every tactic is judged by the same status even if ending one of them changes
    // the target.
    const int32_t status = target->Status;
    auto ends = [&](const Tactic& u) {
        // A status change is judged by itself, and the other two flags are then ignored. A jailed
        // target ends tactics marked bEndsOnTargetJail; a missing or dead one ends those marked
        // bEndsOnTargetDeath.
        if (statusChanged) {
            const bool gone =
                status == model::kStatusMissing || status == model::kStatusMissing2 || status == model::kStatusDead;
            return (gone && u.bEndsOnTargetDeath) || (status == model::kStatusJail && u.bEndsOnTargetJail);
        }
        return (allegianceChanged && u.bEndsOnTargetAllegianceChange) ||
               (groupChanged && u.bEndsOnTargetGroupChange);
    };
    for (size_t i = 0; i < Characters.size(); ++i) {
        Character* x = Characters[i];
        if (!x)
            continue;
        Tactic* t = x->CurrentTactic;
        if (t && t != m_pCurrentTactic && t->TargetCharacter == target && ends(*t))
            x->EndCurrentTactic();
        // Dropped tactics were never run; the queue owned them.
        std::vector<Tactic*>& queue = x->TacticQueue;
        for (size_t k = 0; k < queue.size();) {
            Tactic* q = queue[k];
            if (q && q->TargetCharacter == target && ends(*q)) {
                queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(k));
                if (q != m_pCurrentTactic)
                    delete q;
            } else {
                ++k;
            }
        }
        // Called for every character, including those whose queue lost nothing.
        x->RescheduleQueue();
    }
}

void GameData::IncRegimeSupportBySide(int32_t sides, int32_t kind, int32_t change)
{
    bool movementSide = false;
    bool regimeSide = false;
    bool unalignedSide = false;
    // Values 1 to 3 pick a single side and 4 to 6 combinations; anything else changes nothing.
    // Value 4 reaches the movement and the unaligned but not the regime.
    switch (sides) {
    case 1: movementSide = true; break;
    case 2: regimeSide = true; break;
    case 3: unalignedSide = true; break;
    case 4: movementSide = unalignedSide = true; break;
    case 5: unalignedSide = regimeSide = true; break;
    case 6: movementSide = regimeSide = unalignedSide = true; break;
    default: return;
    }
    auto chosen = [&](const PoliticalOrg* allegiance) {
        // Unaligned means no allegiance at all. Members of an alliance that is neither regime nor
        // movement are not chosen, even with value 6.
        if (!allegiance)
            return unalignedSide;
        const PoliticalOrg* regime = FindPoliticalOrg(RegimeName);
        const PoliticalOrg* movement = FindPoliticalOrg(MovementName);
        return (regimeSide && allegiance == regime) || (movementSide && allegiance == movement);
    };
    // By index: a support change may spread but never adds characters or groups.
    for (size_t i = 0; i < Characters.size(); ++i) {
        Character* c = Characters[i];
        if (c && chosen(c->Allegiance))
            c->IncSupportLevel(RegimeName, kind, change, true);
    }
    for (size_t i = 0; i < Groups.size(); ++i) {
        Group* g = Groups[i];
        if (g && chosen(g->Allegiance))
            g->IncSupportLevel(RegimeName, kind, change, true);
    }
}

void GameData::ComputeMaxPenalties()
{
    // Each present group adds this building's part of the total weight of that group's buildings.
    // With a weight of 20, a group whose buildings total 80 adds 0.25 and one that has just this
    // building adds 1, so the result is 20 * 1.25 = 25. With no groups present it is 0.
    auto compute = [](Building& b) {
        const float own = static_cast<float>(b.OriginalEconomicSig);
        float share = 0.0f;
        for (const Group* g : b.PresentGroups) {
            if (!g)
                continue;
            // Summed in 64 bits, so many heavy buildings cannot overflow the total.
            int64_t total = 0;
            for (const Building* c : g->Buildings) {
                if (c)
                    total += c->OriginalEconomicSig;
            }
            // A group whose buildings weigh nothing adds no share.
            if (total == 0)
                continue;
            share += own / static_cast<float>(total);
        }
        b.maxPenalty = model::TruncToInt(own * share);
    };
    for (Building* b : Buildings) {
        if (b)
            compute(*b);
    }
    for (NationalInteractiveMapFeature* f : MapFeatures) {
        if (f)
            compute(*f);
    }
}
