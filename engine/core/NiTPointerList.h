// Doubly linked lists of pointers. Elements are plain pointers (T is U*) or
// counted ones (T is NiPointer<U>, the list holding one reference per node);
// either way the list hands out plain U*. Nodes come from the shared pool,
// except for NiTHeapPointerList's, which come from the heap one at a time.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "NiPointer.h"
#include "NiTPointerAllocator.h"

template <class T>
struct NiTListElement;

template <class U>
struct NiTListElement<U*> {
    using Plain = U*;
    static void AddReference(Plain) {}
    static void Release(Plain) {}
};

template <class U>
struct NiTListElement<NiPointer<U>> {
    using Plain = U*;
    static void AddReference(Plain p)
    {
        if (p)
            p->IncRefCount();
    }
    static void Release(Plain p)
    {
        if (p)
            p->DecRefCount();
    }
};

template <class T>
struct NiTListNode {
    NiTListNode* m_pkNext;
    NiTListNode* m_pkPrev;
    typename NiTListElement<T>::Plain m_element;
};

// A position while iterating: the node to look at next, null at the end.
using NiTListPosition = void*;

// The abstract root: where nodes come from is left to the layers below.
template <class T>
class NiTListBase {
public:
    using Element = typename NiTListElement<T>::Plain;
    using Node = NiTListNode<T>;

    NiTListBase() = default;
    NiTListBase(const NiTListBase&) = delete;
    NiTListBase& operator=(const NiTListBase&) = delete;
    // Frees nothing: each node-owning layer empties the list in its own
    // destructor, while its FreeNode is still the one in force.
    virtual ~NiTListBase() = default;

    uint32_t GetSize() const { return m_uiCount; }
    bool IsEmpty() const { return m_uiCount == 0; }
    Node* GetHead() const { return m_pkHead; }
    Node* GetTail() const { return m_pkTail; }

    void AppendAtTail(Element element)
    {
        Node* node = NewNode();
        node->m_element = element;
        NiTListElement<T>::AddReference(element);
        LinkNodeAtTail(node);
    }
    void LinkNodeAtTail(Node* node)
    {
        node->m_pkNext = nullptr;
        node->m_pkPrev = m_pkTail;
        if (m_pkTail)
            m_pkTail->m_pkNext = node;
        else
            m_pkHead = node;
        m_pkTail = node;
        ++m_uiCount;
    }
    void AddHead(Element element)
    {
        Node* node = NewNode();
        node->m_element = element;
        NiTListElement<T>::AddReference(element);
        node->m_pkPrev = nullptr;
        node->m_pkNext = m_pkHead;
        if (m_pkHead)
            m_pkHead->m_pkPrev = node;
        else
            m_pkTail = node;
        m_pkHead = node;
        ++m_uiCount;
    }

    // Links a new node holding the element before `before` (the new head
    // when that was the head); null appends at the tail. Answers the node.
    Node* InsertBefore(Node* before, Element element)
    {
        if (!before) {
            AppendAtTail(element);
            return m_pkTail;
        }
        Node* node = NewNode();
        node->m_element = element;
        NiTListElement<T>::AddReference(element);
        node->m_pkNext = before;
        node->m_pkPrev = before->m_pkPrev;
        if (before->m_pkPrev)
            before->m_pkPrev->m_pkNext = node;
        else
            m_pkHead = node;
        before->m_pkPrev = node;
        ++m_uiCount;
        return node;
    }

    Element FirstElement(NiTListPosition& position) const
    {
        if (!m_pkHead) {
            position = nullptr;
            return nullptr;
        }
        position = m_pkHead->m_pkNext;
        return m_pkHead->m_element;
    }
    static Element NextElement(NiTListPosition& position)
    {
        Node* node = static_cast<Node*>(position);
        if (!node)
            return nullptr;
        position = node->m_pkNext;
        return node->m_element;
    }

    // Unlinks the node at the position and moves the position on. In a list
    // of counted pointers the node's reference is released: a caller that
    // still needs the element holds its own reference first.
    Element RemoveAtPosition(NiTListPosition& position)
    {
        Node* node = static_cast<Node*>(position);
        if (!node)
            return nullptr;
        if (node->m_pkPrev)
            node->m_pkPrev->m_pkNext = node->m_pkNext;
        else
            m_pkHead = node->m_pkNext;
        if (node->m_pkNext)
            node->m_pkNext->m_pkPrev = node->m_pkPrev;
        else
            m_pkTail = node->m_pkPrev;
        position = node->m_pkNext;
        Element element = node->m_element;
        FreeNode(node);
        --m_uiCount;
        return element;
    }
    void Remove(Element element)
    {
        for (Node* node = m_pkHead; node; node = node->m_pkNext) {
            if (node->m_element == element) {
                NiTListPosition position = node;
                RemoveAtPosition(position);
                return;
            }
        }
    }
    void RemoveAll()
    {
        Node* node = m_pkHead;
        while (node) {
            Node* next = node->m_pkNext;
            FreeNode(node);
            node = next;
        }
        m_pkHead = m_pkTail = nullptr;
        m_uiCount = 0;
    }

protected:
    virtual Node* NewNode() = 0;
    virtual void FreeNode(Node* node) = 0;

    Node* m_pkHead = nullptr;
    Node* m_pkTail = nullptr;
    uint32_t m_uiCount = 0;
};

// Nodes from the shared pool.
template <class T>
class NiTPointerListBase : public NiTListBase<T> {
public:
    using Node = typename NiTListBase<T>::Node;
    static_assert(FitsPoolNode<Node>);

    ~NiTPointerListBase() override { this->RemoveAll(); }

protected:
    Node* NewNode() override { return new (NiTPointerAllocator::Allocate()) Node{}; }
    void FreeNode(Node* node) override
    {
        NiTListElement<T>::Release(node->m_element);
        node->m_element = nullptr;
        node->~Node();
        NiTPointerAllocator::Free(node);
    }
};

template <class T>
class NiTPointerList : public NiTPointerListBase<T> {};

// Nodes from the general heap, one at a time; for lists of plain pointers
// whose owner frees the pointed-to blocks itself.
template <class T>
class NiTHeapPointerList : public NiTListBase<T> {
public:
    using Node = typename NiTListBase<T>::Node;
    static_assert(std::is_pointer_v<T>, "heap-node lists hold plain pointers");

    ~NiTHeapPointerList() override { this->RemoveAll(); }

protected:
    Node* NewNode() override
    {
        Node* node = new Node;
        node->m_element = nullptr;
        return node;
    }
    void FreeNode(Node* node) override
    {
        node->m_element = nullptr;
        delete node;
    }
};
