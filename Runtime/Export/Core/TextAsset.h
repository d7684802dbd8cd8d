#pragma once

// FenraEngine.TextAsset: the text and the bytes of a text asset the engine
// loaded; a destroyed or missing asset raises the engine object's null error.

#include <cstdint>

#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
class TextAsset : public Object
{
public:
    // The bytes as UTF-8 up to the first zero byte.
    orrery::String* get_text();
    // A new array with all of the bytes, zero bytes included.
    orrery::ArrayOf<uint8_t>* get_bytes();
    orrery::String* ToString() override { return get_text(); }
};
}
