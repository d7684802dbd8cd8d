/*
 * Turns a list of stream kinds into the vertex layout of a particle renderer. The list is first
 * resolved into the state's effective bytes, then walked once to set up channels, add up byte
 * counts and note noise use; offsets are given out afterwards, once the present channels are
 * known. The layout hash in the state ties this together: while it is nonzero a build returns at
 * once, and storing a new serialized list sets it back to zero. Old bit masks are translated
 * separately into the same list form.
 */
#include "Runtime/Particles/ParticleVertexStreams.h"

#include <algorithm>
#include <cstring>
#include <xxhash.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

namespace
{
// Floats per kind in the texture-coordinate channels, kinds 0 to 44.
constexpr uint8_t kComponentCounts[kMaxParticleVertexStreams] = {
    0, 0, 0, 0,             // position, normal, tangent, colour: own channels
    2, 2, 2, 2,             // texture coordinate sets
    1, 1, 3, 1,             // sheet blend, sheet frame, centre, vertex id
    1, 2, 3, 1, 3, 1, 3,    // sizes, rotations, rotation speeds
    3, 1, 1, 1,             // velocity, speed, age, inverse start lifetime
    1, 2, 3, 4, 1, 2, 3, 4, // stable and varying random values
    1, 2, 3, 4, 1, 2, 3, 4, // custom data streams
    1, 2, 3, 1, 2, 3,       // noise sum and impulse
};

// A dimension of 0 marks a channel the mesh does not have.
bool MeshHasChannel(const Mesh& mesh, int channel)
{
    return mesh.GetVertexData().GetChannel(channel).dimension != 0;
}

// The list in use: custom kinds, the first mesh's channels in mesh mode, or the default. Answers whether the
// vertex starts with 8 extra bytes (a mesh with several texture sets).
bool BuildEffectiveList(ParticleVertexStreamState& state, const Mesh* mesh)
{
    uint8_t* out = state.effective;
    // The whole array is hashed later, so the bytes after the end marker must be zero for equal
    // lists to hash alike. Zero is also the position kind, so just the marker tells where a list
    // ends.
    std::memset(out, 0, kParticleStreamListBytes);
    size_t n = 0;
    bool extraBytes = false;
    if (state.useCustomVertexStreams)
    {
        for (; n < size_t(kMaxParticleVertexStreams) && state.serialized[n] != kParticleVertexStreamEnd; ++n)
            out[n] = state.serialized[n];
    }
    else if (mesh != nullptr)
    {
        // This becomes the highest texture set present plus one, so gaps count: a mesh with sets 0
        // and 2 gets three texture coordinate kinds.
        int sets = 0;
        for (int j = 0; j < 4; ++j)
            if (MeshHasChannel(*mesh, kShaderChannelTexCoord0 + j))
                sets = j + 1;
        out[n++] = kParticleVertexStreamPosition;
        if (MeshHasChannel(*mesh, kShaderChannelNormal))
            out[n++] = kParticleVertexStreamNormal;
        out[n++] = kParticleVertexStreamColor;
        for (int j = 0; j < sets; ++j)
            out[n++] = uint8_t(kParticleVertexStreamUV + j);
        if (MeshHasChannel(*mesh, kShaderChannelTangent))
            out[n++] = kParticleVertexStreamTangent;
        extraBytes = sets > 1;
    }
    else
    {
        for (uint8_t kind : ParticleVertexStreamState::kDefaultParticleStreams)
            out[n++] = kind;
    }
    out[n] = kParticleVertexStreamEnd;
    return extraBytes;
}

// The offset is left alone here, because it depends on which lower channels end up present.
void SetChannel(ChannelInfo& channel, int format, int dimension)
{
    channel.stream = 0;
    channel.format = uint8_t(format);
    channel.dimension = uint8_t(dimension);
}
} // namespace

int GetParticleStreamComponentCount(int kind)
{
    return kind >= 0 && kind < kMaxParticleVertexStreams ? kComponentCounts[kind] : 0;
}

// The count is cut to 45, so the marker lands at index 45 at the latest, the last byte of the
// array. The list is cleared before the copy, so kinds must not point into it. The values
// themselves are not checked here.
void ParticleVertexStreamState::SetSerialized(const uint8_t* kinds, size_t count)
{
    count = std::min(count, size_t(kMaxParticleVertexStreams));
    std::memset(serialized, 0, sizeof(serialized));
    std::memcpy(serialized, kinds, count);
    serialized[count] = kParticleVertexStreamEnd;
    layoutHash = 0;
}

size_t ParticleVertexStreamState::GetSerializedCount() const
{
    size_t n = 0;
    while (n < size_t(kMaxParticleVertexStreams) && serialized[n] != kParticleVertexStreamEnd)
        ++n;
    return n;
}

void BuildParticleVertexLayout(ParticleVertexStreamState& state, const Mesh* mesh, bool obtainVertexFormat)
{
    // Whoever changes the custom flag, the mesh or the wish for a vertex format has to clear the
    // hash first, or the earlier layout stays in use.
    if (state.layoutHash != 0)
        return;
    const bool extraBytes = BuildEffectiveList(state, mesh);

    VertexChannelsLayout channels = {};
    uint32_t mask = 0;
    // Without a custom list the second texture channel is four floats wide while its kind counts
    // two, and these 8 bytes make up the difference. A mesh with position, normal, colour and two
    // sets gets 8 + 28 + 16 = 52 bytes, matching its channels' 12 + 12 + 4 + 8 + 16.
    uint32_t baseBytes = extraBytes ? 8 : 0;
    uint32_t texCoordBytes = 0;
    uint16_t setCount = 0;
    int pending = 0;
    int texChannel = 0;
    state.usesNoiseTotal = state.usesNoiseSample = false;
    const bool custom = state.useCustomVertexStreams;
    for (int k = 0; k < kMaxParticleVertexStreams; ++k)
    {
        const int kind = state.effective[k];
        if (kind == kParticleVertexStreamEnd)
            break;
        switch (kind)
        {
        case kParticleVertexStreamPosition:
            SetChannel(channels.channels[kShaderChannelVertex], kChannelFormatFloat, 3);
            mask |= 1u << kShaderChannelVertex;
            baseBytes += 12;
            continue;
        case kParticleVertexStreamNormal:
            SetChannel(channels.channels[kShaderChannelNormal], kChannelFormatFloat, 3);
            mask |= 1u << kShaderChannelNormal;
            baseBytes += 12;
            continue;
        case kParticleVertexStreamTangent:
            SetChannel(channels.channels[kShaderChannelTangent], kChannelFormatFloat, 4);
            mask |= 1u << kShaderChannelTangent;
            baseBytes += 16;
            continue;
        case kParticleVertexStreamColor:
            SetChannel(channels.channels[kShaderChannelColor], kChannelFormatColor, 4);
            mask |= 1u << kShaderChannelColor;
            baseBytes += 4;
            continue;
        default:
            break;
        }
        // Such values would index past the component table, so they are logged and add nothing to
        // the layout.
        if (kind > kParticleVertexStreamEnd)
        {
            ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", kind));
            continue;
        }
        const int components = kComponentCounts[kind];
        texCoordBytes += 4u * uint32_t(components);
        // Custom kinds are packed by their real float count and may straddle two channels. In the
        // other lists each texture set counts as a full four, which gives it a channel of its own.
        pending += custom ? components : 4;
        if (kind >= kParticleVertexStreamUV && kind <= kParticleVertexStreamUV4)
            ++setCount;
        // The range tests here and below rely on the noise kinds being numbered consecutively, so
        // a kind of any width sets its flag.
        if (kind >= kParticleVertexStreamNoiseSumX && kind <= kParticleVertexStreamNoiseSumXYZ)
            state.usesNoiseTotal = true;
        if (kind >= kParticleVertexStreamNoiseImpulseX && kind <= kParticleVertexStreamNoiseImpulseXYZ)
            state.usesNoiseSample = true;
        // One flush per kind is enough: at most 3 floats are waiting and a kind adds at most 4, so
        // at most 3 remain. The custom kinds UV, AnimBlend and Center bring the count to 2, 3 and
        // 6, which fills one channel and leaves 2 floats.
        if (pending >= 4)
        {
            const int j = std::min(texChannel, 3);
            SetChannel(channels.channels[kShaderChannelTexCoord0 + j], kChannelFormatFloat, custom || j == 1 ? 4 : 2);
            mask |= 1u << (kShaderChannelTexCoord0 + j);
            ++texChannel;
            pending -= 4;
        }
    }
    // Just custom lists get here with floats left over, since the others add whole fours. The last
    // channel is as wide as the remainder.
    if (pending != 0)
    {
        const int j = std::min(texChannel, 3);
        SetChannel(channels.channels[kShaderChannelTexCoord0 + j], kChannelFormatFloat, pending);
        mask |= 1u << (kShaderChannelTexCoord0 + j);
    }
    // Present channels follow one another in channel order.
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        ChannelInfo& channel = channels.channels[c];
        if ((mask >> c & 1u) == 0)
        {
            channel = {};
            continue;
        }
        channel.offset = uint8_t(offset);
        offset += uint32_t(GetVertexFormatSize(channel.format) * channel.dimension);
    }
    state.channels = channels;
    state.vertexStride = uint16_t(baseBytes + texCoordBytes);
    state.texCoordBytes = uint16_t(texCoordBytes);
    state.texCoordSetCount = setCount;
    state.vertexFormat = obtainVertexFormat ? GetMeshVertexFormatManager().GetMeshVertexFormat(channels) : nullptr;
    state.layoutHash = XXH32(state.effective, kParticleStreamListBytes, kParticleLayoutHashSeed);
}

// The order of the table, not of any caller, fixes the order of the kinds and so how they are
// packed. Mask 27 is 1 + 2 + 8 + 16 and gives the kinds 0, 1, 3, 4, 5 and the result 5. Bits
// without an entry are ignored. The table holds 23 kinds in total, so the marker always fits.
size_t ConvertLegacyParticleStreamMask(int32_t mask, uint8_t (&kinds)[kParticleStreamListBytes])
{
    struct BitKinds
    {
        int32_t bit;
        uint8_t kinds[3];
        uint8_t count;
    };
    static constexpr BitKinds kTable[] = {
        {1, {0}, 1},       {2, {1}, 1},      {4, {2}, 1},        {8, {3}, 1},       {16, {4, 5}, 2},
        {32, {5, 8, 9}, 3}, {64, {10, 11}, 2}, {128, {14, 12}, 2}, {256, {16, 15}, 2}, {512, {19, 31}, 2},
        {1024, {21, 22}, 2}, {2048, {34}, 1}, {4096, {38}, 1},     {8192, {25, 27}, 2},
    };
    std::memset(kinds, 0, sizeof(kinds));
    size_t n = 0;
    for (const BitKinds& entry : kTable)
        if ((mask & entry.bit) != 0)
            for (uint8_t i = 0; i < entry.count && n < size_t(kMaxParticleVertexStreams); ++i)
                kinds[n++] = entry.kinds[i];
    kinds[n] = kParticleVertexStreamEnd;
    return n;
}
