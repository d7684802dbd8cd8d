/*
 * Copies a material's built state and looks up its tags and disabled passes. Tags sit in an array
 * sorted by id, which GetTag and SetTag both search by bisection, so every insertion must keep
 * that order.
 */
#include "Runtime/Shaders/Materials/SharedMaterialData.h"

#include <algorithm>

#include "Runtime/GfxDevice/TagNameRegistry.h"

SharedMaterialData::SharedMaterialData(MemLabelId label)
    : ThreadSharedObject<SharedMaterialData>(label), properties(label), disabledPasses(label), m_Tags(label)
{
}

// The flags go through GetFlags because std::atomic cannot be copied.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& source)
    : ThreadSharedObject<SharedMaterialData>(source.GetMemoryLabel()),
      sortIndex(source.sortIndex),
      shader(source.shader),
      properties(source.properties.GetMemoryLabel(), source.properties),
      keywords(source.keywords),
      shadowCasterHash(source.shadowCasterHash),
      stateKey(source.stateKey),
      ownerMaterialID(source.ownerMaterialID),
      disabledPasses(source.disabledPasses),
      m_Flags(source.GetFlags() & (kBuilt | kInstancingVariantsEnabled | kPassStateDirty)),
      m_Tags(source.m_Tags)
{
}

SharedMaterialData::~SharedMaterialData() = default;

namespace
{
// Compares ids only, which lets std::lower_bound search the pairs for a bare tag id.
bool TagBefore(const SharedMaterialData::TagPair& pair, int tagID)
{
    return pair.first < tagID;
}
}

int SharedMaterialData::GetTag(int tagID) const
{
    auto found = std::lower_bound(m_Tags.begin(), m_Tags.end(), tagID, &TagBefore);
    return found != m_Tags.end() && found->first == tagID ? found->second : 0;
}

void SharedMaterialData::SetTag(int tagID, int valueID)
{
    // Points at the tag or at the place where it belongs: with ids 3 and 9 stored, 5 is inserted
    // before 9.
    auto found = std::lower_bound(m_Tags.begin(), m_Tags.end(), tagID, &TagBefore);
    const bool present = found != m_Tags.end() && found->first == tagID;
    if (valueID <= 0)
    {
        if (present)
            m_Tags.erase(found);
        return;
    }
    if (present)
        found->second = valueID;
    else
        m_Tags.insert(found, TagPair(tagID, valueID));
}

bool SharedMaterialData::DisablesLightMode(int lightMode) const
{
    // The range test must come before lightMode indexes gLightModeTagIDs.
    if (disabledPasses.empty() || lightMode < 0 || lightMode >= kPassLightModeCount)
        return false;
    return std::find(disabledPasses.begin(), disabledPasses.end(), gLightModeTagIDs[lightMode]) != disabledPasses.end();
}
