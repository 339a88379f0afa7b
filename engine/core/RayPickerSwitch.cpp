// Switch nodes (and level-of-detail nodes below them) are picked through
// their active child only. Builds to nothing where the switch node class is
// not part of the library.
#if __has_include("NiSwitchNode.h")
#include "NiSwitchNode.h"
#include "RayPicker.h"

namespace {
const bool s_bRegistered = [] {
    RayPicker::RegisterActiveChildQuery(&NiSwitchNode::ms_RTTI, [](const NiNode* node) {
        return static_cast<const NiSwitchNode*>(node)->GetIndex();
    });
    return true;
}();
} // namespace
#endif
