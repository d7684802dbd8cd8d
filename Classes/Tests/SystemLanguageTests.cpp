/*
 * Checks language codes against their numbers: script and region tell Chinese codes apart from
 * plain zh, and unmatched codes give 42.
 */
#include <gtest/gtest.h>

#include "Classes/SystemLanguage.h"

namespace
{
TEST(SystemLanguage, ChinesePrefixesComeBeforeTheTwoLetterTable)
{
    const std::pair<const char*, int> cases[] = {
        {"zh-HK", 41}, {"zh-Hans-CN", 40}, {"zh-TW", 41}, {"zh", 6},  {"pt-BR", 28},
        {"iw", 17},    {"nb-NO", 26},      {"xx", 42},    {"e", 42},  {"", 42},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(expected, SystemLanguageFromCode(code)) << code;
}
}
