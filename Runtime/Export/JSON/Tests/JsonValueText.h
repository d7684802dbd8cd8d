/*
 * Writes a parsed value as one line of text that shows the type of each part, so that a test can
 * compare a whole tree with a single string. JsonValueText picks the form by exact class, using
 * IsOfClass, and calls itself for the members of lists and maps.
 */
#pragma once

// A read JSON value with its types, for tests: i integer, d floating point,
// b boolean, s text (quoted), L list, M map (members in order), null.

#include <charconv>
#include <cstdint>
#include <string>

#include "Runtime/Export/JSON/MiniJson.h"

namespace json_test
{
template<class T>
bool IsOfClass(orrery::Object* value)
{
    return value != nullptr && value->GetClass() == orrery::ClassOf<T>();
}

// For example {"a":[1,2.5]} gives M{a:L[i1,d2.5]}; map keys are not quoted.
inline std::string JsonValueText(orrery::Object* value)
{
    using FenraEngine::JsonArray;
    using FenraEngine::JsonObject;
    if (value == nullptr)
        return "null";
    if (IsOfClass<orrery::String>(value))
        return "s\"" + static_cast<orrery::String*>(value)->ToUtf8() + "\"";
    if (IsOfClass<int64_t>(value))
        return "i" + std::to_string(orrery::Unbox<int64_t>(value));
    if (IsOfClass<double>(value))
    {
        char buffer[40];
        // The shortest form drops a zero fraction, so 3.0 shows as d3 and only the prefix tells it
        // from i3.
        return "d" + std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, orrery::Unbox<double>(value)).ptr);
    }
    if (IsOfClass<bool>(value))
        return orrery::Unbox<bool>(value) ? "btrue" : "bfalse";
    std::string text;
    if (IsOfClass<JsonArray>(value))
    {
        auto* list = static_cast<JsonArray*>(value);
        for (int32_t i = 0; i < list->get_Count(); ++i)
            text += (i > 0 ? "," : "") + JsonValueText(list->get_Item(i));
        return "L[" + text + "]";
    }
    if (IsOfClass<JsonObject>(value))
    {
        bool first = true;
        static_cast<JsonObject*>(value)->ForEach([&](orrery::String* key, orrery::Object* member) {
            text += (first ? "" : ",") + key->ToUtf8() + ":" + JsonValueText(member);
            first = false;
        });
        return "M{" + text + "}";
    }
    // Reached by classes outside the list above.
    return "?";
}
}
