// The toolkit's doubly linked list of object pointers, with one built-in
// cursor and a stack of saved cursors so an iteration can nest inside
// another over the same list. Nodes come in blocks of 16 that the list keeps
// for reuse until it is destroyed.
#pragma once

#include <cstdint>
#include <vector>

class gbuiListBase {
public:
    static constexpr int kBlockNodes = 16;
    // Node flag bits.
    static constexpr uint8_t kBlockStart = 0x1;
    static constexpr uint8_t kInBlock = 0x2;

    struct Node {
        uint8_t flags;
        void* element;
        Node* next;
        Node* previous;
    };

    gbuiListBase() = default;
    ~gbuiListBase();
    gbuiListBase(const gbuiListBase&) = delete;
    gbuiListBase& operator=(const gbuiListBase&) = delete;

    // A null element is ignored.
    void Append(void* element);
    void Prepend(void* element);
    // Before the cursor node; at the head without a cursor. The cursor then
    // points at the new node.
    void InsertBeforeCursor(void* element);
    // Unlinks the first node holding the element; a removed cursor moves to
    // its successor, else its predecessor. Answers the element at the cursor.
    void* Remove(void* element);
    // The nodes go back to the free chain; the elements are not touched.
    void RemoveAll();
    bool Contains(const void* element) const;
    bool IsEmpty() const { return m_pHead == nullptr; }
    // For walks that must not move the cursor.
    const Node* GetHead() const { return m_pHead; }
    uint32_t GetCount() const;

    // --- Iteration: First sets the cursor to the head; each call answers
    // the cursor's element and advances (null at the end).
    void* First();
    void* Next();
    void* GetCursorElement() const { return m_pCursor ? m_pCursor->element : nullptr; }
    // Walks that stop on a node: the cursor at the head, one node on.
    void ResetCursor() { m_pCursor = m_pHead; }
    void AdvanceCursor()
    {
        if (m_pCursor)
            m_pCursor = m_pCursor->next;
    }
    // An inner iteration saves the outer one's cursor and restores it.
    void PushCursor() { m_savedCursors.push_back(m_pCursor); }
    void PopCursor();

    // --- For tests: blocks allocated so far, and spare nodes.
    uint32_t GetBlockCount() const { return uint32_t(m_blocks.size()); }
    uint32_t GetFreeCount() const;

protected:
    Node* TakeNode(void* element);
    void GiveBack(Node* node);
    void Unlink(Node* node);

    Node* m_pHead = nullptr;
    Node* m_pCursor = nullptr;
    Node* m_pTail = nullptr;
    Node* m_pFree = nullptr;
    std::vector<Node*> m_savedCursors;
    std::vector<Node*> m_blocks;
};

// Typed view; DeleteAll deletes every element through its virtual destructor.
template <class T>
class gbuiList : public gbuiListBase {
public:
    void Append(T* element) { gbuiListBase::Append(element); }
    void Prepend(T* element) { gbuiListBase::Prepend(element); }
    void InsertBeforeCursor(T* element) { gbuiListBase::InsertBeforeCursor(element); }
    T* Remove(T* element) { return static_cast<T*>(gbuiListBase::Remove(element)); }
    bool Contains(const T* element) const { return gbuiListBase::Contains(element); }
    T* First() { return static_cast<T*>(gbuiListBase::First()); }
    T* Next() { return static_cast<T*>(gbuiListBase::Next()); }
    T* GetCursorElement() const { return static_cast<T*>(gbuiListBase::GetCursorElement()); }

    void DeleteAll()
    {
        for (Node* node = m_pHead; node; node = node->next) {
            delete static_cast<T*>(node->element);
            node->element = nullptr;
        }
        RemoveAll();
    }
};
