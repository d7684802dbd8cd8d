#pragma once

// The precomputed GI data of every loaded solver system and probe set,
// filed under the hash of its data (a system's radiositySystemHash, a probe
// set's entry of the scene mapping's probe sets), filled kind by kind from
// the scene's GI data files; the per-system albedo and emission buffers made
// on first demand; the hashes loaded in the current pass, which the manager
// commits once it registered them with the solver; and the sorted hash lists
// with their content hashes that the store and the manager share. Main thread.

#include <map>

#include "Platform/GISolver/GeoData.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/Hash128.h"

struct GIChartMap;
struct ProbeSetPositions;

// Hashes kept sorted and unique on read, with the content hash of the sorted list.
class HashList
{
public:
    explicit HashList(MemLabelId label = kMemDefault) : m_Hashes(label) {}

    void Add(const Hash128& hash);
    void Assign(const Hash128* hashes, size_t count);
    // Found: the last hash takes its place (both flags set); not found: nothing changes.
    void Erase(const Hash128& hash);
    void Clear();
    // Sorted and unique.
    const dynamic_array<Hash128>& Get() const;
    size_t Size() const { return Get().size(); }
    bool Contains(const Hash128& hash) const;
    // SpookyHash 128 of the sorted hashes (seeds 0, 0); zero for an empty list.
    Hash128 GetContentHash() const;

private:
    mutable dynamic_array<Hash128> m_Hashes;
    mutable bool m_NeedsSort = false;
    mutable Hash128 m_ContentHash;
    mutable bool m_HashDirty = false;
};

// Hashes of wanted but not current (added) and current but not wanted (removed); their total. Equal
// content hashes cost no walk.
int32_t DiffHashLists(const HashList& current, const HashList& wanted, dynamic_array<Hash128>& added,
                      dynamic_array<Hash128>& removed);

// The lights sent to the solver: one entry per light hash (the first kept when two carry one), sorted by
// it, with the content hash of the light hashes alone.
class LightSet
{
public:
    struct Entry
    {
        Hash128 lightHash;
        int32_t instanceID = 0;
    };

    void Add(const Hash128& lightHash, int32_t instanceID);
    void Clear();
    const dynamic_array<Entry>& Get() const;
    // The entry of the light hash, or null.
    const Entry* Find(const Hash128& lightHash) const;
    // SpookyHash 128 of the sorted light hashes (seeds 0, 0; the instance ids do not enter); zero when empty.
    Hash128 GetContentHash() const;

private:
    mutable dynamic_array<Entry> m_Entries{kMemGI};
    mutable bool m_NeedsSort = false;
    mutable Hash128 m_ContentHash;
    mutable bool m_HashDirty = false;
};

// One system's data.
struct RadiosityData
{
    gisolver::InputWorkspace* inputWorkspace = nullptr;
    void* visibilityData = nullptr;
    gisolver::RadSystemCore* systemCore = nullptr;
    gisolver::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    gisolver::GeoRGBXTexture* rgbxTexture = nullptr;
    GIChartMap* chartMap = nullptr;
    uint8_t* albedoTextureData = nullptr;
    uint8_t* emissiveTextureData = nullptr;
    gisolver::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    gisolver::AlbedoBuffer* albedoBuffer = nullptr;
    gisolver::EmissiveBuffer* emissiveBuffer = nullptr;

    // The member, made with the others on first demand (null when that fails).
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    gisolver::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    gisolver::AlbedoBuffer* GetAlbedoBuffer();
    gisolver::EmissiveBuffer* GetEmissiveBuffer();
    uint8_t* PeekAlbedoTextureData() const { return albedoTextureData; }
    uint8_t* PeekEmissiveTextureData() const { return emissiveTextureData; }
    // The system core's output at level 1; false without a core.
    bool GetTextureDataSize(int32_t& width, int32_t& height) const;
    // Makes the buffers and both texture images (zeroed); false without core, material data and
    // input workspace, or when an allocation fails.
    bool CreateDynamicBuffers();
};

struct ProbeSetData
{
    gisolver::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;
};

void ReleaseRadiosityData(RadiosityData& data);
void ReleaseProbeSetData(ProbeSetData& data);

class RadiosityDataStore
{
public:
    RadiosityDataStore();
    ~RadiosityDataStore();
    RadiosityDataStore(const RadiosityDataStore&) = delete;
    RadiosityDataStore& operator=(const RadiosityDataStore&) = delete;

    bool LoadInputWorkspace(const core::string& folder, const Hash128& hash);
    bool LoadVisibility(const core::string& folder, const Hash128& hash);
    bool LoadClusterAlbedo(const core::string& folder, const Hash128& hash);
    // The core, then its RGBX texture and chart map; a failure of either of those unloads the whole record.
    bool LoadSystemCore(const core::string& folder, const Hash128& hash);
    void UnloadSystem(const Hash128& hash);
    bool LoadProbeSet(const core::string& folder, const Hash128& hash);
    void UnloadProbeSet(const Hash128& hash);

    void CommitNewlyLoaded();
    void UnloadSystemsNotIn(const HashList& wanted);
    void UnloadProbeSetsNotIn(const HashList& wanted);
    // Unloads every record whose hash the predicate says is not registered with the solver.
    template<typename IsRegistered>
    void UnloadUnusedSystems(IsRegistered isRegistered);
    template<typename IsRegistered>
    void UnloadUnusedProbeSets(IsRegistered isRegistered);

    RadiosityData* FindSystem(const Hash128& hash);
    ProbeSetData* FindProbeSet(const Hash128& hash);
    const HashList& GetLoadedSystems() const { return m_LoadedSystems; }
    const HashList& GetNewlyLoadedSystems() const { return m_NewlyLoadedSystems; }
    const HashList& GetLoadedProbeSets() const { return m_LoadedProbeSets; }
    const HashList& GetNewlyLoadedProbeSets() const { return m_NewlyLoadedProbeSets; }

private:
    template<typename Object, typename Reader>
    bool LoadKind(const core::string& folder, const Hash128& hash, Object* RadiosityData::*member, Reader reader);

    HashList m_LoadedSystems;
    HashList m_NewlyLoadedSystems;
    std::map<Hash128, RadiosityData> m_Systems;
    HashList m_LoadedProbeSets;
    HashList m_NewlyLoadedProbeSets;
    std::map<Hash128, ProbeSetData> m_ProbeSets;
};

template<typename IsRegistered>
void RadiosityDataStore::UnloadUnusedSystems(IsRegistered isRegistered)
{
    HashList unused(kMemTempAlloc);
    for (const auto& [hash, data] : m_Systems)
        if (!isRegistered(hash))
            unused.Add(hash);
    for (const Hash128& hash : unused.Get())
        UnloadSystem(hash);
}

template<typename IsRegistered>
void RadiosityDataStore::UnloadUnusedProbeSets(IsRegistered isRegistered)
{
    HashList unused(kMemTempAlloc);
    for (const auto& [hash, data] : m_ProbeSets)
        if (!isRegistered(hash))
            unused.Add(hash);
    for (const Hash128& hash : unused.Get())
        UnloadProbeSet(hash);
}
