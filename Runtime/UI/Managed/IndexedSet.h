/*
 * Keeps items in a list for access by index and in a dictionary from item to list index for
 * lookup. Between calls the two have to agree: the number stored for an item is its position in
 * m_List, so code that changes one must update the other. Construct allocates both and has to run
 * before the other methods. Positions are not stable, because removal moves the last entry and
 * Sort reorders the list.
 */
#pragma once

// FenraEngine.UI.Collections.IndexedSet<T>: a list without duplicates with
// constant-time membership, addition and removal (the last entry moves into
// the hole, so removal does not keep the order).

#include <algorithm>
#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/GenericClasses.h"

namespace FenraEngine::UI::Collections
{
template<class T>
class IndexedSet : public orrery::Object
{
public:
    void Construct()
    {
        m_List = orrery::List<T>::New();
        m_Dictionary = orrery::Dictionary<T, int32_t>::New();
    }

    int32_t get_Count() const { return m_List->get_Count(); }
    T get_Item(int32_t index) { return m_List->get_Item(index); }
    bool Contains(T item) { return m_Dictionary->ContainsKey(item); }
    // False when the item is there already.
    bool AddUnique(T item)
    {
        if (m_Dictionary->ContainsKey(item))
            return false;
        // The item goes into the list first, so that Count - 1 is its own index: the third item
        // makes Count 3 and is stored with index 2.
        m_List->Add(item);
        m_Dictionary->Add(item, m_List->get_Count() - 1);
        return true;
    }
    bool Remove(T item)
    {
        int32_t index = -1;
        if (!m_Dictionary->TryGetValue(item, &index))
            return false;
        RemoveAt(index);
        return true;
    }
    // Fills the hole with the last entry instead of shifting the tail. Removing index 0 from [a,
    // b, c] gives [c, b], with c renumbered from 2 to 0. A loop that removes while counting
    // upwards would miss the moved entry.
    void RemoveAt(int32_t index)
    {
        T item = m_List->get_Item(index);
        m_Dictionary->Remove(item);
        const int32_t last = m_List->get_Count() - 1;
        // Skipped for the last entry itself: moved would then be the removed item, and the Add
        // below would put it back into the dictionary.
        if (index != last)
        {
            T moved = m_List->get_Item(last);
            m_List->set_Item(index, moved);
            m_Dictionary->Remove(moved);
            m_Dictionary->Add(moved, index);
        }
        m_List->RemoveAt(last);
    }
    void Clear()
    {
        m_List->Clear();
        m_Dictionary->Clear();
    }
    // Sorts by the comparison (negative: a first) and renumbers the entries.
    template<class Compare>
    void Sort(Compare compare)
    {
        // Taking the address of entry 0 needs an entry; an empty list gives the sort an empty null
        // range.
        T* first = m_List->get_Count() > 0 ? &m_List->get_Item(0) : nullptr;
        std::sort(first, first + m_List->get_Count(), [&compare](T a, T b) { return compare(a, b) < 0; });
        // The sort reorders the list's own storage, so the stored indices are stale until this
        // loop ends.
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
        {
            m_Dictionary->Remove(m_List->get_Item(i));
            m_Dictionary->Add(m_List->get_Item(i), i);
        }
    }

    orrery::List<T>* m_List;
    orrery::Dictionary<T, int32_t>* m_Dictionary;
};

// Tag of the generic definition IndexedSet`1.
class IndexedSetDefinition : public orrery::Object
{
};

template<class T>
struct IndexedSetClass
{
    static constexpr orrery::FieldDefinition kFields[] = {
        ORRERY_FIELD(IndexedSet<T>, m_List, orrery::kFieldPrivate),
        ORRERY_FIELD(IndexedSet<T>, m_Dictionary, orrery::kFieldPrivate)};
    static constexpr orrery::MethodDefinition kMethods[] = {ORRERY_CONSTRUCTOR(IndexedSet<T>, Construct)};
    static constexpr orrery::ClassDefinition kDefinition{.namespaceName = "FenraEngine.UI.Collections",
                                                         .name = "IndexedSet`1",
                                                         ORRERY_CLASS(IndexedSet<T>),
                                                         .parent = &orrery::ClassOf<orrery::Object>,
                                                         .typeAttributes = orrery::kTypeNotPublic,
                                                         .fields = kFields,
                                                         .methods = kMethods};
};
}

template<class T>
struct orrery::ManagedClassOf<FenraEngine::UI::Collections::IndexedSet<T>>
{
    static Class* Get()
    {
        using namespace FenraEngine::UI::Collections;
        return FenraEngine::Events::GenericInstanceClass<IndexedSetDefinition, IndexedSet<T>, T>(
            IndexedSetClass<T>::kDefinition);
    }
};
