// The client's immediate mode, readback, frame statistics, names and plug-in
// callbacks: their stream layout on a ring nobody reads, and their results
// through a render thread (mode 2) and without one (mode 1).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// The device factory is a plain function pointer that receives only the renderer, so the log
// reaches MakeAnsweringDevice through this global. Create sets it before CreateGfxDevice runs, and
// it must stay set until then.
std::vector<std::string>* s_ReadbackLog = nullptr;

// Answers readbacks with its fill byte and counts the times it gave the device up.
class AnsweringDevice : public RecordingGfxDevice
{
public:
    explicit AnsweringDevice(std::vector<std::string>& log) : RecordingGfxDevice(log), m_Log(log) {}
    // Writes one byte per pixel, so a 2 by 2 rectangle fills 4 bytes and the destination needs no
    // more. The bytes are written even when readSucceeds is false; only the returned answer
    // changes.
    bool ReadPixels(const RectInt& rect, int, void* destination) override
    {
        std::memset(destination, fill, static_cast<size_t>(rect.width * rect.height));
        return readSucceeds;
    }
    void ReleaseThreadOwnership() override { handOvers.fetch_add(1); }
    void SetTextureName(TextureID texture, const char* name) override
    {
        m_Log.push_back("SetTextureName " + std::to_string(texture) + " '" + name + "'");
    }
    void ImmediateNormal(float, float, float) override { m_Log.push_back("ImmediateNormal"); }
    void ImmediateVertex(float, float, float) override { m_Log.push_back("ImmediateVertex"); }

    uint8_t fill = 0x5a;
    bool readSucceeds = true;
    // Atomic because device calls can come from the render thread while the test body resets or
    // reads the count.
    std::atomic<int> handOvers{0};

private:
    std::vector<std::string>& m_Log;
};

GfxDevice* MakeAnsweringDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(AnsweringDevice, kMemGfxDevice)(*s_ReadbackLog);
}

class ReadbackClient : public ::testing::Test
{
protected:
    // Leaves client pointing at the deleted object, so a test that calls this by hand must set
    // client to null itself, or the fixture's own call would delete it a second time.
    void TearDown() override
    {
        if (client != nullptr)
            FENRA_DELETE(client, kMemGfxDevice);
        SetGfxDevice(nullptr);
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
        s_ReadbackLog = nullptr;
    }
    void Create(GfxThreadingMode mode)
    {
        s_ReadbackLog = &log;
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeAnsweringDevice);
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererMetal, mode));
        ASSERT_NE(nullptr, client);
        device = static_cast<AnsweringDevice*>(client->GetRealDevice());
        // Creation may itself hand the device over and log calls. Resetting the count and the log
        // here makes later expectations cover only what the test does.
        device->handOvers = 0;
        log.clear();
    }

    std::vector<std::string> log;
    GfxDeviceClient* client = nullptr;
    AnsweringDevice* device = nullptr;
};

// A threaded client whose ring nobody reads: the test reads what it wrote.
class UnreadReadbackRing : public ::testing::Test
{
protected:
    UnreadReadbackRing() : device(log), client(kMemGfxDevice, kGfxClientNoWorker, 65536, kGfxThreadingModeThreaded)
    {
        client.SetRealDevice(&device);
    }
    // The device is a member of the fixture, so the client lets go of it before the members are
    // destroyed. The client is declared last and is therefore destroyed first.
    ~UnreadReadbackRing() override { client.SetRealDevice(nullptr); }

    ThreadedStreamBuffer& Ring() { return *client.GetCurrentStream(); }
    template<typename T>
    T Next()
    {
        // The stream carries no type tags that this reads, so T must match what was written, in
        // the order it was written. A failed read fails the test and yields a zero value.
        T value = {};
        EXPECT_TRUE(Ring().ReadValue(value));
        return value;
    }

    std::vector<std::string> log;
    AnsweringDevice device;
    GfxDeviceClient client;
};

void IgnoreCallback(void*, int) {}

std::vector<uint8_t>* s_CallbackBytes = nullptr;
size_t s_CallbackSize = 0;
// The callback is not told the size of its data, so it takes it from s_CallbackSize. The event is
// appended as one byte, which lets a single vector comparison check data and event together.
void CompareCallback(void* data, int event)
{
    s_CallbackBytes->assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + s_CallbackSize);
    s_CallbackBytes->push_back(static_cast<uint8_t>(event));
}
}

TEST_F(UnreadReadbackRing, NormalsAndColoursWaitForTheNextVertexBeginOrEnd)
{
    struct Case
    {
        const char* name;
        void (*publish)(GfxDevice&);
    };
    const Case cases[] = {
        {"vertex", [](GfxDevice& device) { device.ImmediateVertex(1, 2, 3); }},
        {"begin", [](GfxDevice& device) { device.ImmediateBegin(1, -1); }},
        {"end", [](GfxDevice& device) { device.ImmediateEnd(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        client.ImmediateNormal(0, 1, 0);
        client.ImmediateColor(1, 0, 0, 1);
        client.ImmediateTexCoord(1, 0.5f, 0.5f, 0);
        // The three attribute calls leave their bytes written but unpublished. Each case then has
        // to bring that count to zero with one call, and so starts the next round from an empty
        // backlog.
        EXPECT_GT(Ring().GetUnpublishedSize(), 0u);
        c.publish(client);
        EXPECT_EQ(0u, Ring().GetUnpublishedSize());
    }
}

TEST_F(UnreadReadbackRing, CallbackDataGoesByPointerAtSizeZeroAndInlineOtherwise)
{
    uint8_t data[5] = {1, 2, 3, 4, 5};
    client.InvokeRenderCallback(&IgnoreCallback, data, 7, 0);
    client.InvokeRenderCallback(&IgnoreCallback, data, 8, sizeof(data));
    client.SetTextureName(3, "");
    client.PublishWrites();

    EXPECT_EQ(kGfxCmd_InvokeRenderCallback, Next<uint32_t>());
    EXPECT_EQ(&IgnoreCallback, Next<GfxRenderCallback>());
    EXPECT_EQ(7, Next<int32_t>());
    // The size tells the reader which form follows: 0 means the caller's pointer, and another
    // value means that many bytes in the stream itself.
    EXPECT_EQ(0u, Next<uint64_t>());
    EXPECT_EQ(static_cast<const void*>(data), Next<const void*>());
    Ring().ReadReleaseData();

    EXPECT_EQ(kGfxCmd_InvokeRenderCallback, Next<uint32_t>());
    EXPECT_EQ(&IgnoreCallback, Next<GfxRenderCallback>());
    EXPECT_EQ(8, Next<int32_t>());
    EXPECT_EQ(5u, Next<uint64_t>());
    Ring().ReadReleaseData();
    const auto* inlineBytes = static_cast<const uint8_t*>(Ring().GetReadDataPointer(5, 4));
    ASSERT_NE(nullptr, inlineBytes);
    EXPECT_EQ(0, std::memcmp(data, inlineBytes, 5));
    // The next command id is taken by address instead of through Next, because its distance from
    // the inline bytes shows the padding: 5 bytes rounded up to a multiple of 4 put it 8 bytes
    // further on.
    const auto* nextId = static_cast<const uint8_t*>(Ring().GetReadDataPointer(4, 4));
    EXPECT_EQ(8, nextId - inlineBytes);

    // An empty name: its length counts the terminator, one byte in a 4-byte item.
    uint32_t id = 0;
    std::memcpy(&id, nextId, 4);
    EXPECT_EQ(kGfxCmd_SetTextureName, id);
    EXPECT_EQ(3, Next<TextureID>());
    EXPECT_EQ(1u, Next<uint32_t>());
    const auto* name = static_cast<const uint8_t*>(Ring().GetReadDataPointer(1, 4));
    ASSERT_NE(nullptr, name);
    EXPECT_EQ('\0', name[0]);
    // This command exists only to put an item after the name, so that the name's padding from 1
    // byte to 4 can be measured.
    client.InvokeRenderCallbackEvent(nullptr, 1);
    client.PublishWrites();
    const auto* after = static_cast<const uint8_t*>(Ring().GetReadDataPointer(4, 4));
    EXPECT_EQ(4, after - name);
}

TEST_F(ReadbackClient, EndFrameStatsLeavesOutTheTimeBlockedOnTheStream)
{
    Create(kGfxThreadingModeThreaded);
    PlatformHost::SetVirtualClock(100.0);
    client->BeginFrameStats();
    // Calling the hook by hand imitates a producer waiting on a full ring. 2 ms pass between
    // stall(true) and stall(false) and 3 ms afterwards, so the frame must report 0.003 and not
    // 0.005.
    ThreadedStreamBuffer::WaitHook stall = client->GetCurrentStream()->GetProducerWaitHook();
    ASSERT_NE(nullptr, stall);
    stall(true);
    PlatformHost::AdvanceVirtualClock(0.002);
    stall(false);
    PlatformHost::AdvanceVirtualClock(0.003);
    client->EndFrameStats();
    PlatformHost::ClearVirtualClock();
    EXPECT_NEAR(0.003, client->GetFrameStats().statsFrameTime, 1e-5);
}

TEST_F(ReadbackClient, ReadbacksGiveTheDevicesAnswerInBothModes)
{
    for (GfxThreadingMode mode : {kGfxThreadingModeThreaded, GfxThreadingMode(1)})
    {
        SCOPED_TRACE(mode);
        Create(mode);
        uint8_t pixels[4] = {};
        EXPECT_TRUE(client->ReadPixels(RectInt{0, 0, 2, 2}, 0, pixels));
        EXPECT_EQ(0x5a, pixels[3]);
        // The first readback has already returned with its answer, so no queued command still
        // depends on the old value.
        device->readSucceeds = false;
        EXPECT_FALSE(client->ReadPixels(RectInt{0, 0, 2, 2}, 0, pixels));
        EXPECT_EQ(0, device->handOvers.load());
        // Each mode needs a fresh client. Clearing the pointer afterwards keeps both the next
        // Create and the fixture's final TearDown from meeting the deleted one.
        TearDown();
        client = nullptr;
    }
}

TEST_F(ReadbackClient, CallbackDataAboveHalfTheRingArrivesWhole)
{
    Create(kGfxThreadingModeThreaded);
    std::vector<uint8_t> data(5 * 1024 * 1024);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    std::vector<uint8_t> received;
    s_CallbackBytes = &received;
    s_CallbackSize = data.size();
    client->InvokeRenderCallback(&CompareCallback, data.data(), 9, data.size());
    // The copy is the callback's: the caller's bytes may change at once.
    std::vector<uint8_t> expected = data;
    std::fill(data.begin(), data.end(), 0);
    client->FinishCommands();
    expected.push_back(9);
    EXPECT_TRUE(received == expected);
    s_CallbackBytes = nullptr;
}

TEST_F(ReadbackClient, SyncFrameStatsGivesThePreviousRequestsSnapshot)
{
    Create(kGfxThreadingModeThreaded);
    client->GetFrameStats().drawCalls = 7;
    client->FinishCommands();
    device->GetFrameStats().drawCalls = 3;
    // The first call has no earlier request to take from, so it replaces the client's 7 with 0 and
    // asks for a snapshot. FinishCommands lets the render thread fill that snapshot with the
    // device's 3, which the second call picks up.
    client->SyncFrameStats();
    EXPECT_EQ(0, client->GetFrameStats().drawCalls);
    client->FinishCommands();
    client->SyncFrameStats();
    EXPECT_EQ(3, client->GetFrameStats().drawCalls);
}

TEST_F(ReadbackClient, ANameFailsADisplayListRecording)
{
    Create(kGfxThreadingModeThreaded);
    ASSERT_TRUE(client->BeginRecording());
    client->SetTextureName(4, "sky");
    GfxDisplayList* list = nullptr;
    EXPECT_FALSE(client->EndRecording(&list, nullptr));
    EXPECT_EQ(nullptr, list);
    // A failed recording must not stick: the next name goes through the ordinary stream again and
    // reaches the device.
    client->SetTextureName(5, "ground");
    client->FinishCommands();
    EXPECT_NE(std::find(log.begin(), log.end(), "SetTextureName 5 'ground'"), log.end());
}

TEST_F(ReadbackClient, AFrameOfTheseOperationsTakesNoHandOver)
{
    Create(kGfxThreadingModeThreaded);
    client->BeginFrame();
    client->ResetFrameStats();
    client->BeginFrameStats();
    client->ImmediateBegin(1, -1);
    client->ImmediateNormal(0, 0, 1);
    client->ImmediateVertex(0, 0, 0);
    client->ImmediateEnd();
    uint8_t pixels[1] = {};
    client->ReadPixels(RectInt{0, 0, 1, 1}, 0, pixels);
    client->GrabIntoRenderTexture(nullptr, nullptr, RectInt{0, 0, 1, 1});
    client->SetTextureName(1, "a");
    client->InvokeRenderCallback(&IgnoreCallback, nullptr, 1, 0);
    client->InvokeRenderCallbackEvent([](int) {}, 2);
    client->RunOnDeviceThread([](void*) {}, nullptr);
    client->SetComputeUniform(nullptr, ComputeUniformParam{}, 0, nullptr);
    client->EndFrameStats();
    client->SyncFrameStats();
    client->EndFrame();
    // The render thread appends to the log, an ordinary vector, so the test may read it only after
    // this wait.
    client->FinishCommands();
    EXPECT_EQ(0, device->handOvers.load());
    // ImmediateBegin and ImmediateEnd leave no line with this prefix, so two lines remain, and
    // their order shows that the normal arrived ahead of its vertex.
    const std::vector<std::string> expected = {"ImmediateNormal", "ImmediateVertex"};
    std::vector<std::string> immediate;
    for (const std::string& line : log)
        if (line.rfind("Immediate", 0) == 0)
            immediate.push_back(line);
    EXPECT_EQ(expected, immediate);
}
