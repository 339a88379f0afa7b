// Page E of section II: the movement manifesto. The player's alliance's
// stance on each policy of a category, and at most 8 key policies; shown
// read-only once the first day has passed.
#pragma once

#include <array>

#include "SE2Page.h"

class PoliticalOrg;
class gbuiScrollbar;

class SE2E_Manifesto : public SE2Page {
public:
    static constexpr int32_t kPaneNumber = 62;
    static constexpr const char* kLayout = "SE2E_Manifesto.uil";
    enum : int32_t { kPanelId = 149, kCategoryId = 150, kHeadingId = 151 };
    enum : int32_t { kCategoryListStyle = 42, kCategoryEntryStyle = 43, kValueStyle = 158, kStartStyle = 160, kThumbStyle = 3 };
    static constexpr int32_t kRowCount = 8;
    static constexpr int32_t kMaxKeyPolicies = 8;
    static constexpr const char* kNoPolicies = "No policies applicable to this conflict exist in this category";
    static constexpr const char* kTooManyKeys = "Only 8 key policies may be designated";

    struct RowIds {
        int32_t start;
        int32_t value;
        int32_t key;
        int32_t name;
        int32_t level;
    };
    static constexpr std::array<RowIds, kRowCount> kRows = {{
        {156, 157, 154, 155, 162},
        {165, 166, 163, 164, 167},
        {170, 171, 168, 169, 172},
        {190, 197, 181, 182, 186},
        {193, 196, 180, 183, 187},
        {192, 195, 179, 184, 188},
        {191, 194, 178, 185, 189},
        {175, 176, 173, 174, 177},
    }};

    SE2E_Manifesto() : SE2Page(kPanelId, kLayout) {}
    bool CreateLayout() override;
    // Keeps the value bars and key boxes disabled once the first day has
    // passed.
    void Update() override;
    // False only without the estimate view.
    bool OnCommand(const gbuiEvent& event) override;

    // No rows: the heading says so and every row is hidden.
    void ClearRows();
    // The rows' controls from the alliance's preferences and key flags.
    void ShowRows();
    // The rows of the category chosen in 150 (0: the key policies).
    void FillRows();

    int32_t GetRowCount() const { return m_rowCount; }
    int32_t GetRowPolicy(int32_t row) const { return m_rowPolicies[static_cast<size_t>(row)]; }

private:
    static PoliticalOrg* Alliance();
    gbuiScrollbar* Bar(int32_t id);
    // Every used row's bar and key box into the alliance, then the level
    // texts from its preferences.
    void WriteBackAndRedraw();
    void ToggleKey(int32_t row);

    int32_t m_rowCount = 0;
    std::array<int32_t, kRowCount> m_rowPolicies{};
};
