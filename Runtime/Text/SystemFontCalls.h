#pragma once

// The platform layer's answers for system fonts, installed at start-up (the
// text module cannot include the platform layer): the font file of a family
// and style, and the platform's own fallback families. Absent calls answer
// as a platform without system fonts.

#include "Runtime/Core/Containers/String.h"

namespace TextRendering
{
// Empty strings and false flags: nothing matched.
struct OSFontDescriptor
{
    core::string fontName;
    core::string familyName;
    core::string styleName;
    core::string filePath;
    bool bold = false;
    bool italic = false;
};

struct SystemFontCalls
{
    OSFontDescriptor (*getOSFontDescriptor)(const core::string& family, bool bold, bool italic) = nullptr;
    // Null-terminated, stable for the process.
    const char* const* (*getPlatformFallbackFontNames)() = nullptr;
};

void SetSystemFontCalls(const SystemFontCalls& calls);
const SystemFontCalls& GetSystemFontCalls();
}
