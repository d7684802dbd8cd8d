#pragma once

// FenraEngine.NoAllocHelpers: a managed list's storage for native code,
// without copying.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"

namespace FenraEngine
{
class NoAllocHelpers : public orrery::Object
{
public:
    // The list's backing array itself: its length is the list's capacity,
    // not its count. Null for a null list.
    static orrery::Array* ExtractArrayFromList(orrery::Object* list);
    template<class T>
    static int32_t SafeLength(orrery::List<T>* list)
    {
        return list != nullptr ? list->get_Count() : 0;
    }
};
}
