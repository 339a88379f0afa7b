// The save pass: registration from the top-level objects, header, class
// table, group table, records and the top-level list, always as 10.2.0.0.
#include <cstring>
#include <map>

#include "NiStream.h"

// Writes the objects reachable from the top-level list as one stream, driven by SaveObjects.
// Registration fills m_kObjects first, and the order of that list then fixes the class indices,
// the group sizes and the records, so the list must not change until the records are out. The
// header needs the final object count and therefore follows registration. Null top-level entries
// register nothing but still get an index at the end, which keeps the written count right.
void NiStream::RegisterTopObjects()
{
    for (uint32_t i = 0; i < m_kTopObjects.GetSize(); ++i) {
        if (NiObject* top = m_kTopObjects.GetAt(i))
            top->RegisterForSave(*this);
    }
}

void NiStream::SaveHeader()
{
    WriteRaw(NI_HEADER_LINE, static_cast<uint32_t>(std::strlen(NI_HEADER_LINE)));
    WriteUInt32(NI_VERSION_CURRENT);
    WriteUInt32(0);
    WriteUInt32(m_kObjects.GetSize());
}

void NiStream::WriteTopObjects()
{
    WriteUInt32(m_kTopObjects.GetSize());
    for (uint32_t i = 0; i < m_kTopObjects.GetSize(); ++i)
        WriteObjectIndex(m_kTopObjects.GetAt(i));
}

bool NiStream::SaveObjects()
{
    m_bWriteFailed = false;
    m_kObjects.ReleaseAll();
    m_kObjectIndex.RemoveAll();
    // Slot 0 stands for no group, so an index of 0 from GroupIndexOf can mean that the group is
    // not listed yet.
    m_kSaveGroups.assign(1, nullptr);

    RegisterTopObjects();
    const uint32_t count = m_kObjects.GetSize();
    SaveHeader();

    // Class names in order of first use along the object list.
    std::vector<const char*> names;
    std::vector<uint16_t> classOf(count);
    std::map<std::string, uint16_t> indexOfName;
    for (uint32_t i = 0; i < count && !m_bWriteFailed; ++i) {
        const char* name = m_kObjects.GetAt(i)->GetTypeRecord()->GetName();
        // For a known name emplace changes nothing and yields the earlier entry. Objects of
        // classes A, B, A give names A, B and classOf 0, 1, 0.
        auto [it, added] = indexOfName.emplace(name, static_cast<uint16_t>(names.size()));
        if (added) {
            // The count is written in 16 bits and a 65536th name would wrap it to 0. The failure
            // ends this loop; the later steps still run, but the save answers false.
            if (names.size() >= 0xFFFF)
                m_bWriteFailed = true;
            names.push_back(name);
        }
        classOf[i] = it->second;
    }
    WriteUInt16(static_cast<uint16_t>(names.size()));
    for (const char* name : names)
        WriteText(name);
    for (uint16_t index : classOf)
        WriteUInt16(index);

    // Groups in order of first use, each sized by the blocks of its objects.
    std::vector<uint32_t> sizes(1, 0);
    // sizes runs parallel to m_kSaveGroups, unused slot 0 included. Blocks of 16 in G, 8 in no
    // group, 32 in H and 16 in G give 0, 32, 32, written as the count 2 and then 32, 32.
    for (uint32_t i = 0; i < count; ++i) {
        const NiObject* object = m_kObjects.GetAt(i);
        const NiMemoryGroup* group = object->GetMemoryGroup();
        if (!group)
            continue;
        uint32_t index = GroupIndexOf(group);
        if (index == 0) {
            index = static_cast<uint32_t>(m_kSaveGroups.size());
            m_kSaveGroups.push_back(group);
            sizes.push_back(0);
        }
        sizes[index] += object->BlockSize();
    }
    WriteUInt32(static_cast<uint32_t>(sizes.size() - 1));
    for (size_t i = 1; i < sizes.size(); ++i)
        WriteUInt32(sizes[i]);

    for (uint32_t i = 0; i < count; ++i)
        m_kObjects.GetAt(i)->SaveToStream(*this);
    WriteTopObjects();

    {
        OwnedLockGuard lock(GetStreamLock());
        m_kObjects.ReleaseAll();
        m_kObjects.SetCapacity(0);
    }
    m_kObjectIndex.RemoveAll();
    m_kSaveGroups.assign(1, nullptr);
    return !m_bWriteFailed && m_pkOutput && m_pkOutput->IsGood();
}
