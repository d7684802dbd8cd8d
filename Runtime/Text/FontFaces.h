#pragma once

// Everything between a font and FreeType: the process's one FreeType library
// over the engine's memory, a font's cache of opened faces, the index of the
// system's font files, the search for a face that has a character, and the
// fallback families.

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/PPtr.h"

struct FT_FaceRec_;

namespace TextRendering
{
class Font;
using FontFace = FT_FaceRec_*;

// (face name, FontStyle bits); names compare byte by byte.
using FaceKey = std::pair<core::string, int32_t>;

// A font's opened faces. A face that failed to open stays as null, so its
// file is not opened again. The faces close with the cache.
class FontFaceCache
{
public:
    FontFaceCache() = default;
    ~FontFaceCache();
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    bool empty() const { return m_Faces.empty(); }
    // Null when absent (see Contains).
    FontFace Find(const FaceKey& key) const;
    bool Contains(const FaceKey& key) const { return m_Faces.count(key) != 0; }
    void Add(const FaceKey& key, FontFace face);

private:
    std::map<FaceKey, FontFace, std::less<FaceKey>, stl_allocator<std::pair<const FaceKey, FontFace>, kMemFontId>>
        m_Faces;
};

// The class hooks of Font: the FreeType library with engine memory, and the
// "CharacterInfo" rename of "width" to "advance".
void InitializeFontClass();
void CleanupFontClass();

// The first face that has the character: the names (and their " Bold" and
// " Italic" forms), then the fallback families; null when none has it.
FontFace FindFaceForCharacter(FontFaceCache& cache, const dynamic_array<core::string>& names,
                              const dynamic_array<PPtr<Font>>& fallbacks, int32_t style, uint32_t code);
// The face of (name, style) when it has the character, else (name, 0)'s.
FontFace FaceWithCharacter(FontFaceCache& cache, const FaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks,
                           uint32_t code);
// The cached face, else one a fallback font cached under the key, else the system's.
FontFace GetFaceForFontName(FontFaceCache& cache, const FaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks);
// Opens the system face of the key into the cache (a failure stays cached).
FontFace LoadOSFontFace(FontFaceCache& cache, const FaceKey& key);
// Registers every scalable face of the file in the system font index.
void ScanFontFile(const char* path);
// "Arial" and the other fixed families, the platform's, then "LastResort".
const dynamic_array<core::string>& GetFallbackFontNames();
// Ascent and line spacing of the first name that yields a face, at the pixel size.
bool GetFontMetricsFromFaces(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t pixelSize,
                             const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);
// Opens a face of the file's bytes; null (logged by the caller) when FreeType refuses them.
FontFace OpenMemoryFace(const dynamic_array<char>& bytes);
// The face's family name (null when it has none) and style as FontStyle bits.
const char* GetFaceFamilyName(FontFace face);
int32_t GetFaceStyle(FontFace face);
}
