// The bone level-of-detail controller: level selection, the stream record
// with its link checks, clones re-applying the level, equivalence.
#include "NiBoneLODController.h"

#include "CloningContext.h"
#include "NiAnimationModule.h"

namespace {
NiAnimationModuleGuard s_kBoneLODControllerGuard;

// The copy the same cloning made of an object, else the object itself.
template <class T>
T* MappedCopy(T* object, CloningContext& context)
{
    // The type records must match exactly, which is what makes the downcast valid. An object that
    // was not cloned is returned as it is, so the copy then shares it with the source.
    NiObject* copy = nullptr;
    if (object && context.m_kCopies.Lookup(object, copy) && copy && copy->GetTypeRecord() == object->GetTypeRecord())
        return static_cast<T*>(copy);
    return object;
}

// Reads, changes and writes back the whole flag word so that the other bits survive. Clearing bit
// 4 in flags 5 gives 1, and setting it again gives 5.
void SetFlagBit(NiAVObject* object, uint16_t bit, bool on)
{
    const uint16_t flags = object->GetFlags();
    object->SetFlags(static_cast<uint16_t>(on ? (flags | bit) : (flags & ~bit)));
}

// The two bits move in opposite directions: a hidden shape is culled and also drops out of
// selective updates, a shown one gets both back.
void Show(NiAVObject* shape, bool shown)
{
    SetFlagBit(shape, NiAVObject::APP_CULLED, !shown);
    SetFlagBit(shape, NiAVObject::SELECTIVE_UPDATE, shown);
}
}  // namespace

const NiTypeRecord NiBoneLODController::ms_RTTI("NiBoneLODController", &NiTimeController::ms_RTTI);

NiBoneLODController::~NiBoneLODController() { FreeGroups(); }

// The groups are heap objects owned by this controller, while the bones and shapes named in them
// are not and stay untouched. Deleting a shape group also drops its references to skin instances.
// The arrays are emptied as well, because loading and cloning call this on a controller that lives
// on, and the destructor runs it again.
void NiBoneLODController::FreeGroups()
{
    for (uint32_t i = 0; i < m_kBoneGroups.GetSize(); ++i)
        delete m_kBoneGroups.GetAt(i);
    m_kBoneGroups.RemoveAll();
    for (uint32_t i = 0; i < m_kShapeGroups.GetSize(); ++i)
        delete m_kShapeGroups.GetAt(i);
    m_kShapeGroups.RemoveAll();
    m_kShapes.RemoveAll();
}

bool NiBoneLODController::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiNode::ms_RTTI, m_pkTarget) != nullptr;
}

// The work runs in a fixed order: bone flags, hiding the managed shapes, showing those of the
// level, then recording the level. The early returns come before any change, so a refused call
// leaves the scene as it was.
bool NiBoneLODController::SelectLOD(int32_t level)
{
    // Asking for the level in force is refused, so code that needs the level applied again must
    // first set m_iLOD to -1, as AfterLinkFixUps and FixUpClone do.
    if (m_uiNumLODs == 0 || level == m_iLOD)
        return false;
    if (level != -1 && (level < 0 || static_cast<uint32_t>(level) >= m_uiNumLODs))
        return false;

    // The chosen level's bones and every coarser level's keep updating.
    bool marking = false;
    // Once marking is set it stays set for the remaining groups. With three groups and level 1,
    // group 0 loses the bit and groups 1 and 2 get it. A bone listed in several groups ends up
    // with the state of the last one. Level -1 matches no index, so all listed bones lose the bit.
    for (uint32_t i = 0; i < m_kBoneGroups.GetSize(); ++i) {
        const BoneGroup* group = m_kBoneGroups.GetAt(i);
        if (!group)
            continue;
        if (static_cast<int32_t>(i) == level)
            marking = true;
        for (uint32_t b = 0; b < group->GetSize(); ++b) {
            if (NiNode* bone = (*group)[b])
                SetFlagBit(bone, NiAVObject::SELECTIVE_UPDATE, marking);
        }
    }

    // Hiding has to come before showing, or the shapes of the new level would be hidden again.
    // Only shapes listed in m_kShapes are hidden here, so a shape that appears in a group but not
    // in that list would stay visible after a level change.
    for (uint32_t i = 0; i < m_kShapes.GetSize(); ++i) {
        if (m_kShapes[i])
            Show(m_kShapes[i], false);
    }
    if (level != -1) {
        // An absent group shows nothing, which leaves all managed shapes hidden at that level.
        if (const ShapeGroup* group = m_kShapeGroups.GetAt(static_cast<uint32_t>(level))) {
            for (uint32_t r = 0; r < group->GetSize(); ++r) {
                const SkinShape& record = (*group)[r];
                if (!record.m_pkShape)
                    continue;
                Show(record.m_pkShape, true);
                // One shape may be recorded at several levels with different skin instances, so
                // the instance is handed over at each switch. Selecting -1 leaves the last one in
                // place.
                record.m_pkShape->SetSkinInstance(record.m_spSkinInstance);
            }
        }
    }
    m_iLOD = level;
    return true;
}

// --- Stream
//
// After the controller part, the same at every version: level, level count,
// bone groups (count, then per group a count and node links), shape groups
// (count, then per group a count and shape/skin-instance link pairs), then
// the managed shapes (count and links). An absent group is written empty.

void NiBoneLODController::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    // Loading into a controller that already holds groups must not leak them or append to them.
    FreeGroups();
    m_iLOD = stream.ReadInt32();
    m_uiNumLODs = stream.ReadUInt32();

    const uint32_t boneGroups = stream.ReadCount(4);
    m_kBoneGroups.SetCapacity(boneGroups);
    for (uint32_t g = 0; g < boneGroups && !stream.HasFailed(); ++g) {
        const uint32_t bones = stream.ReadCount(4);
        BoneGroup* group = new BoneGroup(bones);
        // The group joins the array before its members are read, so a stream that fails halfway
        // leaves it owned and FreeGroups can release it.
        m_kBoneGroups.Add(group);
        for (uint32_t b = 0; b < bones && !stream.HasFailed(); ++b) {
            // Only the index is consumed here. The null placeholder gives the group its final
            // size, and LinkAfterLoad later fills exactly as many places as indices were read.
            stream.ReadObjectIndex();
            group->Add(nullptr);
        }
    }

    const uint32_t shapeGroups = stream.ReadCount(4);
    m_kShapeGroups.SetCapacity(shapeGroups);
    for (uint32_t g = 0; g < shapeGroups && !stream.HasFailed(); ++g) {
        const uint32_t records = stream.ReadCount(8);
        ShapeGroup* group = new ShapeGroup(records);
        m_kShapeGroups.Add(group);
        for (uint32_t r = 0; r < records && !stream.HasFailed(); ++r) {
            // Two indices belong to each record, shape first and skin instance second, and
            // LinkAfterLoad resolves them in that order.
            stream.ReadObjectIndex();
            stream.ReadObjectIndex();
            group->Add(SkinShape());
        }
    }

    const uint32_t shapes = stream.ReadCount(4);
    m_kShapes.SetCapacity(shapes);
    for (uint32_t s = 0; s < shapes && !stream.HasFailed(); ++s) {
        stream.ReadObjectIndex();
        m_kShapes.Add(nullptr);
    }
}

// Links are resolved in the order in which LoadFromStream read their indices: bones, shape
// records, managed shapes. Changing the order in one method without the other would attach links
// to the wrong places. When the stream fails, the remaining entries stay null.
void NiBoneLODController::LinkAfterLoad(NiStream& stream)
{
    NiTimeController::LinkAfterLoad(stream);
    for (uint32_t g = 0; g < m_kBoneGroups.GetSize() && !stream.HasFailed(); ++g) {
        // Dereferenced without a test because LoadFromStream adds a real group for each count it
        // reads, even an empty one.
        BoneGroup& group = *m_kBoneGroups.GetAt(g);
        for (uint32_t b = 0; b < group.GetSize() && !stream.HasFailed(); ++b)
            group[b] = stream.ResolveNextLinkAs<NiNode>();
    }
    for (uint32_t g = 0; g < m_kShapeGroups.GetSize() && !stream.HasFailed(); ++g) {
        ShapeGroup& group = *m_kShapeGroups.GetAt(g);
        for (uint32_t r = 0; r < group.GetSize() && !stream.HasFailed(); ++r) {
            group[r].m_pkShape = stream.ResolveNextLinkAs<NiGeometry>();
            group[r].m_spSkinInstance = stream.ResolveNextLinkAs<NiSkinInstance>();
        }
    }
    for (uint32_t s = 0; s < m_kShapes.GetSize() && !stream.HasFailed(); ++s)
        m_kShapes[s] = stream.ResolveNextLinkAs<NiGeometry>();
}

void NiBoneLODController::AfterLinkFixUps(NiStream& stream)
{
    NiTimeController::AfterLinkFixUps(stream);
    // Bones and shapes are not counted: each must be held by the scene.
    auto held = [&stream](const NiAVObject* object) { return !object || NiAVObject::IsInTopTree(stream, object); };
    // This flag is both the result and a condition of each loop, so the first object outside the
    // scene trees ends all three walks. Null entries pass.
    bool ok = true;
    for (uint32_t g = 0; ok && g < m_kBoneGroups.GetSize(); ++g) {
        const BoneGroup& group = *m_kBoneGroups.GetAt(g);
        for (uint32_t b = 0; ok && b < group.GetSize(); ++b)
            ok = held(group[b]);
    }
    for (uint32_t g = 0; ok && g < m_kShapeGroups.GetSize(); ++g) {
        const ShapeGroup& group = *m_kShapeGroups.GetAt(g);
        for (uint32_t r = 0; ok && r < group.GetSize(); ++r)
            ok = held(group[r].m_pkShape);
    }
    for (uint32_t s = 0; ok && s < m_kShapes.GetSize(); ++s)
        ok = held(m_kShapes[s]);
    if (!ok) {
        stream.Fail("a level-of-detail bone or shape outside the file's scene trees");
        return;
    }
    // Selecting a level hands each shape its record's skin instance, so it
    // must fit that shape as the shape's own skin does.
    for (uint32_t g = 0; g < m_kShapeGroups.GetSize(); ++g) {
        const ShapeGroup& group = *m_kShapeGroups.GetAt(g);
        for (uint32_t r = 0; r < group.GetSize(); ++r) {
            if (!group[r].m_pkShape)
                continue;
            if (const char* reason = group[r].m_pkShape->SkinMismatch(group[r].m_spSkinInstance)) {
                stream.Fail(reason);
                return;
            }
        }
    }
    // A stored -1 is refused and leaves everything as loaded.
    const int32_t stored = m_iLOD;
    // Without this reset SelectLOD would see the stored level as already in force and do nothing.
    // A stored 2 with three levels is applied and written back; a stored 5 is refused and the
    // controller stays at -1.
    m_iLOD = -1;
    SelectLOD(stored);
}

// The skin instances are counted references held by the records, and those of levels not in force
// may not be reachable through any shape, so they are registered here. Bones and shapes are not,
// since the scene trees have to hold them.
bool NiBoneLODController::RegisterForSave(NiStream& stream)
{
    if (!NiTimeController::RegisterForSave(stream))
        return false;
    for (uint32_t g = 0; g < m_kShapeGroups.GetSize(); ++g) {
        const ShapeGroup* group = m_kShapeGroups.GetAt(g);
        for (uint32_t r = 0; group && r < group->GetSize(); ++r) {
            if ((*group)[r].m_spSkinInstance)
                (*group)[r].m_spSkinInstance->RegisterForSave(stream);
        }
    }
    return true;
}

void NiBoneLODController::SaveToStream(NiStream& stream)
{
    NiTimeController::SaveToStream(stream);
    stream.WriteInt32(m_iLOD);
    stream.WriteUInt32(m_uiNumLODs);
    stream.WriteUInt32(m_kBoneGroups.GetSize());
    for (uint32_t g = 0; g < m_kBoneGroups.GetSize(); ++g) {
        const BoneGroup* group = m_kBoneGroups.GetAt(g);
        // An absent group is written with count 0, so it comes back from a load as an empty group
        // and not as null.
        const uint32_t bones = group ? group->GetSize() : 0;
        stream.WriteUInt32(bones);
        for (uint32_t b = 0; b < bones; ++b)
            stream.WriteObjectIndex((*group)[b]);
    }
    stream.WriteUInt32(m_kShapeGroups.GetSize());
    for (uint32_t g = 0; g < m_kShapeGroups.GetSize(); ++g) {
        const ShapeGroup* group = m_kShapeGroups.GetAt(g);
        const uint32_t records = group ? group->GetSize() : 0;
        stream.WriteUInt32(records);
        for (uint32_t r = 0; r < records; ++r) {
            stream.WriteObjectIndex((*group)[r].m_pkShape);
            stream.WriteObjectIndex((*group)[r].m_spSkinInstance);
        }
    }
    stream.WriteUInt32(m_kShapes.GetSize());
    for (uint32_t s = 0; s < m_kShapes.GetSize(); ++s)
        stream.WriteObjectIndex(m_kShapes[s]);
}

// --- Clone, equivalence, debug lines

NiObject* NiBoneLODController::MakeCopy(CloningContext& context)
{
    // Only the level and the level count are taken over here. The groups wait for FixUpClone,
    // because the copies of bones and shapes may not exist yet, and until then the copied level is
    // only a note of what to apply.
    NiBoneLODController* copy = new NiBoneLODController;
    CopyIntoClone(copy, context);
    copy->m_iLOD = m_iLOD;
    copy->m_uiNumLODs = m_uiNumLODs;
    return copy;
}

void NiBoneLODController::FixUpClone(CloningContext& context)
{
    NiTimeController::FixUpClone(context);
    NiObject* found = nullptr;
    // Without the test for this, the FreeGroups call below would wipe the source's own groups
    // before they are read.
    if (!context.m_kCopies.Lookup(this, found) || !found || found == this)
        return;
    NiBoneLODController* copy = static_cast<NiBoneLODController*>(found);
    copy->FreeGroups();

    copy->m_kBoneGroups.SetCapacity(m_kBoneGroups.GetSize());
    for (uint32_t g = 0; g < m_kBoneGroups.GetSize(); ++g) {
        const BoneGroup* group = m_kBoneGroups.GetAt(g);
        BoneGroup* mapped = nullptr;
        if (group) {
            mapped = new BoneGroup(group->GetSize());
            for (uint32_t b = 0; b < group->GetSize(); ++b)
                mapped->Add(MappedCopy((*group)[b], context));
        }
        // Stored by index and not appended, so that an absent group keeps its place and the index
        // still equals the level.
        copy->m_kBoneGroups.PutAt(g, mapped);
    }

    copy->m_kShapeGroups.SetCapacity(m_kShapeGroups.GetSize());
    for (uint32_t g = 0; g < m_kShapeGroups.GetSize(); ++g) {
        const ShapeGroup* group = m_kShapeGroups.GetAt(g);
        ShapeGroup* mapped = nullptr;
        if (group) {
            mapped = new ShapeGroup(group->GetSize());
            for (uint32_t r = 0; r < group->GetSize(); ++r) {
                const SkinShape& record = (*group)[r];
                SkinShape copied;
                copied.m_pkShape = MappedCopy(record.m_pkShape, context);
                if (record.m_spSkinInstance) {
                    // The new skin instance is held by the record before the source's fix-up runs,
                    // which needs the copy to exist already.
                    copied.m_spSkinInstance = static_cast<NiSkinInstance*>(record.m_spSkinInstance->MakeCopy(context));
                    record.m_spSkinInstance->FixUpClone(context);
                }
                mapped->Add(copied);
            }
        }
        copy->m_kShapeGroups.PutAt(g, mapped);
    }

    copy->m_kShapes.SetCapacity(m_kShapes.GetSize());
    for (uint32_t s = 0; s < m_kShapes.GetSize(); ++s)
        copy->m_kShapes.Add(MappedCopy(m_kShapes[s], context));

    // Works as after a load: clearing the level first lets SelectLOD set the flags and skin
    // instances on the copy's own bones and shapes. If the source was at -1, the call is refused
    // and nothing changes.
    const int32_t level = copy->m_iLOD;
    copy->m_iLOD = -1;
    copy->SelectLOD(level);
}

namespace {
bool BothNullOrEquivalent(const NiObject* a, const NiObject* b)
{
    if (!a || !b)
        return !a && !b;
    return a->IsEquivalent(b);
}
}  // namespace

bool NiBoneLODController::IsEquivalent(const NiObject* other) const
{
    if (!NiTimeController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiBoneLODController*>(other);
    // A bone may be the skeleton root that holds this controller: comparing
    // it comes back here, where the comparison further up decides.
    if (m_bComparing)
        return true;
    // Clears the flag on each way out, including the early returns below. The flag lives in the
    // object, so two threads must not compare the same controller at once.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_bComparing);
    // The sizes must match before the loops below, which index both controllers with the same
    // counter.
    if (m_iLOD != o->m_iLOD || m_uiNumLODs != o->m_uiNumLODs ||
        m_kBoneGroups.GetSize() != o->m_kBoneGroups.GetSize() ||
        m_kShapeGroups.GetSize() != o->m_kShapeGroups.GetSize() || m_kShapes.GetSize() != o->m_kShapes.GetSize())
        return false;
    for (uint32_t g = 0; g < m_kBoneGroups.GetSize(); ++g) {
        const BoneGroup* a = m_kBoneGroups.GetAt(g);
        const BoneGroup* b = o->m_kBoneGroups.GetAt(g);
        // Two absent groups count as equal, but an absent group and an empty one do not.
        if (!a || !b) {
            if (a || b)
                return false;
            continue;
        }
        if (a->GetSize() != b->GetSize())
            return false;
        for (uint32_t i = 0; i < a->GetSize(); ++i) {
            if (!BothNullOrEquivalent((*a)[i], (*b)[i]))
                return false;
        }
    }
    for (uint32_t g = 0; g < m_kShapeGroups.GetSize(); ++g) {
        const ShapeGroup* a = m_kShapeGroups.GetAt(g);
        const ShapeGroup* b = o->m_kShapeGroups.GetAt(g);
        if (!a || !b) {
            if (a || b)
                return false;
            continue;
        }
        if (a->GetSize() != b->GetSize())
            return false;
        for (uint32_t i = 0; i < a->GetSize(); ++i) {
            // Records are compared in order, so the same shapes listed in a different order make
            // the controllers differ.
            if (!BothNullOrEquivalent((*a)[i].m_pkShape, (*b)[i].m_pkShape) ||
                !BothNullOrEquivalent((*a)[i].m_spSkinInstance, (*b)[i].m_spSkinInstance))
                return false;
        }
    }
    for (uint32_t s = 0; s < m_kShapes.GetSize(); ++s) {
        if (!BothNullOrEquivalent(m_kShapes[s], o->m_kShapes[s]))
            return false;
    }
    return true;
}

void NiBoneLODController::AddDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugTitle("NiBoneLODController"));
    lines.push_back(FormatDebugInt("m_iLOD", m_iLOD));
    lines.push_back(FormatDebugUnsigned("m_uiNumLODs", m_uiNumLODs));
}
