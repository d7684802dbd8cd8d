// The media data provider over a range of a file, the read buffer pool and
// the custom scheme's loading requests that serve a movie inside a larger file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/VideoDataProvider.h"
#include "Platform/MediaKit/MediaAsset.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestMovie.h"

namespace
{
// The request's chunks, by size.
void RecordChunk(const void*, uint64_t count, void* context)
{
    static_cast<std::vector<uint64_t>*>(context)->push_back(count);
}

// Empties the pool: a tick that finds each buffer old enough frees it.
void DrainPool()
{
    for (int tick = 0; tick < 12 && GetPooledReadBufferCount() > 0; ++tick)
        TrimReadBuffers();
}
} // namespace

TEST(VideoDataProviderTest, ARangeOfSizeZeroRunsToTheEndAndReadsStopThere)
{
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("data.bin", "0123456789");
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(path.c_str(), 4, 0));
    EXPECT_EQ(provider.GetSize(), 6u);
    char bytes[8] = {};
    EXPECT_EQ(provider.ReadAt(2, 8, bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(provider.GetPosition(), 6u) << "just past the bytes read";
    EXPECT_EQ(provider.ReadAt(6, 8, bytes), 0u);
    ASSERT_TRUE(provider.Seek(1));
    EXPECT_EQ(provider.Read(2, bytes), 2u);
    EXPECT_EQ(std::string(bytes, 2), "56");
    ASSERT_TRUE(provider.Init(path.c_str(), 1, 3));
    EXPECT_EQ(provider.ReadAt(0, 8, bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "123");
    EXPECT_FALSE(provider.Init((folder / "missing.bin").c_str(), 0, 0));
    EXPECT_EQ(provider.ReadAt(0, 8, bytes), 0u) << "no file: nothing";
    EXPECT_FALSE(provider.Seek(0));
}

TEST(VideoDataProviderTest, BuffersComeFromTheirSizeClassAndIdleOnesGoAtTheEleventhTick)
{
    const struct
    {
        uint64_t size;
        int bucket;
    } cases[] = {{0, 0}, {10, 0}, {131072, 0}, {131073, 1}, {4194304, 5}, {16777216, 7}, {100000000, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadBufferBucketOf(c.size), c.bucket) << c.size;

    DrainPool();
    void* buffer = AcquireReadBuffer(10);
    ReleaseReadBuffer(buffer, 10);
    EXPECT_EQ(GetPooledReadBufferCount(0), 1);
    EXPECT_TRUE(IsReadBufferTrimTimerRunning());
    EXPECT_EQ(AcquireReadBuffer(100), buffer) << "the pooled buffer is handed out again";
    ReleaseReadBuffer(buffer, 100);
    for (int tick = 1; tick <= 10; ++tick)
    {
        TrimReadBuffers();
        ASSERT_EQ(GetPooledReadBufferCount(0), 1) << "kept at tick " << tick;
    }
    TrimReadBuffers();
    EXPECT_EQ(GetPooledReadBufferCount(0), 0) << "freed at the eleventh tick";
    EXPECT_FALSE(IsReadBufferTrimTimerRunning());
}

TEST(VideoDataProviderTest, ARequestDeliversAtMostEightChunksAndStopsAtACancellation)
{
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("big.bin", std::string(20000000, 'x'));
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(path.c_str(), 0, 0));
    SimpleLock lock;
    std::vector<uint64_t> chunks;
    VideoDataRequest request;
    request.wantsContentInformation = true;
    request.length = 20000000;
    request.respond = &RecordChunk;
    request.context = &chunks;
    ASSERT_TRUE(AnswerVideoDataRequest(kVideoDataScheme, provider, lock, 0, request));
    EXPECT_TRUE(request.finished);
    EXPECT_EQ(chunks, (std::vector<uint64_t>{4194304, 4194304})) << "the default chunk, up to its limit";
    EXPECT_EQ(request.contentType, "public.mpeg-4");
    EXPECT_EQ(request.contentLength, 20000000u);
    EXPECT_TRUE(request.byteRangeAccessSupported);

    chunks.clear();
    VideoDataRequest cancelled;
    cancelled.length = 20000000;
    cancelled.cancelled = true;
    cancelled.respond = &RecordChunk;
    cancelled.context = &chunks;
    ASSERT_TRUE(AnswerVideoDataRequest(kVideoDataScheme, provider, lock, 131072, cancelled));
    EXPECT_TRUE(cancelled.finished);
    EXPECT_EQ(chunks, (std::vector<uint64_t>{131072})) << "finished after the chunk in progress";

    VideoDataRequest other;
    other.length = 10;
    EXPECT_FALSE(AnswerVideoDataRequest("https", provider, lock, 0, other)) << "another scheme is not served";
    VideoDataRequest pastTheEnd;
    pastTheEnd.offset = 20000000;
    pastTheEnd.length = 10;
    EXPECT_FALSE(AnswerVideoDataRequest(kVideoDataScheme, provider, lock, 0, pastTheEnd));
    EXPECT_FALSE(pastTheEnd.finished);
    DrainPool();
}

TEST(VideoDataProviderTest, AMovieInsideALargerFileOpensThroughTheCustomScheme)
{
    TemporaryFolder folder;
    const std::string movie = folder / "pattern.mov";
    ASSERT_TRUE(WriteTestMovie(movie));
    std::ifstream file(movie, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::string bundle = folder.WriteFile("bundle.data", std::string(5000, 'p') + bytes + std::string(300, 's'));
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(bundle.c_str(), 5000, bytes.size()));
    SimpleLock lock;
    std::atomic<uint64_t> chunk{131072};
    std::string error;
    std::unique_ptr<media::Asset> asset =
        media::Asset::OpenSource(std::make_shared<VideoDataSource>(provider, lock, chunk), "fenravideo://bundle", error);
    ASSERT_NE(asset, nullptr) << error;
    ASSERT_EQ(asset->VideoTracks().size(), 1u);
    EXPECT_EQ(asset->VideoTracks()[0].width, 160.0);
    EXPECT_NEAR(asset->Duration(), 2.0, 0.05);
    DrainPool();
}
