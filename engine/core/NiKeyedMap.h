// Chained hash maps with a fixed bucket count (37 for most maps, 59 for the
// large registries). Hashing, key comparison and node handling are virtual
// so that the layers below can replace them: NiKeyedMap takes its nodes from
// the shared pool, NiStringKeyedMap hashes texts and may own copies of its
// keys. Values are plain words, numbers, flags or counted pointers
// (NiPointer<U>, the map holding one reference per entry).
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "NiPointer.h"
#include "NiTPointerAllocator.h"

constexpr uint32_t NI_MAP_BUCKETS = 37;
constexpr uint32_t NI_MAP_BUCKETS_LARGE = 59;

template <class V>
struct NiMapValue {
    static_assert(std::is_trivially_copyable_v<V>);
    using Stored = V;
    static void Set(Stored& slot, const V& value) { slot = value; }
    static void Clear(Stored& slot) { slot = V{}; }
    static void Get(const Stored& slot, V& out) { out = slot; }
};

template <class U>
struct NiMapValue<NiPointer<U>> {
    using Stored = U*;
    static void Set(Stored& slot, const NiPointer<U>& value)
    {
        U* object = value.Get();
        if (object)
            object->IncRefCount();
        if (slot)
            slot->DecRefCount();
        slot = object;
    }
    static void Clear(Stored& slot)
    {
        if (slot)
            slot->DecRefCount();
        slot = nullptr;
    }
    static void Get(const Stored& slot, NiPointer<U>& out) { out = slot; }
};

template <class K, class V>
struct NiKeyedMapNode {
    NiKeyedMapNode* m_pkNext;
    K m_key;
    typename NiMapValue<V>::Stored m_val;
};

// A position while iterating: the node to give next, null at the end.
using NiMapPosition = void*;

// The abstract layer: identity keys (hash = key modulo the bucket count) and
// the value kind's node setting; where nodes come from is left below.
template <class K, class V>
class NiKeyedMapBase {
public:
    using Node = NiKeyedMapNode<K, V>;

    explicit NiKeyedMapBase(uint32_t buckets = NI_MAP_BUCKETS)
        : m_uiBuckets(buckets ? buckets : 1), m_ppkTable(new Node*[m_uiBuckets]())
    {
    }
    NiKeyedMapBase(const NiKeyedMapBase&) = delete;
    NiKeyedMapBase& operator=(const NiKeyedMapBase&) = delete;
    // The node-owning layer has emptied the map by now.
    virtual ~NiKeyedMapBase()
    {
        RemoveAll();
        delete[] m_ppkTable;
    }

    uint32_t GetCount() const { return m_uiCount; }
    uint32_t GetBucketCount() const { return m_uiBuckets; }

    bool Lookup(K key, V& out) const
    {
        for (Node* node = m_ppkTable[Hash(key)]; node; node = node->m_pkNext) {
            if (KeysEqual(node->m_key, key)) {
                NiMapValue<V>::Get(node->m_val, out);
                return true;
            }
        }
        return false;
    }
    void Store(K key, const V& value)
    {
        const uint32_t bucket = Hash(key);
        for (Node* node = m_ppkTable[bucket]; node; node = node->m_pkNext) {
            if (KeysEqual(node->m_key, key)) {
                ClearNode(node);
                SetNode(node, key, value);
                return;
            }
        }
        Node* node = NewNode();
        SetNode(node, key, value);
        node->m_pkNext = m_ppkTable[bucket];
        m_ppkTable[bucket] = node;
        ++m_uiCount;
    }
    // For counted values: the value keeps a reference of its own for the
    // call, so storing an object held only by the entry it replaces is safe.
    void StoreReference(K key, V value) { Store(key, value); }
    bool Remove(K key)
    {
        const uint32_t bucket = Hash(key);
        Node* prev = nullptr;
        for (Node* node = m_ppkTable[bucket]; node; prev = node, node = node->m_pkNext) {
            if (KeysEqual(node->m_key, key)) {
                if (prev)
                    prev->m_pkNext = node->m_pkNext;
                else
                    m_ppkTable[bucket] = node->m_pkNext;
                ClearNode(node);
                FreeNode(node);
                --m_uiCount;
                return true;
            }
        }
        return false;
    }
    void RemoveAll()
    {
        for (uint32_t i = 0; i < m_uiBuckets; ++i) {
            while (Node* node = m_ppkTable[i]) {
                m_ppkTable[i] = node->m_pkNext;
                ClearNode(node);
                FreeNode(node);
            }
        }
        m_uiCount = 0;
    }

    // Buckets in index order, the newest key of a bucket first.
    NiMapPosition FirstNode() const
    {
        for (uint32_t i = 0; i < m_uiBuckets; ++i) {
            if (m_ppkTable[i])
                return m_ppkTable[i];
        }
        return nullptr;
    }
    void GetNext(NiMapPosition& position, K& key, V& value) const
    {
        Node* node = static_cast<Node*>(position);
        if (!node)
            return;
        key = node->m_key;
        NiMapValue<V>::Get(node->m_val, value);
        if (node->m_pkNext) {
            position = node->m_pkNext;
            return;
        }
        position = nullptr;
        for (uint32_t i = Hash(node->m_key) + 1; i < m_uiBuckets; ++i) {
            if (m_ppkTable[i]) {
                position = m_ppkTable[i];
                return;
            }
        }
    }

protected:
    virtual uint32_t Hash(K key) const
    {
        if constexpr (std::is_pointer_v<K>)
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) % m_uiBuckets);
        else
            return static_cast<uint32_t>(static_cast<std::make_unsigned_t<K>>(key) % m_uiBuckets);
    }
    virtual bool KeysEqual(K a, K b) const { return a == b; }
    virtual void SetNode(Node* node, K key, const V& value)
    {
        node->m_key = key;
        NiMapValue<V>::Set(node->m_val, value);
    }
    // What a node owns besides its value.
    virtual void ClearNode(Node*) {}
    virtual Node* NewNode() = 0;
    virtual void FreeNode(Node* node) = 0;

    uint32_t m_uiBuckets;
    Node** m_ppkTable;
    uint32_t m_uiCount = 0;
};

// Nodes from the shared pool.
template <class K, class V>
class NiKeyedMap : public NiKeyedMapBase<K, V> {
public:
    using Node = typename NiKeyedMapBase<K, V>::Node;
    static_assert(FitsPoolNode<Node>);

    explicit NiKeyedMap(uint32_t buckets = NI_MAP_BUCKETS) : NiKeyedMapBase<K, V>(buckets) {}
    ~NiKeyedMap() override { this->RemoveAll(); }

protected:
    Node* NewNode() override { return new (NiTPointerAllocator::Allocate()) Node{}; }
    void FreeNode(Node* node) override
    {
        NiMapValue<V>::Clear(node->m_val);
        node->~Node();
        NiTPointerAllocator::Free(node);
    }
};

// Text keys: h = h * 33 + c over the characters as signed bytes, modulo the
// bucket count; keys equal byte for byte. A map that owns its keys stores
// and frees copies; otherwise it keeps the caller's text pointers.
template <class V>
class NiStringKeyedMap : public NiKeyedMap<const char*, V> {
public:
    using Node = typename NiKeyedMap<const char*, V>::Node;

    explicit NiStringKeyedMap(uint32_t buckets = NI_MAP_BUCKETS, bool copyKeys = false)
        : NiKeyedMap<const char*, V>(buckets), m_bCopyKeys(copyKeys)
    {
    }
    // Frees the key copies and leaves the nodes to the layers below, whose
    // ClearNode frees nothing: each copy goes once.
    ~NiStringKeyedMap() override
    {
        if (!m_bCopyKeys)
            return;
        for (uint32_t i = 0; i < this->m_uiBuckets; ++i) {
            for (Node* node = this->m_ppkTable[i]; node; node = node->m_pkNext) {
                delete[] node->m_key;
                node->m_key = nullptr;
            }
        }
    }

    bool GetCopyKeys() const { return m_bCopyKeys; }

    static uint32_t HashText(const char* key, uint32_t buckets)
    {
        uint32_t h = 0;
        for (const char* c = key; c && *c; ++c)
            h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*c)));
        return h % buckets;
    }

protected:
    uint32_t Hash(const char* key) const override { return HashText(key, this->m_uiBuckets); }
    bool KeysEqual(const char* a, const char* b) const override
    {
        if (!a || !b)
            return a == b;
        return std::strcmp(a, b) == 0;
    }
    void SetNode(Node* node, const char* key, const V& value) override
    {
        if (m_bCopyKeys && key) {
            const size_t length = std::strlen(key) + 1;
            char* copy = new char[length];
            std::memcpy(copy, key, length);
            node->m_key = copy;
        } else {
            node->m_key = key;
        }
        NiMapValue<V>::Set(node->m_val, value);
    }
    void ClearNode(Node* node) override
    {
        if (m_bCopyKeys) {
            delete[] node->m_key;
            node->m_key = nullptr;
        }
    }

private:
    bool m_bCopyKeys;
};
