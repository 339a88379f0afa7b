// What the modifiers and colliders that act around a scene object share:
// the comparison and debug text of an uncounted scene-object reference.
#pragma once

#include "NiAVObject.h"

// Both absent, or both present and equivalent. A reference met again while
// comparing (a field object above its own system) counts as equivalent, so
// a comparison never runs round a loop.
bool PSysSceneObjectsEquivalent(const NiAVObject* a, const NiAVObject* b);

// The object's name for a debug line: "None" without an object, "" for an
// object without a name.
const char* PSysObjectName(const NiObjectNET* object);

class NiPSysModifier;
// Whether a system holds the modifier in its list: what makes an uncounted
// reference to a loaded modifier safe to keep.
bool PSysModifierIsHeld(const NiPSysModifier* modifier);
