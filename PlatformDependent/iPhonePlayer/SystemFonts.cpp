/*
 * Gives text rendering its font lookups and its list of fallback names from the host platform. A
 * lookup passes from the service object through FindSystemFont to the host's search for installed
 * fonts and returns as a descriptor. The fallback list is built once, ordered by the system
 * language, and shared from then on. InstallSystemFontService makes the object available through
 * the registry, and RemoveSystemFontService withdraws that same object.
 */
#include "PlatformDependent/iPhonePlayer/SystemFonts.h"

#include <cstring>
#include <mutex>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Platform/Host/SystemFonts.h"
#include "Runtime/Text/SystemFontService.h"

namespace
{
// Reports no failure of its own: when no font is found, the descriptor carries the fields of a
// default SystemFontMatch.
TextRendering::OSFontDescriptor DescribeSystemFont(const core::string& family, bool bold, bool italic)
{
    const SystemFontMatch match = FindSystemFont(family, bold, italic);
    TextRendering::OSFontDescriptor descriptor;
    descriptor.fontName = match.fontName;
    descriptor.familyName = match.familyName;
    descriptor.styleName = match.styleName;
    descriptor.filePath = match.filePath;
    descriptor.bold = match.bold;
    descriptor.italic = match.italic;
    return descriptor;
}

constexpr const char* kJapaneseGothic = "Hiragino Kaku Gothic ProN";
constexpr const char* kTraditionalChinese = "Heiti TC";
constexpr const char* kSimplifiedChinese = "Heiti SC";
constexpr const char* kKorean = "Apple SD Gothic Neo";

// The count is tied to the array of 19 in FillCJKFallbackFontNames: 4 names before these, 14 here
// and the closing null. A further name means changing the sizes and indices there too.
constexpr const char* kOtherFallbacks[14] = {
    ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue", "Arial Hebrew",
    "Kohinoor Devanagari", "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", "Geeza Pro", "Kailasa",
    ".PhoneFallback", ".LastResort",
};
}

// Copies the host's match into the engine's own type of the same name, field by field; a field
// added to one must be added here.
SystemFontMatch FindSystemFont(const core::string& family, bool bold, bool italic)
{
    SystemFontMatch result;
    PlatformHost::SystemFontMatch found;
    if (!PlatformHost::FindInstalledFont(family.c_str(), bold, italic, found))
        return result;
    result.fontName = found.fontName;
    result.familyName = found.familyName;
    result.styleName = found.styleName;
    result.filePath = found.filePath;
    result.bold = found.bold;
    result.italic = found.italic;
    return result;
}

void FillCJKFallbackFontNames(const char* languageCode, const char* (&names)[19])
{
    const char* first[4] = {kJapaneseGothic, kTraditionalChinese, kSimplifiedChinese, kKorean};
    // Only the first two letters count, so "ko" and "ko-KR" both put the Korean font first. A null
    // or other code keeps the Japanese font first.
    if (languageCode != nullptr && std::strncmp(languageCode, "ko", 2) == 0)
    {
        const char* korean[4] = {kKorean, kJapaneseGothic, kTraditionalChinese, kSimplifiedChinese};
        std::memcpy(first, korean, sizeof(first));
    }
    else if (languageCode != nullptr && std::strncmp(languageCode, "zh", 2) == 0)
    {
        const char* chinese[4] = {kTraditionalChinese, kSimplifiedChinese, kJapaneseGothic, kKorean};
        std::memcpy(first, chinese, sizeof(first));
    }
    for (int i = 0; i < 4; ++i)
        names[i] = first[i];
    for (int i = 0; i < 14; ++i)
        names[4 + i] = kOtherFallbacks[i];
    // Readers get a bare pointer without a length, so this null marks where the list ends.
    names[18] = nullptr;
}

const char* const* GetCJKFallbackFontNames()
{
    static const char* names[19];
    static std::once_flag filled;
    // Threads asking at the same time wait until the list is full. The language is read this once,
    // so a later change of it does not reorder the names.
    std::call_once(filled, [] { FillCJKFallbackFontNames(GetSystemLanguageCode(), names); });
    return names;
}

namespace
{
class SystemFonts final : public TextRendering::SystemFontService
{
public:
    TextRendering::OSFontDescriptor GetOSFontDescriptor(const core::string& family, bool bold, bool italic) override
    {
        return DescribeSystemFont(family, bold, italic);
    }
    const char* const* GetPlatformFallbackFontNames() override { return GetCJKFallbackFontNames(); }
};

// Has static storage, so it outlasts the calls that install and remove it.
SystemFonts s_SystemFonts;
} // namespace

void InstallSystemFontService()
{
    ServiceRegistry::Install<TextRendering::SystemFontService>(s_SystemFonts);
}

void RemoveSystemFontService()
{
    ServiceRegistry::Uninstall<TextRendering::SystemFontService>(s_SystemFonts);
}
