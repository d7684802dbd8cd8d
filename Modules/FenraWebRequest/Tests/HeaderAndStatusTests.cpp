// Which request headers a script may set, how header lists join and find
// values, the status classes of response records and the error texts.
#include <gtest/gtest.h>

#include <string>

#include "Modules/FenraWebRequest/Public/HeaderHelper.h"
#include "Modules/FenraWebRequest/Public/WebRequestErrors.h"

namespace
{
struct HeaderCase
{
    const char* name;
    const char* value;
    // What SetValidatedHeader must return: 0 for accepted, 32 for a bad name, 33 for a bad value,
    // 34 for a header reserved to the system.
    int32_t code;
};

TEST(HeaderHelperTest, ValidatedHeadersAreCheckedNameFirstThenValueThenReservedNames)
{
    // Some rows break two rules or sit on a border. Content-Length with a bare carriage return
    // gives 33 rather than 34, so the value is checked before the reserved names. A line break
    // passes only as a fold, with a space after it, and a quote passes only when closed; an
    // escaped quote does not close it. Parentheses pass in User-Agent but not in Accept-Language.
    const HeaderCase cases[] = {
        {"User-Agent", "Game/1.0 (Linux; test)", 0},
        {"Accept-Language", "en (comment)", 33},
        {"sec-fetch-mode", "cors", 34},
        {"SEC-Thing", "x", 34},
        {"Proxy-Authorization", "x", 34},
        {"X-Fenra-Version", "1", 34},
        {"Content-Length", "10", 34},
        {"Host", "example.com", 34},
        {"content-length", "10", 0},
        {"Content-Length", "1\r0", 33},
        {"X-Quoted", "\"open", 33},
        {"X-Paren", "a)", 33},
        {"X-Folded", "a\r\n b", 0},
        {"X-Folded-Short", "a\r\n", 33},
        {"X-Quoted-Escape", "\"a\\\"b\"", 0},
        {"X-Backslash", "a\\b", 33},
        {"X-Control", "a\tb", 33},
        {"X-Empty", "", 0},
        {"", "value", 32},
        {"Bad Name", "v", 32},
        {"Bad:Name", "v", 32},
        {"Bad\xC3\xA9", "v", 32},
        {"X-High", "caf\xC3\xA9", 33},
    };
    for (const HeaderCase& test : cases)
    {
        HeaderHelper headers;
        EXPECT_EQ(headers.SetValidatedHeader(test.name, test.value, true), test.code) << test.name;
        // A refused header must leave the list untouched, not half added.
        EXPECT_EQ(headers.Count(), test.code == 0 ? 1u : 0u) << test.name;
    }
}

TEST(HeaderHelperTest, NamesKeepTheirFirstCaseLookupsIgnoreItAndRepeatsReplaceOrJoin)
{
    HeaderHelper headers;
    headers.SetHeader("X-Thing", "one", true);
    // With true as the last argument the value is replaced, but the entry keeps the spelling it
    // was first given.
    headers.SetHeader("x-thing", "two", true);
    ASSERT_EQ(headers.Count(), 1u);
    EXPECT_STREQ(headers.Entries()[0].name.c_str(), "X-Thing");
    EXPECT_STREQ(headers.Find("X-THING")->c_str(), "two");
    // With false the new value is joined to the old one by a comma, without a space.
    headers.SetHeader("X-THING", "three", false);
    EXPECT_STREQ(headers.Find("x-thing")->c_str(), "two,three");
    EXPECT_EQ(headers.Find("Missing"), nullptr);
}

TEST(StatusHelperTest, RedirectFinalAndErrorClassesFollowTheCode)
{
    struct Row
    {
        int64_t code;
        bool redirect;
        bool final;
        bool error;
    };
    // The classes are not plain hundreds: 304, 306 and 309 are final although their neighbours
    // redirect, 100 and 101 are neither, and 0, the code of a fresh record, counts as final. From
    // 400 on a status is both final and an error.
    const Row rows[] = {
        {0, false, true, false},     {100, false, false, false}, {101, false, false, false}, {200, false, true, false},
        {300, true, false, false},   {301, true, false, false},  {302, true, false, false},  {303, true, false, false},
        {304, false, true, false},   {305, true, false, false},  {306, false, true, false},  {307, true, false, false},
        {308, true, false, false},   {309, false, true, false},  {399, false, true, false},  {400, false, true, true},
        {404, false, true, true},    {500, false, true, true},
    };
    for (const Row& row : rows)
    {
        StatusHelper status;
        EXPECT_EQ(status.SetStatusCode(row.code), 0);
        EXPECT_EQ(status.IsRedirectStatus(), row.redirect) << row.code;
        EXPECT_EQ(status.IsFinalStatus(), row.final) << row.code;
        EXPECT_EQ(status.IsErrorStatus(), row.error) << row.code;
    }
}

TEST(ResponseHelperTest, RecordsKeepTheirPlaceWhileMoreArrive)
{
    ResponseHelper responses;
    EXPECT_EQ(responses.Last(), nullptr);
    // The reference is held while 40 more records arrive; storage that moved its elements while
    // growing would leave it dangling.
    StatusHelper& first = responses.AddResponse();
    first.SetStatusCode(302);
    for (int i = 0; i < 40; ++i)
        responses.AddResponse();
    EXPECT_EQ(&first, responses.At(0));
    EXPECT_EQ(first.GetStatusCode(), 302);
    // The newest record has no status yet, so it reads 0 and not the 302 of the first.
    EXPECT_EQ(responses.Last()->GetStatusCode(), 0);
    EXPECT_EQ(responses.Count(), 41u);
}

// Covers both edges of the table, 2 and 38, with the codes just outside. The texts checked in
// between catch an entry out of order, which a count of the table cannot.
TEST(WebErrorStringTest, CodesTwoToThirtyEightHaveTexts)
{
    EXPECT_EQ(GetWebErrorString(0), nullptr);
    EXPECT_EQ(GetWebErrorString(1), nullptr);
    EXPECT_EQ(GetWebErrorString(39), nullptr);
    EXPECT_EQ(GetWebErrorString(-1), nullptr);
    EXPECT_STREQ(GetWebErrorString(2), "Unknown Error");
    EXPECT_STREQ(GetWebErrorString(10), "Generic/unknown HTTP error");
    EXPECT_STREQ(GetWebErrorString(17), "Request aborted");
    EXPECT_STREQ(GetWebErrorString(30), "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(GetWebErrorString(31), "Cannot modify request at this time");
    EXPECT_STREQ(GetWebErrorString(38), "No Internet Connection");
}
}
