// The services' records in JSON text: the value rules their members rely on
// (hexadecimal 64-bit values, booleans and numbers from strings, skipped
// members), written and read back through the record helpers.
#include <gtest/gtest.h>

#include "Runtime/FenraConnect/JsonRecordText.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Tests/Support/LogCapture.h"

using namespace FenraEngine::CloudWebService;

namespace
{
// The order of the Transfer calls is the order of the members in the JSON text, and the keys are
// the names given there, not the field names.
struct ServiceRecord
{
    uint64_t deviceHash = 0;
    uint64_t plainCount = 0;
    bool installed = false;
    uint32_t sessions = 0;
    int32_t offset = 0;
    core::string name;
    dynamic_array<core::string> tags{kMemTempAlloc};
    Vector3f position = Vector3f(0, 0, 0);
    dynamic_array<int32_t> levels{kMemTempAlloc};
    int32_t secret = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // With this flag the value becomes a string of sixteen hexadecimal digits, lowest byte
        // first: 1 is written as "0100000000000000". The count on the next line has no flag and
        // stays a decimal number.
        transfer.Transfer(deviceHash, "device_hash", kJsonHexadecimalInt64MetaFlag);
        transfer.Transfer(plainCount, "count");
        transfer.Transfer(installed, "app_installed");
        transfer.Transfer(sessions, "sessions");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(name, "name");
        transfer.Transfer(tags, "tags");
        transfer.Transfer(position, "position");
        transfer.Transfer(levels, "levels");
        // The flag only marks the member. A transfer that does not ask for skipping still writes
        // it, as the "secret":9 in the expected text below shows.
        transfer.Transfer(secret, "secret", kJsonSkippedFieldMetaFlag);
    }
};
}

TEST(JsonRecordTextTest, ARecordIsWrittenInCallOrderAndReadBack)
{
    ServiceRecord record;
    record.deviceHash = 1;
    record.plainCount = 12345678901234ull;
    record.installed = true;
    record.sessions = 3;
    record.offset = -4;
    record.name = "player";
    record.tags.push_back(core::string("a"));
    record.position = Vector3f(1, 2, 3);
    record.levels.push_back(7);
    record.secret = 9;
    core::string text;
    WriteRecordToJson(record, text);
    EXPECT_STREQ(text.c_str(), R"({"device_hash":"0100000000000000","count":12345678901234,"app_installed":true,)"
                               R"("sessions":3,"offset":-4,"name":"player","tags":["a"],)"
                               R"("position":{"x":1.0,"y":2.0,"z":3.0},"levels":[7],"secret":9})");

    // Reads into a record at its defaults, so the values checked below must come from the text.
    ServiceRecord back;
    ReadRecordFromJson(text, back);
    EXPECT_EQ(back.deviceHash, 1u);
    EXPECT_EQ(back.plainCount, 12345678901234ull);
    EXPECT_TRUE(back.installed);
    EXPECT_EQ(back.offset, -4);
    EXPECT_STREQ(back.name.c_str(), "player");
    ASSERT_EQ(back.tags.size(), 1u);
    EXPECT_EQ(back.position.z, 3.0f);
    ASSERT_EQ(back.levels.size(), 1u);
    EXPECT_EQ(back.levels[0], 7);

    core::string wrapped;
    ServiceRecord small;
    WriteRecordToJsonAsMember(small, "common", wrapped);
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // wrapped record is not compared.
    EXPECT_EQ(std::string(wrapped.c_str()).rfind(R"({"common":{"device_hash":"0000000000000000",)", 0), 0u)
        << wrapped.c_str();
}

TEST(JsonRecordTextTest, MembersConvertFromTheKindsTheServerSends)
{
    struct Case
    {
        const char* text;
        bool installed;
        uint32_t sessions;
        const char* name;
    };
    // Strings become true for "TRUE" whatever the case, while "yes" is false. Fractions are cut,
    // so 2.9 gives 2, and null gives 0. A number read into a string takes its text form, with six
    // decimals for 1.5.
    const Case cases[] = {
        {R"({"app_installed":"TRUE","sessions":2.9,"name":12})", true, 2, "12"},
        {R"({"app_installed":"yes","sessions":"12","name":true})", false, 12, "true"},
        {R"({"app_installed":1,"sessions":null,"name":1.5})", true, 0, "1.500000"},
    };
    for (const Case& c : cases)
    {
        ServiceRecord record;
        // Starts from the opposite bool, and from 99, which no case expects, so a member that was
        // skipped fails the check.
        record.installed = !c.installed;
        record.sessions = 99;
        ReadRecordFromJson(core::string(c.text), record);
        EXPECT_EQ(record.installed, c.installed) << c.text;
        EXPECT_EQ(record.sessions, c.sessions) << c.text;
        EXPECT_STREQ(record.name.c_str(), c.name) << c.text;
    }
}

TEST(JsonRecordTextTest, BadTextAndWrongKindsLeaveTheRecord)
{
    ServiceRecord record;
    record.sessions = 5;
    record.levels.push_back(1);
    // Text that does not parse leaves the fields as they were, so a caller can keep its defaults
    // without checking first.
    ReadRecordFromJson(core::string("{not json"), record);
    EXPECT_EQ(record.sessions, 5u);
    {
        LogCapture log;
        // An object where a list is expected logs an error and keeps the old entries.
        ReadRecordFromJson(core::string(R"({"levels":{"a":1}})"), record);
        EXPECT_TRUE(log.HasMessage("Unexpected node type."));
    }
    ASSERT_EQ(record.levels.size(), 1u);
    // Null is treated differently from a wrong kind: it empties the list.
    ReadRecordFromJson(core::string(R"({"levels":null})"), record);
    EXPECT_TRUE(record.levels.empty());
}

TEST(JsonRecordTextTest, AMarkedMemberIsSkippedWhenTheTransferAsksSo)
{
    int32_t secret = 9;
    // Skipping needs both halves, the mark on the member and this option on the transfer. With
    // both set, not even the key is written.
    JsonWriteTransfer skipping(kJsonSkipMarkedFields);
    skipping.Transfer(secret, "secret", kJsonSkippedFieldMetaFlag);
    core::string text;
    skipping.OutputToString(text, false);
    EXPECT_STREQ(text.c_str(), "{}");
}
