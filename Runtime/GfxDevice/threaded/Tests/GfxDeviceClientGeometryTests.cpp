// The client's geometry jobs, dynamic vertex buffer, batching, skinning and
// compute: every operation reaches the recording device as the direct call
// does, and what the client answers and sends on its own side.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// There is one pointer for all clients, and the destructor of Client clears it, so two of them
// must not exist at the same time.
std::vector<std::string>* s_GeometryLog = nullptr;

GfxDevice* MakeGeometryDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(RecordingGfxDevice, kMemGfxDevice)(*s_GeometryLog);
}

// A plain struct and not a test fixture, so that a test can make one for each mode in a loop, or
// end one before it starts the next.
struct Client
{
    explicit Client(GfxThreadingMode mode = kGfxThreadingModeThreaded)
    {
        // Has to be set before CreateGfxDevice, which runs the factory that reads it.
        s_GeometryLog = &log;
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeGeometryDevice);
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererMetal, mode));
        device = static_cast<RecordingGfxDevice*>(client->GetRealDevice());
        log.clear();
    }
    ~Client()
    {
        // The client goes first, while the log its device writes to is still there.
        FENRA_DELETE(client, kMemGfxDevice);
        SetGfxDevice(nullptr);
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
        s_GeometryLog = nullptr;
    }
    // Compares only the start of a line, so a test may leave out the arguments it does not care
    // about.
    int Count(const std::string& prefix) const
    {
        return int(std::count_if(log.begin(), log.end(),
                                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    // The tests compare this before and after a call to see what the call sent. That works with a
    // running render thread because the count does not fall when commands are read.
    uint32_t Written() const { return client->GetCurrentStream()->GetCurrentSize(); }
    // The render thread waits in BeginFrame until Release.
    void Hold()
    {
        // The gate must exist and be known to the device before BeginFrame is sent, or the render
        // thread would run straight past it.
        gate.Create();
        device->beginFrameGate = &gate;
        client->BeginFrame();
    }
    // Signals before it waits, as the render thread cannot finish while it stands at the gate. The
    // gate is destroyed last, when the render thread has left it.
    void Release()
    {
        gate.Signal();
        client->FinishCommands();
        device->beginFrameGate = nullptr;
        gate.Destroy();
    }

    std::vector<std::string> log;
    PlatformSemaphore gate;
    GfxDeviceClient* client = nullptr;
    RecordingGfxDevice* device = nullptr;
};

VertexChannelsLayout PositionLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    return layout;
}

// Keeps the pointer and copies nothing, so the positions must outlive the use of the result. The
// stride of 12 is the three floats of PositionLayout.
DynamicBatchVertices PositionsOnly(const float* positions)
{
    DynamicBatchVertices vertices = {};
    vertices.streams[0] = reinterpret_cast<const uint8_t*>(positions);
    vertices.strides[0] = 12;
    vertices.channels = PositionLayout();
    return vertices;
}

// Written by the geometry job; lives until the job has ended.
GeometryJobData s_JobData;

// Without a mapped range there is nothing to fill. 0xAB differs from the zeros the buffers are
// made with, so a test can see exactly where the range begins and ends.
void FillMappedRange(void* userData)
{
    auto* data = static_cast<GeometryJobData*>(userData);
    if (data->vertexData != nullptr)
        std::memset(data->vertexData, 0xAB, data->vertexSize);
}

// Four corners of three floats, joined into two triangles that share the corners 0 and 2.
const float kQuad[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Static, because the bone data below only points at the poses and the render thread may read them
// after the call has returned.
Matrix4x4f s_Poses[2];

// One call of every operation, each waiting for nothing but its own answer;
// ends with everything run.
void CallEveryOperation(GfxDevice& device)
{
    // Runs the same calls on a plain recording device and on a client, so it may use nothing but
    // the GfxDevice interface. The logs can be compared line by line only because the order of the
    // calls is fixed.
    std::vector<uint8_t> zeros(64, 0);
    GfxBuffer* buffer = device.CreateBuffer({64, 1, 16, 7}, zeros.data(), 0);
    GfxBuffer* other = device.CreateBuffer({64, 1, 16, 8}, zeros.data(), 0);

    // A geometry job ended twice, then the frame.
    const uint32_t fence = device.AllocateGeometryJobFence();
    // Covers 16 bytes of the buffer from offset 8.
    const GeometryJobInstruction job = {fence, &s_JobData, buffer, 8, 16, nullptr, 0, 0};
    device.ScheduleGeometryJobs(&FillMappedRange, &job, 1);
    device.EndGeometryJob(fence);
    // The second end must have no effect, on the direct device as well as on the client.
    device.EndGeometryJob(fence);
    device.EndGeometryJobFrame();

    // A dynamic-buffer quad.
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 2, 6, kPrimitiveTriangles, chunk));
    std::memcpy(chunk.vertexPointer, kQuad, sizeof(kQuad));
    std::memcpy(chunk.indexPointer, kQuadIndices, sizeof(kQuadIndices));
    // Tells how much of the chunk was really used, here all 4 vertices and all 6 indices. The
    // memory must be filled before this call.
    vbo.ReleaseChunk(chunk, 4, 6);
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
    vbo.DrawChunk(chunk, 1, 1, declaration, nullptr, 0);
    // A released chunk can be drawn more than once. This range takes 3 vertices and 3 indices,
    // which is half of the quad.
    const DynamicVBOChunkRange firstTriangle = {12, 0, 3, 2, 0, 3};
    vbo.DrawChunk(chunk, 1, 1, declaration, &firstTriangle, 1);

    // Two batched quads.
    EXPECT_TRUE(device.BeginDynamicBatching(1, 1, 12, declaration, 8, 12, kPrimitiveTriangles));
    // The batch was opened for 8 vertices and 12 indices, which these two quads of 4 and 6 fill
    // exactly.
    device.DynamicBatchMesh(Matrix4x4f::identity, PositionsOnly(kQuad), 0, 4, kQuadIndices, 6);
    device.DynamicBatchMesh(Matrix4x4f::identity, PositionsOnly(kQuad), 0, 4, kQuadIndices, 6);
    device.EndDynamicBatching(0);
    device.AddBatchingStats();

    // Shared records, released after the commands before.
    device.ReleaseSharedRenderData(FENRA_NEW(SharedRenderData, kMemGfxDevice)(kMemGfxDevice));
    // These records are handed over for good; the caller does not touch them again.
    device.ReleaseSharedTextureData(FENRA_NEW(SharedTextureData, kMemGfxDevice)(kMemGfxDevice));
    device.ReleaseAsyncCommandArg(FENRA_NEW(AsyncCommandArg, kMemGfxDevice)(kMemGfxDevice));

    // Skinning.
    GPUSkinPoseBuffer* poses = device.CreateGPUSkinningPoseBuffer();
    s_Poses[0] = Matrix4x4f::identity;
    s_Poses[1] = Matrix4x4f::identity;
    device.UpdateSkinPoseBuffer(poses, s_Poses, 2);
    // The bone count is known as soon as the update returns.
    EXPECT_EQ(2, poses->GetBoneCapacity());
    device.SkinOnGPU({{buffer, 12}, other, poses, buffer, 4, 2, kGPUSkinningPosition, true});
    device.DeleteGPUSkinningPoseBuffer(poses);
    auto* bones = FENRA_NEW(GPUSkinBoneData, kMemGfxDevice)(kMemGfxDevice);
    bones->poses = s_Poses;
    bones->boneCount = 1;
    device.UpdateSkinBonePoses(other, bones);
    device.SetRenderSurfaceScale({0.5f, 0.75f, 2});

    // Compute.
    const uint8_t values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    device.UpdateComputeBuffer(buffer, values, 4, sizeof(values));
    uint8_t read[16] = {};
    // Reading back is one of the calls that cannot return early: the 16 bytes must have arrived
    // when they are compared on the next line, from the same offset of 4 they were written to.
    device.GetComputeBufferData(buffer, read, 4, sizeof(read));
    EXPECT_EQ(0, std::memcmp(read, values, sizeof(values)));
    device.SetComputeBufferCounter(buffer, 3);
    device.CopyComputeBufferCount(buffer, other, 12);
    device.SetRandomWriteTargetTexture(1, 40);
    device.SetRandomWriteTargetBuffer(2, other);
    device.ClearRandomWriteTargets();
    const char code[] = "compute code";
    ComputeProgram* program = device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(code), sizeof(code));
    ComputeKernelDescription kernel;
    dynamic_array<ComputeConstantBuffer> constantBuffers(kMemShader);
    device.ResolveComputeProgramResources(program, kernel, constantBuffers, true);
    EXPECT_EQ(8, kernel.threadGroupSize[0]) << "the answer is in before the call returns";
    kernel.textures.push_back({1, 2, 3, 40, 2});
    kernel.buffers.push_back({4, 5, 6, 7, buffer});
    ComputeRandomWriteParam target = {8};
    target.bindPoint = 9;
    target.bindWord = kComputeBindTexture;
    target.texture = 41;
    target.buffer = other;
    kernel.randomWrites.push_back(target);
    const uint32_t sizes[2] = {16, 32};
    int ids[2] = {};
    device.CreateComputeConstantBuffers(2, sizes, ids);
    const uint32_t offsets[2] = {0, 16};
    const int bindPoints[2] = {1, -1};
    uint8_t constants[48];
    // Every byte has its own value, so a block copied from the wrong place would show in the log.
    // The 48 bytes are the two buffers of 16 and 32, at the offsets 0 and 16.
    for (int i = 0; i < 48; ++i)
        constants[i] = uint8_t(i);
    device.BeginComputeDispatch();
    device.UpdateComputeConstantBuffers(2, ids, 3, constants, sizes, offsets, bindPoints);
    device.UpdateComputeResources(kernel);
    device.DispatchComputeProgram(program, 2, 3, 4);
    device.DispatchComputeProgramIndirect(program, other, 8);
    device.DestroyComputeConstantBuffers(2, ids);
    device.DestroyComputeProgram(program);
    // The program is passed by reference and set to null, so the caller keeps no pointer to it.
    EXPECT_EQ(nullptr, program);

    // The rest.
    device.SetBackBufferStereoEye(1);
    device.InvalidateDepthStencil(5);
    device.AsyncUploadStep(2, 4, 17);
    device.AsyncUploadWait(17, nullptr, 9, 4);
    auto* pooled = FENRA_NEW(AsyncCommandArg, kMemGfxDevice)(kMemGfxDevice);
    device.PooledObjectOperationA(pooled, 6);
    device.PooledObjectOperationB(pooled, 7);
    // Deleted right behind the commands that use them, which is allowed because the deletion takes
    // its place in the stream after those commands.
    device.DeleteBuffer(buffer);
    device.DeleteBuffer(other);
    // Needed before the reference count is read, as the pooled operations may still be queued
    // until then. What remains is the caller's own reference.
    device.FinishCommands();
    EXPECT_EQ(1, pooled->refCount.load()) << "the render thread dropped the references it was given";
    pooled->Release();
}

// How often the device is told to finish may differ between a client and a direct call, so these
// lines are left out of the comparison. The log is taken by value and the caller's stays whole.
std::vector<std::string> WithoutFinish(std::vector<std::string> log)
{
    log.erase(std::remove(log.begin(), log.end(), "FinishCommands()"), log.end());
    return log;
}
}

// The log of a direct device is the model, and both client modes have to give the same lines in
// the same order.
TEST(GfxDeviceClientGeometry, EveryOperationReachesTheRealDeviceAsTheDirectCall)
{
    std::vector<std::string> direct;
    int directBatches = 0;
    {
        RecordingGfxDevice device(direct);
        CallEveryOperation(device);
        // Read before the block ends, because the device and its statistics go with it.
        directBatches = device.GetFrameStats().batches;
    }
    ASSERT_EQ("~device", direct.back());
    // The direct device is already destroyed and has logged that, while the client's device is
    // still alive when the logs are compared.
    direct.pop_back();
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        Client fixture(mode);
        CallEveryOperation(*fixture.client);
        EXPECT_EQ(directBatches, fixture.device->GetFrameStats().batches) << "mode " << mode;
        // Proxies would show as foreign: every one is replaced by its device object.
        const std::vector<std::string> expected = WithoutFinish(direct);
        const std::vector<std::string> actual = WithoutFinish(fixture.log);
        EXPECT_EQ(expected.size(), actual.size()) << "mode " << mode;
        // Compares up to the shorter length, so that after a difference in size the first line
        // that departs is still shown.
        for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
            EXPECT_EQ(expected[i], actual[i]) << "mode " << mode << ", line " << i;
    }
}

// Geometry jobs ---------------------------------------------------------------------------------

TEST(GfxDeviceClientGeometry, AJobEndedTwiceSendsOneCommandAndTheFrameEndFreesEveryHandle)
{
    Client fixture;
    std::vector<uint8_t> zeros(64, 0);
    GfxBuffer* buffer = fixture.client->CreateBuffer({64, 1, 16, 7}, zeros.data(), 0);
    // Two fences are handed out but a job is scheduled only for the first. The second stays live
    // until the end of the frame.
    const uint32_t first = fixture.client->AllocateGeometryJobFence();
    const uint32_t second = fixture.client->AllocateGeometryJobFence();
    const GeometryJobInstruction job = {first, &s_JobData, buffer, 8, 16, nullptr, 0, 0};
    fixture.client->ScheduleGeometryJobs(&FillMappedRange, &job, 1);

    uint32_t before = fixture.Written();
    fixture.client->EndGeometryJob(first);
    const uint32_t oneCommand = fixture.Written() - before;
    EXPECT_EQ(8u, oneCommand) << "the id and the slot index";
    before = fixture.Written();
    // The handle went with the first end, so nothing is sent, although the render thread may not
    // have handled the command yet.
    fixture.client->EndGeometryJob(first);
    EXPECT_EQ(before, fixture.Written());

    fixture.client->EndGeometryJobFrame();
    before = fixture.Written();
    // This fence was never ended by itself, so only the end of the frame can have freed it.
    fixture.client->EndGeometryJob(second);
    EXPECT_EQ(before, fixture.Written()) << "no handle of the frame is live after its end";
    fixture.client->FinishCommands();

    // The render thread mapped the range, the job filled it, the end closed it after the job.
    const std::vector<uint8_t>& bytes = fixture.device->BytesOf(DeviceBufferOf(buffer));
    // The range starts at byte 8 and is 16 long, so it ends with byte 23. Bytes 7 and 24 are its
    // neighbours and must still be 0.
    EXPECT_EQ(0, bytes[7]);
    EXPECT_EQ(0xAB, bytes[8]);
    EXPECT_EQ(0xAB, bytes[23]);
    EXPECT_EQ(0, bytes[24]);
    EXPECT_EQ(1, fixture.Count("EndBufferWrite(b7,16)"));
    fixture.client->DeleteBuffer(buffer);
}

// The caller gets a chunk handle at once, while the memory is found and the job started on the
// render thread. The draw can be sent right behind, since the commands keep their order.
TEST(GfxDeviceClientGeometry, DynamicBufferJobsFillTheClientsChunkOnTheRenderThread)
{
    Client fixture;
    // Static, as it is used after the schedule call has returned. The two pointers are null here
    // and must be filled in before the job runs, which writes through both.
    static DynamicVBOJobInstruction jobs[1] = {{nullptr, nullptr, 4, 6, 12, 2}};
    DynamicVBOChunkHandle chunk;
    fixture.client->ScheduleDynamicVBOGeometryJobs(
        [](void* userData, unsigned index) {
            DynamicVBOJobInstruction& job = static_cast<DynamicVBOJobInstruction*>(userData)[index];
            std::memcpy(job.vertexData, kQuad, sizeof(kQuad));
            std::memcpy(job.indexData, kQuadIndices, sizeof(kQuadIndices));
        },
        nullptr, jobs, 1, kPrimitiveTriangles, &chunk, {});
    EXPECT_NE(-1, chunk.id) << "the caller holds the chunk at once";
    // Ends the frame's jobs ahead of the draw, so that the chunk is filled before it is used.
    fixture.client->EndGeometryJobFrame();
    fixture.client->GetDynamicVBO().DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    fixture.client->FinishCommands();
    EXPECT_EQ(1, fixture.Count("DrawBuffers(b0,b0/12 ,1,"));
}

// At the engine's shutdown the job systems go before the device: the jobs the render thread started are waited
// for there first, so that its device's destruction asks no job system that went about them.
TEST(GfxDeviceClientGeometry, TheRenderThreadsJobsAreWaitedForBeforeTheJobSystemsGo)
{
    // This test starts and stops the job systems itself, because the point is what happens when
    // they go before the device.
    InitializeJobSystems();
    {
        Client fixture;
        // The release call below takes no argument, so the client has to be the current device to
        // be found.
        SetGfxDevice(fixture.client);
        // Static so that the job, a lambda without captures, can reach it. It is set to false on
        // its own line, because a static is initialized only once even if the test runs again.
        static std::atomic<bool> filled;
        filled = false;
        static DynamicVBOJobInstruction jobs[1] = {{nullptr, nullptr, 4, 6, 12, 2}};
        DynamicVBOChunkHandle chunk;
        fixture.client->ScheduleDynamicVBOGeometryJobs(
            [](void* userData, unsigned index) {
                DynamicVBOJobInstruction& job = static_cast<DynamicVBOJobInstruction*>(userData)[index];
                std::memcpy(job.vertexData, kQuad, sizeof(kQuad));
                filled = true;
            },
            nullptr, jobs, 1, kPrimitiveTriangles, &chunk, {});
        ReleaseGeometryJobFencesBeforeJobSystemsGo();
        // Lets the render thread come past the wait for its jobs before the flag is read.
        fixture.client->FinishCommands();
        EXPECT_TRUE(filled.load()) << "the job ended before the render thread went on";
        // Called inside the block, so the client is destroyed after the job systems have gone, in
        // the order of a real shutdown.
        CleanupJobSystems();
    }
}

// Skinning -----------------------------------------------------------------------------------------

TEST(GfxDeviceClientGeometry, APoseBufferProxyComesAtOnceAndAnswersItsBoneCount)
{
    Client fixture;
    // With the render thread held, whatever the proxy answers must come from the client's own
    // side.
    fixture.Hold();
    GPUSkinPoseBuffer* proxy = fixture.client->CreateGPUSkinningPoseBuffer();
    ASSERT_NE(nullptr, proxy);
    EXPECT_EQ(nullptr, DevicePoseBufferOf(proxy)) << "the render thread has not made it yet";
    fixture.client->UpdateSkinPoseBuffer(proxy, s_Poses, 2);
    // Answered although the update has not run, since the device's pose buffer does not even exist
    // yet.
    EXPECT_EQ(2, proxy->GetBoneCapacity());
    fixture.Release();
    EXPECT_NE(nullptr, DevicePoseBufferOf(proxy));
    // Deleted only through the client, which passes the deletion on to the device's buffer; the
    // log shows it as pb1.
    fixture.client->DeleteGPUSkinningPoseBuffer(proxy);
    fixture.client->FinishCommands();
    EXPECT_EQ(1, fixture.Count("DeleteGPUSkinningPoseBuffer(pb1)"));
}

// The caller's matrices may change as soon as UpdateSkinPoseBuffer returns, so the client has to
// copy them during the call.
TEST(GfxDeviceClientGeometry, PosesReachTheRenderThreadAsTheyWereAtTheCall)
{
    auto updates = [](const std::vector<std::string>& log) {
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.rfind("UpdateSkinPoseBuffer", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    // Makes the second pose differ from the identity, so that the logged line depends on the
    // values passed.
    poses[1].SetTranslate(Vector3f(1, 2, 3));
    std::vector<std::string> expected;
    {
        // Without a render thread the update runs during the call, so its line shows the poses as
        // they were then. The block ends this client before the next one takes over the shared log
        // pointer.
        Client reference(kGfxThreadingModeNonThreadedClient);
        GPUSkinPoseBuffer* direct = reference.client->CreateGPUSkinningPoseBuffer();
        reference.client->UpdateSkinPoseBuffer(direct, poses, 2);
        expected = updates(reference.log);
        reference.client->DeleteGPUSkinningPoseBuffer(direct);
    }

    Client fixture;
    // Holds the update back until the matrices have been overwritten; otherwise it might run early
    // and the test would prove nothing.
    fixture.Hold();
    GPUSkinPoseBuffer* proxy = fixture.client->CreateGPUSkinningPoseBuffer();
    fixture.client->UpdateSkinPoseBuffer(proxy, poses, 2);
    // The skinning record holding the poses is released and its memory reused.
    std::memset(poses, 0xcd, sizeof(poses));
    fixture.Release();
    ASSERT_EQ(1u, expected.size());
    EXPECT_EQ(expected, updates(fixture.log));
    fixture.client->DeleteGPUSkinningPoseBuffer(proxy);
    fixture.client->FinishCommands();
}

// A device that does not skin on the GPU makes no pose buffer, but the caller still gets a proxy.
// Deleting it must free the proxy alone and call nothing on the device.
TEST(GfxDeviceClientGeometry, WithoutARenderThreadAProxyWithoutDevicePoseBufferGoesAlone)
{
    Client fixture(kGfxThreadingModeNonThreadedClient);
    fixture.device->skinsOnGPU = false;
    GPUSkinPoseBuffer* proxy = fixture.client->CreateGPUSkinningPoseBuffer();
    ASSERT_NE(nullptr, proxy);
    EXPECT_EQ(nullptr, DevicePoseBufferOf(proxy));
    fixture.client->DeleteGPUSkinningPoseBuffer(proxy);
    EXPECT_EQ(0, fixture.Count("DeleteGPUSkinningPoseBuffer"));
}

// The dynamic vertex buffer -------------------------------------------------------------------------

TEST(GfxDeviceClientGeometry, AChunkReleasedWithoutVerticesSendsNothingAndDrawsNothing)
{
    Client fixture;
    DynamicVBO& vbo = fixture.client->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 2, 6, kPrimitiveTriangles, chunk));
    // Taken after GetChunk, so that only the release and the draws are measured.
    const uint32_t before = fixture.Written();
    // Without vertices the 6 indices do not matter. The chunk is remembered as empty, and the draw
    // behind it is dropped on the client's side.
    vbo.ReleaseChunk(chunk, 0, 6);
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(before, fixture.Written());

    // An indexed chunk released without indices is not sent either.
    ASSERT_TRUE(vbo.GetChunk(12, 4, 2, 6, kPrimitiveTriangles, chunk));
    vbo.ReleaseChunk(chunk, 4, 0);
    // Compared with the size from before the second GetChunk, so asking for a chunk writes nothing
    // either.
    EXPECT_EQ(before, fixture.Written());
    // A first range without vertices draws nothing.
    const DynamicVBOChunkRange empty = {12, 0, 0, 2, 0, 0};
    vbo.DrawChunk(chunk, 1, 1, nullptr, &empty, 1);
    EXPECT_EQ(before, fixture.Written());
}

// Asking for 0 indices must give a null pointer and not one past the vertices, in both client
// modes.
TEST(GfxDeviceClientGeometry, AChunkWithoutIndicesHasANullIndexPointer)
{
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        Client fixture(mode);
        DynamicVBOChunkHandle chunk;
        EXPECT_TRUE(fixture.client->GetDynamicVBO().GetChunk(12, 4, 2, 0, kPrimitiveTriangles, chunk)) << mode;
        EXPECT_NE(nullptr, chunk.vertexPointer) << mode;
        EXPECT_EQ(nullptr, chunk.indexPointer) << mode;
    }
}

// The chunk's bytes are in the ring even when the device cannot use them. The render thread has to
// read past them, or it would take vertex data for the next command.
TEST(GfxDeviceClientGeometry, AChunkReleasedWhileTheDeviceIsInvalidIsConsumedAndNotDrawn)
{
    Client fixture;
    fixture.device->valid = false;
    DynamicVBO& vbo = fixture.client->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 2, 6, kPrimitiveTriangles, chunk));
    std::memcpy(chunk.vertexPointer, kQuad, sizeof(kQuad));
    std::memcpy(chunk.indexPointer, kQuadIndices, sizeof(kQuadIndices));
    vbo.ReleaseChunk(chunk, 4, 6);
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    // Serves as a marker: it can be logged correctly only if the chunk before it was read to its
    // very end.
    fixture.client->SetViewport({1, 2, 3, 4});
    fixture.client->FinishCommands();
    EXPECT_EQ(0, fixture.Count("CreateBuffer"));
    EXPECT_EQ(0, fixture.Count("DrawBuffers"));
    EXPECT_EQ(1, fixture.Count("SetViewport([1 2 3 4])")) << "the stream stayed in step";
}

// The data cannot be in the ring as a whole, so the release has to pass it on while the render
// thread makes room by reading.
TEST(GfxDeviceClientGeometry, AChunkLargerThanTheRingPasses)
{
    Client fixture;
    DynamicVBO& vbo = fixture.client->GetDynamicVBO();
    // 9.6 MB of 16-byte vertices: more than the 8 MB ring.
    constexpr uint32_t kVertices = 600000;
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(16, kVertices, 0, 0, kPrimitiveTriangles, chunk));
    auto* vertices = static_cast<uint32_t*>(chunk.vertexPointer);
    // Four numbers to a vertex, 2400000 in total, each equal to its own position. A piece that is
    // lost, repeated or moved would break the sequence.
    for (uint32_t i = 0; i < kVertices * 4; ++i)
        vertices[i] = i;
    vbo.ReleaseChunk(chunk, kVertices, 0);
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    fixture.client->FinishCommands();
    ASSERT_EQ(1, fixture.Count("DrawBuffers(null,b0/16 ,1,"));
    ASSERT_EQ(1, fixture.Count("CreateBuffer(0,9600000,"));
    bool equal = true;
    // The buffer's id is not known here, so it is found by its size. The check above has already
    // made sure that a buffer of 9600000 bytes was created.
    for (const auto& [id, bytes] : fixture.device->bufferBytes)
    {
        if (bytes.size() != size_t(kVertices) * 16)
            continue;
        for (uint32_t i = 0; i < kVertices * 4 && equal; ++i)
            equal = std::memcmp(bytes.data() + 4 * size_t(i), &i, 4) == 0;
    }
    EXPECT_TRUE(equal);
}

// Compute, stereo and asynchronous upload -----------------------------------------------------------

TEST(GfxDeviceClientGeometry, NullProgramsAndEmptyCountsWriteNothing)
{
    Client fixture;
    uint32_t before = fixture.Written();
    // A null program or a count of 0 is dropped on the client's side, before an id is written.
    fixture.client->DispatchComputeProgram(nullptr, 1, 1, 1);
    fixture.client->DispatchComputeProgramIndirect(nullptr, nullptr, 0);
    ComputeProgram* none = nullptr;
    fixture.client->DestroyComputeProgram(none);
    fixture.client->UpdateComputeConstantBuffers(0, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    // Setting the stereo mode that is already set is no change and is not sent.
    fixture.client->SetSinglePassStereo(fixture.client->GetSinglePassStereo());
    EXPECT_EQ(before, fixture.Written());

    // Unlike the update with a count of 0 above, the destruction is sent even when it is empty,
    // and it reaches the device.
    fixture.client->DestroyComputeConstantBuffers(0, nullptr);
    EXPECT_EQ(8u, fixture.Written() - before) << "the id and a count of 0";
    fixture.client->FinishCommands();
    EXPECT_EQ(1, fixture.Count("DestroyComputeConstantBuffers(0,)"));
}

// The count is checked before anything else: nothing is written to the ring, no id is handed out
// and the null data pointer of the update is not followed.
TEST(GfxDeviceClientGeometry, SeventeenConstantBuffersAreRefused)
{
    Client fixture;
    uint32_t sizes[17];
    int ids[17];
    std::fill(std::begin(sizes), std::end(sizes), 16u);
    // -5 marks the ids as untouched, so a record made in spite of the refusal would show.
    std::fill(std::begin(ids), std::end(ids), -5);
    const uint32_t before = fixture.Written();
    {
        LogCapture capture("17 compute constant buffers");
        fixture.client->CreateComputeConstantBuffers(17, sizes, ids);
        fixture.client->DestroyComputeConstantBuffers(17, ids);
        fixture.client->UpdateComputeConstantBuffers(17, ids, 1, nullptr, sizes, sizes, ids);
        // One message for each of the three calls.
        EXPECT_EQ(3u, capture.GetEntries().size());
    }
    EXPECT_EQ(before, fixture.Written());
    EXPECT_EQ(-5, ids[0]) << "no record was made";
}

// The client keeps its own note of the targets, so it can answer without waiting for the render
// thread, and the test never calls FinishCommands.
TEST(GfxDeviceClientGeometry, RandomWriteTargetsAreAnsweredOnTheMainThread)
{
    Client fixture;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are shared by the whole process, so the old value is kept and put back at
    // the end.
    const uint32_t saved = caps.shaderCaps;
    caps.shaderCaps |= kGfxCapsRandomWrite;
    fixture.client->SetRandomWriteTargetTexture(0, 5);
    EXPECT_TRUE(fixture.client->HasRandomWriteTargets());
    fixture.client->ClearRandomWriteTargets();
    EXPECT_FALSE(fixture.client->HasRandomWriteTargets());
    // Without the capability, setting a target must leave no note of one behind.
    caps.shaderCaps &= ~uint32_t(kGfxCapsRandomWrite);
    fixture.client->SetRandomWriteTargetBuffer(0, nullptr);
    EXPECT_FALSE(fixture.client->HasRandomWriteTargets()) << "without the capability";
    caps.shaderCaps = saved;
}

// The client finds compute buffers by the id they were created with, here 41 and 42, and returns
// the same pointer that CreateBuffer gave. Only the structured buffer can be found this way.
TEST(GfxDeviceClientGeometry, ComputeBuffersAreFoundByTheirIdsAsTheClientsProxies)
{
    Client fixture;
    GfxDeviceClient& client = *fixture.client;
    GfxBuffer* compute = client.CreateBuffer({16, kGfxBufferUsageStatic, 4, 41, kGfxBufferTargetStructured}, nullptr, 0);
    GfxBuffer* vertices = client.CreateBuffer({16, kGfxBufferUsageStatic, 4, 42, kGfxBufferTargetVertex}, nullptr, 0);
    EXPECT_EQ(client.GetComputeBufferByID(41), compute) << "the proxy, valid before the render thread made the buffer";
    EXPECT_EQ(client.GetComputeBufferByID(42), nullptr) << "a vertex buffer is no compute buffer";
    // No buffer was created with the id 0, and asking for it gives null.
    EXPECT_EQ(client.GetComputeBufferByID(0), nullptr);
    client.DeleteBuffer(compute);
    // The id is forgotten in the call to DeleteBuffer itself and not when the render thread
    // deletes the buffer.
    EXPECT_EQ(client.GetComputeBufferByID(41), nullptr);
    client.DeleteBuffer(vertices);
}

// Despite its name the call does not hold up the client; the waiting is left to the render thread.
// If it did block, the test would never get to Release.
TEST(GfxDeviceClientGeometry, AsyncUploadWaitReturnsBeforeTheUploadHasRun)
{
    Client fixture;
    fixture.Hold();
    fixture.client->AsyncUploadWait(3, nullptr, 1, 4);
    // The held render thread adds no lines at this point, so the log can be read without finishing
    // first.
    EXPECT_EQ(0, fixture.Count("AsyncUploadWait")) << "returned while the render thread is held";
    fixture.Release();
    EXPECT_EQ(1, fixture.Count("AsyncUploadWait(3,0,1,4)"));
}
