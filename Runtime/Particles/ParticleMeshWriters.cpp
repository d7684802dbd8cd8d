/*
 * Builds vertex and index data for mesh particles, one particle at a time in draw order. Each
 * particle picks its mesh from its seed, gets an instance matrix from alignment, rotation, size
 * and position, then has its vertices and indices appended. MeshStreamSlots lays out the custom
 * record once per call, and Channel lets missing mesh attributes be read like present ones. The
 * running vertex total ties the two outputs together: it is the base of the next mesh's indices
 * and decides when to stop. A vertex's parts must go out in the order the drawn layout expects.
 */
#include "Runtime/Particles/ParticleMeshWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
// Added to a particle's seed for its mesh choice (the same as subtracting 1135456673).
constexpr uint32_t kMeshChoiceSeed = 0xBC524E5Fu;

// A view that owns nothing: the mesh data, or the fallback value it points to, has to outlive it.
struct Channel
{
    const uint8_t* data;
    int stride;
};

// A channel at vertex 0; absent channels read the fallback through stride 0.
Channel ChannelOf(const VertexData& vertices, int channel, const void* fallback)
{
    int stride = 0;
    const uint8_t* data = vertices.GetChannelPointer(channel, 0, stride);
    if (data == nullptr || vertices.GetChannel(channel).dimension == 0)
        return {static_cast<const uint8_t*>(fallback), 0};
    return {data, stride};
}

// Copies twelve bytes instead of casting the pointer, so the channel needs no particular
// alignment; the product is taken in size_t so that a large mesh does not overflow 32 bits.
Vector3f ReadVector3(const Channel& channel, uint32_t v)
{
    Vector3f value;
    std::memcpy(&value, channel.data + size_t(channel.stride) * v, 12);
    return value;
}

// Takes the cursor by reference and moves it past what was written, so the order of the calls is
// the vertex layout.
void Put(uint8_t*& out, const void* data, size_t bytes)
{
    std::memcpy(out, data, bytes);
    out += bytes;
}

// Slots of the per-particle record in the custom layout (-1 when absent).
struct MeshStreamSlots
{
    int offset[kMaxParticleVertexStreams];
    uint32_t stride = 0;
    bool hasNormal = false, hasColor = false, hasTangent = false;

    // Packs the kinds in the order of the effective list. A kind of 2 components followed by one
    // of 3 gets the byte offsets 0 and 8 and makes the stride 20.
    explicit MeshStreamSlots(const ParticleVertexStreamState& streams)
    {
        std::fill(std::begin(offset), std::end(offset), -1);
        for (int k = 0; k < kMaxParticleVertexStreams && streams.effective[k] != kParticleVertexStreamEnd; ++k)
        {
            const int kind = streams.effective[k];
            hasNormal = hasNormal || kind == kParticleVertexStreamNormal;
            hasColor = hasColor || kind == kParticleVertexStreamColor;
            hasTangent = hasTangent || kind == kParticleVertexStreamTangent;
            // Kinds numbered below UV get no place in the record; of these, normal, colour and
            // tangent are remembered as flags and written as separate vertex parts.
            if (kind < kParticleVertexStreamUV || kind > kParticleVertexStreamEnd)
                continue;
            offset[kind] = int(stride);
            stride += 4u * uint32_t(GetParticleStreamComponentCount(kind));
        }
    }
};
} // namespace

int ChooseParticleMesh(uint32_t randomSeed, int count)
{
    // Covers a count of zero too, and keeps the division below away from it.
    if (count <= 1)
        return 0;
    // The range 0 to 1 is cut into count equal slices. With 4 meshes and v = 0.3, slice 0 ends at
    // 0.25 and slice 1 covers 0.25 to 0.5, so mesh 1 is chosen. Both ends are inclusive and the
    // first match wins: v = 0.25 gives mesh 0.
    const float v = ParticleRandomFraction(randomSeed, kMeshChoiceSeed);
    const float slice = 1.0f / float(count);
    for (int k = 0; k < count; ++k)
        if (float(k) * slice <= v && v <= float(k + 1) * slice)
            return k;
    // Reached when rounding leaves the last slice's upper bound below v.
    return 0;
}

void WriteMeshParticles(const ParticleWriterInputs& inputs, uint8_t* vertices, uint8_t* indices)
{
    const ParticleRenderMatrices& m = inputs.matrices;
    const ParticleRendererSettings& settings = inputs.settings;
    const ParticleArrays& particles = inputs.particles;
    const MeshParticleBudget& budget = inputs.budget;
    const uint64_t limit = GetGraphicsCaps().has32BitIndices ? 4294967295ull : 65535ull;
    const bool custom = settings.streams.useCustomVertexStreams;
    const MeshStreamSlots slots(settings.streams);
    // The layout's streams: without custom streams the standard list of the mesh (Part of the layout build).
    const bool hasNormal = custom ? slots.hasNormal : (settings.streams.channels.channels[kShaderChannelNormal].dimension != 0);
    const bool hasColor = custom ? slots.hasColor : true;
    const bool hasTangent = custom ? slots.hasTangent : (settings.streams.channels.channels[kShaderChannelTangent].dimension != 0);
    // Held to 4, the size of the uvs array below.
    const int uvSets = std::min<int>(settings.streams.texCoordSetCount, 4);
    // Kept for the whole call: per-particle values are stored once per particle, while texture
    // coordinates and the vertex number are overwritten for each vertex.
    float record[kMaxParticleVertexStreams * 4] = {};

    // The alignment base: view alignment keeps the camera's first two axes and reverses the third.
    Matrix4x4f base = Matrix4x4f::identity;
    if (settings.renderAlignment == kParticleAlignLocal)
        base = m.alignment;
    else if (settings.renderAlignment == kParticleAlignView)
    {
        base = m.cameraToWorld;
        for (int c = 0; c < 3; ++c)
            base.Get(c, 2) = -base.Get(c, 2);
    }
    // Only the axes may take part in the product with the rotation; the particle's world position
    // is set on the finished instance matrix.
    base.SetPosition(Vector3f::zero);
    const Vector3f cameraPosition = m.cameraToWorld.GetPosition();
    const Vector3f cameraUp = m.cameraToWorld.GetAxisY();

    // The fallbacks live outside the loop because the channels keep pointers to them; each is as
    // large as the bytes read from its channel.
    const Vector3f zero3 = Vector3f::zero;
    const float zero4[4] = {};
    const uint32_t white = 0xFFFFFFFFu;
    const float zero2[2] = {};
    const size_t count = particles.GetCount();
    uint64_t written = 0;
    uint8_t* out = vertices;
    for (size_t i = 0; i < count; ++i)
    {
        // The sort order maps a drawing position to a storage index. All the particle arrays and
        // the colours are read at p, not at i.
        const size_t p = inputs.temp.sortOrder != nullptr ? inputs.temp.sortOrder[i].index : i;
        const int meshIndex = ChooseParticleMesh(particles.randomSeed[p], budget.meshCount);
        const MeshParticleEntry& entry = budget.entries[meshIndex];
        const VertexData& mesh = entry.sharedData->vertexData;
        const uint32_t meshVertices = mesh.GetVertexCount();
        // The total stays below the limit. With a limit of 65535 and 65000 vertices written, a
        // mesh of 535 vertices already stops the loop. It ends here instead of trying later
        // particles, even those with a smaller mesh.
        if (written + meshVertices >= limit)
            break;

        const Vector3f w = m.systemToWorld.MultiplyPoint3(particles.position.Get(p));
        const bool sized = particles.hasSize;
        Vector3f size(sized ? particles.size.x[p] : particles.startSize.x[p], 0, 0);
        size.y = particles.has3DSize ? (sized ? particles.size.y[p] : particles.startSize.y[p]) : size.x;
        size.z = particles.has3DSize ? (sized ? particles.size.z[p] : particles.startSize.z[p]) : size.x;
        // An expired particle still writes its vertices and indices, but they collapse onto one
        // point and cover no area.
        if (particles.agePercent[p] >= 100.0f)
            size = Vector3f::zero;
        const Vector3f pivot(settings.pivot.x * size.x, -(settings.pivot.z * size.y), settings.pivot.y * size.z);

        Matrix4x4f align = base;
        if (settings.renderAlignment == kParticleAlignFacing || settings.renderAlignment == kParticleAlignVelocity)
        {
            // The third axis points from the camera to the particle, or along the world velocity.
            // Vectors no longer than 1e-5 are replaced by a fixed axis, so a particle at rest or
            // right at the camera divides by nothing near zero.
            Vector3f d = settings.renderAlignment == kParticleAlignFacing
                             ? w - cameraPosition
                             : m.systemToWorld.MultiplyVector3(particles.velocity.Get(p) + particles.animatedVelocity.Get(p));
            const float dl = Magnitude(d);
            d = dl > 1e-5f ? d / dl : Vector3f(0, 0, 1);
            Vector3f r = Cross(settings.renderAlignment == kParticleAlignFacing ? cameraUp : Vector3f(0, 1, 0), d);
            const float rl = Magnitude(r);
            r = rl > 1e-5f ? r / rl : Vector3f(1, 0, 0);
            // The second axis completes the frame: d = (0, 0, 1) with up (0, 1, 0) gives r = (1,
            // 0, 0) and Cross(d, r) = (0, 1, 0), the identity.
            align.SetAxesAndPosition(Vector3f::zero, r, Cross(d, r), d);
        }
        Quaternionf q;
        if (particles.has3DRotation)
            q = EulerToQuaternion(particles.rotation.Get(p), kOrderZXY);
        else
        {
            // With a single angle the mesh turns about its own axis, or about y when there is
            // none. The axis is normalised because the quaternion below is a pure rotation only
            // for a unit axis; half a turn about y gives (0, 1, 0, 0).
            Vector3f axis = particles.hasAxisOfRotation ? particles.axisOfRotation.Get(p) : Vector3f(0, 1, 0);
            const float al = Magnitude(axis);
            axis = al > 1e-5f ? axis / al : Vector3f(0, 1, 0);
            const float a = particles.rotation.z[p];
            q = Quaternionf(axis.x * std::sin(a * 0.5f), axis.y * std::sin(a * 0.5f), axis.z * std::sin(a * 0.5f), std::cos(a * 0.5f));
        }
        Matrix4x4f rotation;
        QuaternionToMatrix(q, rotation);
        // The particle's rotation acts first, in the mesh's own space, and the alignment then
        // turns the result.
        Matrix4x4f instance = align * rotation;
        instance.SetPosition(w);
        // Copied before the columns are scaled, so normals, tangents and the velocity stream are
        // turned without taking on the particle's size.
        const Matrix4x4f normalMatrix = instance;
        const Vector3f scales(size.x * m.systemScale.x, size.y * m.systemScale.y, size.z * m.systemScale.z);
        for (int r = 0; r < 3; ++r)
        {
            instance.Get(r, 0) *= scales.x;
            instance.Get(r, 1) *= scales.y;
            instance.Get(r, 2) *= scales.z;
        }

        const ColorRGBA32 color = inputs.temp.colors[p];
        const Channel positions = ChannelOf(mesh, kShaderChannelVertex, &zero3);
        const Channel normals = ChannelOf(mesh, kShaderChannelNormal, &zero3);
        const Channel tangents = ChannelOf(mesh, kShaderChannelTangent, zero4);
        const Channel colors = ChannelOf(mesh, kShaderChannelColor, &white);
        Channel uvs[4];
        for (int j = 0; j < 4; ++j)
        {
            // A missing set repeats the one before it, so a mesh with only set 0 shows it in all
            // four. The ascending order matters because uvs[j - 1] has to be resolved already; a
            // missing set 0 reads zeros.
            uvs[j] = ChannelOf(mesh, kShaderChannelTexCoord0 + j, zero2);
            if (uvs[j].stride == 0)
                uvs[j] = j > 0 ? uvs[j - 1] : uvs[j];
        }
        if (custom)
        {
            const Vector3f velocity = normalMatrix.MultiplyVector3(GetParticleRenderVelocity(particles, p));
            // Slot offsets are in bytes and the record is an array of floats, hence the division
            // by 4.
            if (slots.offset[kParticleVertexStreamVelocity] >= 0)
                std::memcpy(record + slots.offset[kParticleVertexStreamVelocity] / 4, &velocity, 12);
            if (slots.offset[kParticleVertexStreamSpeed] >= 0)
                record[slots.offset[kParticleVertexStreamSpeed] / 4] = Magnitude(velocity);
            if (slots.offset[kParticleVertexStreamCenter] >= 0)
                std::memcpy(record + slots.offset[kParticleVertexStreamCenter] / 4, &w, 12);
        }
        for (uint32_t v = 0; v < meshVertices; ++v)
        {
            const Vector3f position = instance.MultiplyPoint3(ReadVector3(positions, v) + pivot);
            Put(out, &position, 12);
            if (hasNormal)
            {
                const Vector3f normal = normalMatrix.MultiplyVector3(ReadVector3(normals, v));
                Put(out, &normal, 12);
            }
            if (hasColor)
            {
                uint8_t meshColor[4];
                std::memcpy(meshColor, colors.data + size_t(colors.stride) * v, 4);
                const uint8_t particle[4] = {color.r, color.g, color.b, color.a};
                uint8_t mixed[4];
                // The added 1 makes a full mesh channel neutral: 255 gives (256 * p) >> 8 = p, so
                // a mesh without colours keeps the particle's colour. A mesh value of 127 halves
                // 200 to 100.
                for (int c = 0; c < 4; ++c)
                    mixed[c] = uint8_t(((uint32_t(meshColor[c]) + 1) * particle[c]) >> 8);
                Put(out, mixed, 4);
            }
            for (int j = 0; j < uvSets; ++j)
            {
                float uv[4] = {};
                std::memcpy(uv, uvs[j].data + size_t(uvs[j].stride) * v, 8);
                if (custom)
                {
                    if (slots.offset[kParticleVertexStreamUV + j] >= 0)
                        std::memcpy(record + slots.offset[kParticleVertexStreamUV + j] / 4, uv, 8);
                }
                else
                    Put(out, uv, j == 1 ? 16 : 8);
            }
            if (custom)
            {
                // The number starts again at 0 for each particle's mesh.
                if (slots.offset[kParticleVertexStreamVertexID] >= 0)
                    record[slots.offset[kParticleVertexStreamVertexID] / 4] = float(v);
                Put(out, record, slots.stride);
            }
            if (hasTangent)
            {
                // The fourth component is passed on as stored; only the direction is turned.
                float tangent[4];
                std::memcpy(tangent, tangents.data + size_t(tangents.stride) * v, 16);
                const Vector3f t = normalMatrix.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
                const float value[4] = {t.x, t.y, t.z, tangent[3]};
                Put(out, value, 16);
            }
        }
        // Taken before this mesh is added to the total: after two meshes of 24 vertices, the third
        // one's indices are shifted by 48.
        const uint32_t baseVertex = uint32_t(written);
        // The budget sets one width for the whole output, while each mesh has its own source
        // width, so all four pairings occur.
        if (budget.indexFormat == 1)
        {
            auto* destination = reinterpret_cast<uint32_t*>(indices);
            destination = entry.indexFormat == 1
                              ? CopyMeshIndices(destination, static_cast<const uint32_t*>(entry.indexData), entry.indexCount, baseVertex)
                              : CopyMeshIndices(destination, static_cast<const uint16_t*>(entry.indexData), entry.indexCount, baseVertex);
            indices = reinterpret_cast<uint8_t*>(destination);
        }
        else
        {
            auto* destination = reinterpret_cast<uint16_t*>(indices);
            destination = entry.indexFormat == 1
                              ? CopyMeshIndices(destination, static_cast<const uint32_t*>(entry.indexData), entry.indexCount, baseVertex)
                              : CopyMeshIndices(destination, static_cast<const uint16_t*>(entry.indexData), entry.indexCount, baseVertex);
            indices = reinterpret_cast<uint8_t*>(destination);
        }
        written += meshVertices;
    }
}
