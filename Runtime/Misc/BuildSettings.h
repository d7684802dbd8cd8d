#pragma once

// What was decided when the player was built: the scenes in build order and
// their runtime file names ("level0" for the first), plug-ins to preload, VR
// devices, tags, the build's identifier, the feature switches that rendering
// and scripting consult, the version of the settings data, the class and
// script hashes of the build and the graphics APIs to try. Read once with the
// global managers; data older than "5.0.0a1" stops the player.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

// The hash of one engine class's layout at build time.
struct RuntimeClassHash
{
    static const char* GetTypeString() { return "pair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Null for none; a placeholder record for a class this build does not have.
    const ClassTypeRecord* type = nullptr;
    Hash128 hash;
};

struct ScriptHash
{
    static const char* GetTypeString() { return "pair"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    Hash128 first;
    Hash128 second;
};

// A table stored as a "map": an array of pairs, sorted after reading.
template<typename Entry>
struct SortedPairTable
{
    static const char* GetTypeString() { return "map"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }

    dynamic_array<Entry> entries;
};

// The stored fields, in stored order.
struct BuildSettingsValues
{
    // Scene asset paths in build order.
    dynamic_array<core::string> scenes;
    dynamic_array<core::string> preloadedPlugins;
    dynamic_array<core::string> enabledVRDevices;
    dynamic_array<core::string> buildTags;
    GUID buildGUID = {};
    bool isEmbedded = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    // The player loop sends the mouse-over and mouse-click messages only when set.
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    // The version of the settings data.
    core::string version{"1.6.0"};
    SortedPairTable<RuntimeClassHash> runtimeClassHashes;
    SortedPairTable<ScriptHash> scriptHashes;
    // In order of preference.
    dynamic_array<int32_t> graphicsAPIs;
};

class BuildSettings : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // The oldest settings data this player reads.
    static constexpr const char* kOldestCompatibleVersion = "5.0.0a1";

    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    // Names the levels: "level0", "level1", ... one per scene.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    const BuildSettingsValues& GetValues() const { return m_Values; }
    // For the data builder, which fills the values before writing them.
    BuildSettingsValues& EditValues() { return m_Values; }
    // The runtime file name of each scene.
    const dynamic_array<core::string>& GetLevelNames() const { return m_LevelNames; }

    // Empty for an index outside the scenes.
    core::string GetScenePathAt(int index) const;
    // The scene of a name (no "/": matched against the scenes' file names
    // without extension) or of a path (the full path first, then the scene
    // name); letters compared without regard to case. -1 when none matches.
    int GetSceneIndex(const char* nameOrPath) const;

private:
    template<typename TransferFunction>
    void TransferValues(TransferFunction& transfer);
    // Reports data older than the oldest compatible version and ends the player.
    bool CheckVersion() const;

    BuildSettingsValues m_Values;
    dynamic_array<core::string> m_LevelNames;
};

// The manager of the table's slot; GetBuildSettingsIfExists answers null while none is loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsIfExists();

// The path without extension, and without its first component when it
// begins with "Assets/" (any case): "Assets/Scenes/Main.fenra" gives "Scenes/Main".
core::string ScenePathToSceneName(const core::string& path);
// "Assets/" in front and ".fenra" behind, each unless already there (any case).
core::string SceneNameToScenePath(const core::string& name);
