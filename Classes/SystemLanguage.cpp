/*
 * Turns the user's first preferred language into the engine's language number by matching its code
 * against two tables, the Chinese script and region prefixes before the two-letter codes. The
 * first request asks the host and keeps the number in a static for later ones.
 */
#include "Classes/SystemLanguage.h"

#include <cstring>

#include "Platform/Host/PreferredLanguage.h"
#include "Runtime/Misc/PlatformIdentity.h"

namespace
{
struct LanguageEntry
{
    const char* code;
    int language;
};

// Compared with the code's beginning, in this order.
const LanguageEntry kChinesePrefixes[] = {{"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41}};

// Compared with the code's first two letters; the first match wins.
const LanguageEntry kTwoLetterCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

// Negative means not asked yet; 0 would not do, being the number of "af".
int s_CachedLanguage = -1;
}

int SystemLanguageFromCode(const std::string& code)
{
    // These go first because "zh" in the other table would claim them: "zh-Hans-CN" gives 40,
    // while plain "zh" falls through to 6.
    for (const LanguageEntry& entry : kChinesePrefixes)
        if (code.compare(0, std::strlen(entry.code), entry.code) == 0)
            return entry.language;
    if (code.size() >= 2)
        for (const LanguageEntry& entry : kTwoLetterCodes)
            if (code.compare(0, 2, entry.code) == 0)
                return entry.language;
    return kSystemLanguageUnknown;
}

int GetSystemLanguage()
{
    // An unknown language is cached too.
    if (s_CachedLanguage < 0)
    {
        const std::vector<std::string> languages = PlatformHost::GetPreferredLanguages();
        s_CachedLanguage = languages.empty() ? kSystemLanguageUnknown : SystemLanguageFromCode(languages.front());
    }
    return s_CachedLanguage;
}
