/*
 * Scores how someone views a tactic and explains the score. The small helpers turn raw values into
 * signed factors, SurveyView adds the factors of a SurveyFactors into a view from -2 to 2, and
 * SurveyReasons picks text keys from the same factors according to the sign of that view.
 * FormatSurveyText then completes one line of text with a name. Nothing is kept between calls.
 */
#include "SurveyAssessment.h"

#include <algorithm>

#include "GameDataFile.h"

// Values of 7 and more give 1, 4 to 6 give 0, and anything lower gives -1.
int32_t SurveyBand(int32_t value)
{
    if (value > 6)
        return 1;
    return value >= 4 ? 0 : -1;
}

int32_t SurveyPatternValue(const std::map<int32_t, OpinionPattern>& patterns, int32_t row, int32_t level)
{
    if (row == 0 || level < -2 || level > 2)
        return 0;
    auto it = patterns.find(row);
    // Levels -2 to 2 map to entries 0 to 4, which is why the range is checked first. A row without
    // a pattern counts as neutral.
    return it == patterns.end() ? 0 : it->second.m_pattern[level + 2];
}

// Higher d means harder and a lower level. Strong will raises the level by one in the bands 17 to
// 20, 13 to 16, 4 to 7 and 1 to 3, so d = 18 gives -1 instead of -2. It changes nothing at 21 and
// above, from 8 to 12, or at 0 and below.
int32_t SurveyDifficultyLevel(int32_t d, bool strongWill)
{
    if (d >= 21)
        return -4;
    if (d >= 17)
        return strongWill ? -1 : -2;
    if (d >= 13)
        return strongWill ? 0 : -1;
    if (d >= 8)
        return 0;
    if (d >= 4)
        return strongWill ? 2 : 1;
    if (d >= 1)
        return strongWill ? 3 : 2;
    return 4;
}

int32_t SurveyIllegality(bool illegal, int32_t politicalAmbition)
{
    if (!illegal)
        return 0;
    return politicalAmbition >= 4 ? -1 : -2;
}

int32_t SurveyView(const SurveyFactors& f)
{
    // Each factor is small; a wide sum cannot overflow.
    const int64_t v = int64_t(f.skills) + f.training + f.preparation + f.illegality + f.difficulty + f.violence +
                      f.ambition + f.civic + f.economy + f.enthusiasm + f.publicSupport + f.culture;
    // Only the total is limited, so a strong factor can be offset: difficulty -4 with three
    // factors at 1 and the rest at 0 gives -1.
    return static_cast<int32_t>(std::clamp<int64_t>(v, -2, 2));
}

namespace {

using Name = SurveyReasonName;

struct SurveyAttitudeKeys {
    const char* good;
    const char* bad;
    Name name;
};

// culture, public, enthusiasm, economy, civic, ambition, violence
constexpr SurveyAttitudeKeys kSurveyAttitudes[7] = {
    {"UI_SURVEY_LIKE_TARGET", "UI_SURVEY_DONT_LIKE_TARGET", Name::kTarget},
    {"UI_SURVEY_PUBLIC_SUPPORT", "UI_SURVEY_LACK_PUBLIC_SUPPORT", Name::kNone},
    {"UI_SURVEY_ENTHUSIASTIC", "UI_SURVEY_NOT_ENTHUSIASTIC", Name::kNone},
    {"UI_SURVEY_GOOD_EWB", "UI_SURVEY_BAD_EWB", Name::kNone},
    {"UI_SURVEY_GOOD_CIVIC_DUTY", "UI_SURVEY_BAD_CIVIC_DUTY", Name::kNone},
    {"UI_SURVEY_GOOD_AMBITION", "UI_SURVEY_BAD_AMBITION", Name::kActor},
    {"UI_SURVEY_GOOD_VIOLENCE", "UI_SURVEY_BAD_VIOLENCE", Name::kNone},
};

class SurveyReasonList {
public:
    // The order must match kSurveyAttitudes, because Attitudes uses one index for both the value
    // and its texts.
    explicit SurveyReasonList(const SurveyFactors& f) : m_f(f)
    {
        m_attitudes[0] = f.culture;
        m_attitudes[1] = f.publicSupport;
        m_attitudes[2] = f.enthusiasm;
        m_attitudes[3] = f.economy;
        m_attitudes[4] = f.civic;
        m_attitudes[5] = f.ambition;
        m_attitudes[6] = f.violence;
    }
    void Add(bool condition, const char* key, Name name = Name::kNone)
    {
        // Only the first three matches are kept, so the order of the calls in SurveyReasons is the
        // order of priority.
        if (condition && reasons.size() < 3)
            reasons.push_back({key, name});
    }
    void Attitudes(int32_t level)
    {
        // Matches the exact level, so separate passes for 2 and 1 put strong attitudes first and
        // never name one factor twice.
        for (int i = 0; i < 7; ++i)
            Add(m_attitudes[i] == level, level > 0 ? kSurveyAttitudes[i].good : kSurveyAttitudes[i].bad,
                kSurveyAttitudes[i].name);
    }
    // On the scale of SurveyDifficultyLevel, 2 is reached with strong will at d 4 to 7 and without
    // it at 1 to 3, so the flag selects the wording that fits.
    void Likely() { Add(m_f.difficulty == 2, m_f.strongWill ? "UI_SURVEY_LIKELY" : "UI_SURVEY_TAKE_ADVANTAGE"); }
    void Wavering()
    {
        Add(m_f.difficulty == -1, m_f.strongWill ? "UI_SURVEY_BE_A_MAN" : "UI_SURVEY_WISHY_WASHY");
    }
    void Lacking()
    {
        Add(m_f.preparation == -1, "UI_SURVEY_NOT_ENOUGH_PREP");
        Add(m_f.skills == -1, "UI_SURVEY_HAS_NO_SKILLS", Name::kActor);
        Add(m_f.training == -1, "UI_SURVEY_NOT_ENOUGH_TRAINING", Name::kActor);
    }

    std::vector<SurveyReason> reasons;

private:
    // Held by reference, so the factors must outlive the list; SurveyReasons keeps the list local
    // for that reason.
    const SurveyFactors& m_f;
    int32_t m_attitudes[7] = {};
};

}  // namespace

std::vector<SurveyReason> SurveyReasons(const SurveyFactors& f, int32_t view)
{
    SurveyReasonList list(f);
    const int32_t d = f.difficulty;
    // A positive view collects favourable reasons, strongest first. Illegality comes last and
    // appears only if fewer than three were found.
    if (view > 0) {
        list.Add(d == 4, "UI_SURVEY_CERTAIN");
        list.Add(d == 3, "UI_SURVEY_ALMOST_CERTAIN");
        list.Likely();
        list.Attitudes(2);
        list.Add(f.skills == 2, "UI_SURVEY_HAS_MULTIPLE_SKILLS", Name::kActor);
        list.Add(d == 1, "UI_SURVEY_NOT_TOO_DIFFICULT");
        list.Attitudes(1);
        list.Add(f.skills == 1, "UI_SURVEY_HAS_ONE_SKILL", Name::kActor);
        list.Add(f.training == 1, "UI_SURVEY_ENOUGH_TRAINING", Name::kActor);
        list.Add(f.illegal, "UI_SURVEY_ILLEGAL_TACTIC");
        return list.reasons;
    }
    if (view < 0) {
        list.Add(d == -4, "UI_SURVEY_IMPOSSIBLE");
        list.Add(d == -2, "UI_SURVEY_VERY_DIFFICULT");
        list.Attitudes(-2);
        list.Wavering();
        list.Attitudes(-1);
        list.Lacking();
        list.Add(f.illegal, "UI_SURVEY_ILLEGAL_TACTIC");
        return list.reasons;
    }
    // A neutral view mixes both sides, alternating favourable and unfavourable from strong to
    // weak, so the three places go to the most extreme factors.
    list.Add(d == 4, "UI_SURVEY_CERTAIN");
    list.Add(d == -4, "UI_SURVEY_IMPOSSIBLE");
    list.Add(d == 3, "UI_SURVEY_ALMOST_CERTAIN");
    list.Likely();
    list.Attitudes(2);
    list.Add(f.skills == 2, "UI_SURVEY_HAS_MULTIPLE_SKILLS", Name::kActor);
    list.Add(d == -2, "UI_SURVEY_VERY_DIFFICULT");
    list.Attitudes(-2);
    list.Add(d == 1, "UI_SURVEY_NOT_TOO_DIFFICULT");
    list.Attitudes(1);
    list.Add(f.skills == 1, "UI_SURVEY_HAS_ONE_SKILL", Name::kActor);
    list.Add(f.training == 1, "UI_SURVEY_ENOUGH_TRAINING", Name::kActor);
    list.Wavering();
    list.Attitudes(-1);
    list.Lacking();
    // At view 0 an illegal tactic is always named, even as a fourth line.
    if (f.illegal)
        list.reasons.push_back({"UI_SURVEY_ILLEGAL_TACTIC", Name::kNone});
    // Reached with an empty list only when the tactic is legal and no condition matched, so a
    // neutral view always has a line to show.
    if (list.reasons.empty())
        list.reasons.push_back({"UI_SURVEY_NO_OPINION", Name::kNone});
    return list.reasons;
}

std::string FormatSurveyText(const std::string& text, const std::string& name)
{
    std::string out = text;
    const size_t at = out.find("%s");
    // Replaces only the first "%s"; a text without one stays as it is and the name goes unused.
    // The line break is added in both cases.
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out + "\n";
}
