// The in-memory download handler's growth and progress, and the raw upload
// handler's reads, chunks and rewinds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Modules/FenraWebRequest/Public/DownloadHandler/DownloadHandler.h"
#include "Modules/FenraWebRequest/Public/UploadHandler/UploadHandler.h"

namespace
{
TEST(DownloadHandlerBufferTest, ProgressFollowsTheAnnouncedLengthOrTheDoublingCapacity)
{
    auto* announced = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    announced->OnReceiveContentLength(1000);
    // Announcing the same length twice does not add up: the memory stays at 1000 bytes, so 400
    // received bytes give 0.4.
    announced->OnReceiveContentLength(1000);
    const std::string bytes(400, 'a');
    EXPECT_EQ(announced->OnReceiveData(bytes.data(), 400), 400u);
    EXPECT_FLOAT_EQ(announced->GetProgress(), 0.4f);
    EXPECT_EQ(announced->GetMemorySize(), 1000u);
    // Completion sets the progress to 1 although 600 of the announced bytes did not come.
    announced->OnCompleteContent();
    EXPECT_FLOAT_EQ(announced->GetProgress(), 1.0f);
    EXPECT_TRUE(announced->IsDone());
    announced->Release();

    auto* unannounced = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    EXPECT_FLOAT_EQ(unannounced->GetProgress(), 0.0f);
    unannounced->OnReceiveData("abc", 3);
    EXPECT_EQ(unannounced->GetMemorySize(), 3u);
    // With no announced length the capacity is the measure: 3 bytes of 3.
    EXPECT_FLOAT_EQ(unannounced->GetProgress(), 1.0f);
    // Seven bytes are needed and doubling 3 gives only 6, so the buffer grows to exactly 7. The
    // next byte needs 8, and doubling 7 gives 14.
    unannounced->OnReceiveData("defg", 4);
    EXPECT_EQ(unannounced->GetMemorySize(), 7u);
    unannounced->OnReceiveData("h", 1);
    EXPECT_EQ(unannounced->GetMemorySize(), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unannounced->GetData()), unannounced->GetDataLength()),
              "abcdefgh");
    EXPECT_EQ(unannounced->GetReceivedBytes(), 8u);
    unannounced->Release();
}

TEST(DownloadHandlerBufferTest, AReferenceKeepsTheHandlerUntilItsLastRelease)
{
    auto* handler = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    // The creator already holds one reference, so the count becomes 2 and the handler outlives the
    // first of the two releases.
    handler->Retain();
    EXPECT_EQ(handler->GetRefCount(), 2);
    handler->Release();
    EXPECT_EQ(handler->GetRefCount(), 1);
    handler->Release();
}

TEST(UploadHandlerRawTest, ReadsInPiecesThenEndsAndRewindsToTheSameBytes)
{
    auto* handler = FENRA_NEW(UploadHandlerRaw, kMemWebRequest)("0123456789", 10);
    char buffer[16] = {};
    std::string read;
    // Ten bytes in reads of four give 4, 4 and 2; the closing 0 marks the end and is not
    // kReadError.
    for (uint32_t expected : {4u, 4u, 2u, 0u})
    {
        const uint32_t count = handler->Read(buffer, 1, 4);
        EXPECT_EQ(count, expected);
        read.append(buffer, count);
    }
    EXPECT_EQ(read, "0123456789");
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    // A value other than 0, so that the check below proves GetChunk wrote the length.
    uint64_t length = 99;
    EXPECT_EQ(handler->GetChunk(&length), nullptr);
    EXPECT_EQ(length, 0u);
    handler->Rewind();
    EXPECT_EQ(handler->Read(buffer, 1, 10), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    handler->Rewind();
    // Moves on without reading: 10 - 7 leaves the three bytes "789".
    handler->Advance(7);
    const uint8_t* chunk = handler->GetChunk(&length);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(chunk, "789", 3), 0);
    EXPECT_EQ(handler->GetRemainingSize(), 3u);
    handler->Release();
}

TEST(UploadHandlerRawTest, AnEmptyBodyReportsAReadErrorAndFullProgress)
{
    // A null pointer is accepted with length 0, since the constructor then skips its copy.
    auto* handler = FENRA_NEW(UploadHandlerRaw, kMemWebRequest)(nullptr, 0);
    char buffer[4];
    EXPECT_EQ(handler->Read(buffer, 1, 4), UploadHandler::kReadError);
    EXPECT_EQ(handler->GetRemainingSize(), 0u);
    EXPECT_EQ(handler->GetData(), nullptr);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_TRUE(handler->GetContentType().empty());
    handler->Release();
}
}
