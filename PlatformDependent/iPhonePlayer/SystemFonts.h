#pragma once

// System fonts for the text system's dynamic fonts: the installed face of a
// family and style, and the last fallback families.

#include "Runtime/Core/Containers/String.h"

struct SystemFontMatch
{
    core::string fontName;
    core::string familyName;
    core::string styleName;
    // At most 255 bytes; empty when the path does not fit.
    core::string filePath;
    bool bold = false;
    bool italic = false;
};

// Only the family binds: the style is a preference, and the flags of the
// result tell which face was found. An unknown family gives the empty record.
SystemFontMatch FindSystemFont(const core::string& family, bool bold, bool italic);

// 18 family names and a null pointer, the first four in an order that suits
// the user's language ("ko", "zh" or any other), decided on the first call.
const char* const* GetCJKFallbackFontNames();
// The list for a language code (null: the default order); fills `names`.
void FillCJKFallbackFontNames(const char* languageCode, const char* (&names)[19]);

// Gives the text system's dynamic fonts these answers (its SystemFontService), and takes them back.
void InstallSystemFontService();
void RemoveSystemFontService();
