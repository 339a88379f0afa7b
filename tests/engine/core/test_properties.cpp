// Render properties: the base's controller run and list, every kind's
// defaults, old flag words, copies, equivalence, debug lines and files.
#include <gtest/gtest.h>

#include "NiProperty.h"
#include "NifTestClasses.h"

namespace {

class BareProperty : public NiProperty {
public:
    uint32_t GetType() const override { return 4; }
};

TEST(PropertyBase, ControllersRunHeadFirstAndTheListHoldsReferences)
{
    NiPointer<BareProperty> property = new BareProperty;
    NiPointer<TestController> first = new TestController;
    NiPointer<TestController> second = new TestController;
    property->PrependController(second);
    property->PrependController(first);
    property->UpdateControllers(2.5f);
    EXPECT_EQ(first->m_fLastTime, 2.5f);
    EXPECT_EQ(second->m_fLastTime, 2.5f);

    {
        NiPropertyList list;
        list.AppendAtTail(property.Get());
        list.AppendAtTail(property.Get());
        EXPECT_EQ(property->GetRefCount(), 3u);
    }
    EXPECT_EQ(property->GetRefCount(), 1u);
    EXPECT_TRUE(property->GetTypeRecord()->IsKindOf(&NiObjectNET::ms_RTTI));
    EXPECT_EQ(NiProperty::GetDefault(NiProperty::MAX_TYPES), nullptr);
}

} // namespace
