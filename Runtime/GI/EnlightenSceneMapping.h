#pragma once

// How a scene's renderers meet the realtime GI solver: each renderer's
// place in its system, the systems with their atlases and input hashes, the
// probe sets, the terrain chunks, which run of systems and probe sets each
// loaded scene contributed, and an index of the renderers by instance id.
// Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Hash128.h"

// Which runs of the lightmaps (first pair) or of the systems (first pair)
// and probe sets (second pair) one loaded scene contributed.
struct SceneRange
{
    Hash128 hash;
    int32_t sceneHandle = 0;
    int32_t first = 0;
    int32_t count = 0;
    int32_t secondFirst = 0;
    int32_t secondCount = 0;
};

struct EnlightenRendererInformation
{
    int32_t renderer = 0;
    Vector4f dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The word that says how lightmap indices move after a scene's entries are
// removed: indices from the low half upward change by the (negative) high half.
// A zero high half moves nothing.
inline constexpr uint64_t kNoLightmapShift = 0x00000000FFFFFFFFull;
inline uint64_t MakeLightmapShift(int32_t delta, uint32_t firstMoved)
{
    return uint64_t(uint32_t(delta)) << 32 | firstMoved;
}

class EnlightenSceneMapping
{
public:
    EnlightenSceneMapping();

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    const dynamic_array<EnlightenRendererInformation>& GetRenderers() const { return m_Renderers; }
    const dynamic_array<EnlightenSystemInformation>& GetSystems() const { return m_Systems; }
    const dynamic_array<Hash128>& GetProbesets() const { return m_Probesets; }
    const dynamic_array<EnlightenSystemAtlasInformation>& GetSystemAtlases() const { return m_SystemAtlases; }
    const dynamic_array<EnlightenTerrainChunksInformation>& GetTerrainChunks() const { return m_TerrainChunks; }
    const dynamic_array<SceneRange>& GetSceneRanges() const { return m_SceneRanges; }
    bool HasSystemsOrProbesets() const { return !m_Systems.empty() || !m_Probesets.empty(); }

    // The renderer's first entry, by the renderer index; null when absent.
    const EnlightenRendererInformation* FindRenderer(int32_t rendererInstanceID) const;
    // The renderer's realtime lightmap scale-offset inside its system; false when it has none.
    bool GetDynamicLightmapST(int32_t rendererInstanceID, Vector4f& scaleOffset) const;
    const EnlightenSystemInformation* FindSystem(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* FindSystemAtlas(const Hash128& inputSystemHash) const;
    void GetInputSystemHashes(dynamic_array<Hash128>& hashes) const;
    const SceneRange* FindSceneRange(int32_t sceneHandle) const;

    // The ranges become the one range of the scene (none when it has neither systems nor probe sets).
    void SetSingleSceneRange(int32_t sceneHandle);
    // Appends every entry of the other mapping with its cross-indices moved
    // past this one's, and one scene range for it.
    void Append(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Removes the scene's systems, their renderers and atlases, its terrain
    // chunks and probe sets; the shift word for realtime lightmap (atlas) indices.
    uint64_t RemoveScene(int32_t sceneHandle);
    // A copy of every array, the ranges and the index.
    void CopyFrom(const EnlightenSceneMapping& other);
    void Clear();

    // For tests and the data builder: the arrays are set whole, then the index is rebuilt.
    void SetEntries(const dynamic_array<EnlightenRendererInformation>& renderers,
                    const dynamic_array<EnlightenSystemInformation>& systems, const dynamic_array<Hash128>& probesets,
                    const dynamic_array<EnlightenSystemAtlasInformation>& atlases,
                    const dynamic_array<EnlightenTerrainChunksInformation>& terrainChunks);

private:
    // (instance id, position in m_Renderers), sorted by id, the lowest position of equal ids kept.
    struct RendererIndexEntry
    {
        int32_t instanceID;
        int32_t position;
    };
    void RebuildRendererIndex();

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<SceneRange> m_SceneRanges;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    dynamic_array<RendererIndexEntry> m_RendererIndex;
};
