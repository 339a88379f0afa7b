// The shared body of one-interpolator controllers that name what they drive
// on their target (an extra data item, a particle modifier): the name, its
// stream text, comparison, copy, and re-finding the named item whenever the
// target changes, after a load is linked and after a clone.
#pragma once

#include "NiInterpController.h"

// Not a class of the files: it has no type record of its own, so kind-of
// tests and records see the derived class directly below
// NiSingleInterpController.
class NiNamedTargetController : public NiSingleInterpController {
public:
    ~NiNamedTargetController() override;

    // The single-interpolator part, then the name as a text.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // The single-interpolator test, the named items both absent or
    // equivalent, the names both absent or equal.
    bool IsEquivalent(const NiObject* other) const override;
    // The named item is looked up again once every object is linked (the
    // target's items are in place by then), and the target's fitness
    // re-tested, since it depends on what the target holds.
    void AfterLinkFixUps(NiStream& stream) override;
    // The copy drives the copy of the named item made in the same cloning,
    // or, when none was made, the same item as this controller.
    void FixUpClone(CloningContext& context) override;
    // Drops the named item, attaches, then looks the name up on the new
    // target (none without a target).
    void AttachToTarget(NiObjectNET* target) override;

    // A heap copy of the text; null leaves no name. The named item is not
    // looked up again until the next attach.
    void AssignTargetName(const char* name);
    const char* GetTargetName() const { return m_pcTargetName; }
    // What the name resolved to on the target; null when not found.
    virtual NiObject* GetNamedTarget() const = 0;

protected:
    NiNamedTargetController() = default;

    // The item of the controller's name on the current target (not null),
    // of the kind the class drives; null when there is none.
    virtual NiObject* FindNamedTarget() const = 0;
    // Stores the resolved item (null clears it); the class decides whether
    // it holds a reference.
    virtual void SetNamedTarget(NiObject* item) = 0;

    // Looks the name up on the current target again.
    void RebindNamedTarget();
    // The single-interpolator copy step and a copy of the name.
    void CopyIntoClone(NiNamedTargetController* clone, CloningContext& context);
    // "<label> = <name>", or "<label> = NULL" without a name.
    void AddTargetNameDebugString(NiDebugStrings& lines, const char* label) const;
    // Whether the text names an item: a name is set and equal, case included.
    bool NameMatches(const char* name) const;

    char* m_pcTargetName = nullptr;
};
