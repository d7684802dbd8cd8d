#pragma once

// System.Runtime.InteropServices.CollectionsMarshal: a list's items written in
// place, for code that knows how many it will write before it writes them.

#include "Platform/Orrery/ClassLibrary/List.h"

namespace orrery
{
struct CollectionsMarshal
{
    // Sets the list's count. New items are default values (a list keeps the
    // slots past its count cleared, and dropped items are cleared here).
    template<class T>
    static void SetCount(List<T>* list, int32_t count)
    {
        NullCheck(list);
        if (count < 0)
            ThrowNew<ArgumentOutOfRangeException>("count");
        list->Reserve(count);
        T* items = list->m_Items != nullptr ? list->m_Items->Data() : nullptr;
        for (int32_t i = count; i < list->m_Size; ++i)
            items[i] = T{};
        list->m_Size = count;
        ++list->m_Version;
    }

    // The list's items in place: valid until the list next grows.
    template<class T>
    static T* AsSpan(List<T>* list)
    {
        return NullCheck(list)->begin();
    }
};
}
