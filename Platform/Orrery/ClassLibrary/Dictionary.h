/*
 * Each bucket leads to a chain of entries linked by index through m_Next. Lookups and Insert share
 * FindEntry; Insert then takes a slot freed by Remove, or the next fresh one, growing the arrays
 * through Resize when they are full. The arrays are made on the first insert, so null m_Buckets
 * means an empty table. The structs after the class describe each instantiation to the runtime.
 */
#pragma once

// System.Collections.Generic.Dictionary<TKey, TValue>: a hash table over
// parallel entry arrays (hash, next, key, value), so that keys and values are
// ordinary managed arrays the collector and the reachability walk follow.

#include "Platform/Orrery/ClassLibrary/Equality.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"

namespace orrery
{
// Tag of the generic definition "Dictionary`2".
class DictionaryDefinition : public Object
{
};

// The bodies are in Exceptions.cpp, outside the template, so all instantiations share them.
[[noreturn]] void ThrowDuplicateKey();
[[noreturn]] void ThrowKeyNotFound();

template<class K, class V>
class Dictionary : public Object
{
public:
    static Dictionary* New() { return orrery::New<Dictionary>(); }

    // m_Count also covers freed slots: after five adds and two removals it is still 5 with
    // m_FreeCount 2, which gives 3.
    int32_t get_Count() const { return m_Count - m_FreeCount; }
    void Add(K key, V value) { Insert(key, value, true); }
    void set_Item(K key, V value) { Insert(key, value, false); }
    V get_Item(K key)
    {
        int32_t entry = FindEntry(key);
        if (entry < 0)
            ThrowKeyNotFound();
        return m_Values->Data()[entry];
    }
    bool TryGetValue(K key, V* value)
    {
        // A miss still writes to the output, a default V, so the caller never reads an old value.
        int32_t entry = FindEntry(key);
        *value = entry >= 0 ? m_Values->Data()[entry] : V{};
        return entry >= 0;
    }
    bool ContainsKey(K key) { return FindEntry(key) >= 0; }
    bool Remove(K key)
    {
        CheckKey(key);
        if (m_Buckets == nullptr)
            return false;
        int32_t hash = ValueHash(key) & 0x7FFFFFFF;
        int32_t* bucket = &m_Buckets->Data()[hash % m_Buckets->GetLength()];
        // Tracks the previous entry because the chain is singly linked; previous stays -1 while
        // the entry is the chain's head.
        for (int32_t previous = -1, entry = *bucket - 1; entry >= 0; previous = entry, entry = m_Next->Data()[entry])
        {
            if (m_Hashes->Data()[entry] != hash || !ValuesEqual(m_Keys->Data()[entry], key))
                continue;
            // Buckets store index + 1 while m_Next stores the plain index, hence the + 1. If the
            // removed head was the only entry, its next is -1 and the bucket becomes 0, empty.
            if (previous < 0)
                *bucket = m_Next->Data()[entry] + 1;
            else
                m_Next->Data()[previous] = m_Next->Data()[entry];
            // Marks the slot free for ForEach; the slot then goes to the front of the free list.
            m_Hashes->Data()[entry] = -1;
            m_Next->Data()[entry] = m_FreeList;
            // Dropping the key and value keeps the table from holding on to the removed objects.
            m_Keys->Data()[entry] = K{};
            m_Values->Data()[entry] = V{};
            m_FreeList = entry;
            ++m_FreeCount;
            ++m_Version;
            return true;
        }
        return false;
    }
    void Clear()
    {
        if (m_Buckets != nullptr)
        {
            m_Buckets = nullptr;
            m_Next = nullptr;
            m_Hashes = nullptr;
            m_Keys = nullptr;
            m_Values = nullptr;
        }
        // With the count at 0, ForEach and the next Insert do not touch the arrays just dropped;
        // that Insert allocates new ones.
        m_Count = 0;
        m_FreeCount = 0;
        m_FreeList = -1;
        ++m_Version;
    }
    // Calls function(key, value) for every entry, in insertion order while nothing was removed.
    template<class F>
    void ForEach(F&& function)
    {
        for (int32_t entry = 0; entry < m_Count; ++entry)
            if (m_Hashes->Data()[entry] >= 0)
                function(m_Keys->Data()[entry], m_Values->Data()[entry]);
    }

    ArrayOf<int32_t>* m_Buckets;  // entry index + 1 of each chain's head; 0 for an empty chain
    // Links the entries of a chain, or the slots of the free list once freed; -1 ends a chain.
    ArrayOf<int32_t>* m_Next;
    ArrayOf<int32_t>* m_Hashes;  // -1 for a free entry
    ArrayOf<K>* m_Keys;
    ArrayOf<V>* m_Values;
    // Slots handed out so far, freed ones included; the next fresh slot has this index.
    int32_t m_Count;
    // The most recently freed slot, meaningful only while m_FreeCount is above 0.
    int32_t m_FreeList;
    int32_t m_FreeCount;
    // Goes up on every insert, overwrite, removal and clear.
    int32_t m_Version;

private:
    static void CheckKey(const K& key)
    {
        if constexpr (kIsManagedReference<K>)
            if (key == nullptr)
                Throw(MakeArgumentNullException("key"));
    }
    int32_t FindEntry(const K& key)
    {
        // Comes before the test for an empty table, so a null key throws even when nothing is
        // stored.
        CheckKey(key);
        if (m_Buckets == nullptr)
            return -1;
        // Clearing the sign bit keeps the remainder a valid bucket index and keeps -1 for free
        // slots. A hash of -5 becomes 2147483643, which falls in bucket 3 of 4.
        int32_t hash = ValueHash(key) & 0x7FFFFFFF;
        for (int32_t entry = m_Buckets->Data()[hash % m_Buckets->GetLength()] - 1; entry >= 0; entry = m_Next->Data()[entry])
            if (m_Hashes->Data()[entry] == hash && ValuesEqual(m_Keys->Data()[entry], key))
                return entry;
        return -1;
    }
    void Insert(const K& key, const V& value, bool add)
    {
        int32_t existing = FindEntry(key);
        if (existing >= 0)
        {
            if (add)
                ThrowDuplicateKey();
            // Only the value changes; the key stored first stays, even if the new one is a
            // different but equal object.
            m_Values->Data()[existing] = value;
            ++m_Version;
            return;
        }
        int32_t entry;
        // Freed slots go first, latest freed first: after removing entries 1 and then 3, the next
        // inserts take 3 and then 1. This order is why ForEach can leave insertion order after a
        // removal.
        if (m_FreeCount > 0)
        {
            entry = m_FreeList;
            m_FreeList = m_Next->Data()[entry];
            --m_FreeCount;
        }
        else
        {
            // Capacity runs 4, 8, 16 and so on.
            if (m_Buckets == nullptr || m_Count == m_Keys->GetLength())
                Resize(m_Count < 2 ? 4 : m_Count * 2);
            entry = m_Count++;
        }
        int32_t hash = ValueHash(key) & 0x7FFFFFFF;
        // Must follow Resize, which replaces the bucket array and changes its length.
        int32_t* bucket = &m_Buckets->Data()[hash % m_Buckets->GetLength()];
        m_Hashes->Data()[entry] = hash;
        // The new entry becomes the head of its chain, and the old head, or -1 for an empty
        // bucket, follows it.
        m_Next->Data()[entry] = *bucket - 1;
        m_Keys->Data()[entry] = key;
        m_Values->Data()[entry] = value;
        *bucket = entry + 1;
        ++m_Version;
    }
    // Only called without free entries: every entry below the count is in use.
    void Resize(int32_t capacity)
    {
        ArrayOf<int32_t>* buckets = ArrayOf<int32_t>::New(capacity);
        ArrayOf<int32_t>* next = ArrayOf<int32_t>::New(capacity);
        ArrayOf<int32_t>* hashes = ArrayOf<int32_t>::New(capacity);
        ArrayOf<K>* keys = ArrayOf<K>::New(capacity);
        ArrayOf<V>* values = ArrayOf<V>::New(capacity);
        // Entries keep their indices, so iteration order survives growth. Only the chains are
        // rebuilt, from the stored hashes, without calling GetHashCode again.
        for (int32_t entry = 0; entry < m_Count; ++entry)
        {
            int32_t hash = m_Hashes->Data()[entry];
            int32_t* bucket = &buckets->Data()[hash % capacity];
            hashes->Data()[entry] = hash;
            keys->Data()[entry] = m_Keys->Data()[entry];
            values->Data()[entry] = m_Values->Data()[entry];
            next->Data()[entry] = *bucket - 1;
            *bucket = entry + 1;
        }
        // The fields switch only after copying, since the loop still reads the old arrays.
        m_Buckets = buckets;
        m_Next = next;
        m_Hashes = hashes;
        m_Keys = keys;
        m_Values = values;
    }
};

template<class K, class V>
struct DictionaryClass
{
    using Self = Dictionary<K, V>;
    static constexpr FieldDefinition kFields[] = {
        ORRERY_FIELD(Self, m_Buckets, kFieldPrivate), ORRERY_FIELD(Self, m_Next, kFieldPrivate),
        ORRERY_FIELD(Self, m_Hashes, kFieldPrivate),  ORRERY_FIELD(Self, m_Keys, kFieldPrivate),
        ORRERY_FIELD(Self, m_Values, kFieldPrivate),  ORRERY_FIELD(Self, m_Count, kFieldPrivate),
        ORRERY_FIELD(Self, m_FreeList, kFieldPrivate), ORRERY_FIELD(Self, m_FreeCount, kFieldPrivate),
        ORRERY_FIELD(Self, m_Version, kFieldPrivate),
    };
    // The parent is given as a function rather than a Class pointer, so the definition can be a
    // compile-time constant.
    static constexpr ClassDefinition kDefinition{
        .namespaceName = "System.Collections.Generic",
        .name = "Dictionary`2",
        ORRERY_CLASS(Self),
        .parent = &ClassOf<Object>,
        .typeAttributes = kTypePublic | kTypeSerializable,
        .fields = kFields,
    };
};

template<class K, class V>
struct ManagedClassOf<Dictionary<K, V>>
{
    static Class* Get()
    {
        if (Class* instance = g_ClassSlot<Dictionary<K, V>>.Get())
            return instance;
        // The order must follow the template's parameters: key first, then value.
        Class* const arguments[] = {ClassOf<K>(), ClassOf<V>()};
        return InstantiateGenericClass(DictionaryClass<K, V>::kDefinition, ClassOf<DictionaryDefinition>(), arguments);
    }
};
}
