/*
 * Turns a managed UTF-16 name into UTF-8 text and asks the graphics service for its id.
 */
#include "Runtime/Misc/ShaderPropertyToID.h"

#include "Runtime/Misc/EngineGraphicsService.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
// Property names are short: they are converted on the stack up to this many characters.
constexpr int32_t kStackNameLength = 64;
}

int ShaderPropertyToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    EngineGraphicsService& graphics = GetEngineGraphics();
    const int32_t length = ScriptingStringGetLength(name);
    if (length > kStackNameLength)
        return graphics.PropertyNameToID(ScriptingStringToCoreString(name).c_str());
    // Holds any name that gets here: a UTF-16 unit needs at most 3 bytes in UTF-8, and 64 * 4 + 1
    // gives 257 bytes, terminator included.
    char text[kStackNameLength * 4 + 1];
    int32_t byteCount = 0;
    ConvertUTF16toUTF8(reinterpret_cast<const uint16_t*>(ScriptingStringGetChars(name)), length, text, byteCount);
    text[byteCount] = '\0';
    return graphics.PropertyNameToID(text);
}
