/*
 * Runs object-list loads and scene loads in two halves: Perform reads on the loading thread, and
 * the integration methods finish the work on the main thread. Loaded instance ids cross over in a
 * list guarded by a mutex, which HandOver fills and IntegrateTimeSliced works through within a
 * time budget. A scene load sends only its preload objects that way; the scene's own objects stay
 * aside until IntegrateMainThread extracts and awakens them together. A failure while reading is
 * kept in a flag, and IntegrateMainThread then reports it and leaves the current world as it was.
 */
#include "Runtime/Objects/LoadOperations.h"

#include <set>

#include "Runtime/Objects/Modules/IAudio.h"
#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/SystemHeapPages.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Objects/Modules/IEnlighten.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/ScenePlayerService.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Reading is scaled to this share of the progress. A scene load rests at 0.9 after Perform, and
// only IntegrateMainThread takes it to 1.
constexpr float kLoadedProgress = 0.9f;
// The heap backed ahead of a scene loaded in the background: more than the game scene's integration and its
// first minute of play take (about 15 MiB).
constexpr size_t kSceneHeapHeadroom = size_t(32) << 20;
// The delayed calls that wait for a scene to be loaded.
constexpr int32_t kDelayedCallsAfterSceneLoad = 16;
// Objects of the DontDestroyOnLoad scene carry it while a single-mode switch destroys the old world.
constexpr uint32_t kKeepThroughSceneSwitchFlag = 4;

// The cast drops the fraction: 2.9 ms elapsed counts as 2, so a budget of 3 still admits another
// object. With a budget of 0 the integration loop does not run at all.
int ElapsedWholeMs(double start)
{
    return static_cast<int>((PlatformHost::GetTimeSinceStartup() - start) * 1000.0);
}

// Listeners must bear repeated calls with no new load between them: one additive or ordinary
// single-mode scene integration invokes this three times, a first scene four times.
void RunAfterLoadingIntegration(bool value)
{
    GlobalCallbacks::Get().afterLoadingIntegration.Invoke(value);
}

ScenePlayerService& Player()
{
    return ServiceRegistry::Get<ScenePlayerService>();
}

// The preload slice that a scene bundle lists for the scene's path.
void CollectBundleScenePreload(const AssetBundle& bundle, const core::string& scenePath, dynamic_array<int>& preload)
{
    // One path may have several entries in the container; the slices of all of them are appended,
    // in container order.
    const auto [first, last] = bundle.m_Container.equal_range(scenePath);
    for (auto entry = first; entry != last; ++entry)
    {
        const AssetInfo& info = entry->second;
        // Widened before the addition, so that an index and size near the 32-bit limit cannot wrap
        // round and pass the range check below.
        const int64_t end = int64_t(info.preloadIndex) + info.preloadSize;
        // The end is exclusive. With a table of 10 entries, index 8 and size 2 give end 10 and
        // pass, while size 3 gives 11 and the whole slice is refused.
        if (info.preloadIndex < 0 || info.preloadSize < 0 || end > int64_t(bundle.m_PreloadTable.size()))
        {
            ErrorStringWithInstanceID(FormatString("The preload entries %d to %lld of scene '%s' lie outside the asset "
                                                   "bundle's preload table of %zu entries; they are not loaded.",
                                                   info.preloadIndex, static_cast<long long>(end), scenePath.c_str(),
                                                   bundle.m_PreloadTable.size()),
                                      bundle.GetInstanceID());
            // Only the bad slice is dropped; other entries for the same path are still collected.
            continue;
        }
        for (int64_t i = info.preloadIndex; i < end; ++i)
            preload.push_back(bundle.m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
    }
}

} // namespace

// Object lists -------------------------------------------------------------------

LoadOperation::LoadOperation(MemLabelId label, const core::string& name)
    : PreloadManagerOperation(label), m_InstanceIDs(kMemSerialization), m_HandedOver(kMemSerialization), m_Name(name)
{
}

LoadOperation::LoadOperation(MemLabelId label, const dynamic_array<int>& instanceIDs, const core::string& name)
    : LoadOperation(label, name)
{
    // The operation keeps its own copy of the ids, because Perform reads them later on another
    // thread.
    m_InstanceIDs.assign(instanceIDs.begin(), instanceIDs.end());
}

LoadOperation::~LoadOperation() = default;

// Load callback, called on the loading thread with the operation as its untyped argument. It
// passes on the instance id and not the pointer; the main thread resolves the id when it
// integrates the object.
void LoadOperation::HandOver(Object& object, void* self)
{
    auto& operation = *static_cast<LoadOperation*>(self);
    // No class of this build has an asynchronous upload pending: every object
    // takes the main-thread integration by instance id.
    Mutex::AutoLock lock(operation.m_HandOverMutex);
    operation.m_HandedOver.push_back(object.GetInstanceID());
    operation.PublishProgressTarget();
}

void LoadOperation::Perform()
{
    Player().AddProceduralPendingLoad();
    LoadProgress progress;
    progress.progressOut = ProgressTarget();
    progress.scale = kLoadedProgress;
    progress.total = static_cast<float>(m_InstanceIDs.size());
    progress.callbacks.push_back(LoadProgress::Callback{&HandOver, this});
    // With m_KeepOrder at its default of true the sort switch is false, so the ids are loaded in
    // the order given.
    GetPersistentManager().LoadObjectsThreaded(m_InstanceIDs.data(), m_InstanceIDs.size(), progress, !m_KeepOrder);
    m_InstanceIDs.clear_dealloc();
    // Full progress here means that everything has been read. Objects may still be waiting in the
    // hand-over list for the main thread.
    SetProgress(1.0f);
}

// Consumed ids stay in the list and only the index advances, so 5 ids with the index at 5 count as
// empty. It is also true before anything has been handed over, so on its own it does not show that
// loading has ended. It takes the hand-over mutex itself.
bool LoadOperation::HandOverEmpty()
{
    Mutex::AutoLock lock(m_HandOverMutex);
    return m_NextToIntegrate == m_HandedOver.size();
}

// Integrates handed-over objects one at a time until the budget is spent or the list runs out. The
// clock is checked between objects only, so one slow object can overrun the budget. Returns true
// when nothing is waiting and the player reports no procedural processing.
bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    const double start = PlatformHost::GetTimeSinceStartup();
    Mutex& integration = GetPersistentManager().GetIntegrationMutex();
    while (ElapsedWholeMs(start) < budgetMs)
    {
        int instanceID;
        {
            // The id is copied out under the lock because a push from the loading thread may move
            // the array's storage. The lock is let go before the integration, so that the loading
            // thread can go on handing over meanwhile.
            Mutex::AutoLock lock(m_HandOverMutex);
            if (m_NextToIntegrate == m_HandedOver.size())
                break;
            instanceID = m_HandedOver[m_NextToIntegrate];
        }
        // The main thread does not wait for a busy integration mutex. It gives up this step, and
        // since the index has not moved, the next call tries the same object again.
        if (!integration.TryLock())
            return false;
        GetPersistentManager().IntegrateThreadedObject(instanceID);
        Mutex::AutoLock lock(m_HandOverMutex);
        // Advanced only after the object is integrated. The loading thread only appends, so the
        // index still refers to the same entry after the unlocked stretch.
        ++m_NextToIntegrate;
    }
    // If time ran out after 3 of 5 objects, the list is not empty and the answer is false.
    return HandOverEmpty() && !Player().IsProceduralProcessing();
}

// The list and its index are reset together under the lock; an index left at 5 over an empty list
// would never compare as empty again.
void LoadOperation::FreeHandOver()
{
    Mutex::AutoLock lock(m_HandOverMutex);
    m_HandedOver.clear_dealloc();
    m_NextToIntegrate = 0;
}

void LoadOperation::IntegrateMainThread()
{
    FreeHandOver();
}

// Scenes -------------------------------------------------------------------------

LoadSceneOperation::LoadSceneOperation(MemLabelId label, Scene& scene, const core::string& sceneFile, int32_t loadMode,
                                       bool mustCompleteNextFrame)
    : LoadOperation(label, sceneFile),
      m_Scene(&scene),
      m_SceneFile(sceneFile),
      m_AwakeQueue(kMemSerialization),
      m_SceneObjects(kMemSerialization),
      m_LoadMode(loadMode),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
    // Holds the scene for the operation's whole life, since both threads use it; the destructor
    // gives the reference back.
    scene.AddRef();
}

LoadSceneOperation::~LoadSceneOperation()
{
    m_Scene->Release();
}

namespace
{
// The preload list of a scene's shared assets table: a bundle's, or a PreloadData's with its dependencies.
void CollectTablePreload(const Object* table, const Scene& scene, dynamic_array<int>& preload)
{
    // A bundle lists the preload per scene path, so only this scene's slice is taken, and the
    // dependency collection below is not run for it. A null table or one of another class leaves
    // the list unchanged.
    if (table != nullptr && table->IsDerivedFrom(AssetBundle::s_ClassTypeRecord))
    {
        CollectBundleScenePreload(static_cast<const AssetBundle&>(*table), scene.GetPath(), preload);
        return;
    }
    if (table == nullptr || !table->IsDerivedFrom(PreloadData::s_ClassTypeRecord))
        return;
    const auto& preloadData = static_cast<const PreloadData&>(*table);
    preloadData.CollectAssetInstanceIDs(preload);
    GetAssetBundleManager().CollectDependenciesAndSort(nullptr, &preloadData.m_Dependencies, preload,
                                                       static_cast<AssetBundleSortMode>(0), false);
}

// Load callback that notes the object in the caller's pointer. The pointer stays null when the
// load did not deliver one, which is how the caller learns whether the object was read by its own
// call.
void KeepReadObject(Object& object, void* slot)
{
    *static_cast<Object**>(slot) = &object;
}
}

// Finds the preload table in the scene's shared assets file and lists the objects to load ahead of
// the scene. A scene without such a file gets an empty list, which is not an error.
void LoadSceneOperation::CollectPreloadObjects(dynamic_array<int>& preload)
{
    const core::string& sharedAssets = m_Scene->GetSharedAssetsFile();
    if (sharedAssets.empty())
        return;
    PathNamePersistentManager& persistent = GetPersistentManager();
    // The table is looked up as the object with local identifier 1 in that file.
    const int tableID = persistent.GetInstanceIDFromPathAndFileID(sharedAssets.c_str(), 1);
    // The table may be live already from an earlier load, in which case nothing is read.
    Object* table = Object::FindLiveObject(tableID);
    Object* readHere = nullptr;
    if (table == nullptr)
    {
        // Read here and handed over only once this thread is done with it: the
        // main thread's integration writes the object (its type index first).
        LoadProgress progress;
        progress.callbacks.push_back(LoadProgress::Callback{&KeepReadObject, &readHere});
        persistent.LoadObjectsThreaded(&tableID, 1, progress, false);
        table = persistent.GetThreadedObjectIfCompleted(tableID);
        if (table == nullptr)
            table = Object::FindLiveObject(tableID);
    }
    CollectTablePreload(table, *m_Scene, preload);
    // Skipped when this call did not read the table, so that an object which was live already is
    // not queued for integration by this operation.
    if (readHere != nullptr)
        HandOver(*readHere, this);
}

namespace
{
// Opens the assets file that a scene names among its externals; false (logged, naming the file) when it cannot.
bool OpenSceneAssetsFile(PathNamePersistentManager& persistent, const core::string& path)
{
    bool opened;
    {
        // The slot is looked at only while the manager is locked; just the resulting flag is used
        // afterwards.
        persistent.Lock();
        SerializedFileSlot* slot = persistent.GetFileSlot(persistent.InsertPathName(path.c_str(), true));
        opened = slot != nullptr && slot->file != nullptr;
        persistent.Unlock();
    }
    const core::string error = persistent.GetLoadErrorMessage(path.c_str());
    // An open file is not enough: an error recorded for the path refuses it as well.
    if (opened && error.empty())
        return true;
    ErrorString(!error.empty() ? error : FormatString("The scene's assets file '%s' could not be opened.", path.c_str()));
    return false;
}

// The first Transform among the read objects whose father chain loops, or null.
const Transform* FindTransformOnParentLoop(PathNamePersistentManager& persistent, const dynamic_array<int>& instanceIDs)
{
    for (int instanceID : instanceIDs)
    {
        // The objects are not integrated yet, so they are looked up among the loading thread's
        // completed ones. Ids without a completed object are passed over.
        Object* object = persistent.GetThreadedObjectIfCompleted(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(Transform::s_ClassTypeRecord))
            continue;
        if (const Transform* loop = static_cast<Transform*>(object)->FindParentLoop())
            return loop;
    }
    return nullptr;
}

void MarkSceneFileInUse(PathNamePersistentManager& persistent, const core::string& path)
{
    // An empty path, as of a scene without shared assets, and a file already loaded are left
    // alone.
    if (!path.empty() && !persistent.IsFileLoaded(path.c_str()))
        persistent.MarkFileInUse(path.c_str(), true);
}
}

// Reads the scene on the loading thread: the preload list, the file checks, then the preload
// objects and the scene's own. Each failure sets m_Failed and full progress before returning, and
// IntegrateMainThread tells the scene manager and player about it.
void LoadSceneOperation::Perform()
{
    Player().AddProceduralPendingLoad();
    // Matched by OnSceneLoadEnded in IntegrateMainThread, which is called on the failure path too.
    if (IEnlighten* gi = GetIEnlighten())
        gi->OnSceneLoadStarted();
    PathNamePersistentManager& persistent = GetPersistentManager();
    dynamic_array<int> preload(kMemTempAlloc);
    CollectPreloadObjects(preload);

    bool opened;
    bool needsSharedAssets = false;
    const core::string& sharedAssets = m_Scene->GetSharedAssetsFile();
    {
        persistent.Lock();
        SerializedFileSlot* slot = persistent.GetFileSlot(persistent.InsertPathName(m_SceneFile.c_str(), true));
        opened = slot != nullptr && slot->file != nullptr;
        if (opened && !sharedAssets.empty())
        {
            // The shared assets file is demanded only if the scene file names it among its
            // externals. The comparison ignores case, so "SharedAssets0.assets" matches
            // "sharedassets0.assets".
            for (const ExternalReference& external : slot->file->GetExternalReferences())
                needsSharedAssets = needsSharedAssets || StrICmp(external.path.c_str(), sharedAssets.c_str()) == 0;
        }
        persistent.Unlock();
    }
    const core::string error = persistent.GetLoadErrorMessage(m_SceneFile.c_str());
    if (!error.empty() || !opened)
    {
        // A bad scene file is refused whole: no half-read world replaces the current one.
        ErrorString(!error.empty() ? error : FormatString("The scene file '%s' could not be opened.", m_SceneFile.c_str()));
        m_Failed = true;
        SetProgress(1.0f);
        return;
    }
    if (needsSharedAssets && !OpenSceneAssetsFile(persistent, sharedAssets))
    {
        // The scene's own assets are part of it: without them it is refused too.
        m_Failed = true;
        SetProgress(1.0f);
        return;
    }

    dynamic_array<int64_t> localIdentifiers(kMemTempAlloc);
    dynamic_array<const ClassTypeRecord*> classes(kMemTempAlloc);
    // Both arrays run in parallel, one entry per object in the file. m_SceneObjects is later
    // filled in the same order, so one index serves all three.
    persistent.GetAllFileIDsAndTypes(m_SceneFile.c_str(), localIdentifiers, classes);

    LoadProgress progress;
    progress.progressOut = ProgressTarget();
    progress.scale = kLoadedProgress;
    // Both loads below count against one total: 200 preload ids and 800 scene objects make 1000.
    progress.total = static_cast<float>(preload.size() + localIdentifiers.size());
    progress.callbacks.push_back(LoadProgress::Callback{&HandOver, this});
    persistent.LoadObjectsThreaded(preload.data(), preload.size(), progress, false);
    // The scene's own objects must not go through the hand-over list, or the time-sliced steps
    // would integrate them before the scene activates. They stay with the persistent manager until
    // IntegrateMainThread extracts them.
    progress.callbacks.clear();
    persistent.SetFileSceneHandle(m_SceneFile.c_str(), m_Scene->GetHandle());
    m_SceneObjects.resize_fill(localIdentifiers.size(), 0);
    persistent.LoadFileCompletelyThreaded(m_SceneFile.c_str(), localIdentifiers.data(), m_SceneObjects.data(),
                                          static_cast<int>(localIdentifiers.size()), true, progress);
    // Damage in the data shows only once objects have been read, so both files are asked again
    // after the load, although they opened without an error.
    for (const core::string& file : {m_SceneFile, m_Scene->GetSharedAssetsFile()})
    {
        const core::string readError = file.empty() ? core::string() : persistent.GetReadErrorMessage(file.c_str());
        if (!readError.empty())
        {
            // Objects read from damaged bytes are never integrated.
            ErrorString(readError);
            m_Failed = true;
            SetProgress(1.0f);
            return;
        }
    }
    if (const Transform* loop = FindTransformOnParentLoop(persistent, m_SceneObjects))
    {
        // Awakening it would walk its fathers for ever.
        const GameObject* gameObject = loop->GetGameObjectPtr();
        SerializedObjectIdentifier identifier;
        // The message gives the object's identifier within the file, which can be found there,
        // unlike the instance id.
        persistent.InstanceIDToSerializedObjectIdentifier(loop->GetInstanceID(), identifier);
        ErrorString(FormatString("The scene file '%s' holds a Transform that is its own ancestor: object %lld, "
                                 "the Transform of '%s'.",
                                 m_SceneFile.c_str(), static_cast<long long>(identifier.localIdentifier),
                                 gameObject != nullptr ? gameObject->GetName() : ""));
        m_Failed = true;
        SetProgress(1.0f);
        return;
    }
    // Null when no such class is registered; the loop is then skipped and the id stays 0, which
    // later means no lighting data to prepare.
    const ClassTypeRecord* lightmapSettings = GetClassTypeRegistry().FindByName("LightmapSettings");
    for (size_t i = 0; i < classes.size() && lightmapSettings != nullptr; ++i)
    {
        if (classes[i] == lightmapSettings)
        {
            // The first match wins: if classes[3] is the LightmapSettings class, its instance id
            // is m_SceneObjects[3].
            m_LightmapSettingsID = m_SceneObjects[i];
            break;
        }
    }
    if (IEnlighten* gi = GetIEnlighten())
        gi->TakeSceneLightingData(m_Scene->GetHandle());
    // Reached only after every check has passed, so a refused scene does not mark its files as in
    // use.
    MarkSceneFileInUse(persistent, m_SceneFile);
    MarkSceneFileInUse(persistent, m_Scene->GetSharedAssetsFile());
    // A scene loaded while the current one plays: the loading thread backs the heap's pages that its
    // integration and first frames will take on the main thread, which then pays no first touch.
    if (!m_MustCompleteNextFrame)
        system_heap_pages::BackAhead(kSceneHeapHeadroom);
    SetProgress(kLoadedProgress);
}

// Integrates the preload objects first, then holds activation back for one step and prepares the
// scene's lighting data within the budget. The state is tested before m_LightmapSettingsID is
// read, because Perform writes that field on the loading thread.
bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    // While the loading thread still reads the scene nothing below is in place.
    if (GetState() != kPerformed)
        return true;
    if (!m_ActivationHeldOnce)
    {
        // At least one further step passes before the scene activates.
        m_ActivationHeldOnce = true;
        return false;
    }
    IEnlighten* gi = GetIEnlighten();
    if (gi == nullptr || m_LightmapSettingsID == 0)
        return true;
    // The settings belong to the scene's own objects, which are normally not integrated at this
    // point, so the completed threaded objects are searched when no live one is found.
    Object* settings = Object::FindLiveObject(m_LightmapSettingsID);
    if (settings == nullptr)
        settings = GetPersistentManager().GetThreadedObjectIfCompleted(m_LightmapSettingsID);
    // Settings that cannot be found count as finished; answering false would hold the scene back
    // for ever.
    return settings == nullptr || gi->PreloadSceneGIData(budgetMs, m_Scene->GetHandle(), *settings);
}

// Brings the extracted objects to life. All of them enter the instance-id map before the first one
// awakes, so that they can find each other by id whatever the awake order. Listeners before and
// after the awake receive the same queue, so it must not be freed here.
void LoadSceneOperation::AwakenScene()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    m_AwakeQueue.RegisterAllInInstanceIDMap();
    scenes.CheckSceneManagers(*m_Scene, m_AwakeQueue);
    // An additive scene joins the running world and leaves the installed scene managers in place.
    if (m_LoadMode != kSceneLoadAdditive)
        RuntimeSceneManager::InstallSceneManagers(*m_Scene);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneLoadedBeforeAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadMode);
    m_AwakeQueue.ProcessAll(kAwakeAfterLoad, true);
    callbacks.sceneLoadedAfterAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadMode);
}

// Replaces the current world: the objects to keep are flagged, the old scene objects unloaded, the
// flags taken off again, and only then is the new scene awakened, so that its awake calls do not
// run amid the old world.
void LoadSceneOperation::MakeSceneTheWorld()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    std::set<int32_t> kept;
    scenes.CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<int> flagged(kMemTempAlloc);
    for (int32_t instanceID : kept)
    {
        Object* object = Object::FindLiveObject(instanceID);
        // An object that already carries the flag is not recorded, so the clean-up below does not
        // strip it. Hide flags of 1 become 5 and return to 1, while flags of 4 stay 4.
        if (object == nullptr || (object->GetHideFlags() & kKeepThroughSceneSwitchFlag) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kKeepThroughSceneSwitchFlag);
        flagged.push_back(instanceID);
    }

    RunAfterLoadingIntegration(true);
    if (IAudio* audio = GetIAudio())
        audio->OnLevelChange();
    Player().UnloadSceneObjects();
    for (int instanceID : flagged)
    {
        // Looked up again by id, since the object may have been destroyed during the unload.
        if (Object* object = Object::FindLiveObject(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kKeepThroughSceneSwitchFlag);
    }

    AwakenScene();
    // These calls run once the new objects are awake and before they receive the level-loaded
    // message.
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->Update(kDelayedCallsAfterSceneLoad);
    Player().AfterWorldLoaded();

    // The first scene sends no such message; other single-mode loads pass the scene's build index
    // with it.
    if (m_LoadMode != kSceneLoadFirstScene)
    {
        MessageData data;
        data.SetData<int32_t>(m_Scene->GetBuildIndex(), &PlainType::Int);
        SendMessageToAllActiveGameObjects(kLevelWasLoadedMessage, data);
    }
    GlobalCallbacks::Get().levelLoaded.Invoke();
    Player().ResetLevelTime();
}

// Last step, on the main thread: extracts the scene's objects into the awake queue, then adds the
// scene to the world or replaces the world with it. On failure nothing is extracted and no old
// object is unloaded.
void LoadSceneOperation::IntegrateMainThread()
{
    FreeHandOver();
    IEnlighten* gi = GetIEnlighten();
    RuntimeSceneManager* sceneManager = GetRuntimeSceneManagerPtr();
    if (m_Failed || sceneManager == nullptr)
    {
        // Without a scene manager (the player is shutting down) the loaded objects stay unintegrated.
        if (sceneManager != nullptr)
            sceneManager->OnSceneLoadFailed(*m_Scene);
        if (gi != nullptr)
            gi->OnSceneLoadEnded(m_Scene->GetHandle());
        SetProgress(1.0f);
        // The player hears of real load failures only, not of an operation cut short because the
        // scene manager is gone.
        if (m_Failed)
            Player().SceneLoadFailed(m_Scene->GetPath(), m_LoadMode);
        return;
    }
    RuntimeSceneManager& scenes = *sceneManager;
    scenes.OnSceneIntegrating(*m_Scene);
    // From here the awake queue holds the scene's objects, and the id list is no longer needed.
    GetPersistentManager().ExtractThreadedObjects(m_SceneObjects.data(), m_SceneObjects.size(), m_AwakeQueue);
    m_SceneObjects.clear_dealloc();
    RunAfterLoadingIntegration(true);

    if (m_LoadMode == kSceneLoadAdditive)
    {
        AwakenScene();
        RunAfterLoadingIntegration(true);
        Player().AdditiveSceneLoaded();
    }
    else
    {
        MakeSceneTheWorld();
        if (m_LoadMode == kSceneLoadFirstScene)
        {
            RunAfterLoadingIntegration(true);
            // Only the first scene awakens the physics manager here, after the scene's own awake;
            // an empty slot is skipped.
            if (Object* physics = GetGameManagerAt(kPhysicsManagerSlot))
                physics->AwakeAfterLoad(kAwakeAfterCreation);
        }
    }

    RunAfterLoadingIntegration(true);
    const SceneHandle handle = m_Scene->GetHandle();
    GlobalCallbacks::Get().sceneIntegrated.Invoke(handle, m_AwakeQueue, m_LoadMode);
    if (gi != nullptr)
        gi->OnSceneIntegrated(handle, m_LoadMode);
    Player().LevelLoaded(m_Scene->GetPath());
    scenes.OnSceneLoaded(*m_Scene, m_LoadMode);
    if (m_LoadMode == kSceneLoadFirstScene)
        Player().FirstSceneLoaded();
    if (gi != nullptr)
        gi->OnSceneLoadEnded(handle);
    // Freed only now, because the sceneIntegrated listeners above still receive the queue.
    m_AwakeQueue.FreeAll();
    SetProgress(1.0f);
}
