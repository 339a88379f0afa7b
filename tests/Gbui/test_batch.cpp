// Batched tree changes: the same bounds and tab order as one change at a
// time, deleted controls out of the pending tab orders, and deleting a row
// list last first leaving the parent's node without holes.
#include <gtest/gtest.h>

#include <vector>

#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiBatch.h"

namespace {

class Batch : public gbuitest::ToolkitTest {
protected:
    gbuitest::OwnedStyle m_style;
    void SetUp() override
    {
        gbuitest::ToolkitTest::SetUp();
        m_style.AddRectangle();
    }
    // A parent under a root, and n visible rows stacked down the parent.
    std::vector<gbuiBasicControl*> Fill(gbuiBasicControl& parent, int n)
    {
        std::vector<gbuiBasicControl*> rows;
        for (int i = 0; i < n; ++i) {
            auto* row = new gbuiBasicControl(100 + i, &m_style.style, 0.01f * float(i), 0.05f * float(i), 0.2f,
                                             0.04f, nullptr, nullptr);
            row->SetParent(&parent);
            row->Show(false);
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<gbuiBasicControl*> TabOrder(const gbuiBasicControl& top)
    {
        std::vector<gbuiBasicControl*> out;
        for (const gbuiListBase::Node* n = top.m_tabOrder.GetHead(); n; n = n->next)
            out.push_back(static_cast<gbuiBasicControl*>(n->element));
        return out;
    }
};

struct BatchTree {
    gbuiBasicControl root{1, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, nullptr};
    gbuiBasicControl list{2, nullptr, 0.1f, 0.1f, 0.5f, 0.8f, nullptr, nullptr};
    BatchTree() { list.SetParent(&root); }
};

TEST_F(Batch, AFillGivesTheBoundsAndTabOrderOfSingleChanges)
{
    BatchTree single, batched;
    std::vector<gbuiBasicControl*> a = Fill(single.list, 12);
    std::vector<gbuiBasicControl*> b;
    {
        gbuiBatch batch;
        b = Fill(batched.list, 12);
        EXPECT_TRUE(gbuiBatch::IsOpen());
    }
    EXPECT_FALSE(gbuiBatch::IsOpen());
    for (auto [x, y] : {std::pair{&single.root, &batched.root}, std::pair{&single.list, &batched.list}}) {
        const NiBound& p = x->GetScreenNode()->GetWorldBound();
        const NiBound& q = y->GetScreenNode()->GetWorldBound();
        EXPECT_GT(p.m_fRadius, 0.0f);
        EXPECT_EQ(p.m_fRadius, q.m_fRadius);
        EXPECT_EQ(p.m_kCenter.x, q.m_kCenter.x);
        EXPECT_EQ(p.m_kCenter.y, q.m_kCenter.y);
    }
    std::vector<gbuiBasicControl*> orderA = TabOrder(single.root), orderB = TabOrder(batched.root);
    ASSERT_EQ(orderA.size(), orderB.size());
    for (size_t i = 0; i < orderA.size(); ++i)
        EXPECT_EQ(orderA[i]->m_id, orderB[i]->m_id) << i;

    gbuiDeleteControls(a);
    gbuiDeleteControls(b);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(single.list.GetScreenNode()->GetWorldBound().m_fRadius,
              batched.list.GetScreenNode()->GetWorldBound().m_fRadius);
}

TEST_F(Batch, ADeletedControlLeavesThePendingTabOrderAtOnce)
{
    BatchTree tree;
    std::vector<gbuiBasicControl*> rows = Fill(tree.list, 3);
    tree.root.RebuildTabOrder();
    {
        gbuiBatch outer;
        {
            gbuiBatch inner;
            rows[2]->Show(false);  // the tree's tab order is now pending
            delete rows[1];
            rows.erase(rows.begin() + 1);
        }
        // Still open: nothing listed is gone.
        for (gbuiBasicControl* c : TabOrder(tree.root))
            EXPECT_TRUE(c == &tree.list || c == rows[0] || c == rows[1] || c == &tree.root);
    }
    std::vector<gbuiBasicControl*> order = TabOrder(tree.root);
    tree.root.RebuildTabOrder();
    EXPECT_EQ(order, TabOrder(tree.root));
    gbuiDeleteControls(rows);
}

TEST_F(Batch, DeletingLastFirstLeavesNoHolesAcrossRebuilds)
{
    BatchTree tree;
    // The rows hang under the list's child node, the screen node's child.
    std::vector<gbuiBasicControl*> rows = Fill(tree.list, 5);
    NiNode* childNode = NiNode::CastIfNode(rows[0]->GetScreenNode()->GetParent());
    ASSERT_NE(childNode, nullptr);
    const uint32_t slots = childNode->GetArrayCount();
    for (int rebuild = 0; rebuild < 4; ++rebuild) {
        gbuiDeleteControls(rows);
        rows = Fill(tree.list, 5);
        EXPECT_EQ(childNode->GetArrayCount(), slots) << rebuild;
    }
    gbuiDeleteControls(rows);
    EXPECT_EQ(childNode->GetArrayCount(), slots - 5);
    EXPECT_EQ(childNode->GetChildCount(), slots - 5);
}

}  // namespace
