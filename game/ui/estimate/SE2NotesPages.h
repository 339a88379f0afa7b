// Pages C and D of section II: free notes kept per alliance (texts 1 to 4
// of the strengths and weaknesses, texts 5 and 6 of the assumptions), the
// alliance chosen in the page's combo box.
#pragma once

#include <array>
#include <string>

#include "GameData.h"
#include "SE2Page.h"

class gbuiComboBox;

class SE2NotesPage : public SE2Page {
public:
    using NotesRecord = std::array<std::string, GameData::kNumEstimateTexts>;
    // (control id, index of the text in the alliance's record)
    struct NoteField {
        int32_t id;
        int32_t text;
    };
    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;
    // The alliance chosen (its index in the game's alliance list), -1 none.
    int32_t GetAllianceIndex() const;

protected:
    SE2NotesPage(int32_t panelId, const char* layout, int32_t comboId, const NoteField* fields, int32_t count)
        : SE2Page(panelId, layout), m_comboId(comboId), m_fields(fields), m_fieldCount(count)
    {
    }
    void ShowPage() override;

private:
    // The chosen alliance's record; the list grows with empty records up
    // to it (alliances added by a script have none yet). Null without one.
    NotesRecord* ChosenRecord();

    int32_t m_comboId;
    const NoteField* m_fields;
    int32_t m_fieldCount;
};

class SE2C_Strengths_Weaknesses : public SE2NotesPage {
public:
    static constexpr int32_t kPaneNumber = 60;
    static constexpr const char* kLayout = "SE2C_Strengths_Weaknesses.uil";
    enum : int32_t { kPanelId = 285, kText1Id = 288, kText2Id = 286, kText3Id = 290, kText4Id = 291, kAllianceId = 294 };
    SE2C_Strengths_Weaknesses();
};

class SE2D_Assumptions : public SE2NotesPage {
public:
    static constexpr int32_t kPaneNumber = 61;
    static constexpr const char* kLayout = "SE2D_Assumptions.uil";
    enum : int32_t { kPanelId = 277, kText5Id = 278, kText6Id = 282, kAllianceId = 296 };
    SE2D_Assumptions();
};
