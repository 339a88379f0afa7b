// The scrolling tree: an auto-scroll panel that owns an internal tree on its
// content panel, keeps the scroll range equal to the tree's height (one
// step per item) and hands the tree's own events to it.
#pragma once

#include <cstdint>
#include <vector>

#include "gbuiAutoScrollPanel.h"
#include "gbuiTreeItem.h"

class gbuiInternalSimpleTreeControl;

class gbuiScrollableTreeControl : public gbuiAutoScrollPanel, public gbuiTreeScrollHost {
    ZQ_DECLARE_SERIAL(gbuiScrollableTreeControl)
public:
    static constexpr int kVersion = -23;

    // An internal tree without a parent; a layout's stored one replaces it.
    gbuiScrollableTreeControl();
    // An internal tree of this id and size at (0, 0), with this control
    // as its parent. `unused` is taken for the layout tools' argument list.
    gbuiScrollableTreeControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                              const char* unused, const char* text);
    // Deletes the internal tree and its items.
    ~gbuiScrollableTreeControl() override;

    // The internal tree's, then this control's own id only.
    void SetId(int32_t id) override;
    // The internal tree's, then this control's own flag only.
    void SetScaled(bool scaled) override;
    // 1, 3, 4 and 25 are the items' events: the internal tree's only.
    void EnableEvent(int32_t code) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    void Rebuild(gbuiGUIPartition* partition) override;
    // The internal tree's items are this control's in a layout.
    void GetOwnedControls(std::vector<gbuiBasicControl*>& out) const override;
    void ForgetOwnedControls() override;
    // The internal tree goes under the content panel; the range follows it.
    void OnAfterLoad(gbuiGUIPartition* partition) override;

    // --- What the internal tree and its items use
    bool GetVerticalScrollValue(float& value) const override;
    void SetVerticalScrollValue(float value) override;
    float GetViewHeight() const override { return m_h; }
    void FocusVerticalThumb() override;
    // Content height = the tree's height; the tree at least as high as this
    // control; one item per step; the content panel placed again.
    void UpdateScrollRange() override;

    gbuiInternalSimpleTreeControl* GetInternalTree() const { return m_internalSimpleTreeControl; }

    // Owned; null only when a layout stored none.
    gbuiInternalSimpleTreeControl* m_internalSimpleTreeControl = nullptr;

private:
    // Puts `tree` in place of the internal tree (deleting that one).
    void ReplaceInternalTree(gbuiInternalSimpleTreeControl* tree);
};
