/*
 * Finds an installed font by asking fontconfig for its best match and then refusing an answer from
 * another family. FindInstalledFont builds the request, HasFamily judges the answer, and
 * CopyString and CopyFaceStyle fill the caller's struct before the pattern that owns the strings
 * is destroyed. One mutex lets a single lookup run at a time.
 */
#include "Platform/Host/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace PlatformHost
{
namespace
{
std::mutex s_FontconfigMutex;

void CopyString(FcPattern* pattern, const char* object, char (&target)[256])
{
    FcChar8* value = nullptr;
    // A value that does not fit leaves the target empty instead of cut, as a shortened path could
    // name something else.
    target[0] = '\0';
    if (FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value != nullptr)
    {
        const size_t length = std::strlen(reinterpret_cast<const char*>(value));
        if (length < sizeof(target))
            std::memcpy(target, value, length + 1);
    }
}

// Fontconfig always answers with some font: keep it only when one of its
// family names is the family asked.
bool HasFamily(FcPattern* pattern, const char* family)
{
    FcChar8* value = nullptr;
    // A font can carry several family names, such as one per language, so they are compared in
    // turn.
    for (int index = 0; FcPatternGetString(pattern, FC_FAMILY, index, &value) == FcResultMatch; ++index)
    {
        if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0)
            return true;
    }
    return false;
}

// The matched pattern carries the weight and slant asked for when the face
// lacks them (fontconfig then marks it for synthetic styling), so the face's
// own weight and slant are read from the installed font list's entry.
void CopyFaceStyle(FcPattern* found, SystemFontMatch& match)
{
    FcChar8* file = nullptr;
    int faceIndex = 0;
    if (FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch)
        return;
    // A collection file holds several faces, so the file alone does not identify one; the index
    // stays 0 when the pattern has none.
    FcPatternGetInteger(found, FC_INDEX, 0, &faceIndex);
    FcPattern* face = FcPatternCreate();
    FcObjectSet* styleObjects = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* faces = nullptr;
    if (face != nullptr && styleObjects != nullptr)
    {
        FcPatternAddString(face, FC_FILE, file);
        FcPatternAddInteger(face, FC_INDEX, faceIndex);
        faces = FcFontList(nullptr, face, styleObjects);
    }
    if (faces != nullptr && faces->nfont > 0)
    {
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(faces->fonts[0], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(faces->fonts[0], FC_SLANT, 0, &slant);
        // Black counts as bold and semibold does not; oblique counts as italic.
        match.bold = weight >= FC_WEIGHT_BOLD;
        match.italic = slant != FC_SLANT_ROMAN;
    }
    if (faces != nullptr)
        FcFontSetDestroy(faces);
    if (styleObjects != nullptr)
        FcObjectSetDestroy(styleObjects);
    if (face != nullptr)
        FcPatternDestroy(face);
}
}

bool FindInstalledFont(const char* family, bool bold, bool italic, SystemFontMatch& match)
{
    // Cleared first, so a failed lookup leaves no data of an earlier one.
    match = SystemFontMatch();
    if (family == nullptr || family[0] == '\0')
        return false;

    std::lock_guard<std::mutex> lock(s_FontconfigMutex);
    FcPattern* request = FcPatternCreate();
    if (request == nullptr)
        return false;
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(request, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig wants both substitutions done before the match: first the configuration's rules,
    // then defaults for what is still unset.
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);

    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, request, &result);
    FcPatternDestroy(request);
    if (found == nullptr)
        return false;
    const bool ofFamily = HasFamily(found, family);
    if (ofFamily)
    {
        CopyString(found, FC_POSTSCRIPT_NAME, match.fontName);
        // Fonts without a PostScript name, or with one too long for the field, go by their full
        // name.
        if (match.fontName[0] == '\0')
            CopyString(found, FC_FULLNAME, match.fontName);
        CopyString(found, FC_FAMILY, match.familyName);
        CopyString(found, FC_STYLE, match.styleName);
        CopyString(found, FC_FILE, match.filePath);
        CopyFaceStyle(found, match);
    }
    FcPatternDestroy(found);
    return ofFamily;
}
}
