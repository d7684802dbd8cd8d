// The client's frames, fences, thread ownership and display lists, on a
// recording device: with a render thread, without one (mode 1) and with a
// ring that nobody reads, whose commands the test reads back itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// The device factories receive nothing but the renderer, so the log for the next device travels
// through this pointer. It must be set before CreateGfxDevice runs a factory, because both
// factories dereference it.
std::vector<std::string>* s_Log = nullptr;

// Lost until its state is handled, which it logs.
class LosingDevice : public RecordingGfxDevice
{
public:
    // The base and this class append to the same vector, so the lines of both stand in the order
    // of the calls.
    explicit LosingDevice(std::vector<std::string>& log) : RecordingGfxDevice(log), m_Log(log) {}
    bool IsValidState() override { return !lost; }
    // Handling the loss once makes IsValidState true from then on, so a second HandleInvalidState
    // line in the log would mean that a valid device was handled again.
    bool HandleInvalidState() override
    {
        m_Log.push_back("HandleInvalidState");
        lost = false;
        return true;
    }
    // The device starts lost, so it is already invalid when the client first asks about it.
    bool lost = true;

private:
    std::vector<std::string>& m_Log;
};

GfxDevice* MakeRecordingDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(RecordingGfxDevice, kMemGfxDevice)(*s_Log);
}

GfxDevice* MakeLosingDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(LosingDevice, kMemGfxDevice)(*s_Log);
}

// A client made as start-up makes it; Hold keeps the render thread in BeginFrame.
class FrameClient : public ::testing::Test
{
protected:
    // Runs after each test and is also called by hand between two modes of one test. The order
    // matters: the render thread is let go, then the client is deleted, and only then are the
    // factory, the gate and the log pointer taken away.
    void TearDown() override
    {
        // A second call finds no client and returns, which is what allows a test to call TearDown
        // itself.
        if (client == nullptr)
            return;
        // A gate that is still set means that the test stopped early, perhaps on a failed
        // assertion. The render thread may be waiting in BeginFrame and would never reach the end
        // of its commands.
        if (device->beginFrameGate != nullptr)
            OpenGate();
        // The client goes while the gate and the log still exist, because its device uses both.
        FENRA_DELETE(client, kMemGfxDevice);
        client = nullptr;
        SetGfxDevice(nullptr);
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
        gate.Destroy();
        s_Log = nullptr;
    }
    void Create(GfxThreadingMode mode, RealGfxDeviceFactory factory = &MakeRecordingDevice)
    {
        // Set before CreateGfxDevice, which calls the factory that reads it.
        s_Log = &log;
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, factory);
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererMetal, mode));
        ASSERT_NE(nullptr, client);
        // The cast holds for both factories of this file: LosingDevice derives from
        // RecordingGfxDevice.
        device = static_cast<RecordingGfxDevice*>(client->GetRealDevice());
        gate.Create();
        // Drops what start-up logged, so that a test can compare the whole log with its own calls.
        log.clear();
    }
    // The render thread stops in the device's next BeginFrame until OpenGate.
    void CloseGate() { device->beginFrameGate = &gate; }
    // Signals first and waits second. The other way round FinishCommands would wait for a render
    // thread that is itself waiting for the gate. The pointer is cleared last, when the commands
    // queued so far have run.
    void OpenGate()
    {
        gate.Signal();
        client->FinishCommands();
        device->beginFrameGate = nullptr;
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> log;
    GfxDeviceClient* client = nullptr;
    RecordingGfxDevice* device = nullptr;
    PlatformSemaphore gate;
};

// A threaded client whose ring nobody reads: the test reads what it wrote.
class UnreadRing : public ::testing::Test
{
protected:
    // The members are built in the order log, device, client, so the log is there before the
    // device that writes to it, and the device before the client that is given it. Without a
    // worker no thread takes commands out of the ring.
    UnreadRing() : device(log), client(kMemGfxDevice, kGfxClientNoWorker, 65536, kGfxThreadingModeThreaded)
    {
        client.SetRealDevice(&device);
        log.clear();
    }
    // The device is a member of the fixture and not the client's to destroy, so it is taken away
    // before the client's own destructor runs.
    ~UnreadRing() override { client.SetRealDevice(nullptr); }

    ThreadedStreamBuffer& Ring() { return *client.GetCurrentStream(); }
    // Counts the bytes written, not the bytes still unread: after two ids have been written and
    // read back it is still 8.
    uint32_t Written() { return Ring().GetCurrentSize(); }
    // Only what was published is read; reading past it would wait for ever.
    uint32_t NextId()
    {
        // Publishing before each read spares the tests a flush of their own after the client's
        // calls.
        client.PublishWrites();
        uint32_t id = 0;
        EXPECT_TRUE(Ring().ReadValue(id));
        return id;
    }
    GfxCmdPresentFrame::Record NextPresent()
    {
        // The record follows its id in the ring, so the id has to be read first. Commands can only
        // be read back in the order in which they were written.
        EXPECT_EQ(kGfxCmd_PresentFrame, NextId());
        GfxCmdPresentFrame::Record record = {};
        EXPECT_TRUE(Ring().ReadValue(record));
        return record;
    }

    std::vector<std::string> log;
    RecordingGfxDevice device;
    GfxDeviceClient client;
};

// A BeginFrame waits once for the presents before it, so several presents in a row may carry only
// one signal between them. The first present after a BeginFrame gets signal 1 and the later ones
// 0, until another BeginFrame has used up the pending state. With no worker to signal, the second
// BeginFrame here has to return without waiting.
TEST_F(UnreadRing, OnlyThePresentThatOpensAPendingStateSignals)
{
    client.BeginFrame();
    client.PresentFrameImpl();
    client.PresentFrameImpl();
    // This present names an eye, which comes back in the record as 1; the plain presents before it
    // carry -1.
    client.PresentFrameForward(1);
    EXPECT_EQ(kGfxCmd_BeginFrame, NextId());
    const GfxCmdPresentFrame::Record first = NextPresent();
    const GfxCmdPresentFrame::Record second = NextPresent();
    const GfxCmdPresentFrame::Record third = NextPresent();
    EXPECT_EQ(1u, first.signal);
    EXPECT_EQ(-1, first.eye);
    EXPECT_EQ(1u, first.frameNumber);
    EXPECT_EQ(0u, second.signal);
    // The number counts presents and not BeginFrame calls: both of these belong to one BeginFrame
    // and are 1 and 2.
    EXPECT_EQ(2u, second.frameNumber);
    EXPECT_EQ(0u, third.signal);
    EXPECT_EQ(1, third.eye);

    // The next frame's present opens a pending state again.
    client.BeginFrame();
    client.PresentFrameImpl();
    EXPECT_EQ(kGfxCmd_BeginFrame, NextId());
    EXPECT_EQ(1u, NextPresent().signal);
}

// Three EndFrame calls give one command: the first comes before any BeginFrame, and the last finds
// the frame already ended.
TEST_F(UnreadRing, EndFrameOutsideAFrameWritesNothing)
{
    client.EndFrame();
    EXPECT_EQ(0u, Written());
    client.BeginFrame();
    client.EndFrame();
    client.EndFrame();
    EXPECT_EQ(kGfxCmd_BeginFrame, NextId());
    EXPECT_EQ(kGfxCmd_EndFrame, NextId());
    // One BeginFrame and one EndFrame of 4 bytes each. Another EndFrame command would make it 12.
    EXPECT_EQ(8u, Written());
    EXPECT_FALSE(client.IsInsideFrame());
}

// Acquires nest, and only the outermost pair reaches the ring. The sizes show it: 4 bytes after
// two acquires, still 4 after the inner release, and 8 after the outer one.
TEST_F(UnreadRing, NestedOwnershipWritesOneAcquireAndOneRelease)
{
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    EXPECT_EQ(4u, Written());
    // While the caller owns the device the client does not serialize, so calls made in between do
    // not go through the ring.
    EXPECT_FALSE(client.IsSerializing());
    client.ReleaseThreadOwnership();
    EXPECT_EQ(4u, Written());
    EXPECT_FALSE(client.IsSerializing()) << "the outer acquire still holds the device";
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsSerializing());
    EXPECT_EQ(kGfxCmd_AcquireThreadOwnership, NextId());
    EXPECT_EQ(kGfxCmd_ReleaseThreadOwnership, NextId());
    // An unmatched release writes nothing.
    client.ReleaseThreadOwnership();
    EXPECT_EQ(8u, Written());
}

// GetNextCPUFence only looks ahead, while InsertCPUFence hands the number out. Fence 2 was never
// inserted, so a wait for it could not end; the client logs a message and returns. That the test
// gets past the wait at all is part of the check, as nobody reads this ring.
TEST_F(UnreadRing, AFenceNotYetHandedOutIsReportedAndNotWaitedFor)
{
    EXPECT_EQ(1u, client.GetNextCPUFence());
    EXPECT_EQ(1u, client.InsertCPUFence());
    EXPECT_EQ(2u, client.GetNextCPUFence());
    LogCapture capture("CPU fence");
    client.WaitOnCPUFence(2);
    ASSERT_EQ(1u, capture.GetEntries().size());
    EXPECT_EQ("CPU fence is invalid or very old!", capture.GetEntries()[0].message);
    // The insertion of fence 1 is the first command in the ring, so neither of the calls that
    // looked ahead wrote anything before it.
    EXPECT_EQ(kGfxCmd_InsertCPUFence, NextId());
}

// Covers both sides of the wait: one signal is enough for two presents, and without a signal
// BeginFrame does not return.
TEST_F(FrameClient, ABeginFrameWaitsOnceForThePresentsBeforeIt)
{
    Create(kGfxThreadingModeThreaded);
    // Nothing is pending before the first present.
    client->BeginFrame();
    client->PresentFrameImpl();
    client->PresentFrameImpl();
    client->BeginFrame();
    // The signal comes with the first of the two presents. The second may still be queued when
    // BeginFrame returns, so the count can be 1 or 2 here.
    EXPECT_GE(client->GetWorker()->GetLastPresentedCount(), 1u);

    // The render thread stops before the third present: the next BeginFrame
    // must wait for it, which only the third present's signal allows.
    CloseGate();
    client->PresentFrameImpl();
    // Atomic because the main thread sets it while the opener thread reads it.
    std::atomic<bool> returned{false};
    // The main thread is about to block in BeginFrame, so another thread has to open the gate. The
    // sleep gives a BeginFrame that wrongly does not wait the time to return and set the flag
    // before it is checked.
    std::thread opener([&] {
        Thread::Sleep(0.2);
        EXPECT_FALSE(returned.load()) << "BeginFrame returned before the render thread presented";
        gate.Signal();
    });
    client->BeginFrame();
    returned = true;
    // The thread refers to locals of this test, so it has to end before they go.
    opener.join();
    // BeginFrame came back only through the third present's signal, so the count is exact here,
    // unlike after the first two presents.
    EXPECT_EQ(3u, client->GetWorker()->GetLastPresentedCount());
    device->beginFrameGate = nullptr;
    client->FinishCommands();
}

// The render thread takes commands in order, so the fence inserted last answers for the earlier
// one as well.
TEST_F(FrameClient, FencesPassInOrderOnTheRenderThread)
{
    Create(kGfxThreadingModeThreaded);
    const uint32_t first = client->InsertCPUFence();
    const uint32_t second = client->InsertCPUFence();
    EXPECT_EQ(NextCPUFence(first), second);
    // Waiting for the second fence alone is enough: the first stands before it in the ring and has
    // passed by then.
    client->WaitOnCPUFence(second);
    EXPECT_EQ(second, client->GetWorker()->GetCompletedCPUFence());
    // A passed fence returns at once.
    client->WaitOnCPUFence(first);
    EXPECT_TRUE(client->HasCPUFencePassed(first));
    EXPECT_TRUE(client->HasCPUFencePassed(second));
    EXPECT_FALSE(client->HasCPUFencePassed(NextCPUFence(second))) << "not yet inserted";
}

// In this mode commands run during the call, so there is nothing to wait for: the fence number
// stays 0 and any fence counts as passed. Fence 5 was never handed out, yet no message appears,
// unlike with a threaded client.
TEST_F(FrameClient, WithoutARenderThreadFencesAndOwnershipDoNothing)
{
    Create(kGfxThreadingModeNonThreadedClient);
    EXPECT_EQ(0u, client->InsertCPUFence());
    EXPECT_EQ(0u, client->GetNextCPUFence());
    LogCapture capture("CPU fence");
    client->WaitOnCPUFence(5);
    EXPECT_TRUE(client->HasCPUFencePassed(5));
    EXPECT_TRUE(capture.GetEntries().empty());
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    client->ReleaseThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    // EndFrame only ends a frame that began.
    client->EndFrame();
    // Still empty after the fences, the ownership calls and the unmatched EndFrame, so none of
    // them reached the device.
    EXPECT_TRUE(log.empty());
    client->BeginFrame();
    client->EndFrame();
    EXPECT_EQ((std::vector<std::string>{"BeginFrame()", "EndFrame()"}), log);
}

// The loss is handled in the middle of a frame. The client ends the geometry jobs and the frame,
// makes the real call and begins the frame again, so the caller is inside a frame afterwards just
// as before.
TEST_F(FrameClient, HandlingALostDeviceEndsAndBeginsTheFrameAroundTheRealCall)
{
    Create(kGfxThreadingModeThreaded, &MakeLosingDevice);
    client->BeginFrame();
    EXPECT_TRUE(client->HandleInvalidState());
    // The log belongs to the render thread until its commands are done, so it is read only after
    // this.
    client->FinishCommands();
    EXPECT_EQ((std::vector<std::string>{"BeginFrame()", "EndGeometryJobFrame()", "EndFrame()", "HandleInvalidState",
                                        "BeginFrame()", "FinishCommands()"}),
              log);
    EXPECT_TRUE(client->IsInsideFrame());
    // A valid device is not handled again.
    EXPECT_TRUE(client->HandleInvalidState());
    client->FinishCommands();
    // The six lines from before and one more FinishCommands(): the second HandleInvalidState
    // returned true without touching the device or the frame.
    EXPECT_EQ(7u, log.size());
}

// A recording that contains an upload cannot be kept as a list. Its commands still run, exactly
// once, and EndRecording answers false with a null list.
TEST_F(FrameClient, ARecordingWithAnUploadPlaysOnceAndIsDiscarded)
{
    Create(kGfxThreadingModeThreaded);
    ASSERT_TRUE(client->BeginRecording());
    const uint8_t pixels[16] = {1, 2, 3};
    client->UploadTexture2D(41, 2, pixels, sizeof(pixels), 2, 2, 4, 1, 0);
    // Starts as a value that is not null, so the null found afterwards must have been written by
    // EndRecording.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(uintptr_t(1));
    EXPECT_FALSE(client->EndRecording(&list, nullptr));
    EXPECT_EQ(nullptr, list);
    EXPECT_FALSE(client->IsRecording());
    client->FinishCommands();
    int uploads = 0;
    for (const std::string& line : log)
        uploads += line.rfind("UploadTexture2D(41,", 0) == 0;
    EXPECT_EQ(1, uploads);

    // The next recording starts empty and may be kept.
    ASSERT_TRUE(client->BeginRecording());
    // Nothing of the discarded recording is left: the stream is empty and the failure mark is
    // cleared, without which this recording would be refused too.
    EXPECT_EQ(0u, client->GetCurrentStream()->GetCurrentSize());
    EXPECT_FALSE(client->GetCurrentContext().recordFailed);
    client->SetViewport({1, 2, 3, 4});
    EXPECT_TRUE(client->EndRecording(&list, nullptr));
    ASSERT_NE(nullptr, list);
    // A list that was kept comes with a reference for the caller, who has to release it.
    list->Release();
}

// Display lists ---------------------------------------------------------------------

// A program with a float array of four, a vector and a matrix, at stage 1.
struct PatchedProgram
{
    PatchedProgram()
    {
        table.AddVectorParam("_ListFloats", 0, 4, kGpuValueFloat, 1, -1, -1, nullptr);
        table.AddVectorParam("_ListColor", 1, 0, kGpuValueFloat, 4, -1, -1, nullptr);
        table.AddMatrixParam("_ListMatrix", 2, 0, kGpuValueFloat, 4, 4, -1, -1, nullptr);
        table.Finalize();
        // The stage record points at members of this object, so the object must stay where it is
        // while a client or a list uses the stages.
        stages[1] = {&program, &table};
    }
    // The values SetShadersThreadable logs for a direct call with the sheet.
    std::string DirectLine(const ShaderPropertySheet& sheet) const
    {
        // The expected line comes from a direct call on a second recording device with a log of
        // its own, so the tests compare two lines made by the same logging code and need no bytes
        // written out by hand.
        std::vector<std::string> direct;
        RecordingGfxDevice reference(direct);
        // Puts the value bytes into the line, so that two calls with different sheets give
        // different lines.
        reference.logValueBytes = true;
        std::vector<uint8_t> values(table.valuesSize);
        WriteValueBuffer(table, nullptr, &sheet, values.data());
        GpuProgram* const programs[kShaderStageCount] = {nullptr, const_cast<GpuProgram*>(&program)};
        const GpuProgramParamTable* const tables[kShaderStageCount] = {nullptr, &table};
        const uint8_t* const data[kShaderStageCount] = {nullptr, values.data()};
        reference.SetShadersThreadable(programs, tables, data);
        // The string is copied before the reference device is destroyed, which logs a line as
        // well.
        return direct.back();
    }

    GpuProgram program;
    GpuProgramParamTable table;
    GpuProgramStageRecord stages[kShaderStageCount] = {};
};

// Makes sheets that differ in every property. With a base of 5 the floats are 5 and 6, the vector
// is (5, 10, 15, 1) and element 12 of the matrix is 5. Only two of the four floats are set, so the
// rest is left to the zero fill.
void FillSheet(ShaderPropertySheet& sheet, float base)
{
    const float floats[2] = {base, base + 1};
    sheet.SetArrayProperty(FastPropertyName::GetID("_ListFloats"), kShaderPropertyFloat, floats, 2);
    sheet.SetVector(FastPropertyName::GetID("_ListColor"), Vector4f(base, base * 2, base * 3, 1), 0);
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.m_Data[12] = base;
    sheet.SetMatrix(FastPropertyName::GetID("_ListMatrix"), matrix, 0);
}

class DisplayListClient : public FrameClient
{
protected:
    // Records the program's stages from the sheet and a viewport.
    GfxDisplayList* Record(const ShaderPropertySheet& sheet)
    {
        // Has to be on before the stages are set, or the lines could not equal those of
        // DirectLine.
        device->logValueBytes = true;
        EXPECT_TRUE(client->BeginRecording());
        client->SetShadersMainThread(program.stages, nullptr, &sheet);
        client->SetViewport({1, 2, 3, 4});
        GfxDisplayList* list = nullptr;
        // Ending the recording also plays it once, so the log holds the recorded values before the
        // list is ever called.
        EXPECT_TRUE(client->EndRecording(&list, &sheet));
        return list;
    }

    PatchedProgram program;
};

// The log must show two plays of the same two commands, first with the recorded values and then
// with those of the second sheet.
TEST_F(DisplayListClient, AListCalledWithNewValuesReplaysThemInEveryClientMode)
{
    for (GfxThreadingMode mode : {kGfxThreadingModeThreaded, kGfxThreadingModeNonThreadedClient})
    {
        SCOPED_TRACE(mode);
        Create(mode);
        ShaderPropertySheet first(kMemShader);
        FillSheet(first, 1);
        GfxDisplayList* list = Record(first);
        ASSERT_NE(nullptr, list);
        ShaderPropertySheet second(kMemShader);
        FillSheet(second, 5);
        list->Call(&second);
        // Without a render thread the calls ran at once.
        if (mode == kGfxThreadingModeNonThreadedClient)
        {
            EXPECT_EQ(4u, log.size());
        }
        client->FinishCommands();
        const std::vector<std::string> expected = {program.DirectLine(first), "SetViewport([1 2 3 4])",
                                                   program.DirectLine(second), "SetViewport([1 2 3 4])"};
        // Only the first four lines are compared, because FinishCommands adds its own after them.
        EXPECT_EQ(expected, std::vector<std::string>(log.begin(), log.begin() + 4));
        list->Release();
        // Takes this mode's client down so that Create can start afresh for the next one. The
        // framework's own TearDown then finds no client and returns.
        TearDown();
    }
}

TEST_F(DisplayListClient, PatchesFillShortArraysWithZerosAndMissingMatricesWithIdentity)
{
    Create(kGfxThreadingModeThreaded);
    ShaderPropertySheet recorded(kMemShader);
    FillSheet(recorded, 1);
    auto* list = static_cast<ThreadedDisplayList*>(Record(recorded));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1u, list->GetPatchCount(kDisplayListPatchFloat));
    // Four floats of 4 bytes: the space follows the array in the program and not the two elements
    // set in the sheet. The vector takes 16 bytes and the matrix 16 times 4.
    EXPECT_EQ(16u, list->GetValueBytes(kDisplayListPatchFloat));
    EXPECT_EQ(16u, list->GetValueBytes(kDisplayListPatchVector));
    EXPECT_EQ(64u, list->GetValueBytes(kDisplayListPatchMatrix));

    // Holds the float array alone, so the matrix has no value to copy.
    ShaderPropertySheet partial(kMemShader);
    const float two[2] = {7, 8};
    partial.SetArrayProperty(FastPropertyName::GetID("_ListFloats"), kShaderPropertyFloat, two, 2);
    // Filled with -1 so that the zeros at the end are seen to be written and not left over.
    float floats[4] = {-1, -1, -1, -1};
    list->WriteValues(kDisplayListPatchFloat, &partial, reinterpret_cast<uint8_t*>(floats));
    EXPECT_EQ(7, floats[0]);
    EXPECT_EQ(8, floats[1]);
    EXPECT_EQ(0, floats[2]);
    EXPECT_EQ(0, floats[3]);
    // Starts as zeros and not as the identity, which therefore must come from WriteValues.
    Matrix4x4f matrix = {};
    list->WriteValues(kDisplayListPatchMatrix, &partial, reinterpret_cast<uint8_t*>(&matrix));
    EXPECT_EQ(0, std::memcmp(&matrix, &Matrix4x4f::identity, sizeof(matrix)));
    client->FinishCommands();
    list->Release();
}

TEST_F(DisplayListClient, AListWithoutPatchesCallsWithItsPointerOnly)
{
    Create(kGfxThreadingModeThreaded);
    ASSERT_TRUE(client->BeginRecording());
    client->SetViewport({5, 6, 7, 8});
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    auto* threaded = static_cast<ThreadedDisplayList*>(list);
    for (int kind = 0; kind < kDisplayListPatchKinds; ++kind)
        EXPECT_EQ(0u, threaded->GetValueBytes(kind));
    // A stream of its own, so that its size is the size of this one command: 4 bytes of id, 4 of
    // padding and 8 of pointer, with no values behind them.
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemTempAlloc);
    WriteGfxCommand(stream, GfxCmdDisplayListCall{threaded, {}, nullptr});
    // The id, the alignment of the pointer and the pointer.
    EXPECT_EQ(16u, stream.GetCurrentSize());
    client->FinishCommands();
    list->Release();
}

TEST_F(DisplayListClient, ATexturePatchWithoutASourceBindsNothing)
{
    Create(kGfxThreadingModeThreaded);
    GpuProgramPatchSet patches;
    patches.textures.push_back({0, FastPropertyName::GetID("_ListTexture"), -1, 0, 2, 1, 1});
    const GpuProgramTextureRecord recorded = {3, 17, 2, 0};
    ThreadedDisplayList list(*client, &recorded, sizeof(recorded), patches, false, 0, 0);
    ShaderPropertySheet sheet(kMemShader);
    // The sheet does hold a texture under the patch's name, so the empty binding is not the result
    // of a missing property.
    sheet.SetTexture(FastPropertyName::GetID("_ListTexture"), 21, 2, 0);
    // Filled with 9 so that a binding left alone would fail the comparison with zero. The recorded
    // binding would fail it too.
    GpuProgramTextureRecord binding = {9, 9, 9, 9};
    list.WriteValues(kDisplayListPatchTexture, &sheet, reinterpret_cast<uint8_t*>(&binding));
    const GpuProgramTextureRecord zero = {};
    EXPECT_EQ(0, std::memcmp(&zero, &binding, sizeof(binding)));
}

// A queued call keeps its list alive by a reference of its own, so the client may release the list
// right after Call.
TEST_F(DisplayListClient, TheRenderThreadReleasesTheLastReferenceAfterItsReplay)
{
    Create(kGfxThreadingModeThreaded);
    ShaderPropertySheet sheet(kMemShader);
    FillSheet(sheet, 2);
    GfxDisplayList* list = Record(sheet);
    ASSERT_NE(nullptr, list);
    client->FinishCommands();
    // Removes the lines of the play that came with the recording, leaving those of the call.
    log.clear();
    CloseGate();
    client->BeginFrame();
    list->Call(&sheet);
    list->Release();
    // The count can be read here because the render thread is held in BeginFrame ahead of the
    // call. Once the gate opens, the list may be gone and must not be touched.
    EXPECT_EQ(1, list->GetRefCount()) << "the queued call holds the list";
    OpenGate();
    EXPECT_EQ((std::vector<std::string>{"BeginFrame()", program.DirectLine(sheet), "SetViewport([1 2 3 4])",
                                        "FinishCommands()"}),
              log);
}

// Serves the vertex and fragment stages at once.
class CombinedProgram : public GpuProgram
{
public:
    CombinedProgram() { m_ImplementationKind = 6; }
};

// Replaying a list changes the shader stages and the stencil reference on the device, so the
// client has to bring its own copy of that state up to date when the list is called.
TEST_F(DisplayListClient, ACallHandsTheRecordedShaderStagesAndStencilReferenceOn)
{
    Create(kGfxThreadingModeThreaded);
    CombinedProgram combined;
    // The program is given at stage 0 alone, yet stages 1 and 2 count as active once the list has
    // been called.
    GpuProgramStageRecord stages[kShaderStageCount] = {{&combined, nullptr}};
    ASSERT_TRUE(client->BeginRecording());
    client->SetShadersMainThread(stages, nullptr, nullptr);
    client->StoreStencilRef(6);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));

    // Sets the client's state to something else first, so that what is seen after the call can
    // only come from the list.
    const GpuProgramStageRecord none[kShaderStageCount] = {};
    client->SetShadersMainThread(none, nullptr, nullptr);
    client->StoreStencilRef(1);
    EXPECT_FALSE(client->IsShaderStageActive(1));
    list->Call(nullptr);
    // Checked before FinishCommands: the client answers from its own state as soon as Call
    // returns, without waiting for the render thread.
    EXPECT_TRUE(client->IsShaderStageActive(1));
    EXPECT_TRUE(client->IsShaderStageActive(2));
    EXPECT_EQ(6, client->GetStencilRefValue());
    EXPECT_EQ(6, client->GetCurrentContext().stencilRef);
    client->FinishCommands();
    list->Release();
}
}
