// The named-target controller body: name text, binding by name, clone and
// equivalence steps shared by the extra-data and particle modifier
// controllers.
#include "NiNamedTargetController.h"

#include <cstring>

#include "CloningContext.h"
#include "DebugText.h"
#include "NiObjectNET.h"

namespace {
// Binds a single-interpolator controller to an item of its target that is found by name. The name
// is an owned copy made by CopyText, which passes null through. On attaching, and on loading once
// links are resolved, SetTargetPointer runs first and RebindNamedTarget then looks the item up. A
// clone is bound instead through the table of copies, which leads from the original's item to its
// copy.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
}  // namespace

NiNamedTargetController::~NiNamedTargetController() { delete[] m_pcTargetName; }

void NiNamedTargetController::AssignTargetName(const char* name)
{
    // Copied before the old text is freed, so the current name may itself be passed in. The bound
    // item is not looked up again here; RebindNamedTarget does that.
    char* copy = CopyText(name);
    delete[] m_pcTargetName;
    m_pcTargetName = copy;
}

bool NiNamedTargetController::NameMatches(const char* name) const
{
    // A missing name matches nothing, not even another missing one.
    return m_pcTargetName && name && std::strcmp(m_pcTargetName, name) == 0;
}

void NiNamedTargetController::RebindNamedTarget()
{
    SetNamedTarget(nullptr);
    if (m_pkTarget)
        SetNamedTarget(FindNamedTarget());
}

void NiNamedTargetController::AttachToTarget(NiObjectNET* target)
{
    // The old item is dropped before the base class changes the target, so it is not carried from
    // one target to the next.
    SetNamedTarget(nullptr);
    NiSingleInterpController::AttachToTarget(target);
    // Attaching to the same target again changes no chain, but what it
    // holds may have changed since.
    if (m_pkTarget)
        SetTargetPointer(m_pkTarget);
    RebindNamedTarget();
}

// --- Stream

void NiNamedTargetController::LoadFromStream(NiStream& stream)
{
    NiSingleInterpController::LoadFromStream(stream);
    delete[] m_pcTargetName;
    // The name alone is read here; the lookup waits for AfterLinkFixUps, when the target link is
    // resolved.
    m_pcTargetName = stream.ReadText();
}

void NiNamedTargetController::SaveToStream(NiStream& stream)
{
    NiSingleInterpController::SaveToStream(stream);
    stream.WriteText(m_pcTargetName);
}

void NiNamedTargetController::AfterLinkFixUps(NiStream& stream)
{
    NiSingleInterpController::AfterLinkFixUps(stream);
    if (m_pkTarget)
        SetTargetPointer(m_pkTarget);
    RebindNamedTarget();
}

// --- Clone, equivalence, debug lines

void NiNamedTargetController::CopyIntoClone(NiNamedTargetController* clone, CloningContext& context)
{
    NiSingleInterpController::CopyIntoClone(clone, context);
    clone->AssignTargetName(m_pcTargetName);
}

void NiNamedTargetController::FixUpClone(CloningContext& context)
{
    NiSingleInterpController::FixUpClone(context);
    NiObject* found = nullptr;
    if (!context.m_kCopies.Lookup(this, found) || !found)
        return;
    auto* clone = static_cast<NiNamedTargetController*>(found);
    if (!m_pkTarget || !clone->m_pkTarget)
        return;
    // The clone's target was copied with its items by now.
    clone->SetTargetPointer(clone->m_pkTarget);
    NiObject* item = GetNamedTarget();
    NiObject* itemCopy = nullptr;
    // The copy is taken just when it has exactly the item's type; otherwise the clone is given the
    // original's item, or null when there is none.
    if (item && context.m_kCopies.Lookup(item, itemCopy) && itemCopy &&
        itemCopy->GetTypeRecord() == item->GetTypeRecord())
        item = itemCopy;
    clone->SetNamedTarget(item);
}

bool NiNamedTargetController::IsEquivalent(const NiObject* other) const
{
    if (!NiSingleInterpController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiNamedTargetController*>(other);
    const NiObject* mine = GetNamedTarget();
    const NiObject* theirs = o->GetNamedTarget();
    if (mine || theirs) {
        if (!mine || !theirs || !mine->IsEquivalent(theirs))
            return false;
    }
    // Unlike in NameMatches, two missing names are equal here; a missing name and an empty one
    // differ.
    if (!m_pcTargetName || !o->m_pcTargetName)
        return !m_pcTargetName && !o->m_pcTargetName;
    return std::strcmp(m_pcTargetName, o->m_pcTargetName) == 0;
}

void NiNamedTargetController::AddTargetNameDebugString(NiDebugStrings& lines, const char* label) const
{
    lines.push_back(FormatDebugText(label, m_pcTargetName));
}
