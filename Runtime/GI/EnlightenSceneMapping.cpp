/*
 * Joins the global illumination data of several scenes in flat arrays that refer to one another by
 * index, and takes single scenes out again. Append shifts the incoming indices by the current
 * array sizes and records the scene's slice as a range; RemoveScene cuts that slice out and closes
 * the gaps in the indices that remain. Renderer lookups use a sorted index beside the renderer
 * array, which has to be renewed whenever that array changes. Neither the ranges nor the index are
 * serialized: reading rebuilds the index, and SetSingleSceneRange supplies the range.
 */
#include "Runtime/GI/EnlightenSceneMapping.h"

#include <algorithm>

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/Hash128Transfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// The record keeps a bare instance ID, while the transfer works on an object reference. A
// temporary PPtr carries the value across, and the ID is taken back afterwards so that a read or a
// remap reaches the record.
template<typename TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    PPtr<Object> reference(renderer);
    transfer.Transfer(reference, "renderer");
    renderer = reference.GetInstanceID();
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

// The names and the order of the calls define the serialized layout, so renaming or moving a line
// changes the data format.
template<typename TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template<typename TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template<typename TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

EnlightenSceneMapping::EnlightenSceneMapping()
    : m_Renderers(kMemGI), m_Systems(kMemGI), m_Probesets(kMemGI), m_SceneRanges(kMemGI), m_SystemAtlases(kMemGI),
      m_TerrainChunks(kMemGI), m_RendererIndex(kMemGI)
{
}

// Scene ranges are left out on purpose of the layout: they depend on which scenes are loaded, not
// on the stored asset.
template<typename TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Only the renderers hold references.
        transfer.Transfer(m_Renderers, "m_Renderers");
        // The return ends the call, but the code below is still compiled for the remap transfer,
        // as it is not in an else branch. The other records therefore need a remap version too.
        return;
    }
    transfer.Transfer(m_Renderers, "m_Renderers", kAlignBytesFlag);
    transfer.Transfer(m_Systems, "m_Systems", kAlignBytesFlag);
    transfer.Transfer(m_Probesets, "m_Probesets", kAlignBytesFlag);
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases", kAlignBytesFlag);
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks", kAlignBytesFlag);
    // The index is not in the data, and without this step FindRenderer would search the entries
    // from before the read.
    if constexpr (TransferFunction::IsReading())
        RebuildRendererIndex();
}

// Every transfer kind of the mapping and its records.
#define FENRA_INSTANTIATE_MAPPING_TRANSFERS(Record)              \
    template void Record::Transfer(StreamWriteTransfer&);       \
    template void Record::Transfer(StreamReadTransfer&);        \
    template void Record::Transfer(TypeTreeBuildTransfer&);     \
    template void Record::Transfer(ConvertingReadTransfer&);    \
    template void Record::Transfer(PPtrRemapTransfer&);
// The template bodies exist in this source file alone, so each record has to be instantiated here
// for each transfer kind, or callers elsewhere fail to link.
FENRA_INSTANTIATE_MAPPING_TRANSFERS(EnlightenSceneMapping)
FENRA_INSTANTIATE_MAPPING_TRANSFERS(EnlightenRendererInformation)
FENRA_INSTANTIATE_MAPPING_TRANSFERS(EnlightenSystemInformation)
FENRA_INSTANTIATE_MAPPING_TRANSFERS(EnlightenSystemAtlasInformation)
FENRA_INSTANTIATE_MAPPING_TRANSFERS(EnlightenTerrainChunksInformation)
#undef FENRA_INSTANTIATE_MAPPING_TRANSFERS

void EnlightenSceneMapping::RebuildRendererIndex()
{
    m_RendererIndex.clear();
    m_RendererIndex.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex.push_back({m_Renderers[i].renderer, int32_t(i)});
    // The stable sort keeps records with equal IDs in array order, so the unique step below leaves
    // the earliest. IDs 7, 3, 7 sort to (3, 1), (7, 0), (7, 2), and the last entry is then
    // dropped.
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(),
                     [](const RendererIndexEntry& a, const RendererIndexEntry& b) { return a.instanceID < b.instanceID; });
    auto last = std::unique(m_RendererIndex.begin(), m_RendererIndex.end(),
                            [](const RendererIndexEntry& a, const RendererIndexEntry& b) {
                                return a.instanceID == b.instanceID;
                            });
    m_RendererIndex.resize_uninitialized(size_t(last - m_RendererIndex.begin()));
}

// Binary search by instance ID, which needs the index sorted and in step with m_Renderers. The
// pointer leads into the array and goes stale when entries are added or removed. Unknown IDs give
// null.
const EnlightenRendererInformation* EnlightenSceneMapping::FindRenderer(int32_t rendererInstanceID) const
{
    auto found = std::lower_bound(m_RendererIndex.begin(), m_RendererIndex.end(), rendererInstanceID,
                                  [](const RendererIndexEntry& entry, int32_t id) { return entry.instanceID < id; });
    if (found == m_RendererIndex.end() || found->instanceID != rendererInstanceID)
        return nullptr;
    return &m_Renderers[size_t(found->position)];
}

// On false the output is left untouched, so the caller has to supply its own default.
bool EnlightenSceneMapping::GetDynamicLightmapST(int32_t rendererInstanceID, Vector4f& scaleOffset) const
{
    // This build has no terrain, whose chunks would compute their own.
    const EnlightenRendererInformation* information = FindRenderer(rendererInstanceID);
    if (information == nullptr)
        return false;
    scaleOffset = information->dynamicLightmapSTInSystem;
    return true;
}

// Linear search. If two scenes bring systems with the same hash, the one appended first is found.
const EnlightenSystemInformation* EnlightenSceneMapping::FindSystem(const Hash128& inputSystemHash) const
{
    for (const EnlightenSystemInformation& system : m_Systems)
        if (system.inputSystemHash == inputSystemHash)
            return &system;
    return nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindSystemAtlas(const Hash128& inputSystemHash) const
{
    const EnlightenSystemInformation* system = FindSystem(inputSystemHash);
    // A negative or too large atlas index is treated as having no atlas, the same as an unknown
    // hash.
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

// The hashes keep the order of m_Systems, with duplicates, so position i belongs to system i.
void EnlightenSceneMapping::GetInputSystemHashes(dynamic_array<Hash128>& hashes) const
{
    hashes.clear();
    for (const EnlightenSystemInformation& system : m_Systems)
        hashes.push_back(system.inputSystemHash);
}

const SceneRange* EnlightenSceneMapping::FindSceneRange(int32_t sceneHandle) const
{
    for (const SceneRange& range : m_SceneRanges)
        if (range.sceneHandle == sceneHandle)
            return &range;
    return nullptr;
}

// Describes the whole mapping as one scene, replacing earlier ranges. It reads the array sizes, so
// it has to run after the entries are in place. With neither systems nor probe sets no range is
// stored, and RemoveScene then finds nothing for this handle.
void EnlightenSceneMapping::SetSingleSceneRange(int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (m_Systems.empty() && m_Probesets.empty())
        return;
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.count = int32_t(m_Systems.size());
    range.secondCount = int32_t(m_Probesets.size());
    m_SceneRanges.push_back(range);
}

void EnlightenSceneMapping::Append(int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    // The offsets have to be taken before anything is added. With 3 systems present, the incoming
    // system 0 becomes system 3, and every reference to it moves by the same 3.
    const auto systemOffset = int32_t(m_Systems.size());
    const auto rendererOffset = uint32_t(m_Renderers.size());
    const auto atlasOffset = int32_t(m_SystemAtlases.size());
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.first = systemOffset;
    range.count = int32_t(other.m_Systems.size());
    range.secondFirst = int32_t(m_Probesets.size());
    range.secondCount = int32_t(other.m_Probesets.size());
    m_SceneRanges.push_back(range);
    // The loops here take each record by value, so the shifts leave the other mapping unchanged.
    for (EnlightenRendererInformation renderer : other.m_Renderers)
    {
        renderer.systemId += systemOffset;
        m_Renderers.push_back(renderer);
    }
    for (EnlightenSystemInformation system : other.m_Systems)
    {
        system.rendererIndex += rendererOffset;
        system.atlasIndex += atlasOffset;
        m_Systems.push_back(system);
    }
    for (const Hash128& probeset : other.m_Probesets)
        m_Probesets.push_back(probeset);
    for (EnlightenSystemAtlasInformation atlas : other.m_SystemAtlases)
    {
        atlas.firstSystemId += systemOffset;
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation chunks : other.m_TerrainChunks)
    {
        chunks.firstSystemId += systemOffset;
        m_TerrainChunks.push_back(chunks);
    }
    RebuildRendererIndex();
}

// Removes a scene's entries and returns how the lightmap indices of the atlases behind it have to
// move. The result is kNoLightmapShift when the scene is unknown or no atlas came after its own.
uint64_t EnlightenSceneMapping::RemoveScene(int32_t sceneHandle)
{
    auto range = std::find_if(m_SceneRanges.begin(), m_SceneRanges.end(),
                              [sceneHandle](const SceneRange& r) { return r.sceneHandle == sceneHandle; });
    if (range == m_SceneRanges.end())
        return kNoLightmapShift;
    // Copied because the erase below invalidates the iterator.
    const SceneRange removed = *range;
    m_SceneRanges.erase(range);

    const int32_t firstSystem = removed.first, systemCount = removed.count;
    // The renderers and atlases the scene's systems span.
    uint32_t firstRenderer = UINT32_MAX, rendererEnd = 0;
    int32_t firstAtlas = INT32_MAX, atlasEnd = 0;
    // The range counts systems and probe sets only, so the renderer and atlas spans are gathered
    // from the systems. This relies on each scene's entries lying together, as Append places them.
    for (int32_t s = firstSystem; s < firstSystem + systemCount && size_t(s) < m_Systems.size(); ++s)
    {
        const EnlightenSystemInformation& system = m_Systems[size_t(s)];
        firstRenderer = std::min(firstRenderer, system.rendererIndex);
        rendererEnd = std::max(rendererEnd, system.rendererIndex + system.rendererSize);
        firstAtlas = std::min(firstAtlas, system.atlasIndex);
        atlasEnd = std::max(atlasEnd, system.atlasIndex + 1);
    }
    // Without systems the first index stays at its maximum and the end at 0, so both counts come
    // out as 0 and nothing is erased.
    const uint32_t rendererCount = firstRenderer < rendererEnd ? rendererEnd - firstRenderer : 0;
    const int32_t atlasCount = firstAtlas < atlasEnd ? atlasEnd - firstAtlas : 0;
    // Has to be decided before the erase, while atlasEnd and the array size still belong to the
    // same numbering.
    const bool atlasesFollow = atlasCount > 0 && size_t(atlasEnd) < m_SystemAtlases.size();

    auto inRemovedSystems = [&](int32_t systemId) {
        return systemId >= firstSystem && systemId < firstSystem + systemCount;
    };
    if (rendererCount > 0)
        m_Renderers.erase(m_Renderers.begin() + firstRenderer, m_Renderers.begin() + rendererEnd);
    // With systems 2 to 4 removed, a renderer of system 5 now belongs to system 2. References
    // below the gap stay as they are.
    for (EnlightenRendererInformation& renderer : m_Renderers)
        if (renderer.systemId >= firstSystem + systemCount)
            renderer.systemId -= systemCount;
    const size_t systemEnd = std::min(m_Systems.size(), size_t(firstSystem + systemCount));
    if (size_t(firstSystem) < systemEnd)
        m_Systems.erase(m_Systems.begin() + firstSystem, m_Systems.begin() + systemEnd);
    // After the erase, the systems from firstSystem on are those that came later. Their indices
    // still use the old numbering: with renderers 4 to 6 removed, an index of 7 becomes 4.
    for (size_t s = size_t(firstSystem); s < m_Systems.size(); ++s)
    {
        if (m_Systems[s].rendererIndex >= rendererEnd)
            m_Systems[s].rendererIndex -= rendererCount;
        if (m_Systems[s].atlasIndex >= atlasEnd)
            m_Systems[s].atlasIndex -= atlasCount;
    }
    if (atlasCount > 0)
        m_SystemAtlases.erase(m_SystemAtlases.begin() + firstAtlas,
                              m_SystemAtlases.begin() + std::min<size_t>(size_t(atlasEnd), m_SystemAtlases.size()));
    for (EnlightenSystemAtlasInformation& atlas : m_SystemAtlases)
        if (atlas.firstSystemId >= firstSystem + systemCount)
            atlas.firstSystemId -= systemCount;
    // Chunks are matched by their first system, as no range records them. This must come before
    // the shift below: with systems 2 to 4 removed, a later chunk at 5 would move to 2 and be
    // dropped by mistake.
    m_TerrainChunks.erase(std::remove_if(m_TerrainChunks.begin(), m_TerrainChunks.end(),
                                         [&](const EnlightenTerrainChunksInformation& chunks) {
                                             return inRemovedSystems(chunks.firstSystemId);
                                         }),
                          m_TerrainChunks.end());
    for (EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
        if (chunks.firstSystemId >= firstSystem + systemCount)
            chunks.firstSystemId -= systemCount;
    const size_t probesetEnd = std::min(m_Probesets.size(), size_t(removed.secondFirst + removed.secondCount));
    if (size_t(removed.secondFirst) < probesetEnd)
        m_Probesets.erase(m_Probesets.begin() + removed.secondFirst, m_Probesets.begin() + probesetEnd);
    // Systems and probe sets are separate arrays with separate slices, so each start is compared
    // and moved on its own.
    for (SceneRange& later : m_SceneRanges)
    {
        if (later.first >= firstSystem + systemCount)
            later.first -= systemCount;
        if (later.secondFirst >= removed.secondFirst + removed.secondCount)
            later.secondFirst -= removed.secondCount;
    }
    RebuildRendererIndex();
    // With atlases 1 and 2 of five removed, atlasEnd is 3 and the shift is -2 for indices from 3
    // on.
    return atlasesFollow ? MakeLightmapShift(-atlasCount, uint32_t(atlasEnd)) : kNoLightmapShift;
}

// The index can be copied as it stands because it holds array positions, not pointers.
void EnlightenSceneMapping::CopyFrom(const EnlightenSceneMapping& other)
{
    m_Renderers = other.m_Renderers;
    m_Systems = other.m_Systems;
    m_Probesets = other.m_Probesets;
    m_SceneRanges = other.m_SceneRanges;
    m_SystemAtlases = other.m_SystemAtlases;
    m_TerrainChunks = other.m_TerrainChunks;
    m_RendererIndex = other.m_RendererIndex;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererIndex.clear();
}

// Replaces the entries and renews the index but does not touch the scene ranges, which still
// describe the old arrays until SetSingleSceneRange is called.
void EnlightenSceneMapping::SetEntries(const dynamic_array<EnlightenRendererInformation>& renderers,
                                       const dynamic_array<EnlightenSystemInformation>& systems,
                                       const dynamic_array<Hash128>& probesets,
                                       const dynamic_array<EnlightenSystemAtlasInformation>& atlases,
                                       const dynamic_array<EnlightenTerrainChunksInformation>& terrainChunks)
{
    m_Renderers = renderers;
    m_Systems = systems;
    m_Probesets = probesets;
    m_SystemAtlases = atlases;
    m_TerrainChunks = terrainChunks;
    RebuildRendererIndex();
}
