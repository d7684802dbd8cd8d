#pragma once

// The tag manager: the global manager that names the game objects' tags and
// layers and keeps the sorting layers that order 2D rendering.
//
// Built-in tags: 0 "Untagged", 1 "Respawn", 2 "Finish", 3 "EditorOnly",
// 5 "MainCamera", 6 "Player", 7 "GameController"; project tags take ids from
// 20000 on. Layers 0-7 are built in (0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"); stored data names only layers 8-31.

#include <cstdint>
#include <cstdio>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"

struct SortingLayerEntry
{
    static const char* GetTypeString() { return "SortingLayerEntry"; }

    core::string name;
    // 0 is the "Default" sorting layer.
    uint32_t uniqueID = 1;
    bool locked = false;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kLayerCount = 32;
    static constexpr int kFirstUserLayer = 8;
    static constexpr uint32_t kFirstProjectTag = 20000;
    static constexpr uint32_t kLastProjectTag = 30000;
    // Version 1 stored the layers as one field per layer ("Builtin Layer %d", "User Layer %d").
    static constexpr int16_t kSerializedVersion = 2;

    TagManager(MemLabelId label, ObjectCreationMode mode);

    // The built-in definitions only.
    void ResetToDefaults() override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Reads the stored definitions through a converting read, which answers
    // IsVersion (n) and TransferIfPresent (value, name) -> whether the field was stored.
    template<typename TConvertingRead>
    void ReadStoredDefinitions(TConvertingRead& transfer);

    // The first registration of a name or id wins; later ones are reported.
    void RegisterTag(uint32_t id, const char* name);
    void RegisterLayer(int index, const char* name);

    // -1 when the name is not registered.
    int TagNameToID(const char* name) const;
    // Empty when the id is not registered.
    core::string TagIDToName(uint32_t id) const;
    int LayerNameToIndex(const char* name) const;
    // Out-of-range indices are reported and give an empty name.
    core::string LayerIndexToName(int index) const;

    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerPosition() const { return m_DefaultSortingLayerPosition; }
    // The id of the sorting layer at the default position + value; 0 outside the list.
    uint32_t GetSortingLayerUniqueIDFromValue(int value) const;
    // The position of the layer minus the default position; 0 for unknown ids.
    int GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;

private:
    template<typename K, typename V>
    using LabelledMap = std::map<K, V, std::less<>, stl_allocator<std::pair<const K, V>, kMemManagerId>>;

    void RegisterStoredTags(const dynamic_array<core::string>& tags);
    // Layers 8 onwards from a stored list of all layer names.
    void RegisterStoredLayers(const dynamic_array<core::string>& layers);
    dynamic_array<core::string> CopyLayerNames() const;
    // The "Default" entry goes first when the stored list has none; then its position is found.
    void EnsureDefaultSortingLayer();

    LabelledMap<core::string, uint32_t> m_TagIDsByName;
    LabelledMap<uint32_t, core::string> m_TagNamesByID;
    LabelledMap<core::string, uint32_t> m_LayerIndicesByName;
    core::string m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerPosition;
};

template<typename TConvertingRead>
void TagManager::ReadStoredDefinitions(TConvertingRead& transfer)
{
    ResetToDefaults();
    dynamic_array<core::string> tags(kMemTempAlloc);
    if (transfer.TransferIfPresent(tags, "tags"))
        RegisterStoredTags(tags);

    if (transfer.IsVersion(1))
    {
        for (int i = 0; i < kLayerCount; ++i)
        {
            char fieldName[64];
            std::snprintf(fieldName, sizeof(fieldName), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d",
                          i);
            core::string layer(m_LayerNames[i]);
            if (transfer.TransferIfPresent(layer, fieldName) && i >= kFirstUserLayer)
                RegisterLayer(i, layer.c_str());
        }
    }
    else
    {
        dynamic_array<core::string> layers = CopyLayerNames();
        if (transfer.TransferIfPresent(layers, "layers"))
            RegisterStoredLayers(layers);
    }

    transfer.TransferIfPresent(m_SortingLayers, "m_SortingLayers");
    EnsureDefaultSortingLayer();
}
