// Shared vertex formats, the channel tables of their declarations, the
// lock-free declaration cache and the static formats.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeferredRelease.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/RunTogether.h"

namespace
{
// One bit per channel. The same masks describe a layout, the channels a shader wants and the
// channels for which the device lists default data.
constexpr uint32_t kPosition = 1u << kShaderChannelVertex;
constexpr uint32_t kNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kColor = 1u << kShaderChannelColor;
constexpr uint32_t kUV0 = 1u << kShaderChannelTexCoord0;
constexpr uint32_t kUV1 = 1u << kShaderChannelTexCoord1;
constexpr uint32_t kTangent = 1u << kShaderChannelTangent;

// Hands out one new declaration per request and remembers the tables asked for.
class DeclarationDevice final : public FakeGfxDevice
{
public:
    // The lock lets several threads ask at once. Since a request is never answered from earlier
    // ones, the number of declarations equals the number of times a format went to its device.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Widens the window in which a racing caller could build the same declaration.
        std::this_thread::yield();
        layouts.push_back(layout);
        // Held by pointer, so the addresses already given out stay valid when the vector grows.
        declarations.push_back(std::make_unique<VertexDeclaration>());
        return declarations.back().get();
    }

    std::mutex mutex;
    std::vector<VertexChannelsLayout> layouts;
    std::vector<std::unique_ptr<VertexDeclaration>> declarations;
};

// Installs the recording device for the length of a test and puts back the global default channel
// mask, which some tests change.
class MeshVertexFormatTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedDefaults = GetGraphicsCaps().defaultChannelMask;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        GetGraphicsCaps().defaultChannelMask = m_SavedDefaults;
    }

    // Builds a channel table the way a mesh would, with a single vertex and the default formats.
    // It is returned by value, so it outlives the vertex data it came from.
    static VertexChannelsLayout Layout(uint32_t channels, const VertexStreamsLayout& streams = kVertexStreamsDefault)
    {
        VertexData data;
        data.ComputeLayout(1, channels, 0, streams, kDefaultVertexChannelFormats);
        return data.GetChannels();
    }

    // Members are destroyed in reverse order, so the manager and its formats go before the device
    // that owns their declarations.
    DeclarationDevice device;
    MeshVertexFormatManager manager;

private:
    uint32_t m_SavedDefaults = 0;
};

// Two parallel lists: entry i of the second says whether object i was to wait for the next frame.
// They are file-wide because the release hook is a plain function with no test object to reach.
std::vector<GfxRetiredObject*> s_Retired;
std::vector<bool> s_RetiredForNextFrame;
// Keeps the object instead of destroying it, which leaves the test to call Destroy.
void KeepRetired(GfxRetiredObject* object, bool nextFrame)
{
    s_Retired.push_back(object);
    s_RetiredForNextFrame.push_back(nextFrame);
}
} // namespace

// Formats are found by the content of their channel table, so asking again with an equal table
// returns the same pointer and uses up no id.
TEST_F(MeshVertexFormatTest, OneSharedFormatPerLayoutWithIdsInCreationOrder)
{
    MeshVertexFormat* first = manager.GetMeshVertexFormat(Layout(kPosition | kColor));
    EXPECT_EQ(manager.GetMeshVertexFormat(Layout(kPosition | kColor)), first);
    EXPECT_EQ(first->GetId(), 1u);
    EXPECT_EQ(first->GetChannelMask(), kPosition | kColor);

    VertexChannelsLayout halfColour = Layout(kPosition | kColor);
    // Changing nothing but the number format of one channel is enough to make a different layout.
    halfColour.channels[kShaderChannelColor].format = kChannelFormatFloat16;
    MeshVertexFormat* second = manager.GetMeshVertexFormat(halfColour);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetId(), 2u);
    EXPECT_EQ(manager.GetFormatCount(), 2u);
    // The same channels divided over streams are a third format, with two streams in place of one.
    EXPECT_EQ(manager.GetMeshVertexFormat(Layout(kPosition | kColor, kVertexStreamsSplit))->GetStreamCount(), 2);
}

TEST_F(MeshVertexFormatTest, DeclarationTablesBorrowTexCoordsAndUseDefaultStreamsOnlyWhenListed)
{
    MeshVertexFormat* format = manager.GetMeshVertexFormat(Layout(kPosition | kUV0));
    GetGraphicsCaps().defaultChannelMask = 0;
    // The format has one set of texture coordinates, so the wanted second set points at the first.
    // Normals are neither stored nor listed by the device, and a dimension of 0 marks them as
    // absent.
    VertexChannelsLayout table = format->BuildDeclarationLayout(kPosition | kNormal | kUV1, nullptr, 0);
    const ChannelInfo uv0 = format->GetChannels().channels[kShaderChannelTexCoord0];
    const ChannelInfo& uv1 = table.channels[kShaderChannelTexCoord1];
    EXPECT_EQ(uv1.stream, uv0.stream);
    EXPECT_EQ(uv1.offset, uv0.offset);
    EXPECT_EQ(uv1.format, uv0.format);
    EXPECT_EQ(uv1.dimension, uv0.dimension);
    EXPECT_EQ(table.channels[kShaderChannelNormal].dimension, 0) << "not listed by the device";
    EXPECT_EQ(table.channels[kShaderChannelTexCoord0].dimension, 0) << "not wanted";

    GetGraphicsCaps().defaultChannelMask = kNormal | kColor | kTangent;
    table = format->BuildDeclarationLayout(kPosition | kNormal | kColor | kTangent, nullptr, kVertexDefaultData16);
    // Rows follow the order normal, colour, tangent of the list below. The format uses stream 0,
    // so the default data sits in stream 1, with four-byte entries at 0 for the normal, 4 for the
    // tangent and 8 for the colour.
    const ChannelInfo expected16[] = {{1, 0, kChannelFormatColor, 4}, {1, 8, kChannelFormatColor, 4},
                                      {1, 4, kChannelFormatColor, 4}};
    const int channels[] = {kShaderChannelNormal, kShaderChannelColor, kShaderChannelTangent};
    for (int i = 0; i < 3; ++i)
    {
        const ChannelInfo& entry = table.channels[channels[i]];
        EXPECT_EQ(entry.stream, expected16[i].stream) << channels[i];
        EXPECT_EQ(entry.offset, expected16[i].offset) << channels[i];
        EXPECT_EQ(entry.format, expected16[i].format) << channels[i];
    }

    // Kind 1: normal and tangent as floats in a second default stream, after an additional format's stream.
    MeshVertexFormat* additional = manager.GetMeshVertexFormat(Layout(kUV1));
    // Streams are numbered in sequence: 0 for the format, 1 for the additional format, 2 for the
    // float normal and tangent, 3 for the colour. The tangent starts at byte 12, behind the three
    // floats of the normal. The second texture coordinates now come from the additional format and
    // are no longer borrowed from the first.
    table = format->BuildDeclarationLayout(kPosition | kNormal | kColor | kTangent | kUV1, additional,
                                           kVertexDefaultData28);
    EXPECT_EQ(table.channels[kShaderChannelTexCoord1].stream, 1) << "the additional stream follows the format's";
    EXPECT_EQ(table.channels[kShaderChannelNormal].stream, 2);
    EXPECT_EQ(table.channels[kShaderChannelNormal].format, kChannelFormatFloat);
    EXPECT_EQ(table.channels[kShaderChannelTangent].offset, 12);
    EXPECT_EQ(table.channels[kShaderChannelColor].stream, 3);
}

TEST_F(MeshVertexFormatTest, DeclarationsAreCachedPerKeyAndTheTableGrowsAfterSixteen)
{
    // The hook has to be in place before the first insertion, so that whatever the growing cache
    // retires is caught.
    SetGfxDeferredReleaseFunction(&KeepRetired);
    MeshVertexFormat* format = manager.GetMeshVertexFormat(Layout(kAllShaderChannelsMask));
    std::vector<VertexDeclaration*> seen;
    // Each wanted mask is a key of its own, even where the resulting tables look alike, so sixteen
    // requests fill sixteen entries.
    for (uint32_t wanted = 1; wanted <= 16; ++wanted)
        seen.push_back(format->GetVertexDeclaration(wanted, nullptr, 0));
    EXPECT_EQ(format->GetDeclarationBucketCount(), 32u);
    seen.push_back(format->GetVertexDeclaration(17, nullptr, 0));
    // The seventeenth entry doubles the buckets from 32 to 64.
    EXPECT_EQ(format->GetDeclarationBucketCount(), 64u);
    EXPECT_EQ(device.declarations.size(), 17u);

    // Replaced tables wait for the end of the next frame: readers that loaded them still find their entries.
    EXPECT_EQ(s_Retired.size(), 17u);
    for (bool nextFrame : s_RetiredForNextFrame)
        EXPECT_TRUE(nextFrame);
    // After growing, the old keys still lead to the same pointers.
    for (uint32_t wanted = 1; wanted <= 17; ++wanted)
        EXPECT_EQ(format->GetVertexDeclaration(wanted, nullptr, 0), seen[wanted - 1]);
    EXPECT_NE(format->GetVertexDeclaration(1, nullptr, 1), seen[0]) << "the default-data kind is part of the key";
    // Seventeen masks plus the one key with another default-data kind; the repeated lookups above
    // did not reach the device.
    EXPECT_EQ(device.declarations.size(), 18u);

    SetGfxDeferredReleaseFunction(nullptr);
    for (GfxRetiredObject* retired : s_Retired)
        retired->Destroy();
    // The lists outlive the test, so they are emptied to keep pointers to destroyed objects out of
    // later ones.
    s_Retired.clear();
    s_RetiredForNextFrame.clear();
}

// Threads asking for the same missing key must end with one declaration: whoever loses the race
// has to take the winner's entry instead of going to the device as well.
TEST_F(MeshVertexFormatTest, RacingThreadsShareOneDeclaration)
{
    for (int round = 0; round < 20; ++round)
    {
        // A new format starts with an empty cache, so the race is run afresh in each round.
        MeshVertexFormat format(1, Layout(kPosition | kUV0), false);
        VertexDeclaration* seen[4] = {};
        // The device keeps the declarations of earlier rounds, so the check compares against the
        // count before this one.
        const size_t before = device.declarations.size();
        // Each thread writes its own array element, so the results need no lock.
        RunTogetherOnThreads(4, [&](int thread) { seen[thread] = format.GetVertexDeclaration(kPosition | kUV0, nullptr, 0); });
        EXPECT_EQ(device.declarations.size(), before + 1);
        for (VertexDeclaration* declaration : seen)
            EXPECT_EQ(declaration, seen[0]);
    }
}

TEST_F(MeshVertexFormatTest, StaticFormatsResolveToSharedFormatsAndClear)
{
    // Registration takes these objects by reference and fills in their format later, so they are
    // static and outlive the test body.
    static StaticVertexFormat normals;
    static StaticVertexFormat positions;
    StaticVertexFormat::Register(normals, kNormal);
    StaticVertexFormat::Register(positions, kPosition | kUV0);
    // Registering the same object twice must do no harm.
    StaticVertexFormat::Register(normals, kNormal);
    StaticVertexFormat::ResolveAll();
    ASSERT_NE(normals.format, nullptr);
    // Static formats resolve through the global manager, not through the fixture's own.
    EXPECT_EQ(normals.format, GetMeshVertexFormatManager().GetMeshVertexFormat(Layout(kNormal)));
    // Texture coordinates start at byte 12, after the three floats of the position.
    EXPECT_EQ(positions.format->GetChannels().channels[kShaderChannelTexCoord0].offset, 12);
    StaticVertexFormat::ClearAll();
    EXPECT_EQ(normals.format, nullptr);
    EXPECT_EQ(positions.format, nullptr);
}

// A format outliving its device (a second start-up in one run) must not hand out the old device's declarations.
TEST_F(MeshVertexFormatTest, ClearedDeclarationsAreMadeAgainByTheNextDevice)
{
    MeshVertexFormat* format = manager.GetMeshVertexFormat(Layout(kPosition | kUV0));
    VertexDeclaration* first = format->GetVertexDeclaration(kPosition | kUV0, nullptr, 0);
    EXPECT_EQ(format->GetVertexDeclaration(kPosition | kUV0, nullptr, 0), first);
    // The format itself survives this; what goes are its cached pointers. Without the call the
    // same key would still return the first device's declaration.
    manager.ClearDeclarations();
    DeclarationDevice next;
    SetGfxDevice(&next);
    VertexDeclaration* second = format->GetVertexDeclaration(kPosition | kUV0, nullptr, 0);
    EXPECT_EQ(next.declarations.size(), 1u);
    EXPECT_EQ(second, next.declarations.front().get());
    // The second device is local to this test, so the global pointer is moved off it before it is
    // destroyed.
    SetGfxDevice(&device);
}
