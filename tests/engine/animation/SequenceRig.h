// A small skeleton for the sequence tests: a root with a controller manager
// and children moved by their own transform controllers, and sequences of
// constant transform items tagged by the children's names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "NiAVObjectPalette.h"
#include "NiControllerManager.h"
#include "NiNode.h"
#include "NiTransformControllers.h"
#include "SequenceTestSeam.h"

inline NiControllerSequence::IdTag SequenceTag(NiStringPalette* palette, const char* object, const char* ctlrType,
                                               const char* property = nullptr, const char* ctlrId = nullptr,
                                               const char* interpId = nullptr)
{
    auto add = [palette](const char* text) { return text ? static_cast<int32_t>(palette->AddString(text)) : -1; };
    NiControllerSequence::IdTag tag;
    tag.m_spPalette = palette;
    tag.m_iObjectName = add(object);
    tag.m_iPropertyType = add(property);
    tag.m_iCtlrType = add(ctlrType);
    tag.m_iCtlrId = add(ctlrId);
    tag.m_iInterpId = add(interpId);
    return tag;
}

inline NiPointer<NiInterpolator> ConstantTransform(float x)
{
    NiQuatTransform pose;
    pose.m_kTranslate = NiPoint3(x, 0, 0);
    pose.m_kRotate = NiQuaternion(1, 0, 0, 0);
    pose.m_fScale = 1.0f;
    return NiPointer<NiInterpolator>(new NiTransformInterpolator(pose));
}

struct SequenceRig {
    NiPointer<NiNode> root;
    std::vector<NiNode*> bones;
    NiPointer<NiControllerManager> manager;

    explicit SequenceRig(std::initializer_list<const char*> names)
    {
        root = new NiNode;
        root->AssignName("Root");
        for (const char* name : names) {
            NiPointer<NiNode> bone = new NiNode;
            bone->AssignName(name);
            NiPointer<NiTransformController> own = new NiTransformController;
            own->SetInterpolator(ConstantTransform(-1.0f));
            own->AttachToTarget(bone);
            root->AddChildNode(bone);
            bones.push_back(bone);
        }
        manager = new NiControllerManager;
        // The manager's own attach does nothing: files give its target.
        manager->NiTimeController::AttachToTarget(root);
        manager->SetObjectPalette(new NiDefaultAVObjectPalette(root));
    }

    // A sequence of one constant transform item per name, at x = value,
    // owned by the manager and bound.
    NiPointer<NiControllerSequence> AddSequence(const char* name, std::initializer_list<const char*> objects,
                                                float value, float begin = 0.0f, float end = 2.0f)
    {
        NiPointer<NiControllerSequence> sequence = new NiControllerSequence;
        sequence->AssignName(name);
        sequence->SetStringPalette(new NiStringPalette);
        sequence->SetGrowStep(1);
        sequence->SetKeyTimes(begin, end);
        for (const char* object : objects)
            sequence->AddItem(ConstantTransform(value),
                              SequenceTag(sequence->GetStringPalette(), object, "NiTransformController"));
        manager->AdoptSequence(sequence);
        sequence->BindToScene(root);
        return sequence;
    }
};
