#pragma once

// The vertex streams of a particle renderer: the kinds of per-particle data a
// vertex may carry, the effective list of kinds (custom, derived from the
// first mesh, or the default), and the vertex layout that list becomes
// (channels, stride, the shared vertex format and the layout hash).

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"

class MeshVertexFormat;
class Mesh;

enum ParticleVertexStream : uint8_t
{
    kParticleVertexStreamPosition = 0,
    kParticleVertexStreamNormal = 1,
    kParticleVertexStreamTangent = 2,
    kParticleVertexStreamColor = 3,
    kParticleVertexStreamUV = 4,
    kParticleVertexStreamUV2 = 5,
    kParticleVertexStreamUV3 = 6,
    kParticleVertexStreamUV4 = 7,
    kParticleVertexStreamAnimBlend = 8,
    kParticleVertexStreamAnimFrame = 9,
    kParticleVertexStreamCenter = 10,
    kParticleVertexStreamVertexID = 11,
    kParticleVertexStreamSizeX = 12,
    kParticleVertexStreamSizeXY = 13,
    kParticleVertexStreamSizeXYZ = 14,
    kParticleVertexStreamRotation = 15,
    kParticleVertexStreamRotation3D = 16,
    kParticleVertexStreamRotationSpeed = 17,
    kParticleVertexStreamRotationSpeed3D = 18,
    kParticleVertexStreamVelocity = 19,
    kParticleVertexStreamSpeed = 20,
    kParticleVertexStreamAgePercent = 21,
    kParticleVertexStreamInvStartLifetime = 22,
    kParticleVertexStreamStableRandomX = 23,
    kParticleVertexStreamStableRandomXYZW = 26,
    kParticleVertexStreamVaryingRandomX = 27,
    kParticleVertexStreamVaryingRandomXYZW = 30,
    kParticleVertexStreamCustom1X = 31,
    kParticleVertexStreamCustom1XYZW = 34,
    kParticleVertexStreamCustom2X = 35,
    kParticleVertexStreamCustom2XYZW = 38,
    kParticleVertexStreamNoiseSumX = 39,
    kParticleVertexStreamNoiseSumXYZ = 41,
    kParticleVertexStreamNoiseImpulseX = 42,
    kParticleVertexStreamNoiseImpulseXYZ = 44,
    kParticleVertexStreamEnd = 45,
};

inline constexpr int kMaxParticleVertexStreams = 45;
// A list: up to 45 kinds, the end marker, zeros.
inline constexpr int kParticleStreamListBytes = kMaxParticleVertexStreams + 1;
inline constexpr uint32_t kParticleLayoutHashSeed = 0x8f37154b;
inline constexpr int32_t kDefaultParticleStreamMask = 27;

// Floats a kind puts into the texture-coordinate channels (0 for kinds 0 to 3 and invalid kinds).
int GetParticleStreamComponentCount(int kind);

// The renderer's stream state; the serialized list and the custom flag live here too.
struct ParticleVertexStreamState
{
    bool useCustomVertexStreams = false;
    // Serialized kinds, then the end marker.
    uint8_t serialized[kParticleStreamListBytes];
    uint8_t effective[kParticleStreamListBytes] = {};
    uint32_t layoutHash = 0;
    uint16_t vertexStride = 0;
    uint16_t texCoordBytes = 0;
    uint16_t texCoordSetCount = 0;
    bool usesNoiseTotal = false;
    bool usesNoiseSample = false;
    MeshVertexFormat* vertexFormat = nullptr;
    VertexChannelsLayout channels = {};

    ParticleVertexStreamState() { SetSerialized(kDefaultParticleStreams, 4); }
    // Keeps the first 45 kinds; clears the layout.
    void SetSerialized(const uint8_t* kinds, size_t count);
    size_t GetSerializedCount() const;

    static constexpr uint8_t kDefaultParticleStreams[4] = {kParticleVertexStreamPosition, kParticleVertexStreamNormal,
                                                           kParticleVertexStreamColor, kParticleVertexStreamUV};
};

// Builds the effective list and the layout while the hash is 0. mesh is the
// first cached mesh in mesh mode, else null. The vertex format is asked of
// the mesh vertex format manager only when asked for (null manager in unit tests).
void BuildParticleVertexLayout(ParticleVertexStreamState& state, const Mesh* mesh, bool obtainVertexFormat = true);

// The kinds an older renderer's m_VertexStreamMask stands for, end marker last; how many kinds.
size_t ConvertLegacyParticleStreamMask(int32_t mask, uint8_t (&kinds)[kParticleStreamListBytes]);
