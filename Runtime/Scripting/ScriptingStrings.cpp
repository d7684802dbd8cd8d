/*
 * Hashes a managed string's UTF-16 characters directly, using its stored length, and answers null
 * before touching the runtime.
 */
#include "Runtime/Scripting/ScriptingStrings.h"

#include "Runtime/Utilities/CRC32.h"

uint32_t CRC32OfManagedString(OrreryString* string)
{
    if (string == nullptr)
        return 0;
    const char16_t* characters = orrery_api_string_chars(string);
    return CRC32OfUTF16(reinterpret_cast<const uint16_t*>(characters),
                        static_cast<size_t>(orrery_api_string_length(string)));
}
