#include "PlaceholderPane.h"

#include "gbuiBasicControl.h"

bool PlaceholderPaneCore::CreatePlaceholderLayout(GamePane& pane)
{
    if (!m_entry.layout)
        return true;
    if (!pane.LoadLayout(m_entry.layout, nullptr, true))
        return false;
    return pane.Show();
}

bool PlaceholderViewPane::CreateLayout()
{
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    if (gbuiBasicControl* name = m_layout.GetControlById(kNameId))
        name->SetText(m_name.c_str());
    return Show();
}

bool PlaceholderView::CreatePanes()
{
    // A failed AddPane has already removed the new pane, so nothing is deleted here.
    if (AddPane(new PlaceholderViewPane(m_name)) == 0)
        return false;
    return GameView::CreatePanes();
}
