/*
 * Runs the client device over a device that logs its calls as text, then compares logs, counts and
 * mirrored state. The fixture registers a factory, creates the client through CreateGfxDevice and
 * keeps a pointer to the recording device that the factory made. Log and device pass through two
 * file-level statics, so only one fixture can be alive at a time. In threaded mode the render
 * thread fills the log, so a test reads it only after FinishCommands or after the client has been
 * destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// The factory is a plain function that receives only the renderer, so the log it needs and the
// device it made travel through these two.
std::vector<std::string>* s_DeviceLog = nullptr;
RecordingGfxDevice* s_LastDevice = nullptr;

GfxDevice* MakeRecordingDevice(GfxDeviceRenderer)
{
    s_LastDevice = FENRA_NEW(RecordingGfxDevice, kMemGfxDevice)(*s_DeviceLog);
    return s_LastDevice;
}

GfxDevice* FailToMakeDevice(GfxDeviceRenderer)
{
    return nullptr;
}

// A client over a recording device for the Metal renderer.
class ClientOverRecordingDevice
{
public:
    explicit ClientOverRecordingDevice(GfxThreadingMode mode, RealGfxDeviceFactory factory = &MakeRecordingDevice)
    {
        // The log pointer has to be set before CreateGfxDevice, because the factory dereferences
        // it while the client is being made.
        s_DeviceLog = &log;
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, factory);
        // The cast holds only for the two client modes; in direct mode CreateGfxDevice returns the
        // real device itself. A failed creation gives null, which the cast passes on.
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererMetal, mode));
        device = s_LastDevice;
    }
    ~ClientOverRecordingDevice()
    {
        // The client goes first, while the log that its device writes to on destruction still
        // exists.
        Destroy();
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
        s_DeviceLog = nullptr;
        s_LastDevice = nullptr;
    }
    void Destroy()
    {
        // May run twice: the pointer is nulled after the delete, so the destructor finds nothing
        // left when a test has already destroyed the client.
        if (client != nullptr)
            FENRA_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetGfxDevice(nullptr);
    }

    std::vector<std::string> log;
    GfxDeviceClient* client = nullptr;
    RecordingGfxDevice* device = nullptr;
};

// Sixteen consecutive values, so MatrixFrom(20) holds 20 to 35. CallEveryCommand starts its
// matrices at 1, 20, 40, 60 and 80, so no two of them share a value and mixed-up matrices can be
// told apart.
Matrix4x4f MatrixFrom(float first)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = first + static_cast<float>(i);
    return matrix;
}

VertexChannelsLayout LayoutWith(uint8_t offset)
{
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, offset, 0, 3};
    return layout;
}

// A sheet with one float and one vector.
ShaderPropertySheet* MakeSheet()
{
    // The caller owns the one reference and gives it back with Release.
    auto* sheet = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    sheet->SetFloat(11, 0, 0.5f);
    sheet->SetVector(12, Vector4f(1, 2, 3, 4), 0);
    return sheet;
}

// One call for every command the client writes, ending with a finish.
void CallEveryCommand(GfxDevice& device, const ShaderPropertySheet& sheet)
{
    // The same sequence runs on the bare device and on the client, so it must stay deterministic:
    // fixed values, and objects reached only through what the device returned.
    const float color[4] = {0.25f, 0.5f, 0.75f, 1};
    device.InvalidateState();
    device.SetDeviceField(3);
    device.Clear(kGfxClearAll, color, 0.5f, 2);
    device.SetInvertCulling(true);
    device.SetForceCullMode(2);
    device.SetInvertProjectionMatrix(true);
    device.InvokeOptionalGLCall(7);
    GfxBlendState blend = {};
    blend.targets[0].writeMask = 15;
    blend.alphaToMask = 1;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState({1, 4}));
    device.SetStencilState(device.CreateStencilState({1, 255, 255, 0, {8, 2, 0, 0}, {8, 0, 0, 0}}), 3);
    device.SetRasterState(device.CreateRasterState({2, 1, 0.5f, 1, {}}));
    // A null state has to make the trip as well as a created one.
    device.SetBlendState(nullptr);
    device.SetSRGBWrite(true);
    device.SetWorldMatrix(MatrixFrom(1));
    device.SetViewMatrix(MatrixFrom(20));
    device.SetProjectionMatrix(MatrixFrom(40));
    device.UpdateViewProjectionMatrix();
    device.SetStereoMatrix(1, kStereoMatrixView, MatrixFrom(60));
    device.SetStereoActiveEyes(1);
    device.SetStereoMatrixRaw(0, kStereoMatrixProjection, MatrixFrom(80));
    device.SetStereoTarget(1, 2, 3);
    device.StereoUpdate();
    device.StereoSetup();
    device.SetFrontFaceFlip(true);
    device.SetViewport({1, 2, 3, 4});
    device.SetStereoViewport(1, {5, 6, 7, 8});
    const RectInt eyes[2] = {{1, 1, 2, 2}, {3, 3, 4, 4}};
    device.ApplyStereoParams(eyes);
    device.SetScissorRect({9, 10, 11, 12});
    device.DisableScissor();
    const GfxTextureBinding textures[2] = {{0, 5}, {3, 9}};
    device.SetTextures(1, 2, textures);
    const GfxSamplerBinding samplers[1] = {{4, 2}};
    device.SetSamplers(1, 1, samplers);
    device.SetTextureParams(5, {kTexFilterTrilinear, kTexWrapClamp, kTexWrapRepeat, kTexWrapMirror, 4, 0.25f, true, 1, 2});
    device.ApplyShaderPrograms(&sheet);
    device.ApplyShaderProgramsForward(&sheet);
    // sizeof counts the terminating zero, so 15 bytes are passed.
    const uint8_t source[] = "void main() {}";
    GpuProgramCreateInfo info;
    GpuProgram* program = device.CreateGpuProgram(2, source, sizeof(source), info);
    device.DestroyGpuProgramParameters(nullptr);
    const uint8_t constants[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    device.UpdateConstantBuffer(5, constants, sizeof(constants));
    device.UpdateConstantBuffer(6, nullptr, 0);
    const uint64_t oldKeys[2] = {1, 2};
    const uint64_t newKeys[2] = {3, 4};
    device.SetConstantBuffers(oldKeys, newKeys, 2, 1);
    device.BeginFrame();
    uint8_t initial[64];
    uint8_t update[64];
    // The two fills share no value: initial runs from 0 to 63 and update from 200 down to 137, so
    // one cannot pass for the other.
    for (int i = 0; i < 64; ++i)
    {
        initial[i] = static_cast<uint8_t>(i);
        update[i] = static_cast<uint8_t>(200 - i);
    }
    GfxBuffer* buffer = device.CreateBuffer({64, 1, 16, 7}, initial, 0);
    GfxBuffer* empty = device.CreateBuffer({32, 2, 4, 8}, nullptr, 0);
    device.UpdateBuffer(buffer, update, 0);
    void* write = device.BeginBufferWrite(buffer, 8, 16);
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_NE(nullptr, write);
    std::memcpy(write, constants, 16);
    device.EndBufferWrite(buffer, 16);
    const VertexStreamSource streams[2] = {{buffer, 16}, {empty, 4}};
    const DrawBuffersRange ranges[2] = {{1, 0, 6, 0, 0, 4, 1, 0}, {1, 12, 3, 2, 0, 3, 2, 0}};
    device.DrawBuffers(empty, 2, streams, 2, ranges, 2, nullptr, 0x9);
    VertexDeclaration* declaration = device.GetVertexDeclaration(LayoutWith(12));
    // The opposite case to the call above: a null first argument but a real declaration, and only
    // one of the two streams and ranges.
    device.DrawBuffers(nullptr, 2, streams, 1, ranges, 1, declaration, 0x1);
    device.DrawBuffersEx(buffer, streams, 2, declaration, 0x3, 4, 17, 32);
    device.DrawNullGeometry(1, 2, 3);
    device.DrawNullGeometryIndirect(1, buffer, 4);
    device.DrawIndexedNullGeometry(1, buffer, 2, 3, 4);
    device.DrawIndexedNullGeometryIndirect(1, buffer, empty, 8);
    device.SetUserDepthBias(1.5f, 2.5f);
    device.SetWireframe(true);
    device.NotifyRenderPlugins(9);
    device.SetSinglePassStereo(1);
    device.SetCommandBufferMode(2);
    device.DynamicVBOFrameStep(4);
    device.EndFrame();
    device.PresentFrameImpl();
    device.FlushCommands();
    device.WaitOnCPUFence(device.InsertCPUFence());
    device.DeleteBuffer(buffer);
    device.DeleteBuffer(empty);
    device.DestroyGpuProgram(program);
    // Has to come last: it lets the render thread catch up, and the caller reads the log on this
    // thread straight afterwards.
    device.FinishCommands();
}
}

TEST(GfxDeviceClient, EveryCommandReachesTheRealDeviceAsTheDirectCall)
{
    ShaderPropertySheet* sheet = MakeSheet();
    std::vector<std::string> direct;
    {
        RecordingGfxDevice device(direct);
        CallEveryCommand(device, *sheet);
    }
    // The bare device logged its own destruction at the end of the scope above. The client's
    // device is still alive when the logs are compared, so that line is dropped.
    direct.pop_back();
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        ClientOverRecordingDevice fixture(mode);
        ASSERT_NE(nullptr, fixture.client);
        // Drops whatever was logged while the client was being created.
        fixture.log.clear();
        CallEveryCommand(*fixture.client, *sheet);
        // Buffers the device did not make would show as foreign: proxies are replaced in every mode.
        EXPECT_EQ(direct, fixture.log) << "mode " << mode;
        // The one reference is the test's own. Two calls in the sequence passed the sheet, so a
        // reference kept by either would show as a higher count.
        EXPECT_EQ(1, sheet->GetRefCount()) << "the render thread dropped the sheet's reference";
        // The client answers what it mirrors.
        EXPECT_TRUE(fixture.client->GetWireframe());
        EXPECT_FALSE(fixture.client->IsScissorEnabled());
        // The stereo viewport set later in the sequence must not have changed this one.
        EXPECT_EQ((RectInt{1, 2, 3, 4}), fixture.client->GetViewport());
    }
    sheet->Release();
}

TEST(GfxDeviceClient, ClientModesSayWhetherTheyAreThreaded)
{
    struct ModeCase
    {
        GfxThreadingMode mode;
        const char* message;
        bool thread;
    };
    const ModeCase cases[] = {
        {kGfxThreadingModeNonThreadedClient, "GfxDevice: creating device client; threaded=0\n", false},
        {kGfxThreadingModeThreaded, "GfxDevice: creating device client; threaded=1\n", true},
    };
    for (const ModeCase& test : cases)
    {
        // The capture has to start before the fixture, since the message is logged during
        // creation.
        LogCapture capture("creating device client");
        ClientOverRecordingDevice fixture(test.mode);
        ASSERT_NE(nullptr, fixture.client);
        EXPECT_EQ(test.message, capture.GetConsoleText());
        EXPECT_EQ(test.thread, fixture.client->GetWorker()->HasThread());
        EXPECT_EQ(test.thread, fixture.client->IsThreaded());
        EXPECT_EQ(fixture.device, &GetRealGfxDevice());
        // The real device ends with the client, once.
        fixture.Destroy();
        EXPECT_FALSE(IsRealGfxDeviceCreated());
        // The log belongs to the fixture, so it can still be read when the client and its device
        // are gone.
        EXPECT_EQ("~device", fixture.log.back());
    }

    // Direct modes make the real device itself.
    std::vector<std::string> log;
    // No fixture here, because it would cast the result to a client; the statics and the factory
    // are set by hand instead.
    s_DeviceLog = &log;
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeRecordingDevice);
    LogCapture capture("creating device client");
    GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, kGfxThreadingModeDirect);
    EXPECT_EQ(s_LastDevice, device);
    EXPECT_TRUE(capture.GetConsoleLines().empty());
    FENRA_DELETE(device, kMemGfxDevice);
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
    s_DeviceLog = nullptr;
}

TEST(GfxDeviceClient, AFailedRealDeviceLeavesNoClient)
{
    LogCapture capture("creating device client");
    ClientOverRecordingDevice fixture(kGfxThreadingModeThreaded, &FailToMakeDevice);
    EXPECT_EQ(nullptr, fixture.client);
    EXPECT_FALSE(IsRealGfxDeviceCreated());
    // The message is expected even though the creation fails.
    EXPECT_EQ("GfxDevice: creating device client; threaded=1\n", capture.GetConsoleText());
}

TEST(GfxDeviceClient, QuitRunsAfterEveryCommandBeforeIt)
{
    ClientOverRecordingDevice fixture(kGfxThreadingModeThreaded);
    ASSERT_NE(nullptr, fixture.client);
    fixture.log.clear();
    for (int i = 0; i < 5000; ++i)
        fixture.client->SetViewport({i, 0, 1, 1});
    // No FinishCommands comes first, so the destruction itself has to let the queued commands run.
    fixture.Destroy();
    // 5000 viewports plus the closing destruction line. Index 4999 is therefore the last viewport,
    // the one with x equal to 4999.
    ASSERT_EQ(5001u, fixture.log.size());
    EXPECT_EQ("SetViewport([4999 0 1 1])", fixture.log[4999]);
    EXPECT_EQ("~device", fixture.log.back());
}

// The producer's wait hook of the stall test: the client's own, and the gate opened as the writer goes to sleep.
struct StallWatch
{
    // Static, because the hook is called with nothing but the flag and has no object to find these
    // through.
    static inline ThreadedStreamBuffer::WaitHook clientHook = nullptr;
    static inline PlatformSemaphore* gate = nullptr;
    static inline std::atomic<bool> stalled{false};
    static void Hook(bool aboutToSleep)
    {
        // The client's hook still runs on every call. The exchange lets only the first sleep
        // through, so the gate is signalled once however often the writer waits.
        clientHook(aboutToSleep);
        if (aboutToSleep && !stalled.exchange(true))
            gate->Signal();
    }
};

TEST(GfxDeviceClient, AWriterAheadByTheWholeRingWaitsAndCountsTheStall)
{
    PlatformHost::ClearVirtualClock();
    ClientOverRecordingDevice fixture(kGfxThreadingModeThreaded);
    ASSERT_NE(nullptr, fixture.client);
    PlatformSemaphore gate;
    gate.Create();
    // Set before BeginFrame is written, since the render thread may run that command at once.
    fixture.device->beginFrameGate = &gate;
    ResetGfxStreamStallTicks();
    ThreadedStreamBuffer& stream = *fixture.client->GetCurrentStream();
    StallWatch::clientHook = stream.GetProducerWaitHook();
    // StallWatch::Hook calls this pointer without testing it.
    ASSERT_NE(nullptr, StallWatch::clientHook);
    StallWatch::gate = &gate;
    StallWatch::stalled = false;
    stream.SetProducerWaitHook(&StallWatch::Hook);

    // The render thread stops in BeginFrame until the writer, a whole ring ahead, waits for it.
    fixture.client->BeginFrame();
    // 68 bytes each: more than the 8,388,608-byte ring.
    constexpr int kCommands = 140000;
    // 140000 times 68 is 9,520,000 bytes, 1,131,392 more than the ring holds. With the reader
    // stopped in BeginFrame, at most 123,361 of these commands fit before the writer has to wait.
    for (int i = 0; i < kCommands; ++i)
        fixture.client->SetWorldMatrix(MatrixFrom(static_cast<float>(i)));
    // Reads the flag and sets it in one step. If the writer never slept, a wait inside
    // FinishCommands can then no longer signal, and the gate opens exactly once, from the line
    // below.
    const bool stalled = StallWatch::stalled.exchange(true);
    if (!stalled)
        gate.Signal();  // a writer that never waited would otherwise wait for the gate here
    fixture.client->FinishCommands();
    stream.SetProducerWaitHook(StallWatch::clientHook);

    EXPECT_TRUE(stalled) << "the writer waited for the render thread";
    EXPECT_GT(GetGfxStreamStallTicks(), 0);
    int matrices = 0;
    // A match at position 0 means the line starts with the name. The total shows that no command
    // was lost or run twice when the writer went round the ring.
    for (const std::string& line : fixture.log)
        matrices += line.rfind("SetWorldMatrix(", 0) == 0;
    EXPECT_EQ(kCommands, matrices);
    // The gate is a local of this test, so the device lets go of it and is destroyed before the
    // gate is.
    fixture.device->beginFrameGate = nullptr;
    fixture.Destroy();
    gate.Destroy();
}

TEST(GfxDeviceClient, InvalidateStateResetsTheMirroredTransformsToIdentity)
{
    ClientOverRecordingDevice fixture(kGfxThreadingModeNonThreadedClient);
    ASSERT_NE(nullptr, fixture.client);
    GfxDeviceClient& client = *fixture.client;
    client.SetWorldMatrix(MatrixFrom(1));
    client.SetViewMatrix(MatrixFrom(20));
    client.SetWorldMatrix(MatrixFrom(1));
    client.SetProjectionMatrix(MatrixFrom(40));
    client.UpdateViewProjectionMatrix();
    (void)client.GetWorldViewMatrix();
    // Changes the world matrix after the product was read, so a world-view matrix kept from before
    // the reset would be caught below.
    client.SetWorldMatrix(MatrixFrom(60));

    client.InvalidateState();
    const Matrix4x4f& identity = Matrix4x4f::identity;
    for (const Matrix4x4f* matrix : std::initializer_list<const Matrix4x4f*>{
             &client.GetWorldMatrix(), &client.GetViewMatrix(), &client.GetProjectionMatrix(),
          &client.GetDeviceProjectionMatrix(), &client.GetBuiltinParamValues().matrices[kShaderMatViewProj],
          &client.GetWorldViewMatrix()})
        EXPECT_EQ(0, std::memcmp(matrix->GetPtr(), identity.GetPtr(), sizeof(Matrix4x4f)));
    // Readable without a finish, because this mode has no render thread. Being the last line, it
    // also shows that the getters above logged nothing.
    EXPECT_EQ("InvalidateState()", fixture.log.back());
}
