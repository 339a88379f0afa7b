// How pedestrian states choose what their 2D actor plays: named sequences
// with fallbacks, a random starting phase, and the idle pickers that draw
// among cheering, onlooking, police and riot poses.
#pragma once

#include <functional>
#include <initializer_list>

class CActor2D;
class CPedestrianAgent;

// True with a chance of `percent` in 100 (one draw).
bool RandomPercent(int percent);

// Plays the first of the names the actor's template has and can play;
// false, with nothing changed, when none does.
bool PlayFirstSequence(CActor2D* actor, std::initializer_list<const char*> names);
// Starts the current sequences at a random phase.
void ApplyRandomOffset(CActor2D* actor);

// Plays one name: false when it is missing or cannot be played.
using SequencePlayer = std::function<bool(const char*)>;

enum class IdlePicker { Cheer, CheerSlow, Onlooker, Police, Riot };

// One picker over a player: each attempt draws once and plays the first
// name of the drawn row's fallback chain that plays; three attempts
// without one answer false.
bool PickIdleAnimation(IdlePicker picker, const SequencePlayer& play);

// The pickers on an actor; on success the offset is applied.
bool PickCheerAnimation(CActor2D* actor);
bool PickCheerSlowAnimation(CActor2D* actor);
bool PickOnlookerAnimation(CActor2D* actor);
bool PickPoliceAnimation(CActor2D* actor);
bool PickRiotAnimation(CActor2D* actor);

// A person sets off walking or running: the sequence, a random phase, the
// motion values and a speed around the model's multiplier from the
// character table (1 for a model the table lacks).
void SetUpWalk(CPedestrianAgent* person);
void SetUpRun(CPedestrianAgent* person);
// The model's walk multiplier plus up to half a unit either way (one draw).
float DrawWalkSpeed(const CActor2D* actor);
