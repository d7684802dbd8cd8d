#pragma once

// The input field's text as the UTF-16 string its edits work on.

#include <string>

#include "Platform/Orrery/Object.h"

namespace FenraEngine::UI::input_field_text
{
inline std::u16string ToU16(orrery::String* text)
{
    return text != nullptr ? std::u16string(text->GetChars(), size_t(text->GetLength())) : std::u16string();
}

inline orrery::String* FromU16(const std::u16string& text)
{
    return orrery::String::NewUtf16(text.data(), int32_t(text.size()));
}
}
