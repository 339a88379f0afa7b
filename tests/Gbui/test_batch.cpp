// Batched tree changes: the same bounds and tab order as one change at a
// time, deleted controls out of the pending tab orders, deleting a row
// list last first leaving the parent's node without holes, and texts built
// once at the close as they would have been one change at a time.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiBatch.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"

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

// Rows of text under a parent that clips them to its first rows: the batch
// builds each text once, at the close, and gives what unbatched changes give.
TEST_F(Batch, TextsBuildOnceAtTheCloseAsSingleChangesWould)
{
    AddShippedFont("Fonts/f.cel");
    SetGbuiRootFolder("Fonts", nullptr);
    StringStyle strings;
    strings.SetFont("f.cel");
    BasicControlStyle style;
    style.m_stringStyle = &strings;
    auto fill = [&](gbuiBasicControl& parent) {
        std::vector<gbuiBasicControl*> rows;
        for (int i = 0; i < 6; ++i) {
            auto* row = new gbuiBasicControl(100 + i, &style, 0.0f, 30.0f * float(i), 200.0f, 30.0f, nullptr, nullptr);
            row->SetText("first");
            row->SetText(i % 2 ? "odd row" : "even row");
            row->SetParent(&parent);
            row->Show(false);
            rows.push_back(row);
        }
        return rows;
    };
    BatchTree single, batched;
    for (BatchTree* tree : {&single, &batched}) {
        tree->list.m_clipRect = ScreenRect(0.0f, 200.0f, 0.0f, 75.0f);
        tree->list.UpdateClipRect();
    }
    std::vector<gbuiBasicControl*> a = fill(single.list);
    std::vector<gbuiBasicControl*> b;
    {
        gbuiBatch batch;
        b = fill(batched.list);
        // A row deleted before the close is never built.
        delete b.back();
        b.pop_back();
        for (gbuiBasicControl* row : b) {
            EXPECT_TRUE(row->m_pText->m_geometryDeferred);
            EXPECT_EQ(row->m_pText->m_elementsUsed, 0u);
        }
    }
    delete a.back();
    a.pop_back();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const gbuiString2D& p = *a[i]->m_pText;
        const gbuiString2D& q = *b[i]->m_pText;
        EXPECT_FALSE(q.m_geometryDeferred);
        EXPECT_EQ(q.m_dirty, 0);
        EXPECT_EQ(p.m_clipRect, q.m_clipRect) << i;
        // Rows 0 and 1 are whole, row 2 is cut, the rest are clipped away.
        EXPECT_EQ(p.m_elementsUsed, q.m_elementsUsed) << i;
        EXPECT_EQ(q.m_elementsUsed == 0, i >= 3) << i;
        // The unbatched text keeps the first text's surplus elements, empty.
        EXPECT_LE(q.m_spScreenData->GetActiveVertexCount(), p.m_spScreenData->GetActiveVertexCount()) << i;
        for (uint32_t e = 0; e < p.m_elementsUsed; ++e) {
            const ScreenElement* x = p.m_spScreenData->GetElement(e);
            const ScreenElement* y = q.m_spScreenData->GetElement(e);
            for (int v = 0; v < 4; ++v) {
                EXPECT_EQ(x->GetPositions()[v].x, y->GetPositions()[v].x) << i << " " << e;
                EXPECT_EQ(x->GetPositions()[v].y, y->GetPositions()[v].y) << i << " " << e;
            }
        }
    }
    // Every level's bound, the rows' own too: each merged once at the close
    // from its children's final bounds.
    std::vector<std::pair<gbuiBasicControl*, gbuiBasicControl*>> levels = {{&single.root, &batched.root},
                                                                          {&single.list, &batched.list}};
    for (size_t i = 0; i < a.size(); ++i)
        levels.emplace_back(a[i], b[i]);
    for (const auto& [x, y] : levels) {
        const NiBound& p = x->GetScreenNode()->GetWorldBound();
        const NiBound& q = y->GetScreenNode()->GetWorldBound();
        EXPECT_EQ(p.m_fRadius, q.m_fRadius) << x->m_id;
        // An empty bound's centre is whatever it last held.
        if (p.m_fRadius > 0.0f) {
            EXPECT_EQ(p.m_kCenter.x, q.m_kCenter.x) << x->m_id;
            EXPECT_EQ(p.m_kCenter.y, q.m_kCenter.y) << x->m_id;
        }
    }
    EXPECT_GT(batched.root.GetScreenNode()->GetWorldBound().m_fRadius, 0.0f);
    gbuiDeleteControls(a);
    gbuiDeleteControls(b);
}

}  // namespace
