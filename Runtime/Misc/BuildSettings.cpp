/*
 * Stores, checks and answers questions about the settings fixed at build time. The four transfer
 * overrides run the base class first and then share TransferValues, so writing, both kinds of
 * reading and the type tree use one field order. A read checks the data version partway and sorts
 * the hash tables at the end; AwakeAfterLoad then derives the level names from the scenes. Scene
 * lookup and the conversions between path and name work on the same scene paths.
 */
#include "Runtime/Misc/BuildSettings.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Serialization/ClassRecordTransfer.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/GUIDTransfer.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/Hash128Transfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/VersionNumber.h"

// Constant-initialised, so the record is complete before any dynamic initialiser runs.
constinit ClassTypeRecord BuildSettings::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<BuildSettings>,
                                                           .className = "BuildSettings",
                                                           .persistentTypeID = 141,
                                                           .size = sizeof(BuildSettings)};

void RegisterClass_BuildSettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&BuildSettings::s_ClassTypeRecord});
    // Scene names that bundles are asked for complete as the build settings complete them.
    SetScenePathCompletion(&SceneNameToScenePath);
}

BuildSettings* GetBuildSettingsIfExists()
{
    // The cast checks nothing: it relies on this slot holding a BuildSettings or null, and null
    // passes through.
    return static_cast<BuildSettings*>(GetGameManagerAt(kBuildSettingsSlot));
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsIfExists();
}

namespace
{
// Set on the type tree and on converting reads; separate from the version text among the values,
// which CheckVersion compares.
constexpr int kBuildSettingsVersion = 2;
constexpr const char* kScenePathPrefix = "Assets/";
constexpr const char* kSceneExtension = ".fenra";

bool EqualIgnoringCase(const core::string& text, const char* other, size_t otherLength)
{
    return text.size() == otherLength && StrICmp(text.c_str(), other) == 0;
}
}

// The field names first and second go with the type string "pair". The class is held as a pointer
// to a record, so it goes through TransferClassRecord instead of a plain Transfer.
template<typename TransferFunction>
void RuntimeClassHash::Transfer(TransferFunction& transfer)
{
    TransferClassRecord(type, "first", transfer);
    transfer.Transfer(hash, "second");
}

template<typename TransferFunction>
void ScriptHash::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void BuildSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Sized from the scenes on each awake, so an index means the same scene in both arrays: three
    // scenes give level0, level1 and level2. Scenes changed later through EditValues do not alter
    // the names until the next awake.
    m_LevelNames.resize_fill(m_Values.scenes.size());
    for (size_t i = 0; i < m_LevelNames.size(); ++i)
        m_LevelNames[i] = FormatString("level%d", static_cast<int>(i));
}

core::string BuildSettings::GetScenePathAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Values.scenes.size())
        return core::string();
    return m_Values.scenes[static_cast<size_t>(index)];
}

int BuildSettings::GetSceneIndex(const char* nameOrPath) const
{
    const size_t length = std::strlen(nameOrPath);
    const dynamic_array<core::string>& scenes = m_Values.scenes;
    // Without a slash only file names count: "main" matches "Assets/Scenes/Main.fenra", whose last
    // component without extension is "Main". If two scenes share a file name, the lower index
    // wins.
    if (std::strchr(nameOrPath, '/') == nullptr)
    {
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            if (EqualIgnoringCase(DeletePathNameExtension(GetLastPathNameComponent(scenes[i])), nameOrPath, length))
                return static_cast<int>(i);
        }
        return -1;
    }
    // Full paths are tried over all scenes before any scene name, so a full match at a later index
    // beats a name match at an earlier one. "Scenes/Main" fails here and matches
    // "Assets/Scenes/Main.fenra" in the next loop.
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        if (EqualIgnoringCase(scenes[i], nameOrPath, length))
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        if (EqualIgnoringCase(ScenePathToSceneName(scenes[i]), nameOrPath, length))
            return static_cast<int>(i);
    }
    return -1;
}

bool BuildSettings::CheckVersion() const
{
    Version stored;
    Version oldest;
    ParseVersion(stored, m_Values.version.c_str());
    ParseVersion(oldest, kOldestCompatibleVersion);
    // Data of exactly the oldest version passes; only strictly older data goes on to the messages
    // and the exit.
    if (!(stored < oldest))
        return true;
    ErrorStringWithInstanceID("Incompatible build settings.", GetInstanceID());
    PathNamePersistentManager* persistent = GetPathNamePersistentManagerPtr();
    const core::string file =
        persistent != nullptr ? persistent->GetFileNameInMessagesOf(GetInstanceID()) : core::string();
    const core::string of = file.empty() ? core::string() : FormatString(" of '%s'", file.c_str());
    ErrorStringWithInstanceID(FormatString("The build settings%s are of a version older than %s.", of.c_str(),
                                           kOldestCompatibleVersion),
                              GetInstanceID());
    ExitProcessWithStatus(1);
    return false;
}

template<typename TransferFunction>
void BuildSettings::TransferValues(TransferFunction& transfer)
{
    BuildSettingsValues& values = m_Values;
    // The order of these calls is the stored order, so moving, adding or removing a field here
    // changes the layout for reading and writing alike.
    transfer.Transfer(values.scenes, "scenes", kAlignBytesFlag);
    transfer.Transfer(values.preloadedPlugins, "preloadedPlugins", kAlignBytesFlag);
    transfer.Transfer(values.enabledVRDevices, "enabledVRDevices", kAlignBytesFlag);
    transfer.Transfer(values.buildTags, "buildTags", kAlignBytesFlag);
    transfer.Transfer(values.buildGUID, "buildGUID");
    transfer.Transfer(values.isEmbedded, "isEmbedded");
    transfer.Transfer(values.hasShadows, "hasShadows");
    transfer.Transfer(values.hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(values.hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(values.enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(values.isDebugBuild, "isDebugBuild");
    transfer.Transfer(values.usesOnMouseEvents, "usesOnMouseEvents");
    // The eight bools follow one another without alignment; only this last one carries the flag,
    // ahead of the version string.
    transfer.Transfer(values.hasClusterRendering, "hasClusterRendering", kAlignBytesFlag);
    transfer.Transfer(values.version, "m_Version", kAlignBytesFlag);
    if constexpr (TransferFunction::IsReading())
    {
        // Nothing after the version is read from incompatible data.
        if (!CheckVersion())
            return;
    }
    transfer.Transfer(values.runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(values.scriptHashes, "scriptHashes");
    transfer.Transfer(values.graphicsAPIs, "m_GraphicsAPIs", kAlignBytesFlag);
    if constexpr (TransferFunction::IsReading())
    {
        // Sorted after reading because the class order is by record address, which can differ
        // between runs, so a stored order would not hold. std::less orders even unrelated pointers
        // consistently; entries of the same class are ordered by hash.
        dynamic_array<RuntimeClassHash>& classHashes = values.runtimeClassHashes.entries;
        std::sort(classHashes.begin(), classHashes.end(), [](const RuntimeClassHash& a, const RuntimeClassHash& b) {
            if (a.type != b.type)
                return std::less<const ClassTypeRecord*>()(a.type, b.type);
            return a.hash < b.hash;
        });
        dynamic_array<ScriptHash>& scriptHashes = values.scriptHashes.entries;
        std::sort(scriptHashes.begin(), scriptHashes.end(), [](const ScriptHash& a, const ScriptHash& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    }
}

void BuildSettings::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferStreamWrite(transfer);
    TransferValues(transfer);
}

void BuildSettings::TransferStreamRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferStreamRead(transfer);
    TransferValues(transfer);
}

void BuildSettings::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.SetVersion(kBuildSettingsVersion);
    TransferValues(transfer);
}

void BuildSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    transfer.SetVersion(kBuildSettingsVersion);
    TransferValues(transfer);
}

core::string ScenePathToSceneName(const core::string& path)
{
    // The extension goes first, then the prefix is tested: "Assets/Main.fenra" becomes
    // "Assets/Main" and then "Main", while "Levels/Main.fenra" keeps its folder and gives
    // "Levels/Main".
    core::string name = DeletePathNameExtension(path);
    if (BeginsWithCaseInsensitive(name.c_str(), kScenePathPrefix))
        name = DeleteFirstPathNameComponent(name);
    return name;
}

core::string SceneNameToScenePath(const core::string& name)
{
    // "Scenes/Main" gains both parts and gives "Assets/Scenes/Main.fenra"; "assets/Main.FENRA" has
    // both in another case and stays as it is. An empty name gives "Assets/.fenra".
    core::string path = name;
    if (!BeginsWithCaseInsensitive(path.c_str(), kScenePathPrefix))
        path = core::string(kScenePathPrefix) + path;
    const size_t extensionLength = std::strlen(kSceneExtension);
    if (!EndsWithCaseInsensitive(path.c_str(), path.size(), kSceneExtension, extensionLength))
        path += kSceneExtension;
    return path;
}
