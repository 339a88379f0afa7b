// Animated scene objects of a city (smoke over a burning building, props of
// a vignette): the table of kinds read from "Animations.csv", the object
// that shows a clone of its kind's model playing the model's own
// animation, and the city's set that makes them by name and deletes them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CityAgent.h"
#include "NiAVObject.h"
#include "NiPointer.h"

class CPathPlanner;
class ICityAgentHost;
class NiObjectNET;
class NiTimeController;

// One row of the animation table.
class CCityAnimationEntry {
public:
    virtual ~CCityAnimationEntry() = default;

    // A clone of the model: of the template loaded for an earlier object
    // when there is one, else of the file's most recent template (whose name
    // is kept for the next); null when the file gives nothing.
    NiPointer<NiAVObject> CreateModel();

    std::string name;
    std::string modelPath;  // the folder followed by the file name
    float scale = 1.0f;     // shown at its absolute value
    float speed = 1.0f;     // scales every controller's frequency
    int32_t cycle = 0;      // controller cycle type 0, 1 or 2
    float zOffset = 0.0f;   // added to the height of every placement
    float rotation = 0.0f;  // radians, added to every heading
    std::string templateName;
};

// --- The table (CityAnimationTable.cpp)
// Reads folder + "Animations.csv"; a name already in the table keeps its
// first row. Answers the number of entries.
int LoadCrowdAnimationTable(const std::string& folder);
void ClearCrowdAnimationTable();
// Null for a name the table lacks.
CCityAnimationEntry* FindCrowdAnimation(const std::string& name);
const std::map<std::string, CCityAnimationEntry*>& CrowdAnimationTable();
const std::string& CrowdAnimationTableFolder();

// Appends the object's controllers in chain order, then those of its
// properties, children (in index order) and dynamic effects.
void CollectControllers(NiObjectNET* object, std::vector<NiTimeController*>& out);

class CCityAnimatedObjectSet;

class CCityAnimatedObject : public CCityAgent {
public:
    // A clone of the entry's model with its controllers set up from the
    // entry; an object whose model does not load has none.
    CCityAnimatedObject(CCityAnimationEntry* entry, ICityAgentHost* city);
    // Leaves the scene and its set.
    ~CCityAnimatedObject() override;

    using CCityAgent::SetWorldHeading;
    using CCityAgent::SetWorldPosition;
    // The height is raised by the entry's offset.
    void SetWorldPosition(const NiPoint3& v) override;
    // The heading is turned by the entry's rotation.
    void SetWorldHeading(const NiPoint3& v) override;
    // Starts the controllers and shows the model; without a model it only
    // joins the index.
    void OnAddedToCity() override;
    void Update(float dt) override { SyncToScene(dt); }

    NiAVObject* GetModel() const { return model; }
    CCityAnimationEntry* GetEntry() const { return entry; }
    const std::vector<NiTimeController*>& GetControllers() const { return controllers; }
    CCityAnimatedObjectSet* GetSet() const { return set; }
    void SetSet(CCityAnimatedObjectSet* owner) { set = owner; }
    // Unique for the process's life, never reused.
    uint64_t GetSerial() const { return serial; }

private:
    void SetControllerCycle(int32_t cycleType);
    void ScaleControllerFrequency(float factor);

    NiPointer<NiAVObject> model;
    CCityAnimationEntry* entry;
    CityObjectHandle cityNode = kNoCityObject;
    std::vector<NiTimeController*> controllers;
    CCityAnimatedObjectSet* set = nullptr;
    uint64_t serial;
};

class CCityAnimatedObjectSet {
public:
    explicit CCityAnimatedObjectSet(CPathPlanner* planner) : m_pPlanner(planner) {}
    ~CCityAnimatedObjectSet();
    CCityAnimatedObjectSet(const CCityAnimatedObjectSet&) = delete;
    CCityAnimatedObjectSet& operator=(const CCityAnimatedObjectSet&) = delete;

    // A new object of the table's kind in the planner; null for a name the
    // table lacks or without a planner.
    CCityAnimatedObject* Create(const std::string& name);
    // Deletes every object it made.
    void DeleteAll();
    // Called by an object's destructor.
    void Forget(CCityAnimatedObject* object);
    // The object with that serial, or null.
    CCityAnimatedObject* FindBySerial(uint64_t serial) const;
    const std::vector<CCityAnimatedObject*>& GetObjects() const { return m_kObjects; }
    CPathPlanner* GetPlanner() const { return m_pPlanner; }

private:
    CPathPlanner* m_pPlanner;
    std::vector<CCityAnimatedObject*> m_kObjects;  // in the order made
};
