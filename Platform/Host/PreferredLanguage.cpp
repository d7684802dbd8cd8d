/*
 * Turns locale variables into language codes in order of preference; LANGUAGE can list several,
 * and the others are read only when it yields none.
 */
#include "Platform/Host/PreferredLanguage.h"

#include <cstdlib>

namespace PlatformHost
{
std::string LanguageCodeFromLocale(const std::string& locale)
{
    // Charset and modifier are cut first, so "C.UTF-8" counts as "C".
    std::string code = locale.substr(0, locale.find_first_of(".@"));
    if (code.empty() || code == "C" || code == "POSIX")
        return std::string();
    for (char& c : code)
        if (c == '_')
            c = '-';
    return code;
}

std::vector<std::string> GetPreferredLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"))
    {
        std::string rest(list);
        while (!rest.empty())
        {
            const size_t colon = rest.find(':');
            const std::string code = LanguageCodeFromLocale(rest.substr(0, colon));
            if (!code.empty())
                languages.push_back(code);
            // Without a colon this was the last entry; npos + 1 would wrap to 0 and parse the same
            // text again without end.
            rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        }
    }
    // The first non-empty variable decides, even when it gives no code: LC_ALL=C with LANG=de_DE
    // ends as "en".
    if (languages.empty())
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            {
                const std::string code = LanguageCodeFromLocale(value);
                if (!code.empty())
                    languages.push_back(code);
                break;
            }
    if (languages.empty())
        languages.push_back("en");
    return languages;
}
}
