/*
 * Checks that a managed string is hashed by its UTF-8 bytes without the terminator, and that null
 * gives 0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
uint32_t CRC32OfUTF8(const char* text)
{
    return CRC32End(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

TEST(CRC32OfManagedString, HashesTheUTF8FormAndGivesZeroForNull)
{
    ASSERT_NE(orrery_api_start_runtime("String Hash Domain"), nullptr);
    // The accented text takes two bytes for its last letter, so hashing UTF-16 units would not
    // match.
    for (const char* text : {"_MainTex", "caf\xc3\xa9", ""})
        EXPECT_EQ(CRC32OfManagedString(orrery_api_make_string_copy(text)), CRC32OfUTF8(text)) << text;
    EXPECT_EQ(CRC32OfManagedString(nullptr), 0u);
    orrery_api_stop_runtime();
}
}
