/*
 * A growable list over a managed array, with its runtime class description. Items fill the slots
 * below m_Size, and the slots from there up to the array's length are spare. Methods that add go
 * through Reserve, which may replace the array, and methods that take an existing index go through
 * CheckIndex. ManagedClassOf builds the generic class for an item type from ListClass when it is
 * first asked for.
 */
#pragma once

// System.Collections.Generic.List<T>: its items array first (byte 16), then
// its size and version.

#include "Platform/Orrery/ClassLibrary/Equality.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"

namespace orrery
{
// Tag of the generic definition "List`1".
class ListDefinition : public Object
{
};

[[noreturn]] void ThrowIndexOutOfCollection();

template<class T>
class List : public Object
{
public:
    static List* New(int32_t capacity = 0)
    {
        List* list = orrery::New<List>();
        // With no capacity asked for, no array is made: Reserve counts a null m_Items as capacity
        // 0, and the other methods do not touch it while the size is 0.
        if (capacity > 0)
            list->m_Items = ArrayOf<T>::New(capacity);
        return list;
    }

    int32_t get_Count() const { return m_Size; }
    // The reference points into the current array. A write through it does not advance m_Version,
    // and after a growing Add or Insert it still refers to the old array.
    T& get_Item(int32_t index)
    {
        CheckIndex(index);
        return m_Items->Data()[index];
    }
    void set_Item(int32_t index, T item)
    {
        CheckIndex(index);
        m_Items->Data()[index] = item;
        ++m_Version;
    }
    void Add(T item)
    {
        Reserve(m_Size + 1);
        m_Items->Data()[m_Size++] = item;
        ++m_Version;
    }
    void Insert(int32_t index, T item)
    {
        // An index equal to the size is allowed and appends.
        if (index < 0 || index > m_Size)
            ThrowIndexOutOfCollection();
        Reserve(m_Size + 1);
        // Taken after Reserve, which may have put a new array in place.
        T* items = m_Items->Data();
        // Moves from the end down so that no item is overwritten before it is copied: inserting x
        // at 1 into a, b, c moves c, then b, and leaves a, x, b, c.
        for (int32_t i = m_Size; i > index; --i)
            items[i] = items[i - 1];
        items[index] = item;
        ++m_Size;
        ++m_Version;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        T* items = m_Items->Data();
        for (int32_t i = index; i + 1 < m_Size; ++i)
            items[i] = items[i + 1];
        // The freed last slot is reset so that the array does not keep a removed object reachable.
        items[--m_Size] = T{};
        ++m_Version;
    }
    // Takes out the first equal item only. Later duplicates stay, and a miss leaves the version
    // alone.
    bool Remove(T item)
    {
        int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    int32_t IndexOf(T item) const
    {
        for (int32_t i = 0; i < m_Size; ++i)
            if (ValuesEqual(m_Items->Data()[i], item))
                return i;
        return -1;
    }
    bool Contains(T item) const { return IndexOf(item) >= 0; }
    void Clear()
    {
        // Resets the used slots but keeps the array, so refilling up to the old capacity allocates
        // nothing.
        for (int32_t i = 0; i < m_Size; ++i)
            m_Items->Data()[i] = T{};
        m_Size = 0;
        ++m_Version;
    }
    ArrayOf<T>* ToArray() const
    {
        ArrayOf<T>* array = ArrayOf<T>::New(m_Size);
        for (int32_t i = 0; i < m_Size; ++i)
            array->Data()[i] = m_Items->Data()[i];
        return array;
    }
    // Without an array both ends are null, which makes an empty range. Growing the list during a
    // loop leaves these pointers on the old array.
    T* begin() { return m_Items ? m_Items->Data() : nullptr; }
    T* end() { return m_Items ? m_Items->Data() + m_Size : nullptr; }

    ArrayOf<T>* m_Items;
    int32_t m_Size;
    // Advanced by each method here that changes the items, even when set_Item stores an equal
    // value.
    int32_t m_Version;

private:
    friend struct CollectionsMarshal;

    void CheckIndex(int32_t index) const
    {
        // Also guards the null array: with size 0 every index is refused before m_Items is used.
        if (index < 0 || index >= m_Size)
            ThrowIndexOutOfCollection();
    }
    void Reserve(int32_t count)
    {
        int32_t capacity = m_Items ? m_Items->GetLength() : 0;
        if (count <= capacity)
            return;
        // Capacity starts at 4 and doubles, so repeated Add calls go 4, 8, 16 and copy rarely. The
        // larger of this and the requested count is taken.
        int32_t grown = capacity < 4 ? 4 : capacity * 2;
        ArrayOf<T>* items = ArrayOf<T>::New(grown < count ? count : grown);
        for (int32_t i = 0; i < m_Size; ++i)
            items->Data()[i] = m_Items->Data()[i];
        m_Items = items;
    }
};

template<class T>
struct ListClass
{
    static constexpr FieldDefinition kFields[] = {
        ORRERY_FIELD(List<T>, m_Items, kFieldPrivate),
        ORRERY_FIELD(List<T>, m_Size, kFieldPrivate),
        ORRERY_FIELD(List<T>, m_Version, kFieldPrivate),
    };
    static constexpr ClassDefinition kDefinition{
        .namespaceName = "System.Collections.Generic",
        .name = "List`1",
        ORRERY_CLASS(List<T>),
        .parent = &ClassOf<Object>,
        .typeAttributes = kTypePublic | kTypeSerializable,
        .fields = kFields,
    };
};

template<class T>
struct ManagedClassOf<List<T>>
{
    // Returns the class from its slot once that is filled, and otherwise instantiates the generic
    // definition with the item's class as its argument.
    static Class* Get()
    {
        if (Class* instance = g_ClassSlot<List<T>>.Get())
            return instance;
        Class* const arguments[] = {ClassOf<T>()};
        return InstantiateGenericClass(ListClass<T>::kDefinition, ClassOf<ListDefinition>(), arguments);
    }
};
}
