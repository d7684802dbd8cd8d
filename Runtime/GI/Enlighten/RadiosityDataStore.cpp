/*
 * Keeps the precomputed lighting data of solver systems and probe sets in two maps keyed by hash,
 * and owns the raw objects behind it. A loader reads one kind of data and files it in the hash's
 * record; the system core and probe set loaders also put the hash on a newly loaded list, which
 * CommitNewlyLoaded moves to the loaded list. Unloading against a wanted list compares the
 * committed hashes alone, so newly loaded ones are left in place. Hash lists and light sets sort
 * and hash themselves on read, driven by two dirty flags that changes to their content set.
 */
#include "Runtime/GI/Enlighten/RadiosityDataStore.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/Utilities/SpookyHash.h"

// HashList -------------------------------------------------------------------------------------------

void HashList::Add(const Hash128& hash)
{
    // Duplicates may sit in the array until the next Get, which drops them, so the raw size is not
    // the number of distinct hashes.
    m_Hashes.push_back(hash);
    m_NeedsSort = true;
    m_HashDirty = true;
}

void HashList::Assign(const Hash128* hashes, size_t count)
{
    m_Hashes.assign(hashes, hashes + count);
    m_NeedsSort = true;
    m_HashDirty = true;
}

void HashList::Erase(const Hash128& hash)
{
    // The search needs a sorted list, so an erase may first pay for the sort that earlier adds put
    // off.
    const dynamic_array<Hash128>& sorted = Get();
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), hash);
    if (found == sorted.end() || *found != hash)
        return;
    *const_cast<Hash128*>(found) = m_Hashes.back();
    // The last hash was copied over the erased one, so nothing is shifted, but the order is lost
    // and the next read sorts again. If the erased hash was itself the last, the copy is onto
    // itself and the pop removes it.
    m_Hashes.pop_back();
    m_NeedsSort = true;
    m_HashDirty = true;
}

void HashList::Clear()
{
    m_Hashes.clear_dealloc();
    m_NeedsSort = true;
    m_HashDirty = true;
}

// Sorts in place although const, so a read can write the list. The returned reference is the live
// array: a later Add, Erase or Assign changes it under a caller who is still iterating.
const dynamic_array<Hash128>& HashList::Get() const
{
    if (m_NeedsSort)
    {
        if (m_Hashes.size() >= 2)
        {
            std::sort(m_Hashes.begin(), m_Hashes.end());
            // Unique drops only neighbouring equals, which is why the sort has to come first.
            m_Hashes.erase(std::unique(m_Hashes.begin(), m_Hashes.end()), m_Hashes.end());
        }
        m_NeedsSort = false;
    }
    return m_Hashes;
}

bool HashList::Contains(const Hash128& hash) const
{
    const dynamic_array<Hash128>& sorted = Get();
    return std::binary_search(sorted.begin(), sorted.end(), hash);
}

// Hashes the sorted, unique array as one block of memory, so two lists with the same members get
// the same hash whatever the order of their adds. DiffHashLists relies on this.
Hash128 HashList::GetContentHash() const
{
    if (m_HashDirty)
    {
        const dynamic_array<Hash128>& sorted = Get();
        uint64_t first = 0, second = 0;
        if (!sorted.empty())
            SpookyHash::Hash128(sorted.data(), sorted.size() * sizeof(Hash128), &first, &second);
        m_ContentHash = Hash128(first, second);
        m_HashDirty = false;
    }
    return m_ContentHash;
}

int32_t DiffHashLists(const HashList& current, const HashList& wanted, dynamic_array<Hash128>& added,
                      dynamic_array<Hash128>& removed)
{
    // Cleared before the early return, so the caller gets two empty lists when nothing differs and
    // not the results of an earlier call.
    added.clear();
    removed.clear();
    if (current.GetContentHash() == wanted.GetContentHash())
        return 0;
    const dynamic_array<Hash128>& have = current.Get();
    const dynamic_array<Hash128>& want = wanted.Get();
    // Both ranges must be sorted for set_difference, which Get ensures. With current {1, 2, 3} and
    // wanted {2, 4}, added becomes {4}, removed becomes {1, 3} and the result is 3.
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(added));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(removed));
    return int32_t(added.size() + removed.size());
}

// LightSet -------------------------------------------------------------------------------------------

void LightSet::Add(const Hash128& lightHash, int32_t instanceID)
{
    m_Entries.push_back(Entry{lightHash, instanceID});
    m_NeedsSort = true;
    m_HashDirty = true;
}

void LightSet::Clear()
{
    m_Entries.clear_dealloc();
    m_NeedsSort = false;
    m_HashDirty = true;
}

const dynamic_array<LightSet::Entry>& LightSet::Get() const
{
    if (m_NeedsSort)
    {
        const auto byHash = [](const Entry& a, const Entry& b) { return a.lightHash < b.lightHash; };
        // The stable sort keeps entries of equal hash in the order they were added, so the unique
        // step below retains the first one's instance ID. A plain sort could keep either.
        std::stable_sort(m_Entries.begin(), m_Entries.end(), byHash);
        m_Entries.erase(std::unique(m_Entries.begin(), m_Entries.end(),
                                    [](const Entry& a, const Entry& b) { return a.lightHash == b.lightHash; }),
                        m_Entries.end());
        m_NeedsSort = false;
    }
    return m_Entries;
}

const LightSet::Entry* LightSet::Find(const Hash128& lightHash) const
{
    const dynamic_array<Entry>& sorted = Get();
    // Compares by light hash alone, the same key Get sorts by. The pointer returned goes into the
    // live array and does not outlast the next change to the set.
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), lightHash,
                                        [](const Entry& entry, const Hash128& hash) { return entry.lightHash < hash; });
    return found != sorted.end() && found->lightHash == lightHash ? found : nullptr;
}

Hash128 LightSet::GetContentHash() const
{
    if (m_HashDirty)
    {
        uint64_t first = 0, second = 0;
        // Each light hash is fed in with the previous result as its seeds, so the sorted order
        // matters. This chaining differs from the single block HashList hashes, so the two content
        // hashes are not comparable for the same hashes.
        for (const Entry& entry : Get())
            SpookyHash::Hash128(&entry.lightHash, sizeof(Hash128), &first, &second);
        m_ContentHash = Hash128(first, second);
        m_HashDirty = false;
    }
    return m_ContentHash;
}

// RadiosityData --------------------------------------------------------------------------------------

bool RadiosityData::GetTextureDataSize(int32_t& width, int32_t& height) const
{
    // On failure width and height are left as the caller set them.
    if (systemCore == nullptr)
        return false;
    gisolver::GetTextureSize(*systemCore, 1, width, height);
    return true;
}

// Fills in whichever of the three solver buffers are still null, so a call after a partial failure
// picks up what is missing. The two texture images are freed and made anew on each call that gets
// past the first check, so pointers to them taken earlier no longer hold.
bool RadiosityData::CreateDynamicBuffers()
{
    if (systemCore == nullptr || materialData == nullptr || inputWorkspace == nullptr)
        return false;
    if (dynamicMaterialWorkspace == nullptr)
        dynamicMaterialWorkspace = gisolver::CreateDynamicMaterialWorkspace(
            *materialData, gisolver::GeoAllocate(gisolver::CalcDynamicMaterialWorkspaceSize(*materialData), 16,
                                                 "dynamicMaterialWorkspaceSize 16"));
    if (albedoBuffer == nullptr)
        albedoBuffer = gisolver::CreateAlbedoBuffer(
            *inputWorkspace,
            gisolver::GeoAllocate(gisolver::CalcAlbedoBufferSize(*inputWorkspace), 16, "albedoBuffersSize 16"));
    if (emissiveBuffer == nullptr)
        emissiveBuffer = gisolver::CreateEmissiveBuffer(
            *inputWorkspace,
            gisolver::GeoAllocate(gisolver::CalcEmissiveBufferSize(*inputWorkspace), 16, "emissiveBuffersSize 16"));
    int32_t width = 0, height = 0;
    gisolver::GetTextureSize(*systemCore, 1, width, height);
    // Clamping to zero keeps a negative size from turning into a huge unsigned one. The images
    // take 4 and 8 bytes per texel: 64 by 32 gives 2048 texels, 8192 bytes of albedo and 16384 of
    // emission.
    const size_t texels = size_t(std::max(0, width)) * size_t(std::max(0, height));
    gisolver::GeoFree(albedoTextureData, "width * height * sizeA 16");
    gisolver::GeoFree(emissiveTextureData, "width * height * sizeE 16");
    albedoTextureData = static_cast<uint8_t*>(gisolver::GeoAllocate(texels * 4, 16, "width * height * sizeA 16"));
    emissiveTextureData = static_cast<uint8_t*>(gisolver::GeoAllocate(texels * 8, 16, "width * height * sizeE 16"));
    if (albedoTextureData != nullptr)
        std::memset(albedoTextureData, 0, texels * 4);
    if (emissiveTextureData != nullptr)
        std::memset(emissiveTextureData, 0, texels * 8);
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr &&
           albedoTextureData != nullptr && emissiveTextureData != nullptr;
}

// The getters from here on test their own member and build the whole group when it is null. After
// a failure the member stays null, so the next call tries again.
uint8_t* RadiosityData::GetAlbedoTextureData()
{
    if (albedoTextureData == nullptr)
        CreateDynamicBuffers();
    return albedoTextureData;
}

uint8_t* RadiosityData::GetEmissiveTextureData()
{
    if (emissiveTextureData == nullptr)
        CreateDynamicBuffers();
    return emissiveTextureData;
}

gisolver::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    if (dynamicMaterialWorkspace == nullptr)
        CreateDynamicBuffers();
    return dynamicMaterialWorkspace;
}

gisolver::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    if (albedoBuffer == nullptr)
        CreateDynamicBuffers();
    return albedoBuffer;
}

gisolver::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    if (emissiveBuffer == nullptr)
        CreateDynamicBuffers();
    return emissiveBuffer;
}

// Frees what the record points to and nulls the members, but leaves the record itself in the map
// for the caller to erase. LoadKind passes a record with a single member set, so the release calls
// here must cope with null for the rest.
void ReleaseRadiosityData(RadiosityData& data)
{
    gisolver::ReleaseInputWorkspace(data.inputWorkspace);
    data.inputWorkspace = nullptr;
    gisolver::GeoFree(data.visibilityData, "VisibilityData");
    data.visibilityData = nullptr;
    gisolver::ReleaseRadSystemCore(data.systemCore);
    data.systemCore = nullptr;
    gisolver::ReleaseClusterAlbedoWorkspaceMaterialData(data.materialData);
    data.materialData = nullptr;
    // Release is a call through the pointer itself, hence the check that the free functions around
    // it do without.
    if (data.rgbxTexture != nullptr)
        data.rgbxTexture->Release();
    data.rgbxTexture = nullptr;
    DestroyChartMap(data.chartMap);
    data.chartMap = nullptr;
    gisolver::GeoFree(data.dynamicMaterialWorkspace, "dynamicMaterialWorkspace");
    gisolver::GeoFree(data.albedoBuffer, "albedoBuffer");
    gisolver::GeoFree(data.emissiveBuffer, "emissiveBuffer");
    gisolver::GeoFree(data.albedoTextureData, "albedoTextureData");
    gisolver::GeoFree(data.emissiveTextureData, "emissiveTextureData");
    data.dynamicMaterialWorkspace = nullptr;
    data.albedoBuffer = nullptr;
    data.emissiveBuffer = nullptr;
    data.albedoTextureData = nullptr;
    data.emissiveTextureData = nullptr;
}

void ReleaseProbeSetData(ProbeSetData& data)
{
    gisolver::ReleaseRadProbeSetCore(data.probeSetCore);
    data.probeSetCore = nullptr;
    DestroyProbeSetPositions(data.positions);
    data.positions = nullptr;
}

// RadiosityDataStore ---------------------------------------------------------------------------------

RadiosityDataStore::RadiosityDataStore() = default;

// The maps hold raw pointers, so destroying them would not free the data they point to.
RadiosityDataStore::~RadiosityDataStore()
{
    // Records still held (the manager unloads them first) are released here rather than leaked.
    for (auto& [hash, data] : m_Systems)
        ReleaseRadiosityData(data);
    for (auto& [hash, data] : m_ProbeSets)
        ReleaseProbeSetData(data);
}

// Reads into a local first and touches the map only on success. A failed read therefore neither
// creates an empty record nor disturbs the object already held.
template<typename Object, typename Reader>
bool RadiosityDataStore::LoadKind(const core::string& folder, const Hash128& hash, Object* RadiosityData::*member,
                                  Reader reader)
{
    Object* object = nullptr;
    if (!reader(object, folder, hash) || object == nullptr)
        return false;
    RadiosityData& data = m_Systems[hash];
    // A kind read again replaces what it held.
    RadiosityData old;
    // Moves just this one member into an otherwise empty record, so that ReleaseRadiosityData
    // picks the matching release function and frees nothing else of the system.
    old.*member = data.*member;
    ReleaseRadiosityData(old);
    data.*member = object;
    return true;
}

// This loader and the next two do not enter the hash in a list. Until LoadSystemCore succeeds, the
// record is found through the map but not by UnloadSystemsNotIn.
bool RadiosityDataStore::LoadInputWorkspace(const core::string& folder, const Hash128& hash)
{
    return LoadKind(folder, hash, &RadiosityData::inputWorkspace, [](auto*& out, const core::string& f, const Hash128& h) {
        return ReadInputWorkspaceFile(out, f, h, -1, false);
    });
}

bool RadiosityDataStore::LoadVisibility(const core::string& folder, const Hash128& hash)
{
    return LoadKind(folder, hash, &RadiosityData::visibilityData, [](void*& out, const core::string& f, const Hash128& h) {
        return ReadVisibilityDataFile(out, f, h, false);
    });
}

bool RadiosityDataStore::LoadClusterAlbedo(const core::string& folder, const Hash128& hash)
{
    return LoadKind(folder, hash, &RadiosityData::materialData, [](auto*& out, const core::string& f, const Hash128& h) {
        return ReadClusterAlbedoFile(out, f, h, false);
    });
}

// A failed core read leaves the record as it was. Once the core is in, the texture and chart map
// must follow, since the hash is listed as newly loaded only when the three are present.
bool RadiosityDataStore::LoadSystemCore(const core::string& folder, const Hash128& hash)
{
    if (!LoadKind(folder, hash, &RadiosityData::systemCore, [](auto*& out, const core::string& f, const Hash128& h) {
            return ReadRadSystemCoreFile(out, f, h, -1, false);
        }))
        return false;
    const bool texture = LoadKind(folder, hash, &RadiosityData::rgbxTexture,
                                  [](auto*& out, const core::string& f, const Hash128& h) {
                                      return ReadRGBXTextureFile(out, f, h, false);
                                  });
    if (!texture || !LoadKind(folder, hash, &RadiosityData::chartMap, [](auto*& out, const core::string& f, const Hash128& h) {
            return ReadChartMapFile(out, f, h, false);
        }))
    {
        // Drops the input workspace, visibility and material data loaded earlier for this hash as
        // well, so a retry has to load those kinds again.
        UnloadSystem(hash);
        return false;
    }
    m_NewlyLoadedSystems.Add(hash);
    return true;
}

// Also clears the hash from both lists when there is no record. The argument must not refer to the
// map's own key or to an element of either list, because the erasures would destroy or overwrite
// it while it is still needed.
void RadiosityDataStore::UnloadSystem(const Hash128& hash)
{
    const auto found = m_Systems.find(hash);
    if (found != m_Systems.end())
    {
        ReleaseRadiosityData(found->second);
        m_Systems.erase(found);
    }
    m_LoadedSystems.Erase(hash);
    m_NewlyLoadedSystems.Erase(hash);
}

bool RadiosityDataStore::LoadProbeSet(const core::string& folder, const Hash128& hash)
{
    gisolver::RadProbeSetCore* core = nullptr;
    if (!ReadRadProbeSetCoreFile(core, folder, hash, -1, false) || core == nullptr)
        return false;
    ProbeSetData& data = m_ProbeSets[hash];
    // Loading the same hash again finds the earlier core here; in a record just created the
    // pointer is null.
    gisolver::ReleaseRadProbeSetCore(data.probeSetCore);
    data.probeSetCore = core;
    ProbeSetPositions* positions = nullptr;
    if (!ReadProbeSetPositionsFile(positions, folder, hash, false) || positions == nullptr)
    {
        // A probe set is kept with both parts or not at all, so the core stored above goes too,
        // along with positions from an earlier load.
        UnloadProbeSet(hash);
        return false;
    }
    DestroyProbeSetPositions(data.positions);
    data.positions = positions;
    m_NewlyLoadedProbeSets.Add(hash);
    return true;
}

void RadiosityDataStore::UnloadProbeSet(const Hash128& hash)
{
    const auto found = m_ProbeSets.find(hash);
    if (found != m_ProbeSets.end())
    {
        ReleaseProbeSetData(found->second);
        m_ProbeSets.erase(found);
    }
    m_LoadedProbeSets.Erase(hash);
    m_NewlyLoadedProbeSets.Erase(hash);
}

// Until this runs, the hashes stay apart from the loaded lists. A system loaded again may already
// be listed as loaded; the duplicate disappears at the next sorted read.
void RadiosityDataStore::CommitNewlyLoaded()
{
    for (const Hash128& hash : m_NewlyLoadedSystems.Get())
        m_LoadedSystems.Add(hash);
    m_NewlyLoadedSystems.Clear();
    for (const Hash128& hash : m_NewlyLoadedProbeSets.Get())
        m_LoadedProbeSets.Add(hash);
    m_NewlyLoadedProbeSets.Clear();
}

void RadiosityDataStore::UnloadSystemsNotIn(const HashList& wanted)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    DiffHashLists(m_LoadedSystems, wanted, added, removed);
    // The loop runs over copies in the temporary list, since UnloadSystem edits m_LoadedSystems as
    // it goes. Hashes in added are ignored here: loading is up to the caller.
    for (const Hash128& hash : removed)
        UnloadSystem(hash);
}

void RadiosityDataStore::UnloadProbeSetsNotIn(const HashList& wanted)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    DiffHashLists(m_LoadedProbeSets, wanted, added, removed);
    for (const Hash128& hash : removed)
        UnloadProbeSet(hash);
}

// Map nodes do not move, so the pointer stays valid while other systems load or unload, until this
// one is unloaded.
RadiosityData* RadiosityDataStore::FindSystem(const Hash128& hash)
{
    const auto found = m_Systems.find(hash);
    return found != m_Systems.end() ? &found->second : nullptr;
}

ProbeSetData* RadiosityDataStore::FindProbeSet(const Hash128& hash)
{
    const auto found = m_ProbeSets.find(hash);
    return found != m_ProbeSets.end() ? &found->second : nullptr;
}
