/*
 * Checks the managed stream helpers against a fake stream that counts the operations reaching it.
 * The helpers write their result at an address given by the caller, so one test looks at the
 * written bytes and at those next to them. The other passes refused arguments and then reads the
 * counter, which must still be zero. The fake class is registered with the managed runtime before
 * the base fixture starts, because its objects are created there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Platform/Orrery/ClassLibrary/Stream.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ManagedStreamHelpers.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"

namespace export_test
{
namespace
{
using FenraEngine::ManagedStreamHelpers;

// Ten bytes 0..9; counts the operations that reached it.
class CountingStream : public orrery::Stream
{
public:
    // The two capability getters leave the counter alone, so a helper may query them and still
    // count as not having touched the stream.
    bool get_CanRead() override { return m_CanRead; }
    bool get_CanSeek() override { return m_CanSeek; }
    int32_t Read(orrery::ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count) override
    {
        ++m_Calls;
        // Cuts the request to what is left: at position 7 a request for 6 bytes gives min(6, 10 -
        // 7) = 3.
        const int32_t read = std::min<int32_t>(count, 10 - static_cast<int32_t>(m_Position));
        for (int32_t i = 0; i < read; ++i)
            (*buffer)[offset + i] = static_cast<uint8_t>(m_Position++);
        return read;
    }
    int64_t Seek(int64_t offset, orrery::SeekOrigin origin) override
    {
        ++m_Calls;
        // The offset is added to the chosen origin: 0, the length 10, or the current position.
        // From the end, -1 gives 9.
        m_Position = (origin == orrery::SeekOrigin::Begin ? 0 : origin == orrery::SeekOrigin::End ? 10 : m_Position) + offset;
        return m_Position;
    }
    int64_t get_Length() override
    {
        ++m_Calls;
        return 10;
    }

    bool m_CanRead;
    bool m_CanSeek;
    // Neither this nor the position is set by MakeStream; the tests count on both being zero in a
    // new object.
    int32_t m_Calls;
    int64_t m_Position;
};

const orrery::ClassDefinition kStreamTestClasses[] = {
    {.namespaceName = "ExportTests", .name = "CountingStream", ORRERY_CLASS(CountingStream), .parent = &orrery::ClassOf<orrery::Stream>},
};
const orrery::AssemblyDefinition kStreamTestAssembly{"ExportStreamTests", kStreamTestClasses};

class StreamHelpersTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // SetUp runs for every test, but the static initialiser registers the assembly just once
        // per process.
        static const bool s_Registered = (orrery::RegisterAssembly(kStreamTestAssembly), true);
        (void)s_Registered;
        ManagedApiTest::SetUp();
    }
    CountingStream* MakeStream(bool canRead, bool canSeek)
    {
        auto* stream = orrery::New<CountingStream>();
        stream->m_CanRead = canRead;
        stream->m_CanSeek = canSeek;
        return stream;
    }
};

TEST_F(StreamHelpersTest, OperationsWriteTheirResultAtTheAddress)
{
    CountingStream* stream = MakeStream(true, true);
    auto* buffer = orrery::ArrayOf<uint8_t>::New(8);
    int64_t position = -1;
    ManagedStreamHelpers::ManagedStreamSeek(7, static_cast<uint32_t>(orrery::SeekOrigin::Begin), stream, &position);
    EXPECT_EQ(position, 7);
    // The count is a 32-bit write: the bytes after it stay.
    uint8_t result[8];
    // A known pattern, so that a write wider than four bytes would show in result[4].
    std::memset(result, 0xAB, sizeof result);
    ManagedStreamHelpers::ManagedStreamRead(buffer, 2, 6, stream, result);
    int32_t count;
    std::memcpy(&count, result, sizeof count);
    // Six bytes were asked for, but from position 7 only 7, 8 and 9 remain. They land at the
    // buffer offset 2, in elements 2 to 4.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(result[4], 0xAB);
    EXPECT_EQ((*buffer)[2], 7);
    EXPECT_EQ((*buffer)[4], 9);
    int64_t length = 0;
    ManagedStreamHelpers::ManagedStreamLength(stream, &length);
    EXPECT_EQ(length, 10);
    ManagedStreamHelpers::ManagedStreamSeek(-1, static_cast<uint32_t>(orrery::SeekOrigin::End), stream, &position);
    EXPECT_EQ(position, 9);
}

TEST_F(StreamHelpersTest, RefusalsComeBeforeTheStreamIsTouched)
{
    CountingStream* stream = MakeStream(true, true);
    auto* buffer = orrery::ArrayOf<uint8_t>::New(4);
    EXPECT_EQ(RaisedMessage([&] { ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 4, stream, nullptr); }),
              "ArgumentException: Return value address cannot be 0.\nParameter name: returnValueAddress");
    EXPECT_EQ(RaisedMessage([&] { ManagedStreamHelpers::ManagedStreamSeek(0, 0, stream, nullptr); }).substr(0, 17),
              "ArgumentException");
    // The stream is null as well, yet the error is not the ArgumentNullException for it: the
    // address is checked first.
    EXPECT_EQ(RaisedMessage([&] { ManagedStreamHelpers::ManagedStreamLength(nullptr, nullptr); }).substr(0, 18),
              "ArgumentException:");
    EXPECT_EQ(stream->m_Calls, 0);

    int64_t result = 0;
    const struct
    {
        CountingStream* stream;
        const char* raised;
    } cases[] = {
        {nullptr, "ArgumentNullException: Value cannot be null.\nParameter name: stream"},
        {MakeStream(false, true), "ArgumentException: Stream does not support reading.\nParameter name: stream"},
        {MakeStream(true, false), "ArgumentException: Stream does not support seeking.\nParameter name: stream"},
    };
    // The load check and the length helper must refuse a stream with the same message. The length
    // call has a valid address, so it gets as far as the stream check.
    for (const auto& c : cases)
    {
        EXPECT_EQ(RaisedMessage([&] { ManagedStreamHelpers::ValidateLoadFromStream(c.stream); }), c.raised);
        EXPECT_EQ(RaisedMessage([&] { ManagedStreamHelpers::ManagedStreamLength(c.stream, &result); }), c.raised);
        if (c.stream != nullptr)
        {
            EXPECT_EQ(c.stream->m_Calls, 0);
        }
    }
    // A refused call leaves the caller's value as it was.
    EXPECT_EQ(result, 0);

    // The base stream supports nothing.
    EXPECT_EQ(RaisedMessage([] { orrery::New<orrery::Stream>()->get_Length(); }).substr(0, 21), "NotSupportedException");
}
}
}
