/*
 * Reads a text asset through two internal calls, each held in a function-local static built on the
 * first call and reused afterwards; ToString returns the get_text result.
 */
#include "Runtime/Export/Core/TextAsset.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
orrery::String* TextAsset::get_text()
{
    static orrery::InternalCall<orrery::String*(TextAsset*)> s_Call("FenraEngine.TextAsset::get_text()");
    return s_Call(this);
}

orrery::ArrayOf<uint8_t>* TextAsset::get_bytes()
{
    static orrery::InternalCall<orrery::ArrayOf<uint8_t>*(TextAsset*)> s_Call("FenraEngine.TextAsset::get_bytes()");
    return s_Call(this);
}
}
