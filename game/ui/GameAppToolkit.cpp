// The UI toolkit's set-up for the game: cameras, input, screen metrics and
// the toolkit classes the game's layouts name.
#include <algorithm>
#include <array>
#include <memory>

#include "GameApp.h"
#include "HtmlLog.h"
#include "NiRenderer.h"
#include "ZQSerialize.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"

// In the order set-up makes sure of them. DialogCloseButton, MessageBoxButton
// and DialogTitleBar are parts of dialogs that no layout names: they are not
// registered.
const std::array<const char*, 53> kGbuiClassTable = {
    "StringStyle",
    "BorderStyle",
    "GlyphStyle",
    "RectangleStyle",
    "BasicControlStyle",
    "SimpleEditBoxStyle",
    "DialogStyle",
    "MessageBoxStyle",
    "gbuiBasicControl",
    "gbuiButton",
    "gbuiCheckbox",
    "gbuiClippedScrollablePanel",
    "DialogCloseButton",
    "gbuiDialog",
    "gbuiDragHandle",
    "gbuiHotkeyDefinition",
    "gbuiInternalScrollableListOfStrings",
    "gbuiMessageBox",
    "MessageBoxButton",
    "gbuiMultivalueStatic2D",
    "gbuiMultivalueStatic",
    "gbuiPanel",
    "gbuiPressButton",
    "gbuiProgressBar",
    "gbuiRadioButton",
    "gbuiSimpleListOfStrings",
    "gbuiScrollableListOfStrings",
    "gbuiScrollbar",
    "gbuiScrollbarButton",
    "gbuiSimpleEditBox",
    "gbuiSlideControl",
    "gbuiSlider",
    "gbuiStatic",
    "gbuiThumbControl",
    "DialogTitleBar",
    "gbuiUnclippedScrollablePanel",
    "gbuiRotatableStatic",
    "gbuiAutoScrollbar",
    "gbuiAutoScrollPanel",
    "gbuiSimpleMultilineEditBox",
    "gbuiInternalSimpleMultilineEditBox",
    "gbuiScrollableMultilineEditBox",
    "gbuiTreeItem",
    "gbuiSimpleTreeControl",
    "gbuiComboBox",
    "gbuiComboboxList",
    "gbuiComboboxButton",
    "gbuiComboboxEdit",
    "gbuiComboboxInternalList",
    "gbuiConstrainedDragHandle",
    "gbuiInternalSimpleTreeControl",
    "gbuiInternalTreeItem",
    "gbuiScrollableTreeControl",
};

bool IsGbuiInternalClass(const char* name)
{
    const std::string_view n = name;
    return n == "DialogCloseButton" || n == "MessageBoxButton" || n == "DialogTitleBar";
}

void GameApp::RegisterGbuiClasses(NiScreenSpaceCamera* camera, NiInputSystem* input)
{
    GetHtmlLog().Write(0x000000, "Initializing 'GBUI'");
    gbuiLib* lib = gbuiLib::Get();
    lib->SetScreenSpaceCamera(camera);
    lib->SetInputSystem(input);
    if (NiRenderer* renderer = ms_spRenderer) {
        gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        metrics->SetHeight(static_cast<float>(renderer->GetScreenHeight()));
        metrics->SetWidth(static_cast<float>(renderer->GetScreenWidth()));
        // The layouts' pixel fonts are sized for a screen 600 pixels high;
        // on a lower one their text shrinks with the layouts' boxes.
        metrics->textScale = metrics->height > 0.0f ? std::min(1.0f, metrics->height / 600.0f) : 1.0f;
    }
    // The toolkit's classes register themselves; one instance of each made
    // and freed shows that every one the layouts may name is there.
    const ZQClassRegistry& registry = ZQClassRegistry::Get();
    for (const char* name : kGbuiClassTable) {
        if (IsGbuiInternalClass(name))
            continue;
        std::unique_ptr<ZQSerializeBase> instance(registry.CreateObject(name));
        if (!instance)
            GetHtmlLog().Write(0xff0000, "gbui: the class %s cannot be created", name);
    }
}
