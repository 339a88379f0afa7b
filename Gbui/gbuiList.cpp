/*
 * Keeps pointers in a doubly linked chain whose nodes are cut from blocks and recycled through a
 * free chain. Insertions draw a node with TakeNode and link it; removals hand it to GiveBack. The
 * built-in cursor and the saved ones point at nodes, so removing also has to mend them. The
 * elements themselves are left alone.
 */
#include "gbuiList.h"

#include <cstring>

gbuiListBase::~gbuiListBase()
{
    RemoveAll();
    // Only block starts were allocated.
    for (Node* block : m_blocks)
        delete[] block;
}

gbuiListBase::Node* gbuiListBase::TakeNode(void* element)
{
    Node* node = m_pFree;
    if (node) {
        m_pFree = node->next;
    } else {
        Node* block = new Node[kBlockNodes];
        std::memset(block, 0, sizeof(Node) * kBlockNodes);
        m_blocks.push_back(block);
        block[0].flags = kBlockStart | kInBlock;
        // Node 0 is handed out and the other 15 go on the free chain, linked from the last down so
        // that node 1 is taken next. The flags are set once and survive reuse.
        for (int i = kBlockNodes - 1; i >= 1; --i) {
            block[i].flags = kInBlock;
            block[i].next = m_pFree;
            m_pFree = &block[i];
        }
        node = &block[0];
    }
    node->element = element;
    node->next = node->previous = nullptr;
    return node;
}

// Overwrites next, so a walk must read it before giving the node back, as RemoveAll does.
void gbuiListBase::GiveBack(Node* node)
{
    node->element = nullptr;
    node->previous = nullptr;
    node->next = m_pFree;
    m_pFree = node;
}

void gbuiListBase::Append(void* element)
{
    if (!element)
        return;
    Node* node = TakeNode(element);
    node->previous = m_pTail;
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
}

void gbuiListBase::Prepend(void* element)
{
    if (!element)
        return;
    Node* node = TakeNode(element);
    node->next = m_pHead;
    if (m_pHead)
        m_pHead->previous = node;
    else
        m_pTail = node;
    m_pHead = node;
}

void gbuiListBase::InsertBeforeCursor(void* element)
{
    if (!element)
        return;
    if (!m_pCursor) {
        Prepend(element);
        m_pCursor = m_pHead;
        return;
    }
    Node* node = TakeNode(element);
    node->next = m_pCursor;
    node->previous = m_pCursor->previous;
    if (m_pCursor->previous)
        m_pCursor->previous->next = node;
    else
        m_pHead = node;
    m_pCursor->previous = node;
    // The cursor follows the new node, so inserting A and then B leaves B before A.
    m_pCursor = node;
}

void gbuiListBase::Unlink(Node* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        m_pHead = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        m_pTail = node->previous;
    // The node's own links are still read here, so Unlink has to come before GiveBack.
    if (m_pCursor == node)
        m_pCursor = node->next ? node->next : node->previous;
    // A saved cursor on the node would dangle: it moves the same way.
    for (Node*& saved : m_savedCursors)
        if (saved == node)
            saved = node->next ? node->next : node->previous;
}

void* gbuiListBase::Remove(void* element)
{
    for (Node* node = m_pHead; node; node = node->next) {
        if (node->element == element) {
            Unlink(node);
            GiveBack(node);
            break;
        }
    }
    return GetCursorElement();
}

void gbuiListBase::RemoveAll()
{
    Node* node = m_pHead;
    while (node) {
        Node* next = node->next;
        GiveBack(node);
        node = next;
    }
    m_pHead = m_pTail = m_pCursor = nullptr;
    // Saved cursors are nulled but stay on the stack, so each pending PopCursor still finds its
    // own entry.
    for (Node*& saved : m_savedCursors)
        saved = nullptr;
}

bool gbuiListBase::Contains(const void* element) const
{
    for (const Node* node = m_pHead; node; node = node->next)
        if (node->element == element)
            return true;
    return false;
}

uint32_t gbuiListBase::GetCount() const
{
    uint32_t count = 0;
    for (const Node* node = m_pHead; node; node = node->next)
        ++count;
    return count;
}

uint32_t gbuiListBase::GetFreeCount() const
{
    uint32_t count = 0;
    for (const Node* node = m_pFree; node; node = node->next)
        ++count;
    return count;
}

void* gbuiListBase::First()
{
    m_pCursor = m_pHead;
    return Next();
}

void* gbuiListBase::Next()
{
    if (!m_pCursor)
        return nullptr;
    void* element = m_pCursor->element;
    // The cursor is now past the element answered, so a walk may remove that element and go on:
    // after A of A, B, C it is at B.
    m_pCursor = m_pCursor->next;
    return element;
}

void gbuiListBase::PopCursor()
{
    // With nothing saved, the cursor stays where it is.
    if (m_savedCursors.empty())
        return;
    m_pCursor = m_savedCursors.back();
    m_savedCursors.pop_back();
}
