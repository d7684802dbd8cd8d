/*
 * Brings the engine up and takes it down in stages, recording in one shared state what was made.
 * PlayerInitEngineNoGraphics comes first: it creates the persistent manager, runs InitializeEngine
 * and loads the first global managers; PlayerInitEngineGraphics then adds the job systems,
 * built-in resources and remaining managers. Other functions load the first scene and clear
 * objects between single-mode scenes. PlayerCleanup asks the game through PrepareQuit, then reads
 * the same state to undo the recorded steps. The graphics side takes part through
 * EngineGraphicsService hooks called at fixed points between the steps.
 */
#include "Runtime/Misc/PlayerStartup.h"

#include <algorithm>
#include <initializer_list>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Version.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ComponentRequirementTables.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Misc/EngineGraphicsService.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RegisterAllModules.h"
#include "Runtime/Misc/SceneLoadingSetup.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/ScriptBehaviourService.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringComparison.h"

namespace
{
// Being at namespace scope, it is constructed during static initialization, ahead of
// InitializeEngine, which hands the message list to the handler. PrepareQuit sends it.
RegisteredEngineMessage kOnApplicationQuitMessage("OnApplicationQuit", kMessageForScripts, nullptr);

constexpr const char* kGlobalManagersFile = "globalgamemanagers";
constexpr const char* kGlobalManagersAssetsFile = "globalgamemanagers.assets";
constexpr const char* kPlayerDataArchiveFile = "data.fenra3d";
// One bit per slot, all set: a count of 3 would give (1 << 3) - 1 = 7, binary 111. The count has
// to stay below the 32 bits of the shifted value.
constexpr uint32_t kAllGlobalManagerSlots = (1u << kGlobalManagerSlotCount) - 1u;
// Objects carrying this hide flag survive the first passes of the shutdown and single-mode unloads.
constexpr uint32_t kDontUnloadHideFlag = 4;

// The failure text of a managers load, empty when it succeeded: the first of
// the files that could not be opened or read whole is named before the
// loader's own text. A file read from damaged bytes leaves managers that are
// not the stored ones, so the start ends.
core::string ManagersLoadFailure(const core::string& loaderError, std::initializer_list<const char*> files)
{
    // The loader call is an argument of this function, so it has finished by now and the
    // persistent manager's messages describe that load.
    PathNamePersistentManager& persistent = GetPersistentManager();
    core::string text;
    for (const char* file : files)
    {
        text = persistent.GetLoadErrorMessage(file);
        // An open error hides a read error of the same file; the read error is asked for only when
        // the file opened.
        if (text.empty())
            text = persistent.GetReadErrorMessage(file);
        if (!text.empty())
            break;
    }
    if (text.empty())
        return loaderError;
    // With file text "A" and loader text "B" the result is "A", a line break, then "B". A file
    // error alone still counts as a failure, even when the loader reported none.
    if (!loaderError.empty())
    {
        text += "\r\n";
        text += loaderError;
    }
    return text;
}

// Runs one graphics step of the start-up when the graphics side gave it.
// What the start-up made, so that shutdown undoes exactly that.
struct StartupState
{
    // Each flag is set right after its step and cleared by the matching teardown, so a repeated
    // start or cleanup skips what is already done.
    bool persistentManagerCreated = false;
    bool engineInitialized = false;
    bool asyncReadManagerCreated = false;
    bool engineGraphicsInitialized = false;
    bool jobSystemsCreated = false;
};
// Constant-initialized, so it is usable before any dynamic initializer runs. It has no lock: the
// functions using it belong to the main thread.
constinit StartupState s_State;

StartupState& State()
{
    return s_State;
}

// Changes ASCII letters only. The path remaps use it for their keys:
// "Resources/fenra_builtin_extra" becomes "resources/fenra_builtin_extra", while the target path
// keeps its case.
core::string LowerCased(const char* text)
{
    core::string lowered(text);
    for (char& c : lowered)
        c = ToLowerASCII(c);
    return lowered;
}

// Tests the one bit and ignores the others: flags 5 (binary 101) match, flags 3 (binary 011) do
// not.
bool IsDontUnload(const Object& object)
{
    return (object.GetHideFlags() & kDontUnloadHideFlag) != 0;
}

// A game object without a transform counts as a root; otherwise no root pass would ever pick it
// up.
bool IsRootGameObject(GameObject& gameObject)
{
    Component* transform = gameObject.QueryTransform();
    return transform == nullptr || static_cast<Transform*>(transform)->GetParent() == nullptr;
}

void DestroyForShutdown(Object* object)
{
    // A component goes with its game object, which lists it: freed alone it would leave the object a dangling entry.
    if (object->IsDerivedFrom(Component::s_ClassTypeRecord))
        if (GameObject* owner = static_cast<Component*>(object)->GetGameObjectPtr())
            object = owner;
    // Reached with the owner when a component had one. A component without a game object falls to
    // the other branch and is freed by itself.
    if (object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
        DestroyObjectImmediate(object, true);
    else
        DestroyAndFreeObject(object);
}

// Destroys each live object of the list that the filter accepts, looked up again first.
template<typename Filter>
void DestroyLiveObjects(const dynamic_array<int>& instanceIDs, Filter accept)
{
    for (int instanceID : instanceIDs)
    {
        // Destroying one object can take others of the list with it, so a stored pointer could
        // dangle; an ID that no longer resolves is skipped. The filter also sees the object's
        // state at its turn, not when the list was made.
        Object* object = Object::FindLiveObject(instanceID);
        if (object != nullptr && accept(*object))
            DestroyForShutdown(object);
    }
}

// Takes a snapshot of IDs, so callers can destroy objects while walking it. Objects created
// afterwards are not in it and need a new call.
dynamic_array<int> LiveInstanceIDsOf(const ClassTypeRecord& type)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(type, instanceIDs, false);
    return instanceIDs;
}

bool IsGameManager(const Object& object)
{
    return object.IsDerivedFrom(GameManager::s_ClassTypeRecord);
}
} // namespace

// Installs the service on first use, so start-up and shutdown code can call the hooks without
// caring which of them runs first.
EngineGraphicsService& GetEngineGraphics()
{
    if (!ServiceRegistry::IsInstalled<EngineGraphicsService>())
        InstallEngineGraphicsService();
    return ServiceRegistry::Get<EngineGraphicsService>();
}

// Stays true when PlayerInitEngineNoGraphics fails after InitializeEngine, for example on a
// missing managers file, until CleanupEngine clears it.
bool IsEngineInitialized()
{
    return State().engineInitialized;
}

bool IsEngineGraphicsInitialized()
{
    return State().engineGraphicsInitialized;
}

// Start without graphics ---------------------------------------------------------

bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& applicationFolder)
{
    StartupState& state = State();
    ShowNativeDebuggerAttachMessage();
    // Set before any load, because the global managers are later opened by a name relative to this
    // folder.
    GetFileSystem()->SetCurrentDirectory(dataFolder.c_str());
    // A second attempt after a failed one reuses the manager; PlayerCleanup destroys it only when
    // this flag is set.
    if (!state.persistentManagerCreated)
    {
        CreatePersistentManager();
        state.persistentManagerCreated = true;
    }
    PathNamePersistentManager& persistent = GetPersistentManager();
    persistent.SetPathRemap(LowerCased(BuiltinResourceManager::kResourcePath).c_str(),
                            AppendPathName(applicationFolder, core::string("Data/fenra default resources")).c_str());
    persistent.SetPathRemap(LowerCased("Resources/fenra_builtin_extra").c_str(), "Resources/fenra_builtin_extra");

    if (!InitializeEngine())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    // Installed ahead of the existence check and the managers load below, which both look for
    // files of the data folder.
    GetFileSystem()->InstallPlayerDataArchive(dataFolder.c_str(),
                                              AppendPathName(dataFolder, core::string(kPlayerDataArchiveFile)).c_str());

    const core::string managersPath = AppendPathName(dataFolder, core::string(kGlobalManagersFile));
    if (!IsExistingFile(managersPath))
    {
        ConsolePrintf("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder.c_str());
        return false;
    }
    // Loaded by the names relative to the data folder that scenes use for them.
    const core::string error = ManagersLoadFailure(LoadGlobalGameManagers(kGlobalManagersFile), {kGlobalManagersFile});
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    // Reached only after the managers have loaded, so the callbacks can rely on them.
    GlobalCallbacks::Get().initializedEngineNoGraphics.Invoke();
    return true;
}

// Does its work once; later calls return true without repeating it. The flag is set at the very
// end, after the last step, so CleanupEngine acts only on a complete initialization.
bool InitializeEngine()
{
    StartupState& state = State();
    // Runs even when the engine is already initialized, so the calling thread is marked as the
    // main one on each call.
    CurrentThread::SetAsMainThread();
    if (state.engineInitialized)
        return true;
    StartBatchDeleteThread();
    EngineGraphicsService& graphics = GetEngineGraphics();
    // Registration has to be complete before the type indices are assigned, and both come before
    // the message handler and class start-up, which work from the registry.
    RegisterAllClasses();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    registry.AssignRuntimeTypeIndices();
    // A manager that already exists is used but not recorded, so PlayerCleanup leaves it to
    // whoever created it.
    if (GetAsyncReadManager() == nullptr)
    {
        CreateAsyncReadManager();
        state.asyncReadManagerCreated = true;
    }
    // The classes' own start-up sets message handlers, so the messages are numbered first.
    GetEngineMessageHandler().Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), registry);
    InitializeManagerClassRecords(registry);
    registry.InitializeAllClasses();
    graphics.AfterClassesInitialized();
    ModuleCallbacks& modules = GetModuleCallbacks();
    modules.InitializeModulesOnce(&RegisterAllModules);
    // Modules start between the two class passes: each class has been initialized by now, and
    // PostInitializeAllClasses runs with the modules up.
    modules.initialize.Invoke();
    graphics.AfterModulesInitialized();
    registry.PostInitializeAllClasses();
    // Adding components follows the requirement, conflict and multiple-component tables.
    InstallComponentRequirementTables();
    graphics.AfterClassesPostInitialized();
    RegisterPlayerLoopCallbacks();
    CreateRuntimeSceneManager();
    InstallScenePlayerService();
    // AddComponent's rules (several scripts on one object, conflicts, requirements).
    InstallComponentRequirementTables();
    state.engineInitialized = true;
    return true;
}

// Start with graphics ------------------------------------------------------------

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    EngineGraphicsService& graphics = GetEngineGraphics();
    const core::string gpuError = graphics.CheckGPUSupported();
    if (!gpuError.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
        return false;
    }
    // The mask asks for every global slot, and both files are checked, so damage in either the
    // managers or their assets ends the start.
    const core::string error = ManagersLoadFailure(
        LoadRemainingGlobalGameManagers(kGlobalManagersFile, kGlobalManagersAssetsFile, kAllGlobalManagerSlots),
        {kGlobalManagersFile, kGlobalManagersAssetsFile});
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // Delayed calls, coroutine waits and invokes become due by the game's time.
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->SetTimeSource(&GetTimeManagerDelayedCallClock());
    graphics.AfterGlobalManagersLoaded();
    GlobalCallbacks::Get().initializedPlayerGraphics.Invoke();
    return true;
}

// Needs InitializeEngine first, since it uses the message handler that was set up there. Repeated
// calls return true at once and do not invoke the callbacks again.
bool InitializeEngineGraphics()
{
    StartupState& state = State();
    if (state.engineGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", FENRA_VERSION);
    EngineGraphicsService& graphics = GetEngineGraphics();
    graphics.BeforeJobSystems();
    InitializeJobSystems();
    // Recorded at once, because CleanupEngine and PlayerCleanup each run one half of the job
    // teardown based on this flag.
    state.jobSystemsCreated = true;
    GetEngineMessageHandler().BuildSupportTable();
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManager())
        builtins->InitializeResources();
    graphics.AfterBuiltinResources();
    // Set before the callbacks, so one that calls IsEngineGraphicsInitialized gets true.
    state.engineGraphicsInitialized = true;
    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();
    return true;
}

// The first scene --------------------------------------------------------------------

LoadSceneOperation* StartFirstSceneLoad(bool async, bool* failed)
{
    // Gives the callbacks an active scene to work in; LoadFirstScene shuts the scenes down before
    // it starts the real load.
    GetRuntimeSceneManager().CreateEmptySceneAndSetActive();
    GlobalCallbacks::Get().beforeFirstSceneLoad.Invoke();
    return LoadFirstScene(async, failed);
}

// When async, the operation is returned still running and *failed is left untouched, so the caller
// has to ask the operation itself. Otherwise the result is known on return and the pointer is
// null.
LoadSceneOperation* LoadFirstScene(bool async, bool* failed)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.ShutdownScenes();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    BuildSettings* build = GetBuildSettingsIfExists();
    // Without build settings the path is empty, yet the load still goes ahead with the fixed file
    // names "level0" and "sharedassets0.assets".
    const core::string path = build != nullptr ? build->GetScenePathAt(0) : core::string();
    constexpr uint8_t kNoGUID[16] = {};
    LoadSceneOperation* operation =
        scenes.CreateSceneAndLoad(path, core::string("level0"), core::string("sharedassets0.assets"), kNoGUID, 0,
                                  kSceneLoadFirstScene, !async);
    if (async)
        return operation;
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The result is read before Release, after which the operation must not be used.
    if (failed != nullptr)
        *failed = operation->HasFailed();
    operation->Release();
    return nullptr;
}

// Shutdown -----------------------------------------------------------------------------

bool PlayerCleanup(bool forceQuit)
{
    StartupState& state = State();
    // Paused while the quit is decided and carried out. A refusal sets it back to running and
    // returns before anything is destroyed.
    SetPlayerPauseStateDirectly(kPlayerFullyPaused);
    if (!PrepareQuit(forceQuit))
    {
        SetPlayerPauseStateDirectly(kPlayerRunning);
        return false;
    }
    GlobalCallbacks::Get().beforeQuit.Invoke();
    // Goes before the objects do, so no load can add new ones during CleanupEngine.
    DestroyPreloadManager();
    // Player preferences are written here once the platform keeps them.
    CleanupEngine();
    ForgetTargetFrameRate();
    // Has to follow CleanupEngine, because CleanupAllObjects still uses the persistent manager to
    // detach the game managers.
    if (state.persistentManagerCreated)
    {
        DestroyPersistentManager();
        state.persistentManagerCreated = false;
    }
    if (state.asyncReadManagerCreated)
    {
        DestroyAsyncReadManager();
        state.asyncReadManagerCreated = false;
    }
    // The managed runtime goes after every object that could hold a managed wrapper.
    if (GetScriptingProfiler() != nullptr)
        ScriptingRuntimeCleanup();
    // CleanupEngine has already called ShutdownJobSystems under the same flag, so the flag may
    // only be cleared here, after the second half.
    if (state.jobSystemsCreated)
    {
        CleanupJobSystems();
        state.jobSystemsCreated = false;
    }
    SetPlayerPauseStateDirectly(kPlayerRunning);
    return true;
}

bool PrepareQuit(bool force)
{
    // Without build settings the quit is accepted at once: no message is sent and the steps below
    // are skipped.
    if (GetBuildSettingsIfExists() == nullptr)
        return true;
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
    {
        // Both requests are raised before the message goes out, so that a script can withdraw them
        // in its handler.
        input->SetQuitRequest(true);
        input->SetStopRequest(true);
    }
    MessageData data;
    SendMessageToAllActiveGameObjects(kOnApplicationQuitMessage, data);
    // Refusal takes both requests withdrawn: if a script clears the quit request but the stop
    // request stays set, quitting goes on. With force, or without an input manager, it cannot be
    // refused.
    if (!force && input != nullptr && !input->GetQuitRequest() && !input->GetStopRequest())
        return false;
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
    {
        if (GameManager* manager = static_cast<GameManager*>(GetGameManagerAt(slot)))
            manager->ApplicationQuit();
    }
    GetEngineGraphics().AfterQuitAccepted();
    if (PreloadManager* preload = GetPreloadManagerPtr())
    {
        // Pending operations finish before the thread that runs them stops, and the scenes are
        // shut down only after that, so no load is still filling one.
        preload->WaitForAllAsyncOperationsToComplete();
        preload->StopLoadingThread();
    }
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->ShutdownScenes();
    return true;
}

void CleanupEngine()
{
    StartupState& state = State();
    if (!state.engineInitialized)
        return;
    EngineGraphicsService& graphics = GetEngineGraphics();
    graphics.BeforeObjectsCleanup();
    // Runs while the classes, message handler and scene manager still exist, because destroying
    // objects and disabling scripts depends on them.
    CleanupAllObjects();
    // The scene player service and scene manager go in the reverse of the order in which
    // InitializeEngine made them.
    UninstallScenePlayerService();
    DestroyRuntimeSceneManager();
    GetEngineMessageHandler().Cleanup();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    registry.CleanupAllClasses();
    graphics.AfterClassesCleanedUp();
    ModuleCallbacks& modules = GetModuleCallbacks();
    modules.InitializeModulesOnce(&RegisterAllModules);
    modules.cleanup.Invoke();
    CleanupEngineGraphics();
    StopBatchDeleteThread();
    graphics.AfterBatchDeleteStopped();
    if (state.jobSystemsCreated)
        ShutdownJobSystems();
    // CleanupAllObjects empties the slots from 1 upwards; this clears the table as a whole.
    ClearGameManagerTable();
    state.engineInitialized = false;
}

// Does nothing when graphics were not initialized, so CleanupEngine can call it after a start that
// ended early. Clearing the flag lets InitializeEngineGraphics run again.
bool CleanupEngineGraphics()
{
    StartupState& state = State();
    if (!state.engineGraphicsInitialized)
        return true;
    EngineGraphicsService& graphics = GetEngineGraphics();
    graphics.BeforeBuiltinResourcesUnload();
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManager())
        builtins->UnloadAllResources();
    graphics.AfterBuiltinResourcesUnload();
    // Drained after the unload, so that releases deferred by it are carried out as well.
    DrainDeferredReleases();
    graphics.AfterDeferredReleasesDrained();
    state.engineGraphicsInitialized = false;
    return true;
}

void CleanupAllObjects()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeCleanupAllObjects.Invoke();

    // One list serves three passes, each with a wider filter. An ordinary scene root goes in the
    // first, a root with the hide flag in the second, and a persistent prefab root in the third.
    const dynamic_array<int> gameObjects = LiveInstanceIDsOf(GameObject::s_ClassTypeRecord);
    DestroyLiveObjects(gameObjects, [](Object& object) {
        return !object.IsPersistent() && !IsDontUnload(object) && IsRootGameObject(static_cast<GameObject&>(object));
    });
    DestroyLiveObjects(gameObjects, [](Object& object) {
        return !object.IsPersistent() && IsRootGameObject(static_cast<GameObject&>(object));
    });
    // Game objects loaded from files (prefabs of the resources) go as whole hierarchies too, before their parts.
    DestroyLiveObjects(gameObjects,
                       [](Object& object) { return IsRootGameObject(static_cast<GameObject&>(object)); });

    // Scriptable objects are not in the behaviour managers: they get their disable message here.
    ScriptBehaviourService& scripts = ServiceRegistry::Get<ScriptBehaviourService>();
    // Null when there is no script class, in which case no script can need the message.
    if (const ClassTypeRecord* scriptBehaviourClass = scripts.ScriptBehaviourClass())
    {
        dynamic_array<int> behaviours = LiveInstanceIDsOf(*scriptBehaviourClass);
        // The stable sort keeps scripts of equal execution order in the order they were listed.
        std::stable_sort(behaviours.begin(), behaviours.end(), &CompareExecutionOrder);
        for (int instanceID : behaviours)
        {
            // Looked up anew because a disable message runs script code, which may destroy scripts
            // later in the list.
            Object* behaviour = Object::FindLiveObject(instanceID);
            if (behaviour != nullptr && !static_cast<Behaviour*>(behaviour)->IsAddedToManager())
                scripts.DisableScriptObject(*behaviour);
        }
    }

    // A fresh list, which also catches objects created by scripts during the passes above. Flagged
    // objects outlive the callback below and go in the second pass; game managers are left for the
    // slot loop.
    const dynamic_array<int> everything = LiveInstanceIDsOf(Object::s_ClassTypeRecord);
    DestroyLiveObjects(everything, [](Object& object) { return !IsDontUnload(object) && !IsGameManager(object); });
    callbacks.duringCleanupAllObjects.Invoke();
    DestroyLiveObjects(everything, [](Object& object) { return !IsGameManager(object); });

    PersistentManager* persistent = GetPersistentManagerPtr();
    // Walks from the highest slot down to 1; slot 0 is not visited. Managers come this late
    // because the objects destroyed before may still use them.
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetGameManagerAt(slot);
        if (manager == nullptr)
            continue;
        // Detached before it is freed, so the persistent manager keeps no link to a destroyed
        // object, while the stored data stays on disk.
        if (persistent != nullptr)
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), kMakeUnpersistentKeepOnDisk);
        DestroyAndFreeObject(manager);
        // Emptied at once, so that a later lookup of this slot finds null and not the freed
        // manager.
        SetGameManagerAt(slot, nullptr);
    }
    // Takes whatever is left with no exception, including game managers that were in none of the
    // visited slots.
    DestroyLiveObjects(LiveInstanceIDsOf(Object::s_ClassTypeRecord), [](Object&) { return true; });
    callbacks.afterCleanupAllObjects.Invoke();
}

// Single-mode scene changes ----------------------------------------------------------------

void UnloadSceneObjects()
{
    GetEngineGraphics().BeforeSceneObjectsUnload();
    const double start = PlatformHost::GetTimeSinceStartup();
    dynamic_array<int> unloadable(kMemTempAlloc);
    // The choice is made once, before anything is destroyed: persistent and flagged game objects
    // are kept.
    for (int instanceID : LiveInstanceIDsOf(GameObject::s_ClassTypeRecord))
    {
        Object* object = Object::FindLiveObject(instanceID);
        if (object != nullptr && !object->IsPersistent() && !IsDontUnload(*object))
            unloadable.push_back(instanceID);
    }
    DestroyLiveObjects(unloadable, [](Object& object) { return IsRootGameObject(static_cast<GameObject&>(object)); });
    // Reaches what the root pass skipped, such as an unflagged child under a flagged parent: it is
    // not a root, but it still has to go.
    DestroyLiveObjects(unloadable, [](Object&) { return true; });
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->UnloadAllScenesKeepingObjects();
    GlobalCallbacks::Get().didUnloadSceneObjects.Invoke();
    // The clock counts seconds, so a difference of 0.25 prints as 250.000000 ms.
    ConsolePrintf("UnloadTime: %f ms\n", (PlatformHost::GetTimeSinceStartup() - start) * 1000.0);
}

void ResetAfterSceneChange()
{
    EngineGraphicsService& graphics = GetEngineGraphics();
    GlobalCallbacks::Get().sceneChangeCleanup.Invoke();
    graphics.AfterSceneChangeCleanup();
    // Collects after the clean-up callbacks, so that managed objects they let go of can be
    // reclaimed in the same pass.
    ScriptingGCCollect();
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->Update(kDelayedCallAfterSceneLoad);
    graphics.AfterSceneChange();
}
