#pragma once

// The user's preferred languages from the environment ("LANGUAGE", then
// "LC_ALL", "LC_MESSAGES", "LANG"), as language codes with the region after a
// hyphen ("en_US.UTF-8" gives "en-US"); "en" when none is set or the locale is "C" or "POSIX".

#include <string>
#include <vector>

namespace PlatformHost
{
std::vector<std::string> GetPreferredLanguages();
// Parses one locale value; empty for "C", "POSIX" or an empty value.
std::string LanguageCodeFromLocale(const std::string& locale);
}
