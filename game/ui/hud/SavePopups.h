// The save pop-ups: the save pop-up (pane 37), where the player types or
// picks a name and saves the running game, and its error pop-up (pane 38).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ScreenPart.h"
#include "platform/win32/Win32Types.h"

class LayoutPopupSaveGame : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 37;
    static constexpr const char* kLayout = "LayoutPopupSaveGame.uil";
    enum : int32_t { kPanelId = 610, kNameId = 611, kListId = 614, kCancelId = 616, kSaveId = 617, kTitleId = 612 };
    static constexpr const char* kTitle = "Save Game";
    // The title while Save was pressed with no name.
    static constexpr const char* kNoName = "Type a name, then Save";
    static constexpr const char* kExtension = ".sav";
    // The title while a letter the box cannot take (outside A to Z) was
    // typed: what it takes, and the characters a name may not hold.
    static constexpr const char* kLettersOnly = "A-Z, 0-9, punctuation; not * ? \" > < | \\ / :";
    // The title while the name typed is a save already there: Save and
    // Cancel read Yes and No until it is answered.
    static constexpr const char* kReplaceQuestion = "Replace the saved game ";
    static constexpr const char* kYes = "Yes";
    static constexpr const char* kNo = "No";
    // Event code of a list whose selection changed.
    static constexpr int32_t kSelectionChanged = 25;

    bool CreateLayout() override;
    // Every showing lists the saves again.
    // The title back to its caption, the list filled.
    void OnLayoutShown() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCancelId; }

    // A successful save then closes the window (the program ends).
    void SetCloseWindowAfterSave(HWND window);
    // A successful save then returns to the main menu.
    void SetReturnToMenuAfterSave();
    // The readable saves of the "Saves" folder, by name.
    void FillSaveList();

    // The characters a name may not hold, in the order the error names them.
    static constexpr const char* kForbidden = "*?\"><|\\/:";
    // True when the name can be a file in the saves folder: none of the
    // forbidden characters and no control character.
    static bool IsValidName(const std::string& name);
    // The longest name the saves folder holds as one file with its
    // extension; the name box takes no more.
    static size_t LongestName();
    // Why a name of allowed characters is refused all the same (it would
    // make a hidden file, or one longer than the folder holds), in a
    // player's words; empty when it is not.
    static std::string NameRefusal(const std::string& name);

    // The name whose save would be replaced, asked about in the title;
    // empty while nothing is asked.
    const std::string& GetReplaceQuestion() const { return m_sReplacing; }

    std::vector<std::string> m_kSavePaths;
    gbuiBasicControl* m_pkNameEdit = nullptr;
    HWND m_hWindowToClose = nullptr;
    bool m_bReturnToMenu = false;

private:
    // After Save: the requests of the exit prompt, or both pop-ups hidden.
    void AfterSave();
    // Asks whether the save of that name is replaced; Save and Cancel
    // answer.
    void AskReplace(const std::string& name);
    // Back to the box: the title, the buttons and the keys as they were.
    void EndQuestion();
    // The list's row of the name in the box lit and in view; none lit
    // when no save has that name.
    void ChooseTypedRow();

    std::string m_sReplacing;
};

class SaveGameErrorPopup : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 38;
    static constexpr const char* kLayout = "SaveGameErrorPopup.uil";
    enum : int32_t { kWidthId = 306, kPanelId = 308, kMessageId = 310, kOkId = 316 };
    static constexpr const char* kSentence = "Your save game name is invalid -- it contains an illegal character: ";
    // A save that failed for another reason: this, then why.
    static constexpr const char* kNotSaved = "Your game was not saved: ";

    bool CreateLayout() override;
    void OnLayoutShown() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kOkId; }
    // The sentence, then each forbidden character the name holds, once and
    // in the sentence's order, then each control character as \xNN.
    void SetMessage(const std::string& name);
    // A name the folder could hold whose save failed all the same (no room,
    // no permission): the cause, never the sentence about the name.
    void SetFailure(const std::string& why);
    // A name refused for what it is as a whole (NameRefusal): that sentence.
    void SetRefusal(const std::string& sentence);
    // Any other sentence, as it stands.
    void SetText(const std::string& text);
    const std::string& GetMessage() const { return m_sMessage; }

private:
    std::string m_sMessage;
};
