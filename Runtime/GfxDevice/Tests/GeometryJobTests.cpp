// The base device's geometry work over a recording device: geometry jobs and
// their fences, dynamic-buffer jobs, constant-buffer updates, default vertex
// data, shared records, asynchronous command jobs and compute skinning.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/Tests/DrawCapturingDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
class GeometryJobsTest : public DrawCapturingTest
{
protected:
    // The cast is unchecked, so these tests rely on the recording device handing out a
    // GenericDynamicVBO. Its GetChunkRecord is what lets them look behind a chunk handle.
    GenericDynamicVBO& GetVBO() { return static_cast<GenericDynamicVBO&>(device.GetDynamicVBO()); }
};

// Fills each share with its instruction's number plus one.
void FillShare(void* userData, unsigned index)
{
    // The user data is the whole instruction array and index picks one share, so each call writes
    // only through its own instruction's pointers.
    DynamicVBOJobInstruction& job = static_cast<DynamicVBOJobInstruction*>(userData)[index];
    // A share without bytes has a null pointer here and is skipped. Numbering from one keeps the
    // first share's bytes distinct from memory that is still zero.
    if (job.vertexData != nullptr)
        std::memset(job.vertexData, int(index + 1), size_t(job.vertexStride) * job.vertexCount);
    if (job.indexData != nullptr)
        std::memset(job.indexData, int(index + 1), size_t(job.indexStride) * job.indexCount);
}
} // namespace

TEST_F(GeometryJobsTest, DynamicBufferJobsShareOneChunkInUnitsOfTheirStrideMultiple)
{
    // Three vertices of 12 bytes take 36 bytes and two of 16 take 32. The least common multiple of
    // the strides is 48, so the second share starts at 48, not 36, and both offsets divide evenly
    // by their own stride.
    DynamicVBOJobInstruction jobs[2] = {{nullptr, nullptr, 3, 0, 12, 0}, {nullptr, nullptr, 2, 0, 16, 0}};
    DynamicVBOChunkHandle chunk;
    int completions = 0;
    // The completion callback is a plain function pointer, so its lambda cannot capture and
    // reaches the local counter through this static.
    static int* s_Completions;
    s_Completions = &completions;
    device.ScheduleDynamicVBOGeometryJobs(
        &FillShare, [](DynamicVBOJobInstruction*, int count, JobFence&) { *s_Completions += count; }, jobs, 2,
        kPrimitiveTriangles, &chunk, {});
    // This test starts no job system and waits for nothing, yet both shares count as completed
    // once the schedule call returns.
    EXPECT_EQ(completions, 2);
    const DynamicVBOChunk* record = GetVBO().GetChunkRecord(chunk, false);
    ASSERT_NE(record, nullptr);
    // The second share starts at byte 48 and ends at byte 79: two units of 48 bytes.
    EXPECT_EQ(record->vertexStride, 48u);
    EXPECT_EQ(record->vertexCount, 2u);
    EXPECT_EQ(jobs[0].vertexData, chunk.vertexPointer);
    EXPECT_EQ(static_cast<uint8_t*>(jobs[1].vertexData) - static_cast<uint8_t*>(jobs[0].vertexData), 48);
    EXPECT_EQ(jobs[0].indexData, nullptr);
    // Scheduling leaves the chunk mapped even though its jobs have run; the unmap waits for the
    // end of the geometry frame.
    EXPECT_EQ(CountLog("EndBufferWrite"), 0);

    device.EndGeometryJobFrame();
    // The unmapped size is the two whole units, 2 x 48 = 96 bytes, not the 80 bytes up to the end
    // of the second share.
    EXPECT_EQ(CountLog("EndBufferWrite(b0,96)"), 1);
    const std::vector<uint8_t>& bytes = device.BytesOf(record->vertexBuffer);
    // Bytes 0 to 35 belong to the first share and 48 to 79 to the second. Bytes 36 to 47 and 80 to
    // 95 are padding that no job writes, so they are not checked.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[35], 1);
    EXPECT_EQ(bytes[48], 2);
    EXPECT_EQ(bytes[79], 2);
    // The job was ended: a second frame end releases nothing more.
    device.EndGeometryJobFrame();
    EXPECT_EQ(CountLog("EndBufferWrite"), 1);
}

TEST_F(GeometryJobsTest, ZeroStrideSharesTakeNoBytes)
{
    // The first share has five vertices but a zero stride. It adds no bytes and stays out of the
    // common multiple, which is therefore 12, and the second share's 24 bytes make two units.
    DynamicVBOJobInstruction jobs[2] = {{nullptr, nullptr, 5, 0, 0, 0}, {nullptr, nullptr, 2, 0, 12, 0}};
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(&FillShare, nullptr, jobs, 2, kPrimitiveTriangles, &chunk, {});
    const DynamicVBOChunk* record = GetVBO().GetChunkRecord(chunk, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->vertexStride, 12u);
    EXPECT_EQ(record->vertexCount, 2u);
    // With nothing in front of it, the second share begins at the very start of the chunk.
    EXPECT_EQ(jobs[1].vertexData, chunk.vertexPointer);
    device.EndGeometryJobFrame();

    // Only zero strides: no units are asked for, no chunk is taken and the jobs get no pointers.
    DynamicVBOJobInstruction empty[1] = {{&chunk, &chunk, 4, 4, 0, 0}};
    DynamicVBOChunkHandle none;
    // The first call may already have created buffers, so the second is judged by the difference
    // and not by an absolute count.
    const int buffersBefore = CountLog("CreateBuffer");
    device.ScheduleDynamicVBOGeometryJobs(&FillShare, nullptr, empty, 1, kPrimitiveTriangles, &none, {});
    EXPECT_EQ(none.id, -1);
    // Both fields went in pointing at the chunk handle, so null here means the call cleared them
    // and did not merely leave them alone.
    EXPECT_EQ(empty[0].vertexData, nullptr);
    EXPECT_EQ(empty[0].indexData, nullptr);
    EXPECT_EQ(CountLog("CreateBuffer"), buffersBefore);
}

TEST_F(GeometryJobsTest, EndingAJobWhoseSlotMapsNothingDoesNothing)
{
    static int s_Runs;
    // The static outlives a single run of the test, so it is reset for the case where the test is
    // repeated in one process.
    s_Runs = 0;
    GeometryJobData data = {};
    const uint32_t fence = device.AllocateGeometryJobFence();
    // After the fence and the data come buffer, offset and size, first for vertices and then for
    // indices. Null buffers with empty ranges give the device nothing to map.
    const GeometryJobInstruction instruction = {fence, &data, nullptr, 0, 0, nullptr, 0, 0};
    device.ScheduleGeometryJobs([](void*) { ++s_Runs; }, &instruction, 1);
    device.EndGeometryJob(fence);
    // The job runs even though it has no range to write; only the mapping and unmapping are left
    // out.
    EXPECT_EQ(s_Runs, 1);
    EXPECT_EQ(data.vertexData, nullptr);
    EXPECT_EQ(CountLog("EndBufferWrite"), 0);
}

// Shutdown releases the fences before the job system goes; the device's own
// end then waits for none of its jobs (the address sanitizer sees any it still held).
TEST_F(GeometryJobsTest, ReleasedFencesKeepNoJobOfASlotThatMappedNothing)
{
    CreateJobSystem();
    GeometryJobData data = {};
    const uint32_t fence = device.AllocateGeometryJobFence();
    const GeometryJobInstruction instruction = {fence, &data, nullptr, 0, 0, nullptr, 0, 0};
    device.ScheduleGeometryJobs([](void*) {}, &instruction, 1);
    device.EndGeometryJobFrame();
    // The order matters: the fences let go of their job while the job system still exists, and
    // only then is it destroyed.
    device.ReleaseGeometryJobFences();
    DestroyJobSystem();
    device.EndGeometryJobFrame();
    EXPECT_EQ(CountLog("EndBufferWrite"), 0);
}

TEST_F(GeometryJobsTest, JobsWriteMappedRangesOnWorkersAndTheRangesAreUnmappedAfterTheirFence)
{
    // Real workers are needed here. The job spins until this thread releases it, so running it
    // inside the schedule call would hang the test.
    CreateJobSystem();
    // An assertion rather than an expectation, because without a worker the wait for the job to
    // start would never finish.
    ASSERT_GE(GetJobWorkerCount(), 1);
    // The IDs 7 and 8 are fixed by hand so that the log lines for the two buffers can be told
    // apart as b7 and b8.
    GfxBuffer* vertices = device.CreateBuffer({64, 0, 0, 7, kGfxBufferTargetVertex}, nullptr, 0);
    GfxBuffer* indices = device.CreateBuffer({16, 0, 0, 8, kGfxBufferTargetIndex}, nullptr, 0);

    struct Job
    {
        // This has to stay the first member. The instruction carries the address of data, and the
        // job casts that same address back to the whole Job.
        GeometryJobData data;
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<bool> done{false};
        CurrentThread::ThreadID thread{};
    };
    Job job;
    bool endedAfterJob = true;
    // Runs before each unmap. Combining with the old value keeps a single early unmap visible even
    // if a later one comes after the job.
    device.beforeEndBufferWrite = [&] { endedAfterJob = endedAfterJob && job.done.load(); };
    const uint32_t fence = device.AllocateGeometryJobFence();
    // The vertex range covers bytes 16 to 47 of 64 and the index range bytes 4 to 11 of 16,
    // leaving room on both sides to notice a misplaced write.
    const GeometryJobInstruction instruction = {fence, &job.data, vertices, 16, 32, indices, 4, 8};
    device.ScheduleGeometryJobs(
        [](void* userData) {
            Job& self = *static_cast<Job*>(userData);
            // Stored before started is set, so the test thread can read it without a race once it
            // has seen the flag.
            self.thread = CurrentThread::GetID();
            self.started = true;
            // Holds the job open until the test has checked that neither range was unmapped while
            // the job was still running.
            while (!self.release.load())
            {
            }
            std::memset(self.data.vertexData, 0xAB, self.data.vertexSize);
            std::memset(self.data.indexData, 0xCD, self.data.indexSize);
            self.done = true;
        },
        &instruction, 1);
    // This thread runs no job while it waits here, so a worker runs it.
    while (!job.started.load())
    {
    }
    EXPECT_NE(job.thread, CurrentThread::GetID());
    EXPECT_EQ(CountLog("EndBufferWrite"), 0);
    // This must come before EndGeometryJob, which waits for the job; in the other order both
    // threads would wait for each other.
    job.release = true;
    device.EndGeometryJob(fence);
    EXPECT_TRUE(endedAfterJob);
    EXPECT_EQ(CountLog("EndBufferWrite(b7,32)"), 1);
    EXPECT_EQ(CountLog("EndBufferWrite(b8,8)"), 1);
    const std::vector<uint8_t>& bytes = device.BytesOf(vertices);
    // Bytes 15 and 48 are the direct neighbours of the mapped range and must keep the zeros the
    // buffer started with.
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes[16], 0xAB);
    EXPECT_EQ(bytes[47], 0xAB);
    EXPECT_EQ(bytes[48], 0);
    EXPECT_EQ(device.BytesOf(indices)[4], 0xCD);

    // A fence ends once; the frame's end finds nothing left.
    device.EndGeometryJob(fence);
    device.EndGeometryJobFrame();
    // The total is still one unmap for the vertex buffer and one for the index buffer, after
    // ending the same fence twice and then the frame.
    EXPECT_EQ(CountLog("EndBufferWrite"), 2);
    device.ReleaseGeometryJobFences();
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    DestroyJobSystem();
}

TEST_F(GeometryJobsTest, ConstantBufferUpdatesAreUploadedAndFreed)
{
    const int sizes[2] = {16, 48};
    const uint64_t keys[2] = {3, 4};
    void* data[2] = {};
    device.AllocateConstantBufferUpdates(data, 0, sizes, 2);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(data[i], nullptr);
        // Each block has to be aligned by itself, not just the first one of the batch.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data[i]) % 16, 0u);
        std::memset(data[i], 0, size_t(sizes[i]));
    }
    // A default fence stands for no job, so the upload has nothing to wait for.
    JobFence none;
    // The test does not free the blocks and no longer touches them after this call. Each log line
    // below pairs a key with its own size, so a mix-up between the two would show.
    device.SubmitConstantBufferUpdates(none, data, keys, sizes, 2);
    EXPECT_EQ(CountLog("UpdateConstantBuffer(3,16:"), 1);
    EXPECT_EQ(CountLog("UpdateConstantBuffer(4,48:"), 1);
}

TEST_F(GeometryJobsTest, DefaultVertexBuffersHoldTheDefaultElements)
{
    // The caps are global, so the mode is set explicitly instead of relying on what an earlier
    // test left.
    GetGraphicsCaps().fixedSizeDefaultVertexBuffers = false;
    int stride = -1;
    GfxBuffer* colors = device.GetDefaultVertexBuffer(0, 5, &stride);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(stride, 16);
    const std::vector<uint8_t>& bytes = device.BytesOf(colors);
    // A request for five elements is rounded up to the next power of two, which gives 8 elements
    // of 16 bytes.
    ASSERT_EQ(bytes.size(), 8u * 16u);
    const uint8_t element[16] = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::memcmp(bytes.data() + i * 16, element, 16), 0) << i;
    // Eight elements still fit the buffer made for five, so the same one comes back.
    EXPECT_EQ(device.GetDefaultVertexBuffer(0, 8, &stride), colors);

    GfxBuffer* frames = device.GetDefaultVertexBuffer(1, 3, &stride);
    EXPECT_EQ(stride, 28);
    const std::vector<uint8_t>& frameBytes = device.BytesOf(frames);
    ASSERT_EQ(frameBytes.size(), 4u * 28u);
    const float frame[7] = {0, 0, -1, 1, 0, 0, -1};
    // Three elements round up to four, and the last one, starting at byte 3 x 28 = 84, is compared
    // to show that the fill reaches the end.
    EXPECT_EQ(std::memcmp(frameBytes.data() + 3 * 28, frame, sizeof(frame)), 0);
    // Too small: a new buffer of the next power of two (beyond the stack's share of initial data).
    GfxBuffer* larger = device.GetDefaultVertexBuffer(1, 100, &stride);
    EXPECT_EQ(device.BytesOf(larger).size(), 128u * 28u);
    EXPECT_EQ(std::memcmp(device.BytesOf(larger).data() + 127 * 28, frame, sizeof(frame)), 0);

    // Zero-stride streams: one element serves any count.
    device.ReleaseDeviceResources();
    // The mode changes only after the old buffers are released; otherwise a buffer built for the
    // other mode could still be handed out.
    GetGraphicsCaps().fixedSizeDefaultVertexBuffers = true;
    GfxBuffer* shared = device.GetDefaultVertexBuffer(0, 1000, &stride);
    EXPECT_EQ(stride, 0);
    EXPECT_EQ(device.BytesOf(shared).size(), 16u);
    EXPECT_EQ(device.GetDefaultVertexBuffer(0, 5000, &stride), shared);
}

namespace
{
// Counts destructions in an integer owned by the test, so the result can be read after the record
// is gone. That integer has to outlive the record.
struct CountedRecord final : SharedRenderData
{
    explicit CountedRecord(int& destroyed) : SharedRenderData(kMemGfxDevice), m_Destroyed(destroyed) {}
    ~CountedRecord() override { ++m_Destroyed; }
    int& m_Destroyed;
};

// The job and Complete append to one shared list, which makes their relative order visible. The
// list must outlive the scratch.
struct OrderedScratch final : AsyncCommandScratch
{
    OrderedScratch(std::vector<std::string>& order, std::string name) : m_Order(order), m_Name(std::move(name)) {}
    void Complete() override { m_Order.push_back(m_Name + " complete"); }
    std::vector<std::string>& m_Order;
    std::string m_Name;
};
} // namespace

TEST_F(GeometryJobsTest, SharedRecordsAreFreedWithTheLastReference)
{
    int destroyed = 0;
    // A new record already holds one reference. AddRef makes two, so the first release leaves it
    // alive and the second destroys it.
    CountedRecord* record = FENRA_NEW(CountedRecord, kMemGfxDevice)(destroyed);
    record->AddRef();
    device.ReleaseSharedRenderData(record);
    EXPECT_EQ(destroyed, 0);
    device.ReleaseSharedRenderData(record);
    EXPECT_EQ(destroyed, 1);
    device.ReleaseSharedRenderData(nullptr);
}

TEST_F(GeometryJobsTest, AsynchronousJobsRunInOrderWithTheDeviceAndComplete)
{
    std::vector<std::string> order;
    OrderedScratch first(order, "first"), second(order, "second");
    AsyncCommandScratch* scratches[2] = {&first, &second};
    JobFence none;
    static GfxDevice* s_Device;
    s_Device = &device;
    device.ExecuteAsyncJobs(
        2,
        [](AsyncCommandScratch* scratch, const AsyncCommandArg*) {
            OrderedScratch& self = static_cast<OrderedScratch&>(*scratch);
            // The scratch's device field is compared with the device under test, which shows that
            // it was filled in before the job ran.
            self.m_Order.push_back(self.m_Name + (scratch->device == s_Device ? " on the device" : " elsewhere"));
        },
        scratches, nullptr, none);
    // Each job is completed before the next one starts; running both first and completing them
    // afterwards would give a different list.
    EXPECT_EQ(order, (std::vector<std::string>{"first on the device", "first complete", "second on the device",
                                               "second complete"}));
}

namespace
{
// Turns each call into a line of text, so one comparison covers the kernel, the arguments and the
// order of the calls.
class FakeSkinningShader final : public GPUSkinningComputeShader
{
public:
    void SetInt(int nameID, int value) override
    {
        calls.push_back("int " + std::to_string(nameID) + "=" + std::to_string(value));
    }
    void SetBuffer(int kernel, int nameID, GfxBuffer* buffer) override
    {
        // Buffers are recorded by descriptor ID, so a test has to give each of its buffers a
        // different one.
        calls.push_back("buffer " + std::to_string(kernel) + " " + std::to_string(nameID) + "=" +
                        std::to_string(buffer->GetDesc().id));
    }
    void Dispatch(int kernel, int x, int y, int z) override
    {
        calls.push_back("dispatch " + std::to_string(kernel) + " " + std::to_string(x) + "," + std::to_string(y) +
                        "," + std::to_string(z));
    }
    std::vector<std::string> calls;
};

FakeSkinningShader* s_SkinningShader = nullptr;
int s_SkinningLookups = 0;

GPUSkinningComputeShader* FindSkinningShader(const char* name)
{
    // Counting the lookups shows whether the device asks again or keeps the shader it already
    // found.
    ++s_SkinningLookups;
    return std::string(name) == "internalskinning.compute" ? s_SkinningShader : nullptr;
}

std::string Id(const char* name)
{
    // Property IDs are handed out at run time, so the expected lines are built from the same
    // lookup and not from fixed numbers.
    return std::to_string(FastPropertyName::GetID(name));
}
} // namespace

TEST_F(GeometryJobsTest, ComputeSkinningPicksTheKernelAndBindsItsBuffers)
{
    GfxBuffer source(GfxBufferDesc{0, 0, 0, 1, 0}), skin(GfxBufferDesc{0, 0, 0, 2, 0});
    GfxBuffer bones(GfxBufferDesc{0, 0, 0, 3, 0}), output(GfxBufferDesc{0, 0, 0, 4, 0});
    GPUSkinningInfo info = {&source, &skin, &bones, &output, 130, 4, 0x83};
    FakeSkinningShader shader;
    s_SkinningShader = nullptr;
    s_SkinningLookups = 0;
    SetGPUSkinningShaderLookup(&FindSkinningShader);

    // Not in the built-in data: nothing, and the next call looks again.
    device.SkinOnGPUCompute(info);
    s_SkinningShader = &shader;
    // Adds bit 0x04 to the earlier mask of 0x83. The shader can be found now, so an empty call
    // list means that the mask was refused.
    info.channelMask = 0x87;
    device.SkinOnGPUCompute(info);
    EXPECT_EQ(s_SkinningLookups, 2);
    EXPECT_TRUE(shader.calls.empty()) << "colour is not skinned on compute";

    info.channelMask = 0x83;
    device.SkinOnGPUCompute(info);
    // Kernel 4 x (4 / 2) + 2 (tangent) + 1 (normal); 130 vertices in groups of 64.
    EXPECT_EQ(shader.calls, (std::vector<std::string>{
                                "int " + Id("g_VertCount") + "=130", "buffer 11 " + Id("g_mBones") + "=3",
                                "buffer 11 " + Id("g_SourceVBO") + "=1", "buffer 11 " + Id("g_SourceSkin") + "=2",
                                "buffer 11 " + Id("g_MeshVertsOut") + "=4", "dispatch 11 3,1,1"}));
    shader.calls.clear();
    // Without the normal and tangent bits and with one bone, the integer division 1 / 2 gives 0,
    // so the kernel is 4 x 0 + 0 + 0 = 0.
    info.channelMask = 0x01;
    info.bonesPerVertex = 1;
    device.SkinOnGPUCompute(info);
    EXPECT_EQ(shader.calls.back(), "dispatch 0 3,1,1");
    // Still two lookups: once found, the shader is kept for the later calls.
    EXPECT_EQ(s_SkinningLookups, 2);
    // The shader lives on this test's stack, so the lookup that hands it out is removed before the
    // test returns.
    SetGPUSkinningShaderLookup(nullptr);
}

TEST_F(GeometryJobsTest, BonePosesAreUploadedOnceTheirJobIsDoneAndTheDataIsReleased)
{
    GfxBuffer bones(GfxBufferDesc{0, 0, 0, 3, 0});
    Matrix4x4f poses[3] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    // Allocated on the heap because the device takes it over; the test never frees it. The poses
    // it points to stay on the stack.
    GPUSkinBoneData* data = FENRA_NEW(GPUSkinBoneData, kMemGfxDevice)(kMemGfxDevice);
    data->poses = poses;
    data->boneCount = 3;
    device.UpdateSkinBonePoses(&bones, data);
    ASSERT_EQ(device.computeUpdates.size(), 1u);
    EXPECT_EQ(device.computeUpdates[0].buffer, &bones);
    EXPECT_EQ(device.computeUpdates[0].data, poses);
    EXPECT_EQ(device.computeUpdates[0].offset, 0u);
    // Three matrices of sixteen 4-byte floats make 192 bytes.
    EXPECT_EQ(device.computeUpdates[0].size, 3u * 64u);
}
