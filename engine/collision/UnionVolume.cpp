// The union volume: its owned children and the child the last pair test touched.
#include "UnionVolume.h"

#include <memory>

#include "DebugText.h"

// Keeps a set of child volumes that the union alone owns, and passes copying, saving, transforming
// and comparing on to them. A child's index is its identity: copies and blanks put each child at
// the index it had, holes included, so TransformToWorld can pair two unions slot by slot and a
// copied hit index still names the same child. Saving and loading are the exception, since they
// close the holes. Loading builds the children in a separate union first and replaces the current
// ones only after all were read.
UnionVolume::UnionVolume(const UnionVolume& other)
    : BoundingVolume(other), m_kChildren(other.GetChildCount(), 1), m_iHitChild(other.m_iHitChild)
{
    for (uint32_t i = 0; i < other.GetChildCount(); ++i) {
        if (BoundingVolume* child = other.GetChild(i))
            m_kChildren.PutAt(i, child->Clone());
    }
}

UnionVolume::~UnionVolume()
{
    RemoveAllChildren();
}

void UnionVolume::RemoveAllChildren()
{
    // The pointers are dropped right after the deletes, so a later load, copy or destructor cannot
    // delete a child twice. Deleting the null of a hole does nothing.
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
        delete m_kChildren.GetAt(i);
    m_kChildren.RemoveAll();
}

// Starts at the count. The size check multiplies in 64 bits because a count of 2^30 times 4 would
// wrap to 0 in 32 bits.
bool UnionVolume::LoadFromStream(VolumeReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadInt32(count) || count < 0)
        return false;
    // Every child record holds at least its 4-byte kind.
    if (reader.BytesLeft() != VolumeReader::UNKNOWN_LENGTH && uint64_t(count) * 4 > reader.BytesLeft())
        return false;
    if (reader.m_iUnionDepth >= VolumeReader::MAX_UNION_DEPTH)
        return false;
    ++reader.m_iUnionDepth;
    // Owns the children read so far, so a failure frees them on return and leaves this union's own
    // children as they were.
    UnionVolume loaded;
    bool good = true;
    for (int32_t i = 0; i < count && good; ++i) {
        BoundingVolume* child = LoadBoundingVolume(reader);
        if (child)
            loaded.AddChild(child);
        else
            good = false;
    }
    // Taken back on success and failure alike, so the counter measures nesting and unions side by
    // side do not add up.
    --reader.m_iUnionDepth;
    if (!good)
        return false;
    RemoveAllChildren();
    // RemoveAt takes each pointer out of loaded, whose destructor then has nothing left to delete.
    for (uint32_t i = 0; i < loaded.GetChildCount(); ++i)
        m_kChildren.InsertInFirstHole(loaded.m_kChildren.RemoveAt(i));
    return true;
}

// Children at 0 and 2 are written as a count of 2 and load again at 0 and 1. The hit index is not
// written.
bool UnionVolume::SaveToStream(BinaryStream& stream) const
{
    // The count is of the children written, so holes leave no gap.
    if (!BoundingVolume::SaveToStream(stream) || !WriteInt32(stream, static_cast<int32_t>(m_kChildren.GetCount())))
        return false;
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        const BoundingVolume* child = GetChild(i);
        if (child && !child->SaveToStream(stream))
            return false;
    }
    return true;
}

void UnionVolume::TransformToWorld(const BoundingVolume& model, const NiTransform& transform)
{
    if (model.Type() != UNION_BV)
        return;
    const UnionVolume& other = static_cast<const UnionVolume&>(model);
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        BoundingVolume* child = GetChild(i);
        const BoundingVolume* source = other.GetChild(i);
        if (child && source)
            child->TransformToWorld(*source, transform);
    }
}

// Gives a union with blank children of the same kinds at the same indices; the caller owns it.
BoundingVolume* UnionVolume::CreateBlank() const
{
    UnionVolume* blank = new UnionVolume;
    blank->m_kChildren.SetCapacity(GetChildCount());
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        if (const BoundingVolume* child = GetChild(i))
            blank->m_kChildren.PutAt(i, child->CreateBlank());
    }
    return blank;
}

void UnionVolume::CopyFrom(const BoundingVolume& other)
{
    // Copying from itself would delete the children before they were read.
    if (other.Type() != UNION_BV || &other == this)
        return;
    const UnionVolume& source = static_cast<const UnionVolume&>(other);
    RemoveAllChildren();
    if (m_kChildren.GetCapacity() < source.GetChildCount())
        m_kChildren.SetCapacity(source.GetChildCount());
    for (uint32_t i = 0; i < source.GetChildCount(); ++i) {
        const BoundingVolume* child = source.GetChild(i);
        if (!child)
            continue;
        // The blank has the child's kind, which CopyFrom needs to accept it. For a nested union,
        // CopyFrom deletes the blank children again and builds its own.
        BoundingVolume* copy = child->CreateBlank();
        copy->CopyFrom(*child);
        m_kChildren.PutAt(i, copy);
    }
}

bool UnionVolume::Equals(const BoundingVolume& other) const
{
    if (other.Type() != UNION_BV)
        return false;
    const UnionVolume& source = static_cast<const UnionVolume&>(other);
    if (source.GetChildCount() != GetChildCount())
        return false;
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        const BoundingVolume* mine = GetChild(i);
        const BoundingVolume* theirs = source.GetChild(i);
        // Two holes match; a hole against a child does not.
        if (!mine || !theirs) {
            if (mine != theirs)
                return false;
            continue;
        }
        if (!mine->Equals(*theirs))
            return false;
    }
    return true;
}

void UnionVolume::AddDebugStrings(const char* name, DebugStringList& list) const
{
    list.push_back(FormatDebugPrintf("%s = UNION_BV", name));
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        if (const BoundingVolume* child = GetChild(i)) {
            // Held in a local so the text outlives the call that uses it. The number is the slot,
            // so a hole shows as a skipped number.
            const std::string childName = FormatDebugPrintf("   child %i", static_cast<int>(i));
            child->AddDebugStrings(childName.c_str(), list);
        }
    }
}

BoundingVolume* UnionVolume::CreateAndLoad(VolumeReader& reader)
{
    std::unique_ptr<UnionVolume> volume(new UnionVolume);
    // On failure the unique_ptr deletes the union; on success the caller becomes its owner.
    return volume->LoadFromStream(reader) ? volume.release() : nullptr;
}
