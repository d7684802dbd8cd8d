#pragma once

// FenraEngine.UI.SetPropertyUtility: the set-if-changed stores behind the UI
// components' properties. Each stores the new value only when it differs and
// answers whether it did, so the component reacts only to a real change.

#include <type_traits>

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine::UI
{
class SetPropertyUtility : public orrery::Object
{
public:
    // Exact per channel: a NaN channel always counts as a change.
    static bool SetColor(Color& currentValue, Color newValue)
    {
        if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
            currentValue.a == newValue.a)
            return false;
        currentValue = newValue;
        return true;
    }

    // A value's own equality: plain for numbers and enums, Equals for the UI value records.
    template<class T>
    static bool SetStruct(T& currentValue, T newValue)
    {
        if (StructEquals(currentValue, newValue))
            return false;
        currentValue = newValue;
        return true;
    }

    // Null equals only null; otherwise the stored object's own equality.
    template<class T>
    static bool SetClass(T*& currentValue, T* newValue)
    {
        if ((currentValue == nullptr && newValue == nullptr) ||
            (currentValue != nullptr && currentValue->Equals(static_cast<orrery::Object*>(newValue))))
            return false;
        currentValue = newValue;
        return true;
    }

private:
    template<class T>
    static bool StructEquals(const T& a, const T& b)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            return a == b;
        else
            return a.Equals(b);
    }
};
}
