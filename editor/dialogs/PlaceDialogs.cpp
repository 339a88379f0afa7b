// What the place dialogs share.
#include "editor/dialogs/PlaceDialogs.h"

// Walks the tree without recursion, keeping the items still to visit on a stack; each one popped
// is tested before its children are pushed. The last pushed is popped first, so the later of two
// matching siblings wins.
HTREEITEM FindPlaceItem(const CTreeCtrl& tree, DWORD_PTR data, const std::string& name,
                        const std::string* parentName)
{
    std::vector<HTREEITEM> open;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
        open.push_back(root);
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        if (tree.GetItemData(item) == data && tree.GetItemText(item) == name &&
            (!parentName || tree.GetItemText(tree.GetParentItem(item)) == *parentName))
            return item;
        for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
            open.push_back(c);
    }
    return nullptr;
}
