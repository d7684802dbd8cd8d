/*
 * Pins the results of the hash functions to fixed values, since a changed result would break
 * whatever was stored or compared under the old one. CityHash and SpookyHash run over prefixes of
 * one generated byte pattern, with lengths chosen around the points where the algorithms switch
 * form. The CRC tests use the begin, update, end sequence, and the UTF-16 variant is compared with
 * that same path over UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <xxhash.h>

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/CityHash.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyHash.h"

namespace
{
// Bytes i * 7 + 3: the message the reference values below were computed over.
std::vector<uint8_t> PatternBytes(size_t length)
{
    std::vector<uint8_t> bytes(length);
    // The cast wraps at 256: index 36 gives 255 and index 37 gives 262 - 256 = 6.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

struct CityVector
{
    size_t length;
    uint64_t hash;
};

TEST(CityHash64, MatchesPublishedResultsForEveryShortLengthClass)
{
    // Reference values from an independent build of the published algorithm.
    const CityVector vectors[] = {
        {0, 0x9ae16a3b2f90404fULL}, {1, 0xbec09cc447469d8bULL}, {2, 0x16f8263645a8ecf5ULL},
        {3, 0x40b4412e33eefd64ULL}, {4, 0xf3c7ee05197a7b92ULL}, {5, 0x156112f7c93e5cb3ULL},
        {7, 0x4fef0b39c12aa9a4ULL}, {8, 0x0c97ecbc1e9d2626ULL}, {9, 0xe51cf38098a5bfffULL},
        {15, 0x2ca35f0a039b4f1bULL}, {16, 0x7eda0ed8c837a168ULL}, {17, 0xc9518fe63ebf6127ULL},
        {24, 0x310064a8de2c42d2ULL}, {31, 0xbd5ca6ee28fc43cbULL}, {32, 0xa53f806f23a314e8ULL},
    };
    // The lengths above sit at the edges of the algorithm's short forms: empty, 1 to 3, 4 to 7, 8
    // to 16 and 17 to 32 bytes.
    std::vector<uint8_t> data = PatternBytes(64);
    for (const CityVector& vector : vectors)
        EXPECT_EQ(CityHash64(data.data(), vector.length), vector.hash) << "length " << vector.length;
}

TEST(CityHash64, LongFormsKeepTheirValues)
{
    // The 33-64 byte form and the 64-byte block loop; pinned so that keys
    // of stored caches keep their meaning.
    const CityVector vectors[] = {
        {33, 0x0d861240f8a6c64bULL}, {40, 0x9ff6339213d1f513ULL}, {48, 0x62ca4578415adfd9ULL},
        {64, 0x1ccefea99389ae75ULL}, {65, 0xacf6a69f1f078342ULL}, {128, 0x899e1a09acbba491ULL},
        {1000, 0x94a5db893804c92eULL},
    };
    std::vector<uint8_t> data = PatternBytes(1000);
    for (const CityVector& vector : vectors)
        EXPECT_EQ(CityHash64(data.data(), vector.length), vector.hash) << "length " << vector.length;
}

TEST(CityHash64, ReadsUnalignedInput)
{
    std::vector<uint8_t> data = PatternBytes(200);
    std::vector<uint8_t> shifted(201);
    // An offset of one byte puts the copy at an odd address, where wide reads are unaligned. The
    // five lengths below reach five different forms of the algorithm.
    std::memcpy(shifted.data() + 1, data.data(), data.size());
    for (size_t length : {5, 12, 30, 48, 200})
        EXPECT_EQ(CityHash64(shifted.data() + 1, length), CityHash64(data.data(), length));
}

struct SpookyVector
{
    size_t length;
    uint64_t hash1;
    uint64_t hash2;
};

TEST(SpookyHash, MatchesPublishedVersion2OnBothSidesOfTheShortForm)
{
    // Reference values from an independent build of SpookyHash V2, seeds
    // 0x0123456789abcdef and 0xfedcba9876543210.
    const SpookyVector vectors[] = {
        {0, 0x9650bc819f542799ULL, 0xf0d126948b81e07fULL},
        {1, 0x6ade68f26e400c16ULL, 0x457ddd82c25dc1aaULL},
        {15, 0x360014c17ab22875ULL, 0xd95ceaf8ff2bde85ULL},
        {16, 0x2791c3e8eb1cee78ULL, 0xb0f05056d78e2769ULL},
        {31, 0x3704407225c88fbfULL, 0x6767d93025c3fd92ULL},
        {32, 0xf9464044804c82e2ULL, 0x3c5cef32d10607aeULL},
        {191, 0x2b384eaed405d0ccULL, 0x5448a02b3b5169ebULL},
        {192, 0x1ab0f7a71b553f7dULL, 0x7a88093acaba1f8eULL},
        {193, 0xb6622d3b8739037eULL, 0xd5d457611858f34bULL},
        {1000, 0x068bfbf73929f31dULL, 0xa62e6c179a74bc2cULL},
    };
    // SpookyHash uses its short form below 192 bytes, so 191 and 192 fall on either side of the
    // switch.
    std::vector<uint8_t> data = PatternBytes(1000);
    for (const SpookyVector& vector : vectors)
    {
        // The two words are seeds on the way in and the hash on the way out, so they have to be
        // loaded again for every vector.
        uint64_t hash1 = 0x0123456789abcdefULL;
        uint64_t hash2 = 0xfedcba9876543210ULL;
        SpookyHash::Hash128(data.data(), vector.length, &hash1, &hash2);
        EXPECT_EQ(hash1, vector.hash1) << "length " << vector.length;
        EXPECT_EQ(hash2, vector.hash2) << "length " << vector.length;
    }
}

TEST(SpookyHash, ChainedFieldsDifferFromTheirConcatenation)
{
    const char first[] = "position";
    const char second[] = "rotation";
    uint64_t chained1 = 0, chained2 = 0;
    SpookyHash::Hash128(first, 8, &chained1, &chained2);
    // The result of the first field serves as the seed for the second, which makes the outcome
    // depend on where the fields are split.
    SpookyHash::Hash128(second, 8, &chained1, &chained2);

    uint64_t whole1 = 0, whole2 = 0;
    SpookyHash::Hash128("positionrotation", 16, &whole1, &whole2);
    // One equal word would be tolerated; only both together would mean the same hash.
    EXPECT_FALSE(chained1 == whole1 && chained2 == whole2);
}

TEST(Hash128, FoldsToTheXorOfItsWords)
{
    Hash128 hash(0x1111111122222222ULL, 0x4444444488888888ULL);
    // Each 64-bit word contributes its upper and lower half. The four values share no bits, so the
    // result is 0xFFFFFFFF and a half left out would show as missing bits.
    EXPECT_EQ(Hash128Fold32(hash), 0x11111111u ^ 0x22222222u ^ 0x44444444u ^ 0x88888888u);
    EXPECT_FALSE(Hash128().IsValid());
    EXPECT_TRUE(hash.IsValid());
}

TEST(CRC32, MatchesTheStandardCheckValues)
{
    auto crc = [](const char* text) { return CRC32End(CRC32Update(CRC32Begin(), text, std::strlen(text))); };
    EXPECT_EQ(crc(""), 0x00000000u);
    EXPECT_EQ(crc("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc("The quick brown fox jumps over the lazy dog"), 0x414FA339u);

    // Updating piece by piece gives the same result.
    uint32_t running = CRC32Update(CRC32Begin(), "12345", 5);
    // Continues from the unfinished value; CRC32End may be applied only after the last piece.
    running = CRC32Update(running, "6789", 4);
    EXPECT_EQ(CRC32End(running), 0xCBF43926u);
}

TEST(CRC32, OfUTF16TextIsTheCRCOfItsUTF8Bytes)
{
    struct Case
    {
        std::vector<uint16_t> utf16;
        const char* utf8;
    };
    // The cases cover one to four UTF-8 bytes per character. The pair 0xD83D, 0xDE00 combines to
    // U+1F600, and the lone surrogate 0xD800 becomes the replacement character U+FFFD. Some
    // literals are split because a following "1" or "b" is a hex digit and would be read as part
    // of the escape.
    const Case cases[] = {
        {{'_', 'M', 'a', 'i', 'n', 'T', 'e', 'x'}, "_MainTex"},
        {{'c', 'a', 'f', 0x00E9}, "caf\xC3\xA9"},
        {{0x20AC, '1'}, "\xE2\x82\xAC" "1"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{'a', 0xD800, 'b'}, "a\xEF\xBF\xBD" "b"},
    };
    for (const Case& c : cases)
    {
        uint32_t expected = CRC32End(CRC32Update(CRC32Begin(), c.utf8, std::strlen(c.utf8)));
        EXPECT_EQ(CRC32OfUTF16(c.utf16.data(), c.utf16.size()), expected) << c.utf8;
    }
    // Null is accepted with a length of zero and gives the CRC of empty text.
    EXPECT_EQ(CRC32OfUTF16(nullptr, 0), 0u);
}

TEST(XXH32, MatchesThePublishedValues)
{
    // XXH32 comes from the xxHash library, so this pins the linked implementation; the last
    // argument is the seed.
    EXPECT_EQ(XXH32("", 0, 0), 0x02CC5D05u);
    EXPECT_EQ(XXH32("abc", 3, 0), 0x32D153FFu);
}
}
