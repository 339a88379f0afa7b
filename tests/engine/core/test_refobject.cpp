// Reference counts, the live-object count, smart pointers and kind-of casts.
#include <gtest/gtest.h>

#include "NiObject.h"
#include "NiPointer.h"

namespace {

class Base : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
};
// Each record stores its parent's address, so the three local classes form a small tree: NiObject,
// then Base, then Derived and Sibling side by side.
const NiTypeRecord Base::ms_RTTI("Base", &NiObject::ms_RTTI);

class Derived : public Base {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    ~Derived() override { ++ms_iDeleted; }
    // Goes up whenever a Derived dies, in whichever test, so a test that reads it sets it to zero
    // first.
    static inline int ms_iDeleted = 0;
};
const NiTypeRecord Derived::ms_RTTI("Derived", &Base::ms_RTTI);

class Sibling : public Base {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
};
const NiTypeRecord Sibling::ms_RTTI("Sibling", &Base::ms_RTTI);

TEST(NiPointer, LastReleaseDeletesAndLowersLiveCount)
{
    // The live count covers the whole process, so the checks compare with a starting value instead
    // of zero.
    const uint32_t before = NiRefObject::GetTotalObjectCount();
    Derived::ms_iDeleted = 0;
    {
        Derived* object = new Derived;
        // A new object starts at count 0 with no owner. The pointer p takes it to 1, and leaving
        // the block takes it back to 0, which deletes it.
        EXPECT_EQ(object->GetRefCount(), 0u);
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before + 1);
        NiPointer<Derived> p(object);
        EXPECT_EQ(object->GetRefCount(), 1u);
    }
    EXPECT_EQ(Derived::ms_iDeleted, 1);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(NiPointer, SelfAssignmentAtCountOneDeletesNothing)
{
    Derived::ms_iDeleted = 0;
    NiPointer<Derived> p(new Derived);
    Derived* raw = p;
    // Source and target are the same object at count 1. Releasing the old pointer before taking
    // the new one would reach 0 and delete the object being assigned.
    p = raw;
    NiPointer<Derived>& same = p;
    p = same;
    EXPECT_EQ(Derived::ms_iDeleted, 0);
    EXPECT_EQ(raw->GetRefCount(), 1u);

    // Handing the only reference over to a new object releases the old one.
    p = new Derived;
    EXPECT_EQ(Derived::ms_iDeleted, 1);
    NiPointer<Derived> q = p;
    EXPECT_EQ(q->GetRefCount(), 2u);
    p = nullptr;
    EXPECT_EQ(q->GetRefCount(), 1u);
}

TEST(NiObject, KindOfCastsFollowBaseRecordsByAddress)
{
    NiPointer<Derived> object(new Derived);
    struct Case {
        const NiTypeRecord* record;
        bool kindOf;
        bool exact;
    };
    // A record with the same name but another address is a different class.
    static const NiTypeRecord impostor("Derived", &Base::ms_RTTI);
    const Case cases[] = {
        {&Derived::ms_RTTI, true, true},  {&Base::ms_RTTI, true, false},   {&NiObject::ms_RTTI, true, false},
        {&Sibling::ms_RTTI, false, false}, {&impostor, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->GetName());
        EXPECT_EQ(NiObject::CastIfKindOf(c.record, object), c.kindOf ? object.Get() : nullptr);
        EXPECT_EQ(NiObject::IsExactKind(c.record, object), c.exact);
    }
    // A null object gives null and false, even for the root record.
    EXPECT_EQ(NiObject::CastIfKindOf(&Base::ms_RTTI, nullptr), nullptr);
    EXPECT_FALSE(NiObject::IsExactKind(&NiObject::ms_RTTI, nullptr));
}

TEST(NiTypeRecord, RootRecordIsKindOfItselfOnly)
{
    EXPECT_TRUE(NiObject::ms_RTTI.IsKindOf(&NiObject::ms_RTTI));
    // The search climbs from a record to its base. The root's base is null, so it ends without
    // meeting Base.
    EXPECT_FALSE(NiObject::ms_RTTI.IsKindOf(&Base::ms_RTTI));
    EXPECT_EQ(NiObject::ms_RTTI.GetBase(), nullptr);
}

}  // namespace
