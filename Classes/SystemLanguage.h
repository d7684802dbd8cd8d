#pragma once

// The engine's system-language number of the user's preferred language,
// computed once: 40 simplified and 41 traditional Chinese, 0 "af" ... 39
// "vi" by the first two letters, 42 when the language is not known.

#include <string>

int GetSystemLanguage();
// The number of one language code ("pt-BR", "zh-HK", "de").
int SystemLanguageFromCode(const std::string& code);
