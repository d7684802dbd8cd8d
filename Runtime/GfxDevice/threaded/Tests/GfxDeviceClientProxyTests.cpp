// The client's records and proxies: what it answers and sends while the
// render thread is held back, and what reaches the device afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Drives a GfxDeviceClient whose real device is a RecordingGfxDevice and compares the client's
// immediate answers with the text lines that device writes into the fixture's log. Hold parks the
// render thread inside BeginFrame, so whatever the client answers then must come from its own
// state; Release or FinishCommands lets the queued commands run before their effects are checked.
// The device factory takes no context argument, so this pointer hands it the log. It must be set
// before CreateGfxDevice and stay set until the client is gone.
std::vector<std::string>* s_ProxyLog = nullptr;

// Ignores the requested renderer and dereferences s_ProxyLog, so it may only run between Create
// and Destroy.
GfxDevice* MakeProxyDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(RecordingGfxDevice, kMemGfxDevice)(*s_ProxyLog);
}

// A client whose render thread waits in BeginFrame until Release.
class HeldClient : public ::testing::Test
{
protected:
    void SetUp() override { Create(kGfxThreadingModeThreaded); }
    void TearDown() override { Destroy(); }

    // Runs from SetUp, and again from tests that need another threading mode; those call Destroy
    // first, because the factory, the log pointer and the gate are set up anew here.
    void Create(GfxThreadingMode mode)
    {
        s_ProxyLog = &log;
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeProxyDevice);
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererMetal, mode));
        ASSERT_NE(nullptr, client);
        // The cast holds because the factory registered above builds nothing but
        // RecordingGfxDevice.
        device = static_cast<RecordingGfxDevice*>(client->GetRealDevice());
        gate.Create();
        // Drops anything logged during device creation, so indexes such as log[0] count from the
        // test's own first call.
        log.clear();
    }
    void Destroy()
    {
        // A test may end while still held. The render thread must leave the gate before the client
        // is deleted, or the teardown would wait for a thread that waits for us.
        if (held)
            Release();
        if (client != nullptr)
            FENRA_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetGfxDevice(nullptr);
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
        gate.Destroy();
        s_ProxyLog = nullptr;
    }
    void Hold()
    {
        // Set before BeginFrame is queued, because the render thread looks at the gate when it
        // runs that command.
        device->beginFrameGate = &gate;
        client->BeginFrame();
        held = true;
    }
    // Lets the render thread go and waits until it has run everything.
    void Release()
    {
        // The signal has to come before FinishCommands, which waits for the render thread; the
        // other way round both threads would wait for each other.
        gate.Signal();
        held = false;
        client->FinishCommands();
        // Cleared only once the render thread has drained its commands, so it no longer reads the
        // pointer, and a later BeginFrame does not block.
        device->beginFrameGate = nullptr;
    }
    // Size of the client's current command stream. Equal values before and after a call show that
    // the call queued nothing.
    uint32_t Written() const { return client->GetCurrentStream()->GetCurrentSize(); }
    // Counts log lines that start with the prefix; rfind with position 0 tests only the start. A
    // prefix ending in "(" matches that one call name, while one without it also matches longer
    // names. The log has no lock, so read it when the render thread is held or finished.
    int Count(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0;
        }));
    }

    std::vector<std::string> log;
    GfxDeviceClient* client = nullptr;
    RecordingGfxDevice* device = nullptr;
    PlatformSemaphore gate;
    bool held = false;
};

// Sets the implementation kind directly, so a stage test can pick a kind without compiling a
// shader.
class ProgramOfKind : public GpuProgram
{
public:
    explicit ProgramOfKind(int kind) { m_ImplementationKind = kind; }
};

// Fills channel 0 only and leaves the rest zero, so two layouts are equal exactly when their
// offsets are: 4 and 4 match, 4 and 8 do not.
VertexChannelsLayout PositionAt(uint8_t offset)
{
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, offset, 0, 3};
    return layout;
}
}

TEST_F(HeldClient, EqualStateDescriptionsShareOneRecordAndOneCreation)
{
    GfxBlendState blend = {};
    blend.targets[0].writeMask = 15;
    GfxBlendState lastWordDiffers = blend;
    // Only a padding word differs, yet it must give a second record: descriptions are told apart
    // by all their bytes.
    lastWordDiffers.padding[1] = 1;
    const DeviceBlendState* first = client->CreateBlendState(blend);
    EXPECT_EQ(first, client->CreateBlendState(blend));
    const DeviceBlendState* second = client->CreateBlendState(lastWordDiffers);
    EXPECT_NE(first, second);
    // The record reads as the description it was made from.
    EXPECT_EQ(0, std::memcmp(&lastWordDiffers, &second->sourceState, sizeof(GfxBlendState)));
    client->SetBlendState(second);
    client->FinishCommands();
    EXPECT_EQ(2, Count("CreateBlendState("));
    ASSERT_EQ(4u, log.size());
    // sizeof counts the terminating zero, so minus 1 gives 17, the length of "CreateBlendState(".
    // What remains of log[1] is the text of the second description, which ties the set call to
    // that record and not to the first.
    EXPECT_EQ(log[2], "SetBlendState(" + log[1].substr(sizeof("CreateBlendState(") - 1));
}

TEST_F(HeldClient, InvertingTheProjectionTwiceSendsOneCommandAndFlipsOnce)
{
    Matrix4x4f projection;
    // Values 1 to 16 keep zeros out of the matrix. With a zero at (1, 1), negation would change
    // nothing and the flip check would pass without a flip.
    for (int i = 0; i < 16; ++i)
        projection.m_Data[i] = static_cast<float>(i + 1);
    client->SetProjectionMatrix(projection);
    const float before = client->GetDeviceProjectionMatrix().Get(1, 1);
    client->SetInvertProjectionMatrix(true);
    client->SetInvertProjectionMatrix(true);
    // Had the second call flipped again, the element would be back at its old value.
    EXPECT_EQ(-before, client->GetDeviceProjectionMatrix().Get(1, 1));
    client->FinishCommands();
    EXPECT_EQ(1, Count("SetInvertProjectionMatrix("));
}

TEST_F(HeldClient, ViewportAndScissorAreAnsweredWhileTheRenderThreadWaits)
{
    Hold();
    EXPECT_FALSE(client->IsScissorEnabled());
    client->SetViewport({3, 4, 50, 60});
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ((RectInt{3, 4, 50, 60}), client->GetViewport());
    client->SetScissorRect({1, 2, 3, 4});
    EXPECT_TRUE(client->IsScissorEnabled());
    EXPECT_EQ((RectInt{1, 2, 3, 4}), client->GetScissorRect());
    client->DisableScissor();
    EXPECT_FALSE(client->IsScissorEnabled());
    EXPECT_EQ(0, Count("BeginFrame")) << "the render thread is still held";
    EXPECT_EQ(0, Count("SetViewport("));
}

TEST_F(HeldClient, StencilReferencesAndEmptySheetsWriteNothing)
{
    Hold();
    // Taken after Hold, since BeginFrame itself goes into the stream.
    uint32_t before = Written();
    client->StoreStencilRef(5);
    ShaderPropertySheet empty(kMemShader);
    client->ApplyShaderPrograms(&empty);
    client->ApplyShaderProgramsForward(&empty);
    EXPECT_EQ(before, Written());
    EXPECT_EQ(5, client->GetStencilRefValue());
    Release();
    // Checked after Release, because the log would be empty of these calls during the hold in any
    // case. Without "(" the prefix covers the Forward variant too.
    EXPECT_EQ(0, Count("ApplyShaderPrograms"));
}

TEST_F(HeldClient, ProgramsAreCreatedDirectlyOnTheRenderThread)
{
    Hold();
    // The calling thread stands in for the render thread: a queued request would never be answered.
    SetRealGfxDeviceThread(CurrentThread::GetID());
    const uint8_t source[] = "void main() {}";
    GpuProgramCreateInfo info;
    GpuProgram* program = client->CreateGpuProgram(2, source, sizeof(source), info);
    EXPECT_NE(nullptr, program);
    // The render thread is still parked, so this line can only come from the calling thread.
    EXPECT_EQ(1, Count("CreateGpuProgram("));
    Release();
    // Taking the device and giving it back makes the render thread its thread again.
    client->AcquireThreadOwnership();
    client->ReleaseThreadOwnership();
    client->DestroyGpuProgram(program);
}

TEST_F(HeldClient, ACombinedProgramAtStageZeroMakesStagesOneAndTwoActive)
{
    ProgramOfKind combined(6);
    GpuProgramStageRecord stages[kShaderStageCount] = {};
    // The other stages keep null programs, so the flags of stages 1 and 2 can come only from kind
    // 6 at stage 0.
    stages[0].program = &combined;
    Hold();
    client->SetShadersMainThread(stages, nullptr, nullptr);
    EXPECT_FALSE(client->IsShaderStageActive(0));
    EXPECT_TRUE(client->IsShaderStageActive(1));
    EXPECT_TRUE(client->IsShaderStageActive(2));
    EXPECT_FALSE(client->IsShaderStageActive(3));
    // A later stage's own kind decides its flag.
    ProgramOfKind fragmentOnly(1);
    stages[2].program = &fragmentOnly;
    client->SetShadersMainThread(stages, nullptr, nullptr);
    // Stage 1 still has no program of its own and keeps the flag from the combined one; stage 2
    // now has kind 1, which clears its flag.
    EXPECT_TRUE(client->IsShaderStageActive(1));
    EXPECT_FALSE(client->IsShaderStageActive(2));
    // Done here and not left to TearDown: the programs live on this stack frame, and queued
    // commands may still refer to them.
    Release();
}

TEST_F(HeldClient, BufferWritesStageInTheProxyUntilTheyAreSent)
{
    uint8_t zeros[64] = {};
    // The last number in the description names the buffer in the log: 3 here shows up as b3.
    GfxBuffer* buffer = client->CreateBuffer({64, 1, 4, 3}, zeros, 0);
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    Hold();
    uint32_t before = Written();
    ASSERT_NE(nullptr, client->BeginBufferWrite(buffer, 8, 16));
    client->EndBufferWrite(buffer, 0);
    EXPECT_EQ(before, Written()) << "nothing written, nothing sent";
    EXPECT_EQ(nullptr, proxy->stagingMemory);
    EXPECT_EQ(0u, proxy->stagingSize);

    // Offset and size 0 stage the whole buffer.
    auto* whole = static_cast<uint8_t*>(client->BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(64u, proxy->stagingSize);
    for (int i = 0; i < 64; ++i)
        whole[i] = static_cast<uint8_t>(i + 1);
    client->EndBufferWrite(buffer, 64);
    Release();
    // One more line follows from FinishCommands inside Release, so the write is second to last.
    EXPECT_EQ("EndBufferWrite(b3,64)", log[log.size() - 2]);
    // deviceBuffer is filled in by the render thread, so it is read only after Release.
    const std::vector<uint8_t>& bytes = device->BytesOf(proxy->deviceBuffer);
    ASSERT_EQ(64u, bytes.size());
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(64, bytes[63]);
    client->DeleteBuffer(buffer);
}

TEST_F(HeldClient, FlagsBitZeroStillUploadsTheBytesAsTheyWereAtTheCall)
{
    uint8_t bytes[32] = {};
    Hold();
    GfxBuffer* buffer = client->CreateBuffer({32, 1, 4, 4}, bytes, 1);
    // Changed after the call but before the render thread ran it: the copy does not see it.
    bytes[5] = 99;
    Release();
    EXPECT_EQ(0, device->BytesOf(static_cast<ThreadedBuffer*>(buffer)->deviceBuffer)[5]);
    client->DeleteBuffer(buffer);
}

TEST_F(HeldClient, ABufferCreatedAndDeletedBeforeTheRenderThreadRunsGoesInOrder)
{
    Hold();
    GfxBuffer* buffer = client->CreateBuffer({16, 1, 4, 5}, nullptr, 0);
    // The proxy has no device buffer yet. Deletion works because it is queued behind the creation
    // and finds the buffer when its turn comes.
    client->DeleteBuffer(buffer);
    EXPECT_EQ(0, Count("CreateBuffer("));
    Release();
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ("CreateBuffer(5,16,null,0)", log[1]);
    EXPECT_EQ("DeleteBuffer(b5)", log[2]);
}

TEST_F(HeldClient, DrawsQueueWhileTheMainThreadOwnsTheDevice)
{
    GfxBuffer* buffer = client->CreateBuffer({48, 1, 12, 6}, nullptr, 0);
    client->AcquireThreadOwnership();
    const VertexStreamSource stream = {buffer, 12};
    const DrawBuffersRange range = {1, 0, 0, 0, 0, 3, 1, 0};
    client->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, nullptr, 1);
    client->SetViewport({0, 0, 8, 8});
    EXPECT_EQ(0, Count("DrawBuffers("));
    EXPECT_EQ("SetViewport([0 0 8 8])", log.back()) << "state goes to the device directly, the draw does not";
    client->ReleaseThreadOwnership();
    client->FinishCommands();
    // The device sees its own buffer b6 with stride 12, not the proxy that was passed in.
    EXPECT_EQ(1, Count("DrawBuffers(null,b6/12 "));
    client->DeleteBuffer(buffer);
}

TEST_F(HeldClient, TwoDrawsOfANewDeclarationAskTheDeviceOnce)
{
    VertexDeclaration* declaration = client->GetVertexDeclaration(PositionAt(4));
    EXPECT_EQ(declaration, client->GetVertexDeclaration(PositionAt(4)));
    EXPECT_NE(declaration, client->GetVertexDeclaration(PositionAt(8)));
    GfxBuffer* buffer = client->CreateBuffer({48, 1, 12, 7}, nullptr, 0);
    const VertexStreamSource stream = {buffer, 12};
    const DrawBuffersRange range = {1, 0, 0, 0, 0, 3, 1, 0};
    for (int draw = 0; draw < 2; ++draw)
        client->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, 1);
    client->FinishCommands();
    // Two declarations exist on the client, but only the one at offset 4 is drawn with. The device
    // is asked at the first draw, and the second draw reuses the answer.
    EXPECT_EQ(1, Count("GetVertexDeclaration("));
    EXPECT_EQ(2, Count("DrawBuffers(null,b7/12 ,1,"));
    EXPECT_NE(nullptr, static_cast<ThreadedVertexDeclaration*>(declaration)->deviceDeclaration);
    client->DeleteBuffer(buffer);
}

TEST_F(HeldClient, ASecondClientSharesTheDeclarationCache)
{
    VertexDeclaration* declaration = client->GetVertexDeclaration(PositionAt(4));
    auto* second = FENRA_NEW(GfxDeviceClient, kMemGfxDevice)(kMemGfxDevice, kGfxClientNoWorker, 4096,
                                                              kGfxThreadingModeNonThreadedClient);
    EXPECT_EQ(declaration, second->GetVertexDeclaration(PositionAt(4)));
    FENRA_DELETE(second, kMemGfxDevice);
    // Deleting one client must not free declarations that another still hands out.
    EXPECT_EQ(declaration, client->GetVertexDeclaration(PositionAt(4))) << "the cache outlives the second client";
}

TEST_F(HeldClient, ConstantBufferUpdatesAreUploadedAndFreedByTheRenderThread)
{
    const int sizes[2] = {16, 32};
    const uint64_t keys[2] = {3, 4};
    void* blocks[2];
    client->AllocateConstantBufferUpdates(blocks, 0, sizes, 2);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, blocks[i]);
        // The blocks get different fill bytes, 10 and 11, so swapped or mixed contents would show
        // in the log.
        std::memset(blocks[i], 10 + i, static_cast<size_t>(sizes[i]));
    }
    JobFence fence;
    // The blocks belong to the client from here on; the test must neither touch nor free them.
    client->SubmitConstantBufferUpdates(fence, blocks, keys, sizes, 2);
    client->FinishCommands();

    std::vector<std::string> direct;
    {
        // A second recorder is given the same updates directly, which yields the expected lines
        // without spelling out their format. Comparing by index also checks the order.
        RecordingGfxDevice reference(direct);
        for (int i = 0; i < 2; ++i)
        {
            std::vector<uint8_t> bytes(static_cast<size_t>(sizes[i]), static_cast<uint8_t>(10 + i));
            reference.UpdateConstantBuffer(keys[i], bytes.data(), sizes[i]);
        }
    }
    EXPECT_EQ(direct[0], log[0]);
    EXPECT_EQ(direct[1], log[1]);
}

TEST_F(HeldClient, WithoutARenderThreadTheDeviceSeesItsOwnObjects)
{
    // SetUp has already made a threaded client, which must go before another mode is created.
    Destroy();
    Create(kGfxThreadingModeNonThreadedClient);
    GfxBuffer* buffer = client->CreateBuffer({48, 1, 12, 8}, nullptr, 0);
    auto* proxy = static_cast<ThreadedBuffer*>(buffer);
    ASSERT_NE(nullptr, proxy->deviceBuffer) << "filled at once";
    EXPECT_NE(buffer, proxy->deviceBuffer);
    VertexDeclaration* declaration = client->GetVertexDeclaration(PositionAt(4));
    const VertexStreamSource stream = {buffer, 12};
    const DrawBuffersRange range = {1, 0, 0, 0, 0, 3, 1, 0};
    client->DrawBuffers(buffer, 2, &stream, 1, &range, 1, declaration, 1);
    // Both the index buffer and the stream were passed as proxies and arrive as b8. No
    // FinishCommands is needed, as the client runs commands within the call.
    EXPECT_EQ(1, Count("DrawBuffers(b8,b8/12 ,1,")) << "no proxy reaches the device";
    EXPECT_NE(nullptr, static_cast<ThreadedVertexDeclaration*>(declaration)->deviceDeclaration);
    client->DeleteBuffer(buffer);
    EXPECT_EQ("DeleteBuffer(b8)", log.back());
}

TEST_F(HeldClient, FixedDefaultVertexBuffersAreTheRealDevicesBehindProxies)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global to the process, so the old value is put back at the end for later tests.
    const bool fixedBefore = caps.fixedSizeDefaultVertexBuffers;
    caps.fixedSizeDefaultVertexBuffers = true;
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        Destroy();
        Create(mode);
        // Starts at -1 so that the expected 0 proves the client wrote it.
        int stride = -1;
        auto* proxy = static_cast<ThreadedBuffer*>(client->GetDefaultVertexBuffer(1, 100, &stride));
        ASSERT_NE(nullptr, proxy) << "mode " << mode;
        EXPECT_EQ(0, stride);
        // The client asked for 100 and the device is asked for 1, yet both give the same buffer:
        // its size does not follow the request.
        EXPECT_EQ(device->GetDefaultVertexBuffer(1, 1, nullptr), proxy->deviceBuffer);
        EXPECT_EQ(28u, proxy->GetDesc().size) << "the proxy copies the buffer's description";
        const VertexStreamSource stream = {proxy, 0};
        const DrawBuffersRange range = {1, 0, 0, 0, 0, 3, 1, 0};
        client->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, nullptr, 1);
        client->FinishCommands();
        EXPECT_EQ(1, Count("DrawBuffers(null,b0/0 ")) << "mode " << mode;
    }
    caps.fixedSizeDefaultVertexBuffers = fixedBefore;
}
