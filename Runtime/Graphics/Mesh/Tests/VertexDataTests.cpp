// Vertex data: layouts, reshaping, channel conversion and the stored form
// with its older layouts and refused records.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Bit n of a mask stands for shader channel n: position, normal and colour are bits 0 to 2, the
// first texture coordinates bit 3 and the tangent bit 7.
constexpr uint32_t kPosition = 1u << kShaderChannelVertex;
constexpr uint32_t kNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kColor = 1u << kShaderChannelColor;
constexpr uint32_t kUV0 = 1u << kShaderChannelTexCoord0;
constexpr uint32_t kTangent = 1u << kShaderChannelTangent;

// Goes through Resize with nothing to remove, so channels the data already has stay even when the
// mask leaves them out. A mask of 0 changes only the vertex count and the streams. Listing a
// present channel again gives it the format in formats, which is how the conversion tests below
// start a conversion.
void Lay(VertexData& data, uint32_t vertexCount, uint32_t channels, const VertexStreamsLayout& streams,
         const VertexChannelFormats& formats = kDefaultVertexChannelFormats)
{
    data.Resize(vertexCount, channels, 0, streams, formats);
}

// Copies raw bytes to the channel's place in one vertex, starting at its first component. Nothing
// is converted, so T has to be the stored component type and values must not hold more components
// than the channel, or the copy runs into the next channel of the same vertex.
template<typename T>
void Put(VertexData& data, int channel, uint32_t vertex, const std::vector<T>& values)
{
    int stride = 0;
    uint8_t* pointer = data.GetChannelPointer(channel, vertex, stride);
    // A fatal assertion returns from this helper only; the calling test goes on with the value
    // unset and the failure recorded.
    ASSERT_NE(pointer, nullptr);
    std::memcpy(pointer, values.data(), values.size() * sizeof(T));
}

// Reads count components of one vertex as raw T, without conversion. For an absent channel or data
// without a block it returns count zeros, because the vector is value-initialised and the copy is
// skipped.
template<typename T>
std::vector<T> Get(const VertexData& data, int channel, uint32_t vertex, int count)
{
    int stride = 0;
    const uint8_t* pointer = data.GetChannelPointer(channel, vertex, stride);
    std::vector<T> values(static_cast<size_t>(count));
    if (pointer != nullptr)
        std::memcpy(values.data(), pointer, size_t(count) * sizeof(T));
    return values;
}

// The default formats with one channel replaced. The others keep their defaults, so a mask can add
// a normal next to the tested channel without naming its format.
VertexChannelFormats WithFormat(int channel, int format, int dimension)
{
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats.channels[channel] = {uint8_t(format), uint8_t(dimension)};
    return formats;
}
} // namespace

// Checks the layout arithmetic for three vertices. In one stream the channels follow each other in
// channel order: 12 bytes of position, 12 of normal, 4 of colour and 8 of texture coordinates make
// a stride of 36, and 3 * 36 = 108 bytes in all.
TEST(VertexDataLayout, DefaultAndSplitAssignments)
{
    VertexData single;
    Lay(single, 3, kPosition | kNormal | kColor | kUV0, kVertexStreamsDefault);
    EXPECT_EQ(single.GetStream(0).stride, 36);
    EXPECT_EQ(single.GetVertexSize(), 36u);
    const int offsets[] = {0, 12, 24, 28};
    const int channels[] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(single.GetChannel(channels[i]).offset, offsets[i]) << "channel " << channels[i];
    EXPECT_EQ(single.GetDataSize(), 108u);

    VertexData split;
    // Stream 0 takes position and normal, 24 bytes a vertex, and ends at 72. Stream 1 takes colour
    // and texture coordinates, 12 bytes a vertex, and starts at the next multiple of 16, so the
    // data ends at 80 + 36 = 116.
    Lay(split, 3, kPosition | kNormal | kColor | kUV0, kVertexStreamsSplit);
    EXPECT_EQ(split.GetStream(0).stride, 24);
    EXPECT_EQ(split.GetStream(0).offset, 0u);
    EXPECT_EQ(split.GetStream(1).stride, 12);
    EXPECT_EQ(split.GetStream(1).offset, 80u) << "72 rounded up to 16";
    EXPECT_EQ(split.GetChannel(kShaderChannelColor).stream, 1);
    // Channel offsets count from the start of the vertex within their own stream, not from the
    // start of the block: here only the 4 colour bytes come before.
    EXPECT_EQ(split.GetChannel(kShaderChannelTexCoord0).offset, 4);
    EXPECT_EQ(split.GetDataSize(), 116u);
    // The block is 132 bytes: the 16 after the layout are there and zero.
    const uint8_t* block = split.GetData();
    // GetDataSize leaves these 16 bytes out, yet they belong to the allocation, so reading up to
    // byte 131 stays inside the block.
    for (int i = 116; i < 132; ++i)
        EXPECT_EQ(block[i], 0) << i;
}

TEST(VertexDataLayout, UncoveredChannelsAreDroppedAndTheStandardFlagFollowsTheFormats)
{
    VertexData data;
    // Data without channels counts as standard, since an absent channel breaks none of the
    // conditions.
    EXPECT_TRUE(data.HasStandardLayout());
    // The tangent is asked for, but the only stream mask holds the position alone. ComputeLayout
    // builds the channel mask from what the streams cover and resets the entries of all other
    // channels, hence the dimension of 0.
    Lay(data, 2, kPosition | kTangent, {{kPosition, 0, 0, 0}});
    EXPECT_EQ(data.GetChannelMask(), kPosition) << "no stream mask covers the tangent";
    EXPECT_EQ(data.GetChannel(kShaderChannelTangent).dimension, 0);

    VertexData halfNormals;
    // Position, normal and tangent must be floats or absent for the flag to hold; four half
    // components fill whole words but still clear it.
    Lay(halfNormals, 2, kPosition | kNormal, kVertexStreamsDefault, WithFormat(kShaderChannelNormal, kChannelFormatFloat16, 4));
    EXPECT_FALSE(halfNormals.HasStandardLayout());
    VertexData oddUV;
    // Texture coordinates may have other formats as long as their bytes add up to a multiple of 4.
    // One half component gives 2, so the flag is cleared; two would give 4 and keep it.
    Lay(oddUV, 2, kPosition | kUV0, kVertexStreamsDefault, WithFormat(kShaderChannelTexCoord0, kChannelFormatFloat16, 1));
    EXPECT_FALSE(oddUV.HasStandardLayout()) << "2 bytes of texture coordinates";
}

TEST(VertexDataResize, GrowingKeepsValuesAndZeroesNewVertices)
{
    // The two layouts take the two ways through Resize. With one stream the layout does not depend
    // on the vertex count and the block is reallocated; with two, stream 1 moves and the channels
    // are carried over into a new block.
    for (const VertexStreamsLayout& streams : {kVertexStreamsDefault, kVertexStreamsSplit})
    {
        VertexData data;
        Lay(data, 2, kPosition | kColor, streams);
        Put<float>(data, kShaderChannelVertex, 1, {1, 2, 3});
        Put<uint8_t>(data, kShaderChannelColor, 1, {9, 8, 7, 6});
        // Has to be read before the second resize, which overwrites the stream table.
        const uint32_t oldColorOffset = data.GetStream(data.GetChannel(kShaderChannelColor).stream).offset;

        // No channels are added, so position and colour stay with the formats they have.
        Lay(data, 5, 0, streams);
        EXPECT_EQ(Get<float>(data, kShaderChannelVertex, 1, 3), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(Get<uint8_t>(data, kShaderChannelColor, 1, 4), (std::vector<uint8_t>{9, 8, 7, 6}));
        EXPECT_EQ(Get<float>(data, kShaderChannelVertex, 4, 3), (std::vector<float>{0, 0, 0}));
        EXPECT_EQ(Get<uint8_t>(data, kShaderChannelColor, 4, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
        if (streams.channelMasks[1] != 0)
        {
            // Two positions take 24 bytes, which puts stream 1 at 32; five take 60, which puts it
            // at 64. A plain reallocation would leave the colours at the old offset, where
            // positions now lie.
            EXPECT_NE(data.GetStream(1).offset, oldColorOffset) << "stream 1 moved behind the longer stream 0";
        }
    }
}

// Passes false for zeroNewVertices. The contents of new vertices are then unspecified and are not
// checked; what still holds is that old values survive, an added channel reads as zero and the 16
// bytes behind the data are zero.
TEST(VertexDataResize, NewVerticesLeftUnsetStillKeepOldValuesNewChannelsAndZeroTrailingBytes)
{
    // Starts at GetDataSize, so it follows the block as it grows: bytes 24 to 39 for two positions
    // of 12 bytes, 72 to 87 for six.
    const auto expectZeroTrailingBytes = [](const VertexData& data) {
        for (uint64_t i = data.GetDataSize(); i < data.GetDataSize() + 16; ++i)
            EXPECT_EQ(data.GetData()[i], 0) << "trailing byte " << i;
    };
    VertexData data;
    // There is no old block here, so this is the one call of the three that gets a fresh block
    // with only its trailing bytes cleared.
    data.Resize(2, kPosition, 0, kVertexStreamsDefault, kDefaultVertexChannelFormats, false);
    expectZeroTrailingBytes(data);
    Put<float>(data, kShaderChannelVertex, 1, {1, 2, 3});

    // Grown in place: the old vertices stay.
    data.Resize(6, 0, 0, kVertexStreamsDefault, kDefaultVertexChannelFormats, false);
    // Reallocation keeps the first 24 bytes, and vertex 1 is still at byte 12 because the stride
    // has not changed.
    EXPECT_EQ(Get<float>(data, kShaderChannelVertex, 1, 3), (std::vector<float>{1, 2, 3}));
    expectZeroTrailingBytes(data);

    // Converted into a new layout: the old vertices stay and the added channel is zero.
    data.Resize(6, kColor, 0, kVertexStreamsDefault, kDefaultVertexChannelFormats, false);
    EXPECT_EQ(Get<float>(data, kShaderChannelVertex, 1, 3), (std::vector<float>{1, 2, 3}));
    // Adding a channel changes the stride from 12 to 16, so a new block is filled. That block is
    // zeroed in full in spite of the false argument, since the conversion writes only channels
    // that existed before.
    EXPECT_EQ(Get<uint8_t>(data, kShaderChannelColor, 1, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    expectZeroTrailingBytes(data);
}

// Removing the normal takes the stride from 32 to 20 and moves the texture coordinates from offset
// 24 to 12, so they are right afterwards only if each vertex was moved on its own.
TEST(VertexDataResize, RemovingAChannelKeepsTheOthersAndShrinkingLeavesZeroTrailingBytes)
{
    VertexData data;
    Lay(data, 3, kPosition | kNormal | kUV0, kVertexStreamsDefault);
    Put<float>(data, kShaderChannelTexCoord0, 2, {0.25f, 0.75f});
    Put<float>(data, kShaderChannelVertex, 0, {5, 6, 7});
    data.Resize(3, 0, kNormal, kVertexStreamsDefault, kDefaultVertexChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), kPosition | kUV0);
    EXPECT_EQ(data.GetStream(0).stride, 20);
    EXPECT_EQ(Get<float>(data, kShaderChannelTexCoord0, 2, 2), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(Get<float>(data, kShaderChannelVertex, 0, 3), (std::vector<float>{5, 6, 7}));

    // One vertex of 20 bytes is left, and bytes 20 to 35 held part of vertex 1 before. Resize has
    // to clear them again, because reallocating to a smaller size keeps the old contents.
    Lay(data, 1, 0, kVertexStreamsDefault);
    for (int i = 20; i < 36; ++i)
        EXPECT_EQ(data.GetData()[i], 0) << "trailing byte " << i;
    Lay(data, 0, 0, kVertexStreamsDefault);
    // Zero vertices release the block altogether, trailing bytes included.
    EXPECT_EQ(data.GetData(), nullptr);
}

// Each case lays out one vertex in the source format, writes raw input bytes, resizes to the
// target format and compares raw bytes, so the expected values fix rounding, clamping and the fill
// of added components exactly.
TEST(VertexDataConversion, FormatPairs)
{
    struct Case
    {
        const char* name;
        int channel;
        ChannelFormat from;
        std::vector<uint8_t> input;
        ChannelFormat to;
        std::vector<uint8_t> expected;
    };
    // Packs the values in the byte order of the machine. The integer cases below spell their bytes
    // out lowest first, so the table as a whole expects a little-endian machine.
    auto floats = [](std::vector<float> values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    };
    auto halves = [](std::vector<uint16_t> values) {
        std::vector<uint8_t> bytes(values.size() * 2);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    };
    // Numbers behind the table: 0.5 becomes 64 as a signed byte (63.5 rounded) and 128 as an
    // unsigned one (127.5 rounded), and -1 becomes -127, not -128. As halves, 0x3C00 is 1, 0x3800
    // is 0.5, 0xC000 is -2 and 0x0001 is the smallest positive value. A missing fourth component
    // is 1 for positions, 255 as a byte, and 0 for normals.
    const std::vector<Case> cases = {
        {"position gains w = 1", kShaderChannelVertex, {kChannelFormatFloat, 3}, floats({1, 2, 3}),
         {kChannelFormatFloat, 4}, floats({1, 2, 3, 1})},
        {"a normal gains w = 0", kShaderChannelNormal, {kChannelFormatFloat, 3}, floats({1, 2, 3}),
         {kChannelFormatFloat, 4}, floats({1, 2, 3, 0})},
        {"float to colour clamps", kShaderChannelColor, {kChannelFormatFloat, 2}, floats({1.5f, -0.2f}),
         {kChannelFormatColor, 2}, {255, 0}},
        {"NaN to bytes is 0", kShaderChannelNormal, {kChannelFormatFloat, 2}, floats({NAN, -NAN}),
         {kChannelFormatSNorm8, 2}, {0, 0}},
        {"NaN to colour is 0", kShaderChannelColor, {kChannelFormatFloat, 1}, floats({NAN}),
         {kChannelFormatColor, 1}, {0}},
        {"float to signed bytes", kShaderChannelNormal, {kChannelFormatFloat, 3}, floats({-1.0f, 1.0f, 0.5f}),
         {kChannelFormatSNorm8, 3}, {uint8_t(-127), 127, 64}},
        {"position bytes gain 255", kShaderChannelVertex, {kChannelFormatFloat, 3}, floats({0, 1, 0.5f}),
         {kChannelFormatUNorm8, 4}, {0, 255, 128, 255}},
        {"float to half and back", kShaderChannelTexCoord0, {kChannelFormatFloat, 2}, floats({0.5f, -2.0f}),
         {kChannelFormatFloat16, 2}, halves({0x3800, 0xC000})},
        {"half to float", kShaderChannelTexCoord0, {kChannelFormatFloat16, 2}, halves({0x3C00, 0x0001}),
         {kChannelFormatFloat, 2}, floats({1.0f, HalfToFloat(1)})},
        {"bytes to half through the table", kShaderChannelColor, {kChannelFormatColor, 2}, {255, 0},
         {kChannelFormatFloat16, 2}, halves({0x3C00, 0})},
        {"signed bytes to float", kShaderChannelNormal, {kChannelFormatSNorm8, 1}, {uint8_t(-127)},
         {kChannelFormatFloat, 1}, floats({-1.0f})},
        {"signed integers extend", kShaderChannelTexCoord1, {kChannelFormatSInt8, 2}, {uint8_t(-1), 5},
         {kChannelFormatUInt32, 2}, {0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0}},
        {"integers truncate", kShaderChannelTexCoord1, {kChannelFormatUInt16, 1}, {0x34, 0x12},
         {kChannelFormatSInt8, 1}, {0x34}},
        {"equal formats copy and zero the rest", kShaderChannelTexCoord1, {kChannelFormatUNorm16, 1}, {1, 2},
         {kChannelFormatUNorm16, 2}, {1, 2, 0, 0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        VertexData data;
        const uint32_t mask = 1u << test.channel;
        Lay(data, 1, mask, kVertexStreamsDefault, WithFormat(test.channel, test.from.format, test.from.dimension));
        Put<uint8_t>(data, test.channel, 0, test.input);
        // Starts after the source layout is made, so the check for an empty log covers the
        // conversion alone.
        LogCapture log;
        // The channel is in the mask again, and only for that reason takes the new format; with a
        // mask of 0 the entry would keep the old one and nothing would be converted.
        Lay(data, 1, mask, kVertexStreamsDefault, WithFormat(test.channel, test.to.format, test.to.dimension));
        EXPECT_TRUE(log.GetEntries().empty());
        EXPECT_EQ(Get<uint8_t>(data, test.channel, 0, int(test.expected.size())), test.expected);
    }
}

// Several interleaved vertices: each one's own values and its added components,
// whether the channel is copied or converted.
TEST(VertexDataConversion, InterleavedVerticesKeepTheirValuesAndGainTheirMissingComponents)
{
    // Holds no values: the loop below makes them from the vertex number, cut to the dimensions of
    // the two formats.
    struct Case
    {
        const char* name;
        int channel;
        ChannelFormat from;
        ChannelFormat to;
    };
    // With the 12-byte normal behind the tested channel, the strides go from 24 to 20 in the first
    // case and from 24 to 28 in the second. The third asks for the layout the data already has, so
    // Resize keeps the contents by reallocating.
    const Case cases[] = {
        {"positions gain w = 1 by conversion", kShaderChannelVertex, {kChannelFormatFloat, 3}, {kChannelFormatFloat16, 4}},
        {"positions gain w = 1 by copy", kShaderChannelVertex, {kChannelFormatFloat, 3}, {kChannelFormatFloat, 4}},
        {"texture coordinates copied whole", kShaderChannelTexCoord0, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        VertexData data;
        // The normal sits next to the tested channel in every vertex, so a write with a wrong
        // stride or one component too many shows up in it.
        const uint32_t mask = (1u << test.channel) | kNormal;
        Lay(data, 3, mask, kVertexStreamsDefault, WithFormat(test.channel, test.from.format, test.from.dimension));
        for (uint32_t vertex = 0; vertex < 3; ++vertex)
        {
            // The first component differs from vertex to vertex, which exposes a value taken from
            // a neighbour. All the numbers used have an exact half form, so the comparison after
            // the round trip can be exact.
            std::vector<float> own = {float(vertex) + 1, 0.5f, -2.0f};
            own.resize(size_t(test.from.dimension));
            Put<float>(data, test.channel, vertex, own);
            Put<float>(data, kShaderChannelNormal, vertex, {0, float(vertex), 1});
        }
        Lay(data, 3, mask, kVertexStreamsDefault, WithFormat(test.channel, test.to.format, test.to.dimension));
        for (uint32_t vertex = 0; vertex < 3; ++vertex)
        {
            // The last 1 is the w a position gains. Cutting to the target dimension drops it, and
            // -2 as well, for two-component texture coordinates.
            std::vector<float> expected = {float(vertex) + 1, 0.5f, -2.0f, 1.0f};
            expected.resize(size_t(test.to.dimension));
            std::vector<float> values;
            if (test.to.format == kChannelFormatFloat16)
                for (uint16_t half : Get<uint16_t>(data, test.channel, vertex, test.to.dimension))
                    values.push_back(HalfToFloat(half));
            else
                values = Get<float>(data, test.channel, vertex, test.to.dimension);
            EXPECT_EQ(values, expected) << "vertex " << vertex;
            EXPECT_EQ(Get<float>(data, kShaderChannelNormal, vertex, 3), (std::vector<float>{0, float(vertex), 1}));
        }
    }
}

TEST(VertexDataConversion, UnsupportedPairsAreLoggedAndLeaveTheChannelZero)
{
    // Both channels hold values other than zero in vertex 1, so a zero read later can only come
    // from the resize.
    VertexData data;
    Lay(data, 2, kPosition | kUV0, kVertexStreamsDefault);
    Put<float>(data, kShaderChannelVertex, 1, {4, 5, 6});
    Put<float>(data, kShaderChannelTexCoord0, 1, {0.5f, 0.5f});
    LogCapture log;
    // Float to 16-bit normalised integers is a pair the converter does not handle.
    VertexChannelFormats formats = WithFormat(kShaderChannelTexCoord0, kChannelFormatUNorm16, 2);
    // Only the texture coordinates are listed, so the position keeps its entry and is carried over
    // as it was.
    data.Resize(2, kUV0, 0, kVertexStreamsDefault, formats);
    // One message stands for the whole channel although there are two vertices.
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Unsupported conversion of vertex data (format 0 to 5, dimensions 2 to 2)");
    // The zeros come from the new block, which Resize clears before converting; the refused
    // channel is never written.
    EXPECT_EQ(Get<uint16_t>(data, kShaderChannelTexCoord0, 1, 2), (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(Get<float>(data, kShaderChannelVertex, 1, 3), (std::vector<float>{4, 5, 6})) << "the other channels convert";
}

// Runs the operations on one set of small objects in sequence. Later steps use what earlier ones
// left behind: the byte swap, for one, checks the colours that ClearNewVertices filled just
// before.
TEST(VertexDataCopies, CopyFormViewsClearingAndByteSwaps)
{
    VertexData source;
    Lay(source, 2, kPosition | kColor, kVertexStreamsSplit);
    Put<float>(source, kShaderChannelVertex, 1, {1, 2, 3});
    // With every channel kept the sizes agree and the block is copied in one piece: 24 bytes of
    // positions, stream 1 at 32 and 8 bytes of colour, 40 in all.
    VertexData copy(source, source.GetChannelMask());
    EXPECT_EQ(copy.GetDataSize(), source.GetDataSize());
    EXPECT_EQ(Get<float>(copy, kShaderChannelVertex, 1, 3), (std::vector<float>{1, 2, 3}));
    // Without the colour the size drops from 40 to 24, so the positions go through CopyChannels
    // instead.
    VertexData positionsOnly(source, kPosition);
    EXPECT_EQ(positionsOnly.GetChannelMask(), kPosition);
    EXPECT_EQ(positionsOnly.GetDataSize(), 24u);
    EXPECT_EQ(Get<float>(positionsOnly, kShaderChannelVertex, 1, 3), (std::vector<float>{1, 2, 3})) << "converted";

    float external[2][2] = {{0, 0}, {0, 0}};
    VertexData view;
    // The view lays a single tightly packed stream over the array without taking ownership; the
    // array has to outlive it, and writes through the view land in external.
    view.MakeChannelView(external, 2, kShaderChannelTexCoord0, {kChannelFormatFloat, 2});
    EXPECT_EQ(view.GetStream(0).stride, 8);
    VertexData target;
    Lay(target, 2, kUV0, kVertexStreamsDefault, WithFormat(kShaderChannelTexCoord0, kChannelFormatFloat16, 2));
    Put<uint16_t>(target, kShaderChannelTexCoord0, 1, {0x3C00, 0x4000});
    // The source comes before the destination, so despite its name target is the one being read
    // here. The halves 0x3C00 and 0x4000 arrive in the array as the floats 1 and 2.
    VertexData::CopyChannels(2, kUV0, target, view);
    EXPECT_EQ(external[1][0], 1.0f);
    EXPECT_EQ(external[1][1], 2.0f);

    target.ClearNewVertices(1, 1, kUV0);
    EXPECT_EQ(Get<uint16_t>(target, kShaderChannelTexCoord0, 1, 2), (std::vector<uint16_t>{0, 0}));
    // New colours are filled with 255 in every byte, unlike the other channels, which are filled
    // with zeros.
    copy.ClearNewVertices(0, 2, kColor);
    EXPECT_EQ(Get<uint8_t>(copy, kShaderChannelColor, 0, 4), (std::vector<uint8_t>{255, 255, 255, 255}));

    // The x of vertex 1 is 1.0f, or 0x3F800000. Its lowest byte was stored first, so after the
    // swap the bytes read 3F 80 00 00.
    copy.SwapByteOrder();
    EXPECT_EQ(Get<uint8_t>(copy, kShaderChannelVertex, 1, 4), (std::vector<uint8_t>{0x3F, 0x80, 0, 0}));
    EXPECT_EQ(Get<uint8_t>(copy, kShaderChannelColor, 0, 4), (std::vector<uint8_t>{255, 255, 255, 255}))
        << "bytes are not swapped";
}

namespace
{
// A stored VertexData written with any number of channel entries.
struct StoredVertexData
{
    // The mask, the table and the bytes are set independently of each other, which lets a test
    // store a record that VertexData itself would not write, such as one with a short table or too
    // few bytes.
    int32_t currentChannels = 0;
    uint32_t vertexCount = 0;
    dynamic_array<ChannelInfo> channels{kMemTest};
    dynamic_array<uint8_t> bytes{kMemTest};

    static const char* GetTypeString() { return "VertexData"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Field names, order and flags have to stay the same as in VertexData::Transfer, or the
        // reads below would no longer be given a VertexData record.
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        transfer.Transfer(channels, "m_Channels", kAlignBytesFlag);
        int32_t size = int32_t(bytes.size());
        transfer.TransferTypelessDataHeader(size, "m_DataSize");
        transfer.TransferTypelessData(size, bytes.data());
    }
};

// Reads the record both ways and checks they agree.
void ReadBothWays(StoredVertexData& stored, VertexData& streamRead, VertexData& convertingRead)
{
    const StoredForm form = StoreRecord(stored, "VertexData");
    // The whole record has to be consumed even when it is refused, because whatever follows it in
    // a stream is read from that position.
    EXPECT_EQ(StreamReadRecord(form, streamRead), form.bytes.size());
    ConvertingReadRecord(form, convertingRead, "VertexData");
    EXPECT_EQ(streamRead.GetChannels(), convertingRead.GetChannels());
    EXPECT_EQ(streamRead.GetDataSize(), convertingRead.GetDataSize());
}
} // namespace

TEST(VertexDataTransfer, RoundTripsThroughBothReads)
{
    VertexData original;
    Lay(original, 3, kPosition | kNormal | kColor | kUV0, kVertexStreamsSplit);
    Put<float>(original, kShaderChannelTexCoord0, 2, {0.5f, 0.25f});
    Put<uint8_t>(original, kShaderChannelColor, 0, {1, 2, 3, 4});
    const StoredForm form = StoreRecord(original, "VertexData");

    VertexData streamRead;
    EXPECT_EQ(StreamReadRecord(form, streamRead), form.bytes.size());
    VertexData convertingRead;
    ConvertingReadRecord(form, convertingRead, "VertexData");
    // Comparing the whole block also covers the gap between the streams, bytes 72 to 79, which was
    // zeroed when the original was allocated.
    for (const VertexData* read : {&streamRead, &convertingRead})
    {
        EXPECT_EQ(read->GetChannels(), original.GetChannels());
        EXPECT_EQ(read->GetStream(1).offset, 80u);
        ASSERT_EQ(read->GetDataSize(), original.GetDataSize());
        EXPECT_EQ(std::memcmp(read->GetData(), original.GetData(), size_t(original.GetDataSize())), 0);
    }

    VertexData empty;
    VertexData emptyRead;
    // The target has vertices before the read, so the checks show that an empty record replaces
    // the old contents rather than leaving them.
    Lay(emptyRead, 2, kPosition, kVertexStreamsDefault);
    StreamReadRecord(StoreRecord(empty, "VertexData"), emptyRead);
    EXPECT_EQ(emptyRead.GetData(), nullptr);
    EXPECT_EQ(emptyRead.GetChannelMask(), 0u);
}

TEST(VertexDataTransfer, OlderTablesAreMappedToTodaysChannels)
{
    // Six entries: channels 0-4, then the tangent; a Color colour of dimension 3 reads as 4.
    StoredVertexData six;
    six.vertexCount = 2;
    // Bits 0, 2 and 5 in the older numbering, where 5 is the tangent. With a table present, the
    // entries and not this mask decide which channels exist.
    six.currentChannels = 0x25;
    six.channels.push_back({0, 0, kChannelFormatFloat, 3});
    six.channels.push_back({});
    // Three components would make the colour 3 bytes long and put the tangent at 15. Read as four,
    // they put it at 16, where the sixth entry says it is.
    six.channels.push_back({0, 12, kChannelFormatColor, 3});
    six.channels.push_back({});
    six.channels.push_back({});
    six.channels.push_back({0, 16, kChannelFormatFloat, 4});
    // Two vertices of 12 + 4 + 16 bytes.
    six.bytes.resize_fill(64, 7);
    VertexData streamRead, convertingRead;
    ReadBothWays(six, streamRead, convertingRead);
    EXPECT_EQ(streamRead.GetChannelMask(), kPosition | kColor | kTangent);
    EXPECT_EQ(streamRead.GetChannel(kShaderChannelColor).dimension, 4);
    EXPECT_EQ(streamRead.GetChannel(kShaderChannelTangent).format, kChannelFormatFloat);
    EXPECT_EQ(streamRead.GetChannel(kShaderChannelTangent).offset, 16);
    EXPECT_EQ(streamRead.GetDataSize(), 64u) << "the stored size is kept";

    // No table: bit 5 of the mask moves to bit 7, the default formats apply.
    StoredVertexData none;
    none.vertexCount = 1;
    // Of 0x61, bit 0 stays, bit 5 becomes bit 7 and bit 6 is dropped, which gives 0x81: position
    // and tangent, 12 + 16 = 28 bytes in the default formats.
    none.currentChannels = 0x21 | 0x40;
    none.bytes.resize_fill(28, 0);
    VertexData noneRead, noneConverted;
    ReadBothWays(none, noneRead, noneConverted);
    EXPECT_EQ(noneRead.GetChannelMask(), kPosition | kTangent);
    EXPECT_EQ(noneRead.GetStream(0).stride, 28);
}

TEST(VertexDataTransfer, UnusableRecordsAreRefusedAndLeftEmpty)
{
    // A record that is valid apart from the entry passed in: four vertices with a position of 12
    // bytes need exactly the 48 bytes it stores.
    auto eightEntries = [](ChannelInfo position) {
        StoredVertexData stored;
        stored.vertexCount = 4;
        stored.currentChannels = 1;
        stored.channels.resize_fill(8, ChannelInfo{});
        stored.channels[0] = position;
        stored.bytes.resize_fill(48, 1);
        return stored;
    };
    struct Case
    {
        const char* name;
        StoredVertexData stored;
        const char* message;
    };
    // Five entries match neither the table of eight nor the older one of six, nor the empty one,
    // so the count is refused before an entry is looked at.
    StoredVertexData five;
    five.vertexCount = 1;
    five.channels.resize_fill(5, ChannelInfo{0, 0, kChannelFormatFloat, 3});
    five.bytes.resize_fill(12, 0);
    StoredVertexData shortData = eightEntries({0, 0, kChannelFormatFloat, 3});
    // One byte fewer than the 48 the layout needs, the closest size that has to be refused.
    shortData.bytes.resize_uninitialized(47);
    Case cases[] = {
        {"five entries", std::move(five), "Unknown shader channel count"},
        {"format out of range", eightEntries({0, 0, 13, 3}), "Invalid vertex channel 0 (format 13, dimension 3, stream 0)"},
        {"dimension out of range", eightEntries({0, 0, kChannelFormatFloat, 5}), "Invalid vertex channel 0"},
        {"stream out of range", eightEntries({4, 0, kChannelFormatFloat, 3}), "Invalid vertex channel 0"},
        {"fewer bytes than the layout", std::move(shortData), "Vertex data of 4 vertices needs 48 bytes, the stored data has 47"},
    };
    for (Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        LogCapture log;
        VertexData streamRead, convertingRead;
        ReadBothWays(test.stored, streamRead, convertingRead);
        EXPECT_TRUE(log.HasMessage(test.message));
        for (const VertexData* read : {&streamRead, &convertingRead})
        {
            // After a refusal the mask, the block and the size are all reset, so no layout is left
            // that describes bytes which are not there.
            EXPECT_EQ(read->GetChannelMask(), 0u);
            EXPECT_EQ(read->GetData(), nullptr);
            EXPECT_EQ(read->GetDataSize(), 0u);
        }
    }
}
