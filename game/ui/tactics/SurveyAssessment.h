// The rules of the survey: how a character's attributes and the tactic as
// the actor would perform it become a view from -2 to 2, and which reasons
// are given for it. The survey pane and the assembly pane's survey icon
// both read them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class OpinionPattern;

// Every factor of one assessment.
struct SurveyFactors {
    int32_t culture = 0;
    int32_t publicSupport = 0;
    int32_t enthusiasm = 0;
    int32_t economy = 0;
    int32_t civic = 0;
    int32_t ambition = 0;
    int32_t violence = 0;
    int32_t skills = 0;
    int32_t training = 0;
    int32_t preparation = 0;  // -1 when fewer days than the tactic's default
    int32_t difficulty = 0;   // the level D, -4 .. 4
    int32_t illegality = 0;
    bool illegal = false;
    bool strongWill = false;  // Will above 6
};

// What the tactic as the actor would carry it out adds to a view: the same
// for everyone asked, so a pass over many characters works it out once.
struct SurveyTacticTerms {
    int32_t difficulty = 0;  // d: the tactic's difficulty (at least 0), +5 when illegal
    bool illegal = false;
    int32_t preparation = 0;
    int32_t training = 0;
    int32_t skills = 0;
};

// A reason line: its text key and whom it names.
enum class SurveyReasonName { kNone, kTarget, kActor };
struct SurveyReason {
    const char* key;
    SurveyReasonName name;
};

// +1 above 6, 0 from 4 to 6, -1 below 4.
int32_t SurveyBand(int32_t value);
// A pattern's value at level -2 .. 2; a missing pattern row reads 0.
int32_t SurveyPatternValue(const std::map<int32_t, OpinionPattern>& patterns, int32_t row, int32_t level);
// The level D of a difficulty d (the tactic's difficulty, +5 when illegal).
int32_t SurveyDifficultyLevel(int32_t d, bool strongWill);
// 0 for a legal tactic; -2, or -1 from political ambition 4 on.
int32_t SurveyIllegality(bool illegal, int32_t politicalAmbition);
// The sum of the factors held to -2 .. 2.
int32_t SurveyView(const SurveyFactors& f);
// The reasons for view `view`, at most three (a fourth only for an illegal
// tactic at view 0); one "no opinion" line at view 0 when nothing applies.
std::vector<SurveyReason> SurveyReasons(const SurveyFactors& f, int32_t view);
// One reason line: the text with its first "%s" replaced by the name (any
// other "%" stays as it is), then a line end.
std::string FormatSurveyText(const std::string& text, const std::string& name);
