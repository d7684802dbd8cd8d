// The realtime GI manager's solver probe sets: registering them with the
// solver where the scene's light probes hold them, and the probe output,
// one SH record per light probe, that their updates fill and the light
// probes read.

#include <cstring>
#include <memory>

#include "Platform/GISolver/UpdateManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Utilities/HexString.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Null without lightmap settings or when these have no light probes, so callers must check the
// result.
LightProbes* SceneLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}
}  // namespace

// Both the manager's own map and the solver must know the set. Without an update manager the
// answer is false even if the map still has the entry.
bool EnlightenRuntimeManager::IsProbeSetRegistered(const Hash128& dataHash) const
{
    const auto found = m_ProbeSetGuids.find(dataHash);
    return found != m_ProbeSetGuids.end() && m_UpdateManager != nullptr &&
           m_UpdateManager->IsProbeSetRegistered(found->second);
}

// Works on the difference between the registered and the wanted hashes: removed sets go first,
// then added ones are registered. A set whose data is not loaded is reported and skipped, and the
// rest go on.
void EnlightenRuntimeManager::UpdateProbeSets(const HashList& wanted, bool releaseRemovedData,
                                              const LightProbeSetList& list)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    if (m_UpdateManager == nullptr || DiffHashLists(m_ProbeSetSet, wanted, added, removed) == 0)
        return;
    for (const Hash128& hash : removed)
        RemoveProbeSet(hash);
    for (const Hash128& hash : added)
    {
        const ProbeSetData* data = m_RadiosityData.FindProbeSet(hash);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            ErrorString(FormatString("Error adding Enlighten probeset %s: Data not available.",
                                     Hash128ToHexString(hash).c_str()));
            continue;
        }
        AddProbeSet(hash, list);
    }
    if (releaseRemovedData)
        for (const Hash128& hash : removed)
        {
            // The solver is flushed before the data goes, so that no work already handed to it
            // still needs the set being unloaded. This happens after the loop that adds, once
            // every removed set has been unregistered.
            m_UpdateManager->Flush();
            m_RadiosityData.UnloadProbeSet(hash);
        }
}

// Registers one loaded set. On failure the hash does not enter m_ProbeSetSet, so the next
// difference against the wanted list names it as added again.
bool EnlightenRuntimeManager::AddProbeSet(const Hash128& dataHash, const LightProbeSetList& list)
{
    // Probe sets the scene's light probes do not hold are tried again at the next update.
    const int32_t first = FindProbeSetFirstProbe(list, dataHash);
    if (first < 0)
        return false;
    // Dereferenced without a check: the caller must have made sure that the data and its
    // probeSetCore are there, as UpdateProbeSets does.
    const gisolver::RadProbeSetCore& core = *m_RadiosityData.FindProbeSet(dataHash)->probeSetCore;
    // The range check below adds in 64 bits so that the sum cannot overflow. For example, first 90
    // and count 20 end at 110, which an output of 100 records refuses before anything is decoded.
    const int32_t count = core.GetProbeCount();
    const Hash128 guid = core.GetGuid();
    const core::string hex = Hash128ToHexString(dataHash);
    auto probes = std::make_unique<gisolver::ProbeSet>();
    // Its outputs must lie inside the probe output, one record per light probe.
    if (count < 0 || int64_t(first) + int64_t(count) > int64_t(m_ProbeOutput.size()) ||
        !gisolver::DecodeProbeSet(core, *probes))
    {
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", hex.c_str()));
        return false;
    }
    // Two data hashes can carry the same GUID. The maps and the solver are keyed by GUID, so the
    // second set is refused and the first stays as it was.
    if (m_ProbeSets.count(guid) != 0)
    {
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to add probe set %s to update manager.",
                                 hex.c_str()));
        return false;
    }
    m_UpdateManager->AddProbeSet(std::move(probes));
    // The solver's set and these four records must change together; RemoveProbeSet undoes all of
    // them.
    m_ProbeSets.emplace(guid, RegisteredProbeSet{first, count, 0});
    m_GuidToDataHash[guid] = dataHash;
    m_ProbeSetGuids[dataHash] = guid;
    m_ProbeSetSet.Add(dataHash);
    return true;
}

void EnlightenRuntimeManager::RemoveProbeSet(const Hash128& dataHash)
{
    const auto found = m_ProbeSetGuids.find(dataHash);
    if (found == m_ProbeSetGuids.end())
        return;
    // Copied, because the map entry it comes from is erased below while the GUID is still in use.
    const Hash128 guid = found->second;
    m_UpdateManager->RemoveProbeSet(guid);
    m_GuidToDataHash.erase(guid);
    m_ProbeSets.erase(guid);
    m_ProbeSetGuids.erase(found);
    m_ProbeSetSet.Erase(dataHash);
}

// Fills the list from the scene's light probes and compares its hashes with the registered sets.
// If a registered set is no longer listed, all sets are unregistered before the output is resized,
// as their places in it may have moved. If sets were only added, the output is resized just when
// it is empty or nothing is registered.
void EnlightenRuntimeManager::RefreshProbeOutput(LightProbeSetList& list)
{
    list.clear();
    size_t count = 0;
    HashList collected(kMemTempAlloc);
    if (const LightProbes* probes = SceneLightProbes())
    {
        probes->CollectProbeSetList(list);
        count = size_t(probes->GetProbeCount());
        for (const LightProbeSetRecord& record : list)
            collected.Add(record.hash);
    }
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    if (DiffHashLists(m_ProbeSetSet, collected, added, removed) == 0)
    {
        // With equal, non-empty sets the output keeps its contents. With none on either side no
        // range depends on it, so it simply follows the probe count.
        if (collected.Size() == 0)
            ResizeProbeOutput(count);
    }
    else if (!removed.empty())
    {
        // The wanted ones come back with the next update of the probe sets.
        UpdateProbeSets(HashList(kMemTempAlloc), false, list);
        ResizeProbeOutput(count);
    }
    else if (m_ProbeOutput.empty() || m_ProbeSetSet.Size() == 0)
    {
        ResizeProbeOutput(count);
    }
}

// The order matters: the solver is flushed and the light probes give up their pointer before the
// resize can move the memory. The new records start at zero.
void EnlightenRuntimeManager::ResizeProbeOutput(size_t count)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    // The light probes never read a buffer that moved.
    TakeBackProbeOutput();
    m_ProbeOutput.resize_uninitialized(count);
    if (count > 0)
        std::memset(m_ProbeOutput.data(), 0, count * sizeof(SphericalHarmonicsL2));
    // The outputs read so far were just cleared, so the counters go back to their starting value
    // as well.
    for (auto& [guid, probeSet] : m_ProbeSets)
        probeSet.counter = 0;
}

void EnlightenRuntimeManager::HandOverProbeOutput()
{
    LightProbes* probes = SceneLightProbes();
    if (probes == nullptr)
        return;
    // When the output was handed to another object, that one loses its pointer first, so two
    // holders never share the buffer.
    if (m_ProbeOutputHolder != probes->GetInstanceID())
        TakeBackProbeOutput();
    const bool taken = !m_ProbeOutput.empty() &&
                       probes->SetRealtimeCoefficients(m_ProbeOutput.data(), int(m_ProbeOutput.size()));
    // If the output is empty or the light probes refuse it, the holder is 0 and there is nothing
    // to take back later.
    m_ProbeOutputHolder = taken ? probes->GetInstanceID() : 0;
}

void EnlightenRuntimeManager::TakeBackProbeOutput()
{
    if (m_ProbeOutputHolder == 0)
        return;
    // The holder is kept as an instance id and looked up here, since the object may have been
    // destroyed in the meantime. The type is checked before the cast.
    Object* holder = Object::FindLiveObject(m_ProbeOutputHolder);
    if (holder != nullptr && holder->IsDerivedFrom(LightProbes::s_ClassTypeRecord))
        static_cast<LightProbes*>(holder)->SetRealtimeCoefficients(nullptr, 0);
    m_ProbeOutputHolder = 0;
}

bool EnlightenRuntimeManager::ReadProbeOutputs()
{
    bool changed = false;
    for (auto& [guid, probeSet] : m_ProbeSets)
    {
        // The output can be resized after a set was registered, so the range is checked again
        // before the solver writes into it. The sum is made in size_t.
        if (probeSet.probeCount <= 0 || size_t(probeSet.firstProbe) + size_t(probeSet.probeCount) > m_ProbeOutput.size())
            continue;
        // A changed counter is the sign of new output. One changed set is enough to make the
        // result true, and the loop still reads the others.
        const int32_t before = probeSet.counter;
        m_UpdateManager->ReadProbeSetOutput(guid, probeSet.counter,
                                            m_ProbeOutput[size_t(probeSet.firstProbe)].coefficients,
                                            size_t(probeSet.probeCount) * gisolver::ProbeSet::kOutputFloats);
        changed = changed || probeSet.counter != before;
    }
    return changed;
}
