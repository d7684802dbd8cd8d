#pragma once

// Flag tests and changes on enumerations whose values are 32-bit integers.
// A value that does not convert to an int32 (an enum of wider or unsigned
// values beyond its range) makes the tests false and the changes raise an
// ArgumentException naming the type, carrying the OverflowException.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"

namespace Game
{
class EnumFlags : public orrery::Object
{
public:
    template<class T>
    static bool HasFlags(T value, T flags)
    {
        int32_t v, f;
        return TryToInt32(value, v) && TryToInt32(flags, f) && (v & f) == f;
    }
    template<class T>
    static bool Equals(T a, T b)
    {
        int32_t x, y;
        return TryToInt32(a, x) && TryToInt32(b, y) && x == y;
    }
    template<class T>
    static T Add(T value, T flags)
    {
        return static_cast<T>(ToInt32OrThrow(value) | ToInt32OrThrow(flags));
    }
    template<class T>
    static T Remove(T value, T flags)
    {
        return static_cast<T>(ToInt32OrThrow(value) & ~ToInt32OrThrow(flags));
    }
    // Through int32: from the enum or integer U, then to T.
    template<class T, class U>
    static T Convert(U value)
    {
        return static_cast<T>(ToInt32OrThrow(value));
    }

private:
    template<class T>
    static bool TryToInt32(T value, int32_t& out)
    {
        const auto raw = static_cast<typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type>(value);
        if (!std::in_range<int32_t>(raw))
            return false;
        out = static_cast<int32_t>(raw);
        return true;
    }
    template<class T>
    static int32_t ToInt32OrThrow(T value)
    {
        int32_t converted;
        if (TryToInt32(value, converted))
            return converted;
        orrery::Class* klass = orrery::ClassOf<T>();
        const std::string name = klass != nullptr ? orrery_api_class_name(klass) : texts::kEnumFlagsUnnamedType;
        orrery::ArgumentException* error =
            orrery::MakeArgumentException((texts::kEnumFlagsBefore + name + texts::kEnumFlagsAfter).c_str(), "value");
        error->m_InnerException = orrery::MakeException(orrery::ClassOf<orrery::OverflowException>(),
                                                        texts::kEnumFlagsOverflow);
        orrery::Throw(error);
    }
};
}
