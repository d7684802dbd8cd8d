// The consumer side of the asynchronous upload: the ring buffer, reads
// through the read slots, completion in issue order behind running jobs, the
// time slice, failures, and streamed textures through their after-load steps.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"

namespace
{
constexpr const char* kStreamPath = "mem:/streams/textures.resS";

// Follows one 64-byte ring through a full cycle. When the read and write positions are equal and
// the ring is not wrapped, it is empty. A block is never split across the end, so the 32-byte
// block cannot use the 24 bytes after position 40, and the mark remembers where the data before
// the wrap ended.
TEST(AsyncUploadRingBufferTest, WrapsToZeroAtItsMarkAndReleasesPastIt)
{
    AsyncUploadRingBuffer ring(kMemGfxDevice);
    ASSERT_TRUE(ring.Create(64));
    const uint8_t* base = ring.GetData();
    EXPECT_EQ(base, ring.Allocate(40));
    EXPECT_EQ(nullptr, ring.Allocate(40)) << "neither before the end nor before the read position";
    ring.Release(40);
    EXPECT_EQ(40u, ring.GetReadPosition()) << "empty again, with the write position at 40";

    EXPECT_EQ(base, ring.Allocate(32)) << "an empty ring restarts at 0 when the block does not fit before the end";
    EXPECT_TRUE(ring.IsWrapped());
    EXPECT_EQ(40u, ring.GetWrapMark());
    // Blocks of 32 and 7 bring the write position to 39. One more byte would make it 40, equal to
    // the read position, and a full ring could not be told from an empty one.
    EXPECT_EQ(base + 32, ring.Allocate(7)) << "wrapped: room up to one byte before the read position";
    EXPECT_EQ(nullptr, ring.Allocate(1));

    ring.Release(32);
    EXPECT_FALSE(ring.IsWrapped()) << "the read position had reached the mark, so it continues from 0";
    EXPECT_EQ(32u, ring.GetReadPosition());
    // Only 7 bytes are still in use, from 32 to 39, so releasing 100 is cut down to those 7.
    ring.Release(100);
    EXPECT_EQ(39u, ring.GetReadPosition()) << "never past the write position";
}

// A memory file of the stream, requests over it, the fake device and the read manager.
class AsyncUploadManagerTest : public TextureTest
{
protected:
    AsyncUploadManagerTest()
    {
        MemoryFileNode* node = GetFileSystem()->GetMemoryFileSystem().Create(kStreamPath, false);
        m_Bytes.resize(3u << 20);
        // The i * 7 part repeats after 256 bytes; i / 251 shifts it as the file goes on, so that
        // neighbouring stretches differ and a read from a nearby wrong offset shows. Byte 0 is 0,
        // for instance, while byte 256 is 1.
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = uint8_t(i * 7 + i / 251);
        node->data->Write(0, m_Bytes.size(), m_Bytes.data());
    }
    ~AsyncUploadManagerTest() override
    {
        // This body runs before the members are destroyed, so the read manager still exists here.
        // The fixture only refers to the upload manager and does not own it, so a request left
        // queued would outlast the test.
        EXPECT_EQ(0u, manager.GetQueuedCount()) << "every test leaves the manager idle";
        GetFileSystem()->DeletePath(kStreamPath, false);
    }

    // Queues one uncompressed image with a single mip, read from the stream file at the given
    // offset. A test may still change the returned request, provided it does so before it next
    // steps or waits on the manager.
    AsyncUploadTicket Queue(int32_t id, uint64_t offset, int width, int height, int dimension = kTexDim2D)
    {
        AsyncUploadRequest& request = *manager.AcquireRequest();
        request.textureID = id;
        request.textureName = "streamed";
        request.filePath = kStreamPath;
        request.fileOffset = offset;
        request.width = request.dataWidth = width;
        request.height = request.dataHeight = height;
        request.format = kTexFormatRGBA32;
        request.dataSize = CalculateImageSize(width, height, kTexFormatRGBA32);
        request.streamEnd = m_Bytes.size();
        request.imageCount = 1;
        request.uploadFlags = 1;
        request.settings = 0;
        request.SetSettingsField(kUploadSettingsMipCountShift, 8, 1);
        request.SetSettingsField(kUploadSettingsDimensionShift, 4, uint32_t(dimension));
        return manager.QueueRequest(&request);
    }
    // Steps (reading as needed) until the request is done.
    void Finish(const AsyncUploadTicket& ticket)
    {
        manager.WaitForRequest(device, ticket.request->textureID, ticket.request, ticket.ticket, 1);
    }
    std::vector<uint8_t> StreamBytes(uint64_t offset, uint64_t size) const
    {
        return std::vector<uint8_t>(m_Bytes.begin() + offset, m_Bytes.begin() + offset + size);
    }

    ScopedAsyncReadManager reads;
    AsyncUploadManager& manager = GetAsyncUploadManager();
    std::vector<uint8_t> m_Bytes;
};

// The first Step creates the ring and issues both reads without completing the first; the steps
// inside Finish then upload the data and give the ring space back. Waiting for the second request
// is enough to complete the first as well.
TEST_F(AsyncUploadManagerTest, ReadsUploadAndTheIdleRingIsFreed)
{
    const AsyncUploadTicket first = Queue(101, 16, 8, 8);
    const AsyncUploadTicket second = Queue(102, 1000, 4, 2);
    manager.Step(device, 2, 1, 0);
    EXPECT_EQ(1u << 20, manager.GetRing().GetSize()) << "the buffer size setting, 1 MB";
    EXPECT_EQ(2u, manager.GetIssuedCount());
    EXPECT_FALSE(AsyncUploadManager::IsRequestDone(first.request, first.ticket));
    Finish(second);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(first.request, first.ticket)) << "completion is in issue order";
    // Stops the test if the upload is absent: operator[] would otherwise insert an empty record,
    // and the byte range below would run past its end.
    ASSERT_EQ(1u, device.uploads.count(101));
    EXPECT_EQ(StreamBytes(16, 8 * 8 * 4), std::vector<uint8_t>(device.uploads[101].bytes.begin(),
                                                               device.uploads[101].bytes.begin() + 8 * 8 * 4));
    EXPECT_EQ(4, device.uploads[102].width);
    EXPECT_FALSE(manager.GetRing().HasBuffer()) << "freed once everything queued was uploaded";
    EXPECT_EQ(0u, manager.GetIssuedCount());
    EXPECT_EQ(0u, manager.GetCompletedCount());
}

// 768 x 512 x 4 bytes is 1572864, more than the 1048576 of the setting, and the next power of two
// is 2097152. The first Step makes the ring at the size of the setting and cannot place the
// request; the second replaces the idle ring with a larger one and issues the read.
TEST_F(AsyncUploadManagerTest, ARequestLargerThanTheRingWaitsAndTheRingGrowsToAPowerOfTwo)
{
    // 1.5 MB against a 1 MB setting.
    const AsyncUploadTicket large = Queue(103, 0, 768, 512);
    manager.Step(device, 2, 1, 0);
    EXPECT_EQ(1u << 20, manager.GetRing().GetSize());
    EXPECT_EQ(0u, manager.GetIssuedCount()) << "held until the ring is idle and large enough";
    manager.Step(device, 2, 1, 0);
    EXPECT_EQ(2u << 20, manager.GetRing().GetSize());
    EXPECT_EQ(1u, manager.GetIssuedCount());
    // At least, not exactly: the manager outlives this test, so the largest size may come from
    // another one.
    EXPECT_GE(manager.GetLargestRingSize(), 2u << 20);
    Finish(large);
    EXPECT_EQ(StreamBytes(0, 768 * 512 * 4), std::vector<uint8_t>(device.uploads[103].bytes.begin(),
                                                                 device.uploads[103].bytes.begin() + 768 * 512 * 4));
}

TEST_F(AsyncUploadManagerTest, ASliceOfZeroUploadsNothingWhileTheWaitFinishesTheRequest)
{
    const AsyncUploadTicket ticket = Queue(104, 64, 4, 4);
    manager.Step(device, 0, 1, 0);
    // With the read finished before the second Step, missing data can no longer explain a missing
    // upload; the slice of 0 is what holds it back.
    manager.WaitForCurrentRead();
    manager.Step(device, 0, 1, 0);
    EXPECT_EQ(0u, device.uploads.count(104));
    EXPECT_FALSE(AsyncUploadManager::IsRequestDone(ticket.request, ticket.ticket));
    // The wait takes no slice and runs until the request is done. Here it goes through the device
    // instead of through Finish.
    device.AsyncUploadWait(104, ticket.request, ticket.ticket, 1);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(ticket.request, ticket.ticket));
    EXPECT_EQ(1u, device.uploads.count(104));
}

// A failed request still has to complete, or Finish, like a texture waiting for its data, would
// not return. Each case spoils one part of an otherwise valid 4 x 4 request and expects no upload,
// its own message, no ring space taken and a freed buffer after one more Step.
TEST_F(AsyncUploadManagerTest, FailuresCompleteTheirRequestsWithTheirMessages)
{
    struct Case
    {
        const char* name;
        const char* path;
        uint64_t streamEnd;
        int dimension;
        const char* console;
        const char* error;
    };
    // The third case fails on size: 4 x 4 RGBA32 needs 64 bytes from offset 0, but the stream is
    // said to end at 32.
    const Case cases[] = {
        {"unknown dimension", kStreamPath, 1u << 20, 7, nullptr, "AsyncResourceUpload failed."},
        {"missing file", "mem:/streams/missing.resS", 1u << 20, kTexDim2D, "async texture load: failed to load "
                                                                           "streamed from mem:/streams/missing.resS",
         nullptr},
        {"read past the stream", kStreamPath, 32, kTexDim2D, "async texture load: failed to load streamed from", nullptr},
        {"outside the data folder", "/etc/hostname", 1u << 20, kTexDim2D,
         "async texture load: failed to load streamed from /etc/hostname", nullptr},
        {"climbing out of it", "../../etc/hostname", 1u << 20, kTexDim2D, "async texture load: failed to load",
         nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        device.uploads.clear();
        const AsyncUploadTicket ticket = Queue(105, 0, 4, 4, c.dimension);
        ticket.request->filePath = c.path;
        ticket.request->streamEnd = c.streamEnd;
        Finish(ticket);
        EXPECT_EQ(0u, device.uploads.count(105)) << c.name;
        if (c.console != nullptr)
        {
            EXPECT_NE(std::string::npos, log.GetConsoleText().find(c.console)) << c.name << ": " << log.GetConsoleText();
        }
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.HasMessage(c.error)) << c.name;
        }
        EXPECT_EQ(0u, manager.GetRing().GetWritePosition()) << c.name << ": refused before the ring";
        manager.Step(device, 2, 1, 0);
        EXPECT_FALSE(manager.GetRing().HasBuffer()) << c.name;
    }
}

TEST_F(AsyncUploadManagerTest, CrunchedDataThatDoesNotDecrunchUploadsNothing)
{
    LogCapture log;
    const AsyncUploadTicket ticket = Queue(106, 0, 8, 8);
    // Announces 64 bytes of the test pattern as crunched DXT1, which they are not. The decrunch
    // job fails with its message, the upload adds the general one, and the request still
    // completes, since Finish returns.
    ticket.request->format = kTexFormatDXT1Crunched;
    ticket.request->dataSize = 64;
    Finish(ticket);
    EXPECT_TRUE(log.HasMessage("DoDeCruncherJob failed."));
    EXPECT_TRUE(log.HasMessage("AsyncResourceUpload failed."));
    EXPECT_EQ(0u, device.uploads.count(106));
}

// A job that holds the job system's only worker until released.
void HoldWorker(void* semaphore)
{
    static_cast<PlatformSemaphore*>(semaphore)->WaitForSignal();
}

// With two processors reported there is one worker, and HoldWorker keeps it blocked, so the
// scaling job of the first request stays pending until the test releases it. The second request
// needs no scaling and is already read, which shows that it waits for its turn and not for data.
TEST_F(AsyncUploadManagerTest, ARunningJobHoldsBackEveryLaterRequest)
{
    // Has to precede CreateJobSystem, so that the worker count follows from this source.
    SetJobProcessorCountSource([] { return 2; });
    CreateJobSystem();
    ASSERT_EQ(1, GetJobWorkerCount());
    PlatformSemaphore release;
    release.Create();
    JobFence blocker;
    ScheduleJob(blocker, &HoldWorker, &release, kJobScheduleKickNow);

    // A 2 x 2 image that the job scales to 4 x 4, then a plain one.
    const AsyncUploadTicket scaled = Queue(107, 0, 2, 2);
    AsyncUploadRequest& request = *scaled.request;
    request.flags = kUploadDerivedImages;
    // Both descriptions give the 4 x 4 result, 4 x 4 x 4 = 64 bytes, while the data read from the
    // file is 2 x 2 and 16 bytes.
    for (AsyncUploadImage* image : {&request.uploadImage, &request.unscaledImage})
    {
        image->width = image->height = 4;
        image->imageCount = 1;
        image->format = kTexFormatRGBA32;
        image->imageSize = 64;
    }
    const AsyncUploadTicket plain = Queue(108, 256, 2, 2);
    manager.Step(device, 2, 1, 0);
    // Reads are served in request order: once this one is read, both of the manager's are.
    AsyncReadCommand later;
    uint8_t byte = 0;
    later.path = kStreamPath;
    later.buffer = &byte;
    later.size = 1;
    AsyncReadRequest(later);
    AsyncReadWaitForCompletion(later);
    for (int step = 0; step < 3; ++step)
        manager.Step(device, 2, 1, 0);
    EXPECT_FALSE(AsyncUploadManager::IsRequestDone(scaled.request, scaled.ticket));
    EXPECT_FALSE(AsyncUploadManager::IsRequestDone(plain.request, plain.ticket)) << "read, but behind the job";

    // The signal comes before the wait, since the blocker cannot end without it. The semaphore is
    // destroyed last, after the job system whose worker waited on it.
    release.Signal();
    WaitForJob(blocker);
    Finish(plain);
    EXPECT_EQ(4, device.uploads[107].width) << "the scaled image";
    EXPECT_EQ(2, device.uploads[108].width);
    DestroyJobSystem();
    SetJobProcessorCountSource(nullptr);
    release.Destroy();
}

// Streamed textures through their load steps ------------------------------------

TEST_F(AsyncUploadManagerTest, StreamedTexturesQueueAfterLoadAndWaitWhenAwoken)
{
    Texture2D& texture = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0, kTexDimCube));
    struct Streamed
    {
        Texture2D* texture;
        uint64_t offset;
        uint64_t size;
    };
    // Each texture is loaded from a record without pixels, just a stream reference, so
    // PrepareAfterLoad has to queue a request and AwakeAfterLoad has to see it through. The test
    // never calls Step itself.
    for (const Streamed& s : {Streamed{&texture, 4096, 8 * 8 * 4}, Streamed{&cube, 8192, 6 * 4 * 4 * 4}})
    {
        StoredTexture2D stored;
        stored.width = stored.height = s.texture->GetDataWidth();
        stored.imageCount = s.texture->GetImageCount();
        stored.dimension = s.texture->GetDimension();
        // Size of one image: 256 / 1 for the texture, 384 / 6 = 64 for the cube.
        stored.completeImageSize = int32_t(s.size / uint64_t(stored.imageCount));
        stored.bytes.clear();
        stored.stream = {uint32_t(s.offset), uint32_t(s.size), core::string(kStreamPath, kMemTest)};
        ConvertingReadObject(StoreRecord(stored, "Texture2D"), *s.texture);
        s.texture->PrepareAfterLoad();
        ASSERT_NE(nullptr, s.texture->GetUploadRequest());
        s.texture->AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_TRUE(AsyncUploadManager::IsRequestDone(s.texture->GetUploadRequest(), s.texture->GetUploadTicket()));
    }
    EXPECT_EQ(StreamBytes(4096, 8 * 8 * 4), std::vector<uint8_t>(device.uploads[texture.GetTextureID()].bytes.begin(),
                                                                device.uploads[texture.GetTextureID()].bytes.begin() +
                                                                    8 * 8 * 4));
    ASSERT_EQ(1u, device.cubeUploads.count(cube.GetTextureID()));
    EXPECT_EQ(4 * 4 * 4, device.cubeUploads[cube.GetTextureID()].faceSize);
}
}
