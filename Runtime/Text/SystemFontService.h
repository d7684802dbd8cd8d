#pragma once

// The platform layer's answers for system fonts (SystemFonts,
// PlatformDependent/iPhonePlayer/SystemFonts.cpp), installed in the service
// registry at start-up (the text module cannot include the platform layer):
// the font file of a family and style, and the platform's own fallback
// families. While it is absent the answers are a platform's without system fonts.

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Services/ServiceRegistry.h"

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

class SystemFontService
{
public:
    static constexpr const char* kServiceName = "SystemFontService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~SystemFontService() = default;

    virtual OSFontDescriptor GetOSFontDescriptor(const core::string& /*family*/, bool /*bold*/, bool /*italic*/)
    {
        return OSFontDescriptor();
    }
    // Null-terminated, stable for the process; null for none.
    virtual const char* const* GetPlatformFallbackFontNames() { return nullptr; }
};
}
