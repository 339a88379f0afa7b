// Phases, objectives and victory conditions: their scripts and saved forms.
#include "Phase.h"

#include "ModelTypes.h"
#include "ScriptHost.h"
#include "ZQArchive.h"

// Phase: 1 is the only version.
ZQ_IMPLEMENT_SERIAL(Phase, ZQSerializeBase, 1)
// Objective: 2 adds completedInPhase.
ZQ_IMPLEMENT_SERIAL(Objective, ZQSerializeBase, 2)
// VictoryCondition: 2 adds selectedAsVC.
// 3 adds vcChanged.
// 4 adds completedInPhase.
// The class record names ZQSerializeBase: files hold it that way, so a
// victory condition is not accepted where an objective is expected.
ZQ_IMPLEMENT_SERIAL(VictoryCondition, ZQSerializeBase, 4)

Phase::Phase() = default;
// The objectives in m_objectives belong to the game, so destroying a phase leaves them alive.
Phase::~Phase() = default;

// The objectives go through the archive as references, in list order. The field order is the saved
// layout, so changing it breaks existing files.
bool Phase::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_startDay, "m_startDay");
    SerializeInt(ar, &m_targetPolicy, "count");
    SerializeString(ar, &m_text, "m_text");
    model::SerializeRefList<Objective>(ar, m_objectives, "m_objectives");
    ZQ_SERIALIZE_END(ar);
    return true;
}

Objective::Objective() : script(std::make_unique<ScenarioScript>()) {}

Objective::~Objective() = default;

// The caller owns the returned object.
Objective* Objective::CopyConstruct(const Objective& other)
{
    auto* copy = new Objective();
    copy->AssignFrom(other);
    return copy;
}

// ScriptLoaded and the script object keep the target's own values, so a fresh copy runs nothing
// until LoadScript has been called on it.
void Objective::AssignFrom(const Objective& other)
{
    if (&other == this)
        return;
    DescriptionText = other.DescriptionText;
    ScriptFilename = other.ScriptFilename;
    CompletedMessage = other.CompletedMessage;
    selected = other.selected;
    completed = other.completed;
    objChanged = other.objChanged;
    phase = other.phase;
    completedInPhase = other.completedInPhase;
}

void Objective::RunScript()
{
    if (script && script->IsLoaded())
        script->CallFunction("Objective");
}

void Objective::RunReward()
{
    if (script && script->IsLoaded())
        script->CallFunction("Reward");
}

// OwnScript is virtual, so the same routine fills victoryScript when called on a victory
// condition. ScriptLoaded is cleared before anything can fail, so each early return leaves it
// false.
bool Objective::LoadScript(ScriptGameServices* game)
{
    ScenarioScript* own = OwnScript();
    ScriptLoaded = false;
    if (!own)
        return false;
    // The trial object reports a bad file; the own script is only touched
    // for a file that loads.
    ScenarioScript trial;
    trial.SetGameData(game);
    // Only a result of 1 counts as loaded. On failure the object's own script is closed too, so an
    // earlier script cannot go on running under the new filename.
    if (trial.LoadScript(ScriptFilename.c_str()) != 1) {
        own->Close();
        return false;
    }
    trial.Close();
    own->SetGameData(game);
    // The second load is checked as well, since the trial's success does not guarantee this one,
    // for instance if the file changed in between.
    if (own->LoadScript(ScriptFilename.c_str()) != 1) {
        own->Close();
        return false;
    }
    ScriptLoaded = true;
    return true;
}

// objChanged means "noted, reward pending". For a goal completed in phase 2, the first
// NoteCompletion(2) stores 2 and returns true; a repeat returns false and leaves the stored phase
// alone.
bool Objective::NoteCompletion(int32_t currentPhase)
{
    if (objChanged || !completed)
        return false;
    objChanged = true;
    completedInPhase = currentPhase;
    return true;
}

// Continuing that case, GrantReward(1) does nothing and leaves the mark pending, while
// GrantReward(2) runs the reward. RunReward is virtual, so a victory condition uses its own
// script.
bool Objective::GrantReward(int32_t currentPhase)
{
    if (!objChanged || !completed || completedInPhase != currentPhase)
        return false;
    RunReward();
    // Cleared after the script call, so a second call without a new NoteCompletion returns false.
    objChanged = false;
    return true;
}

bool Objective::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &DescriptionText, "DescriptionText");
    SerializeString(ar, &ScriptFilename, "ScriptFilename");
    SerializeString(ar, &CompletedMessage, "CompletedMessage");
    SerializeBool(ar, &selected, "selected");
    SerializeBool(ar, &completed, "completed");
    SerializeBool(ar, &objChanged, "objChanged");
    SerializeInt(ar, &phase, "phase");
    // Version 1 files lack this field; the member then keeps the value it had before loading.
    if (ZQInVersion(zqVersion, kVersionCompletedInPhase))
        SerializeInt(ar, &completedInPhase, "completedInPhase");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The inherited LoadScript reaches this object through OwnScript.
VictoryCondition::VictoryCondition() : victoryScript(std::make_unique<ScenarioScript>()) {}

VictoryCondition::~VictoryCondition() = default;

VictoryCondition* VictoryCondition::CopyConstruct(const VictoryCondition& other)
{
    auto* copy = new VictoryCondition();
    copy->AssignFrom(other);
    return copy;
}

// This hides the base method instead of overriding it: a call through an Objective reference
// copies the objective's members only.
void VictoryCondition::AssignFrom(const VictoryCondition& other)
{
    if (&other == this)
        return;
    Objective::AssignFrom(other);
    // Copied because it is a saved member here, but victoryScript is not copied with it. RunScript
    // therefore asks the script itself whether it is loaded.
    ScriptLoaded = other.ScriptLoaded;
    selectedAsVC = other.selectedAsVC;
    playerPriority = other.playerPriority;
    designerPriority = other.designerPriority;
    SuccessText = other.SuccessText;
    FailureText = other.FailureText;
    bGameEnding = other.bGameEnding;
    AchievementText = other.AchievementText;
    vcChanged = other.vcChanged;
    m_isObjective = other.m_isObjective;
}

void VictoryCondition::RunScript()
{
    if (victoryScript && victoryScript->IsLoaded())
        victoryScript->CallFunction("VictoryCondition");
}

void VictoryCondition::RunReward()
{
    if (victoryScript && victoryScript->IsLoaded())
        victoryScript->CallFunction("Reward");
}

// With selected set and phase 2, the condition is left out while the current phase is 2 and
// included in phase 3.
bool VictoryCondition::IsRunToday(int32_t currentPhase) const
{
    if (!ScriptLoaded || !selectedAsVC)
        return false;
    return !(selected && phase == currentPhase);
}

// vcChanged remembers whether the completion was announced. Completing gives one message and sets
// it; further calls return empty until completed is cleared, which gives "VC RESCIND" and resets
// it. A negative priority returns before vcChanged is touched, so a completion stays unannounced
// and can still be reported if the priority is raised later.
std::string VictoryCondition::TakeAnnouncement()
{
    if (playerPriority < 0)
        return {};
    if (completed && !vcChanged) {
        vcChanged = true;
        return AchievementText.empty() ? "VC GENERIC" : "VC ACHIEVE";
    }
    if (vcChanged && !completed) {
        vcChanged = false;
        return "VC RESCIND";
    }
    return {};
}

bool VictoryCondition::Serialize(ZQArchive& ar)
{
    // The objective's members are written here, in this class's own order.
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // Objective::Serialize is not called, so a saved member added to Objective has to be added
    // here by hand.
    SerializeBool(ar, &selected, "selected");
    if (ZQInVersion(zqVersion, kVersionSelectedAsVC))
        SerializeBool(ar, &selectedAsVC, "selectedAsVC");
    SerializeBool(ar, &completed, "completed");
    SerializeInt(ar, &playerPriority, "playerPriority");
    SerializeInt(ar, &designerPriority, "designerPriority");
    SerializeBool(ar, &objChanged, "objChanged");
    SerializeString(ar, &DescriptionText, "DescriptionText");
    SerializeString(ar, &SuccessText, "SuccessText");
    SerializeString(ar, &FailureText, "FailureText");
    SerializeBool(ar, &bGameEnding, "bGameEnding");
    SerializeString(ar, &ScriptFilename, "ScriptFilename");
    // The flag is saved but the script is not, so after loading it can be true while victoryScript
    // is still empty.
    SerializeBool(ar, &ScriptLoaded, "ScriptLoaded");
    SerializeString(ar, &AchievementText, "AchievementText");
    SerializeString(ar, &CompletedMessage, "CompletedMessage");
    SerializeInt(ar, &phase, "phase");
    if (ZQInVersion(zqVersion, kVersionChangedFlag))
        SerializeBool(ar, &vcChanged, "vcChanged");
    // This is the class's own constant, 4, which hides the 2 in Objective: a version 3 victory
    // condition has no such field.
    if (ZQInVersion(zqVersion, kVersionCompletedInPhase))
        SerializeInt(ar, &completedInPhase, "completedInPhase");
    ZQ_SERIALIZE_END(ar);
    return true;
}
