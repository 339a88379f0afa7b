// Every registered saved class against the table of the game's saved classes:
// its version, its base, and which subsystems are complete.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "RegisteredClassTable.h"
#include "ZQSerialize.h"

namespace {

// Subsystems whose saved classes are all built: every row of theirs must be
// registered. Add a subsystem when its last saved class lands.
const std::set<int> kCompleteSubsystems = {1, 3, 4, 5, 14};
// Classes of those subsystems whose file form is not built yet.
const std::set<std::string> kNotYetBuilt = {};

const RegisteredClassRow* FindRow(const std::string& name)
{
    for (const RegisteredClassRow& row : kRegisteredClasses)
        if (name == row.name)
            return &row;
    return nullptr;
}

}  // namespace

TEST(RegisteredClasses, EveryRegisteredClassMatchesItsRow)
{
    for (const auto& [name, entry] : ZQClassRegistry::Get().Entries()) {
        const RegisteredClassRow* row = FindRow(name);
        ASSERT_NE(row, nullptr) << name << " is registered but is not a saved class of the game";
        std::unique_ptr<ZQSerializeBase> obj(ZQClassRegistry::Get().CreateObject(name));
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_EQ(obj->GetClassName(), name);
        if (row->hasVersion) {
            ASSERT_NE(entry.version, nullptr) << name;
            EXPECT_EQ(entry.version->GetVersion(), row->version) << name;
        }
        const ZQClassInfo* info = obj->GetClassInfo();
        ASSERT_NE(info, nullptr) << name;
        const std::string base = info->m_pcBaseName ? info->m_pcBaseName : "";
        EXPECT_EQ(base == "NULL" ? std::string() : base, row->base) << name;
    }
}

TEST(RegisteredClasses, BuiltClassesAreAllRegistered)
{
    std::map<int, int> missing;
    for (const RegisteredClassRow& row : kRegisteredClasses) {
        const bool registered = ZQClassRegistry::Get().Find(row.name) != nullptr;
        if (kCompleteSubsystems.count(row.subsystem) && !kNotYetBuilt.count(row.name)) {
            EXPECT_TRUE(registered) << row.name << " (subsystem " << row.subsystem << ") is not registered";
        }
        if (!registered)
            ++missing[row.subsystem];
    }
    for (const auto& [subsystem, count] : missing)
        std::printf("subsystem %d: %d saved classes not registered yet\n", subsystem, count);
    EXPECT_EQ(ZQClassRegistry::Get().CreateObject("NoSuchClass"), nullptr);
}
