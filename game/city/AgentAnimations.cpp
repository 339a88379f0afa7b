/*
 * Turns a choice of mood or gait into a sequence playing on a 2D actor. An idle picker is looked
 * up as a table, a random draw selects a row, and the row's names go one by one to a player
 * callback until one plays; on an actor that callback is PlayFirstSequence, and a random phase
 * follows a success. The walk and run set-ups use the same two steps and then give the person its
 * motion values. Everything draws from the one crt::rand sequence, so adding, dropping or
 * reordering a draw changes all later results.
 */
#include "AgentAnimations.h"

#include <iterator>

#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "CrowdTables.h"
#include "PedestrianAgent.h"
#include "platform/crt/CrtRand.h"

namespace {

// A row of a picker: the draws from `first` up to the next row's first
// enter the chain at `entry` and go on to its end or to `stop`.
struct IdleChainRow {
    // Rows must be in ascending order of this value, and the first row must start at 0, because
    // the search stops at the first row beyond the draw.
    int first;
    int entry;
    // One past the last chain index to try.
    int stop;
};

struct IdlePickerTable {
    // The draw is reduced to 0 up to draws - 1, so a row's weight is the gap to the next row's
    // first, or to this number for the last row.
    int draws;
    const char* const* chain;
    const IdleChainRow* rows;
    int rowCount;
};

// Cheer and riot rows are chains of their own: a row stops where the next
// begins.
const char* const kCheerChain[] = {"PumpingFists1", "PumpingFist1", "PumpingFists2", "PumpingFist2",
                                   "PumpingBothFists", "Clap", "Clapping", "CrossArms", "CrossingArms",
                                   "Stand", "Standing"};
// Out of 20 draws, 0 to 4 pick one lively row each and 5 to 19 pick standing, a 15 in 20 chance.
const IdleChainRow kCheerRows[] = {{0, 0, 2}, {1, 2, 4}, {2, 4, 5}, {3, 5, 7}, {4, 7, 9}, {5, 9, 11}};

const char* const kCheerSlowChain[] = {"PumpingFists1", "PumpingFist1", "PumpingFists2", "PumpingFist2",
                                       "HandsOnHips",   "Stand",        "Standing",      "Clap",
                                       "Clapping",      "CrossArms",    "CrossingArms"};
// Out of 23 draws the rows weigh 1, 1, 3, 8, 5 and 5. Each runs to the end of the chain, so a
// missing pose falls through to the later ones.
const IdleChainRow kCheerSlowRows[] = {{0, 0, 11}, {1, 2, 11}, {2, 4, 11}, {5, 5, 11}, {13, 7, 11}, {18, 9, 11}};

const char* const kOnlookerChain[] = {"HandsOnHips", "Stand", "Standing", "CrossArms", "CrossingArms"};
// Weights of 2, 19 and 2 out of 23: standing dominates.
const IdleChainRow kOnlookerRows[] = {{0, 0, 5}, {2, 1, 5}, {21, 3, 5}};

const char* const kPoliceChain[] = {"CrossArm", "GrabBelt", "Stand"};
// Weights of 3, 4 and 16 out of 23; draws from 7 up have only "Stand" to try.
const IdleChainRow kPoliceRows[] = {{0, 0, 3}, {3, 1, 3}, {7, 2, 3}};

const char* const kRiotChain[] = {"PumpingFists1", "PumpingFist1", "PumpingFists2", "PumpingFist2",
                                  "PumpingBothFists", "Throw", "Throwing"};
// Weights of 1, 1, 1 and 4 out of 7, so throwing is the likeliest.
const IdleChainRow kRiotRows[] = {{0, 0, 2}, {1, 2, 4}, {2, 4, 5}, {3, 5, 7}};

IdlePickerTable IdleTableFor(IdlePicker picker)
{
    switch (picker) {
    case IdlePicker::Cheer:
        return {20, kCheerChain, kCheerRows, static_cast<int>(std::size(kCheerRows))};
    case IdlePicker::CheerSlow:
        return {23, kCheerSlowChain, kCheerSlowRows, static_cast<int>(std::size(kCheerSlowRows))};
    case IdlePicker::Onlooker:
        return {23, kOnlookerChain, kOnlookerRows, static_cast<int>(std::size(kOnlookerRows))};
    case IdlePicker::Police:
        return {23, kPoliceChain, kPoliceRows, static_cast<int>(std::size(kPoliceRows))};
    case IdlePicker::Riot:
        // Riot shares the return after the switch, which also gives a value outside the enum a
        // valid table.
        break;
    }
    return {7, kRiotChain, kRiotRows, static_cast<int>(std::size(kRiotRows))};
}

constexpr int kIdlePickerAttempts = 3;

// The model's speed multipliers; a model the table lacks walks and runs at 1.
const CharacterTableRow* RowForActor(const CActor2D* actor)
{
    return actor && actor->GetTemplate() ? FindCharacterRow(actor->GetTemplate()->GetName()) : nullptr;
}

// Up to half a unit either way, in hundredths.
float SpeedJitter()
{
    const int draw = crt::rand();
    return static_cast<float>(draw % 101 - 50) * 0.01f;
}

bool PickOnActor(IdlePicker picker, CActor2D* actor)
{
    if (!actor)
        return false;
    const bool played = PickIdleAnimation(picker, [actor](const char* name) { return PlayFirstSequence(actor, {name}); });
    if (played)
        ApplyRandomOffset(actor);
    return played;
}

} // namespace

bool RandomPercent(int percent)
{
    const int draw = crt::rand();
    return draw % 100 < percent;
}

bool PlayFirstSequence(CActor2D* actor, std::initializer_list<const char*> names)
{
    if (!actor || !actor->GetTemplate())
        return false;
    for (const char* name : names) {
        Actor2DSequenceTemplate* sequence = actor->GetTemplate()->FindSequence(name);
        if (!sequence)
            continue;
        CActor2DSequence* playing = actor->GetSequence(sequence);
        // A sequence that is already current counts as played and is not restarted. One the actor
        // lacks or refuses to play lets the next name have its turn.
        if (playing && (playing == actor->GetCurrentSequence() || actor->PlaySequence(playing)))
            return true;
    }
    return false;
}

void ApplyRandomOffset(CActor2D* actor)
{
    // The draw is taken before the null check, so the random sequence moves on by one with or
    // without an actor.
    const int draw = crt::rand();
    if (actor)
        actor->SetTimeOffset(static_cast<float>(draw % 100) * 0.01f);
}

bool PickIdleAnimation(IdlePicker picker, const SequencePlayer& play)
{
    const IdlePickerTable table = IdleTableFor(picker);
    for (int attempt = 0; attempt < kIdlePickerAttempts; ++attempt) {
        const int draw = crt::rand() % table.draws;
        // Finds the last row whose first is not above the draw. For Cheer a draw of 7 passes every
        // row up to {5, 9, 11}, so "Stand" and then "Standing" are tried.
        const IdleChainRow* row = &table.rows[0];
        for (int r = 1; r < table.rowCount && table.rows[r].first <= draw; ++r)
            row = &table.rows[r];
        for (int i = row->entry; i < row->stop; ++i)
            if (play(table.chain[i]))
                return true;
    }
    return false;
}

bool PickCheerAnimation(CActor2D* actor) { return PickOnActor(IdlePicker::Cheer, actor); }
bool PickCheerSlowAnimation(CActor2D* actor) { return PickOnActor(IdlePicker::CheerSlow, actor); }
bool PickOnlookerAnimation(CActor2D* actor) { return PickOnActor(IdlePicker::Onlooker, actor); }
bool PickPoliceAnimation(CActor2D* actor) { return PickOnActor(IdlePicker::Police, actor); }
bool PickRiotAnimation(CActor2D* actor) { return PickOnActor(IdlePicker::Riot, actor); }

void SetUpWalk(CPedestrianAgent* person)
{
    if (!person)
        return;
    CActor2D* actor = person->GetActor();
    // The result is ignored: a person whose model has no walk sequence still gets the motion
    // values below.
    PlayFirstSequence(actor, {"Walk", "Walking"});
    ApplyRandomOffset(actor);
    person->SetMass(1.0f);
    person->SetRadius(1.0f);
    person->SetMaxForce(100.0f);
    person->SetSpeed(0.0f);
    person->SetSpeed(DrawWalkSpeed(actor));
}

float DrawWalkSpeed(const CActor2D* actor)
{
    const CharacterTableRow* row = RowForActor(actor);
    const float multiplier = row ? row->walkSpeedMultiplier : 1.0f;
    return multiplier + SpeedJitter();
}

void SetUpRun(CPedestrianAgent* person)
{
    if (!person)
        return;
    CActor2D* actor = person->GetActor();
    PlayFirstSequence(actor, {"Run", "Running"});
    ApplyRandomOffset(actor);
    person->SetMass(1.0f);
    person->SetRadius(1.0f);
    person->SetMaxForce(200.0f);
    person->SetSpeed(0.0f);
    // The cap goes up to 10 before the run speed is set; afterwards the value SetSpeed returns
    // becomes the new cap. CStateRunPath's Exit lowers it again.
    person->SetMaxSpeed(10.0f);
    const CharacterTableRow* row = RowForActor(actor);
    const float multiplier = row ? row->runSpeedMultiplier : 1.0f;
    person->SetMaxSpeed(person->SetSpeed(multiplier + SpeedJitter()));
}
