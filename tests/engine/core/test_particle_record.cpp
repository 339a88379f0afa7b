// The particle record: start values, comparison, and its 40-byte stream form
// saved and loaded inside an object of a scene file.
#include <gtest/gtest.h>

#include <vector>

#include "NifTestSupport.h"
#include "ParticleRecord.h"

namespace {

// Streams a count and that many records, as particle-system data does.
class RecordHolder : public NiObject {
public:
    // The name in this record has to match the one the loader is registered under, since the saved
    // object is created again by it.
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* Create() { return new RecordHolder; }
    // Reads in the order SaveToStream writes: the base part, the count, then the records. A change
    // to one has to be made in the other.
    void LoadFromStream(NiStream& stream) override
    {
        NiObject::LoadFromStream(stream);
        // ReadCount is told the size of one record, so the count can be held against the bytes of
        // the file before the resize allocates memory for it.
        const uint32_t count = stream.ReadCount(ParticleRecord::STREAM_SIZE);
        m_kRecords.resize(count);
        for (ParticleRecord& record : m_kRecords)
            record.LoadFromStream(stream);
    }
    void SaveToStream(NiStream& stream) override
    {
        NiObject::SaveToStream(stream);
        stream.WriteUInt32(static_cast<uint32_t>(m_kRecords.size()));
        for (const ParticleRecord& record : m_kRecords)
            record.SaveToStream(stream);
    }
    std::vector<ParticleRecord> m_kRecords;
};
const NiTypeRecord RecordHolder::ms_RTTI("RecordHolder", &NiObject::ms_RTTI);

class ParticleRecords : public testing::Test {
protected:
    // Members are built before this body and destroyed after the destructor's body, so this loader
    // is added after the scoped classes and removed before they go.
    ParticleRecords() { NiStream::RegisterLoader("RecordHolder", RecordHolder::Create); }
    ~ParticleRecords() override { NiStream::UnregisterLoader("RecordHolder"); }
    ScopedNifClasses m_kClasses;

    // Saves a scene with one holder as its top object. Two results differ only by their records,
    // so the size of a record can be had by subtraction.
    std::vector<uint8_t> Saved(const std::vector<ParticleRecord>& records)
    {
        NiPointer<RecordHolder> holder = new RecordHolder;
        holder->m_kRecords = records;
        NiStream stream;
        stream.AddTopObject(holder);
        return SaveToBytes(stream);
    }
};

// Sets every field, and sets them to different values, so that a field lost or swapped on the way
// through the stream shows up in the comparison.
ParticleRecord Busy()
{
    ParticleRecord record;
    record.m_kVelocity = NiPoint3(1.5f, -2, 3);
    record.m_kRotationAxis = NiPoint3(0, 0, 1);
    record.m_fAge = 0.25f;
    record.m_fLifeSpan = 4;
    record.m_fLastUpdate = 7.5f;
    record.m_usGeneration = 3;
    // 48879, which uses the top bit of the 16-bit field.
    record.m_usCode = 0xBEEF;
    return record;
}

TEST_F(ParticleRecords, NewRecordsAreEqualAndEveryFieldCounts)
{
    const ParticleRecord fresh;
    EXPECT_TRUE(fresh.m_kVelocity.Equals(NiPoint3(0, 0, 0)));
    EXPECT_TRUE(fresh.m_kRotationAxis.Equals(NiPoint3(1, 0, 0)));
    EXPECT_TRUE(fresh.IsEqual(ParticleRecord()));
    // Each pass starts from a new record and makes one change. Passes 0 to 6 take the seven fields
    // in turn, and 7 and 8 change further components of the two vectors.
    for (int field = 0; field < 9; ++field) {
        ParticleRecord other;
        switch (field) {
        case 0: other.m_kVelocity.y = 1; break;
        case 1: other.m_kRotationAxis.z = 1; break;
        case 2: other.m_fAge = 1; break;
        case 3: other.m_fLifeSpan = 1; break;
        case 4: other.m_fLastUpdate = 1; break;
        case 5: other.m_usGeneration = 1; break;
        case 6: other.m_usCode = 1; break;
        // The one change that has to go unnoticed. A comparison of raw bytes would see the sign
        // bit and fail here.
        case 7: other.m_kVelocity.z = -0.0f; break;
        case 8: other.m_kRotationAxis.x = 2; break;
        }
        // Minus zero compares equal as a float.
        EXPECT_EQ(fresh.IsEqual(other), field == 7) << field;
    }
}

TEST_F(ParticleRecords, SaveAndLoadGiveAnEqualRecordOfFortyBytes)
{
    const std::vector<uint8_t> one = Saved({Busy()});
    const std::vector<uint8_t> two = Saved({Busy(), ParticleRecord()});
    // The rest of the two files is of the same size and cancels out, which leaves the bytes of one
    // record.
    EXPECT_EQ(two.size() - one.size(), 40u);
    EXPECT_EQ(ParticleRecord::STREAM_SIZE, 40u);

    NiStream stream;
    // Loads the pair, not the single record: if the first were read with a wrong length, the
    // second would start at the wrong place and differ too.
    ASSERT_TRUE(LoadBytes(stream, two)) << stream.GetErrorText();
    auto* holder = static_cast<RecordHolder*>(stream.GetTopObjectAt(0));
    ASSERT_EQ(holder->m_kRecords.size(), 2u);
    EXPECT_TRUE(holder->m_kRecords[0].IsEqual(Busy()));
    EXPECT_TRUE(holder->m_kRecords[1].IsEqual(ParticleRecord()));
}

} // namespace
