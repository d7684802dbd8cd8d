/*
 * Maps tags and layers between names and numbers, and sorting layers between unique ids and values
 * relative to the default layer. Every load first restores the built-in definitions and then
 * registers the stored ones on top through RegisterTag and RegisterLayer, so a stored entry cannot
 * displace a built-in one. The default sorting layer's position is derived rather than stored, so
 * EnsureDefaultSortingLayer has to run after the sorting layers are read.
 */
#include "Runtime/Objects/TagManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
constexpr ClassAttribute kTagManagerAttributes[] = {{&kCollectionLeafAttribute, nullptr}};
}

// attributeCount is the length of kTagManagerAttributes and has to change with it.
constinit ClassTypeRecord TagManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<TagManager>,
                                                        .className = "TagManager",
                                                        .persistentTypeID = 78,
                                                        .size = sizeof(TagManager),
                                                        .flagA = true,
                                                        .attributes = kTagManagerAttributes,
                                                        .attributeCount = 1};

void RegisterClass_TagManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TagManager::s_ClassTypeRecord});
}

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SortingLayers(kMemDynamicArray), m_DefaultSortingLayerPosition(0)
{
    // A virtual call in a constructor runs this class's own version, so the manager has its
    // built-in definitions as soon as it is made.
    ResetToDefaults();
}

void TagManager::ResetToDefaults()
{
    // The maps and the name slots must be empty first: registration keeps what it finds, so
    // leftovers would survive and the built-ins would be reported as duplicates.
    m_TagIDsByName.clear();
    m_TagNamesByID.clear();
    m_LayerIndicesByName.clear();
    for (core::string& name : m_LayerNames)
        name = core::string();

    // Id 4 is left free, so TagIDToName(4) gives an empty name.
    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");

    m_SortingLayers.clear();
    // A new entry starts with uniqueID 1, so the 0 that marks the default layer has to be set
    // explicitly.
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerPosition = 0;
}

// The two maps are filled independently. If a project stores "Player" as tag 20000,
// TagNameToID("Player") stays 6 while TagIDToName(20000) gives "Player", and the repeated name is
// logged.
void TagManager::RegisterTag(uint32_t id, const char* name)
{
    auto [byName, nameInserted] = m_TagIDsByName.try_emplace(core::string(name), id);
    // Empty names may repeat without a report, because a stored list can hold several unnamed
    // entries.
    if (!nameInserted && name[0] != '\0')
        FENRA_REPORT_LOG(core::string("Default GameObject Tag: ") + name + " already registered", kLogModeLog,
                         GetInstanceID());
    auto [byID, idInserted] = m_TagNamesByID.try_emplace(id, core::string(name));
    if (!idInserted)
        FENRA_REPORT_LOG(core::string("Default GameObject Tag for name: ") + name + " already registered",
                         kLogModeLog, GetInstanceID());
}

void TagManager::RegisterLayer(int index, const char* name)
{
    // The index is used on the fixed array m_LayerNames below, so it must be within 0 to 31.
    if (index < 0 || index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    auto [byName, nameInserted] = m_LayerIndicesByName.try_emplace(core::string(name), static_cast<uint32_t>(index));
    if (!nameInserted && name[0] != '\0')
        FENRA_REPORT_LOG(core::string("Default GameObject BitMask: ") + name + " already registered", kLogModeLog,
                         GetInstanceID());
    // A slot that has a name keeps it; an empty slot, including one registered with an empty name,
    // can still be filled.
    if (!m_LayerNames[index].empty())
        FENRA_REPORT_LOG(core::string("Default GameObject BitMask for name: ") + name + " already registered",
                         kLogModeLog, GetInstanceID());
    else
        m_LayerNames[index] = name;
}

int TagManager::TagNameToID(const char* name) const
{
    // The map's std::less<> comparator lets find take the C string directly.
    auto found = m_TagIDsByName.find(name);
    return found != m_TagIDsByName.end() ? static_cast<int>(found->second) : -1;
}

core::string TagManager::TagIDToName(uint32_t id) const
{
    auto found = m_TagNamesByID.find(id);
    return found != m_TagNamesByID.end() ? found->second : core::string();
}

int TagManager::LayerNameToIndex(const char* name) const
{
    auto found = m_LayerIndicesByName.find(name);
    return found != m_LayerIndicesByName.end() ? static_cast<int>(found->second) : -1;
}

core::string TagManager::LayerIndexToName(int index) const
{
    if (index < 0 || index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return core::string();
    }
    return m_LayerNames[index];
}

uint32_t TagManager::GetSortingLayerUniqueIDFromValue(int value) const
{
    // Added in 64 bits so that a large value cannot overflow int. With ids {7, 0, 9} the default
    // position is 1: value -1 gives 7, value 1 gives 9, and value 2 lands on position 3, past the
    // end, and gives 0.
    int64_t position = int64_t(m_DefaultSortingLayerPosition) + value;
    if (position < 0 || position >= static_cast<int64_t>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(position)].uniqueID;
}

// The inverse of GetSortingLayerUniqueIDFromValue: with ids {7, 0, 9}, id 9 at position 2 gives 2
// - 1 = 1. An unknown id gives the same 0 as the default layer; IsSortingLayerUniqueIDValid tells
// the two apart.
int TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - m_DefaultSortingLayerPosition;
    }
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == uniqueID)
            return true;
    }
    return false;
}

void TagManager::RegisterStoredTags(const dynamic_array<core::string>& tags)
{
    // Ids are not stored; the place in the list decides them, so tags[0] becomes 20000 and tags[2]
    // becomes 20002.
    for (size_t i = 0; i < tags.size(); ++i)
        RegisterTag(kFirstProjectTag + static_cast<uint32_t>(i), tags[i].c_str());
}

void TagManager::RegisterStoredLayers(const dynamic_array<core::string>& layers)
{
    // A list longer than 32 is cut off, and a shorter one leaves the remaining layers unnamed. Ten
    // names register layers 8 and 9 only, and eight or fewer register nothing.
    size_t count = layers.size() < size_t(kLayerCount) ? layers.size() : size_t(kLayerCount);
    for (size_t i = kFirstUserLayer; i < count; ++i)
        RegisterLayer(static_cast<int>(i), layers[i].c_str());
}

// Gives the transfers a list in place of the fixed array. Unnamed layers are copied too, so that a
// name's position remains its layer index.
dynamic_array<core::string> TagManager::CopyLayerNames() const
{
    dynamic_array<core::string> names(kMemTempAlloc);
    for (const core::string& name : m_LayerNames)
        names.push_back(name);
    return names;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        // The default layer may stand anywhere in the list, and layers before it get negative
        // values.
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerPosition = static_cast<int32_t>(i);
            return;
        }
    }
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    // Inserting at the front moves the others up by one: ids {7, 9} become {0, 7, 9}, with values
    // 0, 1 and 2.
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerPosition = 0;
}

void TagManager::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    bool leaveOutEmptyNames = (transfer.GetFlags() & kTransferFileReferences) != 0;
    dynamic_array<core::string> tags(kMemTempAlloc);
    // The map is ordered by id, so starting at 20000 skips the built-in tags, which each load
    // registers anew, and writes the project tags in ascending order.
    for (auto it = m_TagNamesByID.lower_bound(kFirstProjectTag);
         it != m_TagNamesByID.end() && it->first <= kLastProjectTag; ++it)
    {
        if (!(leaveOutEmptyNames && it->second.empty()))
            tags.push_back(it->second);
    }
    transfer.Transfer(tags, "tags", kAlignBytesFlag);
    // All 32 names are written, although a read takes only those from layer 8 on.
    dynamic_array<core::string> layers = CopyLayerNames();
    transfer.Transfer(layers, "layers", kAlignBytesFlag);
    transfer.Transfer(m_SortingLayers, "m_SortingLayers", kAlignBytesFlag);
}

void TagManager::TransferStreamRead(StreamReadTransfer& transfer)
{
    // Has to come before the stored names are registered, since it clears everything registered so
    // far.
    ResetToDefaults();
    dynamic_array<core::string> tags(kMemTempAlloc);
    // The fields must be read in the order and with the alignment flags that TransferStreamWrite
    // uses.
    transfer.Transfer(tags, "tags", kAlignBytesFlag);
    RegisterStoredTags(tags);
    dynamic_array<core::string> layers(kMemTempAlloc);
    transfer.Transfer(layers, "layers", kAlignBytesFlag);
    RegisterStoredLayers(layers);
    transfer.Transfer(m_SortingLayers, "m_SortingLayers", kAlignBytesFlag);
    EnsureDefaultSortingLayer();
}

void TagManager::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    // The version lets a later converting read choose between one field per layer (version 1) and
    // the single list used here.
    transfer.SetVersion(kSerializedVersion);
    dynamic_array<core::string> tags(kMemTempAlloc);
    // Names the same fields in the same order as TransferStreamWrite, so that the described layout
    // matches the written data.
    transfer.Transfer(tags, "tags", kAlignBytesFlag);
    dynamic_array<core::string> layers = CopyLayerNames();
    transfer.Transfer(layers, "layers", kAlignBytesFlag);
    transfer.Transfer(m_SortingLayers, "m_SortingLayers", kAlignBytesFlag);
}

void TagManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    // A field missing from the stored data leaves the built-in definitions in place.
    ReadStoredDefinitions(transfer);
}
