// Which tactic classes put crowds in the street: the tactic screens mark
// exactly these.
#include <gtest/gtest.h>

#include <memory>

#include "TacticClasses.h"
#include "TacticsMassAction.h"
#include "TacticsOccupation.h"
#include "TacticsPressure.h"
#include "TacticsRegime.h"
#include "TacticsStrikes.h"

TEST(MassActionFlag, TheEightCrowdTacticsAndNoOther)
{
    // The calls go through the base class, whose own answer is false, so each of these eight
    // classes has to supply its own yes.
    const std::unique_ptr<Tactic> crowds[] = {
        std::make_unique<Tactic_Strike>(),          std::make_unique<Tactic_Occupy_Building>(),
        std::make_unique<Tactic_Blockade_City>(),   std::make_unique<Tactic_Demonstration>(),
        std::make_unique<Tactic_Funeral>(),         std::make_unique<Tactic_Organize_Concert>(),
        std::make_unique<Tactic_Picket>(),          std::make_unique<Tactic_Overload_Facilities>(),
    };
    for (const auto& t : crowds)
        EXPECT_TRUE(t->IsMassAction()) << t->DisplayName;
    // The base answer is no, so a new tactic class is left unmarked until it says otherwise. The
    // other two check that economic and political refusal does not count as a crowd.
    EXPECT_FALSE(Tactic().IsMassAction());
    EXPECT_FALSE(Tactic_Boycott().IsMassAction());
    EXPECT_FALSE(Tactic_Non_Coop_Campaign().IsMassAction());
}
