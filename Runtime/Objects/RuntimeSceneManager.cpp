#include "Runtime/Objects/RuntimeSceneManager.h"

#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/ManagedSceneEventService.h"
#include "Runtime/Objects/SceneCullingMaskService.h"
#include "Runtime/Objects/ScenePlayerService.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
RuntimeSceneManager* s_SceneManager = nullptr;

constexpr uint8_t kZeroGUID[16] = {};
constexpr const char* kDontDestroyOnLoadName = "DontDestroyOnLoad";
constexpr const char* kSceneManagerClassNames[kSceneManagerCount] = {"OcclusionCullingSettings", "RenderSettings",
                                                                     "LightmapSettings", "NavMeshSettings"};

core::string SceneNameOfPath(const core::string& path)
{
    size_t slash = path.rfind('/');
    core::string name = slash == core::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == core::string::npos ? name : name.substr(0, dot);
}

// Global callbacks of the manager ------------------------------------------------

void MarkSceneManagersAsRoots(UnusedAssetCollectionState& state)
{
    if (s_SceneManager == nullptr)
        return;
    for (size_t i = 0; i < s_SceneManager->GetSceneCount(); ++i)
    {
        for (int m = 0; m < kSceneManagerCount; ++m)
            MarkInstanceIDAsRoot(s_SceneManager->GetSceneAt(i)->GetManagerID(m), state);
    }
}

void TellManagedSceneUnloaded(SceneHandle handle)
{
    ServiceRegistry::Get<ManagedSceneEventService>().SceneUnloaded(handle);
}

void TellManagedActiveSceneChanged(SceneHandle previous, SceneHandle current)
{
    ServiceRegistry::Get<ManagedSceneEventService>().ActiveSceneChanged(previous, current);
}

// What transforms and game objects ask of the scenes ------------------------------

// The scene manager's roots, as transforms ask for them.
class SceneRoots final : public SceneRootService
{
public:
    Scene* SceneForNewRoots() override { return s_SceneManager->GetSceneForNewRoots(); }
    Scene* ActiveScene() override { return s_SceneManager->GetActiveScene(); }
    void AddRootToScene(Scene& scene, Transform& root) override { s_SceneManager->AddRootToScene(scene, root); }
    void RemoveRootFromScene(Transform& root) override { RuntimeSceneManager::RemoveRootFromScene(root); }
};

SceneRoots s_SceneRoots;

// The scenes' culling masks, as game objects ask for them.
class SceneCullingMasks final : public SceneCullingMaskService
{
public:
    bool CullingMaskOfRoot(Component& transform, uint64_t& mask) override
    {
        return MaskOf(static_cast<Transform&>(transform).GetSceneOfRoot(), mask);
    }
    bool ActiveSceneCullingMask(uint64_t& mask) override { return MaskOf(s_SceneManager->GetActiveScene(), mask); }

private:
    static bool MaskOf(const Scene* scene, uint64_t& mask)
    {
        if (scene == nullptr)
            return false;
        mask = scene->GetCullingMask();
        return true;
    }
};

SceneCullingMasks s_SceneCullingMasks;


void CollectHierarchy(Transform& transform, std::set<int32_t>& instanceIDs)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        instanceIDs.insert(gameObject->GetInstanceID());
        for (const ComponentPair& pair : gameObject->GetComponents())
            instanceIDs.insert(pair.component->GetInstanceID());
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectHierarchy(*transform.GetChild(i), instanceIDs);
}
} // namespace

Scene::Scene(MemLabelId label, int32_t handle, const core::string& path, const core::string& sharedAssetsFile,
             const uint8_t guid[16], int32_t buildIndex)
    : ThreadSharedObject<Scene>(label),
      m_Handle(handle),
      m_Path(path),
      m_Name(SceneNameOfPath(path)),
      m_SharedAssetsFile(sharedAssetsFile),
      m_BuildIndex(buildIndex)
{
    std::memcpy(m_GUID, guid != nullptr ? guid : kZeroGUID, sizeof(m_GUID));
}

// The manager ---------------------------------------------------------------------

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager),
      m_ScenesBeingLoaded(kMemSceneManager),
      m_LoadingStack(kMemSceneManager),
      m_DontDestroyOnLoadScene(kMemSceneManager, Object::AllocateRuntimeInstanceID(),
                               core::string(kDontDestroyOnLoadName), core::string(), kZeroGUID, -1)
{
    m_DontDestroyOnLoadScene.SetLoadState(kSceneLoaded);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.unusedAssetsExtraRoots.RegisterOnce(&MarkSceneManagersAsRoots);
    callbacks.sceneUnloaded.RegisterOnce(&TellManagedSceneUnloaded);
    callbacks.activeSceneChanged.RegisterOnce(&TellManagedActiveSceneChanged);
    s_SceneManager = this;
    ServiceRegistry::Install<SceneRootService>(s_SceneRoots);
    ServiceRegistry::Install<SceneCullingMaskService>(s_SceneCullingMasks);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    ServiceRegistry::Uninstall<SceneCullingMaskService>(s_SceneCullingMasks);
    ServiceRegistry::Uninstall<SceneRootService>(s_SceneRoots);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.unusedAssetsExtraRoots.Unregister(&MarkSceneManagersAsRoots);
    callbacks.sceneUnloaded.Unregister(&TellManagedSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&TellManagedActiveSceneChanged);
    // Roots that outlive the manager belong to no scene; the scene managers
    // made for its scenes (see CheckSceneManagers) go with it.
    for (Scene* scene : m_Scenes)
    {
        while (Transform* root = scene->GetRoots().First())
            RemoveRootFromScene(*root);
        DestroySceneManagers(*scene);
        scene->Release();
    }
    for (Scene* scene : m_ScenesBeingLoaded)
        scene->Release();
    while (Transform* root = m_DontDestroyOnLoadScene.GetRoots().First())
        RemoveRootFromScene(*root);
    s_SceneManager = nullptr;
}

Scene* RuntimeSceneManager::GetSceneByHandle(int32_t handle)
{
    for (Scene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return handle == m_DontDestroyOnLoadScene.GetHandle() ? &m_DontDestroyOnLoadScene : nullptr;
}

void RuntimeSceneManager::MergeScenes(Scene& source, Scene& destination)
{
    while (Transform* root = source.GetRoots().First())
    {
        RemoveRootFromScene(*root);
        destination.GetRoots().PushBack(root->GetSceneRootNode());
        root->SetSceneInternal(&destination);
    }
    GlobalCallbacks::Get().scenesMerged.Invoke(source.GetHandle(), destination.GetHandle());
    UnloadScene(source);
}

// Loading ------------------------------------------------------------------------

namespace
{
struct ResolvedScene
{
    core::string path;
    core::string sceneFile;
    core::string sharedAssetsFile;
    int32_t buildIndex = -1;
};

bool ResolveBuildScene(int index, ResolvedScene& resolved)
{
    ScenePlayerService& player = ServiceRegistry::Get<ScenePlayerService>();
    if (index < 0 || index >= player.BuildSceneCount())
        return false;
    player.GetBuildScene(index, resolved.path, resolved.sceneFile);
    resolved.buildIndex = index;
    return true;
}

bool ResolveScene(const core::string& name, int32_t buildIndex, ResolvedScene& resolved)
{
    if (buildIndex == -1)
    {
        {
            ResolvedScene fromBundle;
            if (GetAssetBundleManager().FindSceneInBundles(name, fromBundle.path, fromBundle.sceneFile, fromBundle.sharedAssetsFile))
            {
                PathNamePersistentManager* persistent = GetPathNamePersistentManagerPtr();
                if (persistent != nullptr && persistent->IsFileLoaded(fromBundle.sceneFile.c_str()) &&
                    persistent->IsFileLoaded(fromBundle.sharedAssetsFile.c_str()))
                {
                    resolved = fromBundle;
                    return true;
                }
            }
        }
        if (!name.empty())
            ResolveBuildScene(ServiceRegistry::Get<ScenePlayerService>().FindBuildScene(name.c_str()), resolved);
    }
    else if (!ResolveBuildScene(buildIndex, resolved))
    {
        return false;
    }
    if (resolved.path.empty() && resolved.sceneFile.empty())
        return false;
    resolved.sharedAssetsFile = FormatString("sharedassets%d.assets", resolved.buildIndex);
    return true;
}
} // namespace

LoadSceneOperation* RuntimeSceneManager::LoadSceneByNameOrIndex(const core::string& name, int32_t buildIndex,
                                                                int32_t loadMode, bool mustCompleteNextFrame)
{
    ResolvedScene resolved;
    if (!ResolveScene(name, buildIndex, resolved))
    {
        if (buildIndex >= 0)
            ErrorString(FormatString("Scene with build index: %d couldn't be loaded because it has not been added to "
                                     "the build settings.\nTo add a scene to the build settings use the menu "
                                     "File->Build Settings...",
                                     buildIndex));
        else if (!name.empty())
            ErrorString(FormatString("Scene '%s' couldn't be loaded because it has not been added to the build "
                                     "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                     "settings use the menu File->Build Settings...",
                                     name.c_str()));
        else
            ErrorString(FormatString("Cannot load scene: Invalid scene name (empty string) and invalid build index %d",
                                     buildIndex));
        return nullptr;
    }
    return CreateSceneAndLoad(resolved.path, resolved.sceneFile, resolved.sharedAssetsFile, kZeroGUID,
                              resolved.buildIndex, loadMode, mustCompleteNextFrame);
}

LoadSceneOperation* RuntimeSceneManager::CreateSceneAndLoad(const core::string& path, const core::string& sceneFile,
                                                            const core::string& sharedAssetsFile, const uint8_t guid[16],
                                                            int32_t buildIndex, int32_t loadMode,
                                                            bool mustCompleteNextFrame)
{
    Scene* scene = FENRA_NEW(Scene, kMemSceneManager)(kMemSceneManager, Object::AllocateRuntimeInstanceID(), path,
                                                      sharedAssetsFile, guid, buildIndex);
    m_Scenes.push_back(scene);

    LoadSceneOperation* operation = FENRA_NEW(LoadSceneOperation, kMemFile)(kMemFile, *scene, sceneFile, loadMode,
                                                                          mustCompleteNextFrame);
    scene->SetLoadState(kSceneLoading);
    scene->AddRef();
    m_ScenesBeingLoaded.push_back(scene);
    GetPreloadManager().AddToQueue(operation);
    if (loadMode == kSceneLoadSingle)
        CreateUnloadUnusedAssetsOperation(1)->Release();
    return operation;
}

bool RuntimeSceneManager::LoadSceneSync(const core::string& name, int32_t buildIndex, int32_t loadMode)
{
    LoadSceneOperation* operation = LoadSceneByNameOrIndex(name, buildIndex, loadMode, true);
    if (operation == nullptr)
        return false;
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return true;
}

void RuntimeSceneManager::LoadFirstScene(bool async)
{
    ResolvedScene first;
    ResolveBuildScene(0, first);
    LoadSceneOperation* operation = CreateSceneAndLoad(first.path, core::string("level0"),
                                                       core::string("sharedassets0.assets"), kZeroGUID, 0,
                                                       kSceneLoadFirstScene, !async);
    if (!async)
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
}

// Scenes -------------------------------------------------------------------------

bool RuntimeSceneManager::CanUnloadScene(Scene& scene)
{
    bool inList = false;
    for (Scene* listed : m_Scenes)
        inList |= listed == &scene;
    if (!inList)
        return false;
    if (scene.GetLoadState() == kSceneNotLoaded)
        return true;
    if (scene.GetLoadState() != kSceneLoaded)
        return false;
    for (Scene* other : m_Scenes)
    {
        if (other != &scene && other->IsLoaded())
            return true;
    }
    WarningString(FormatString("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                               "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                               scene.GetName().c_str(), scene.GetBuildIndex()));
    return false;
}

void RuntimeSceneManager::DestroyRoots(Scene& scene)
{
    // An immediate destruction may refuse: stop when a pass destroys nothing.
    for (;;)
    {
        size_t before = scene.GetRoots().Count();
        if (before == 0)
            return;
        dynamic_array<int32_t> roots(kMemTempAlloc);
        for (Transform* root = scene.GetRoots().First(); root != nullptr;
             root = scene.GetRoots().Next(root->GetSceneRootNode()))
            roots.push_back(root->GetGameObjectPtr() != nullptr ? root->GetGameObjectPtr()->GetInstanceID() : 0);
        for (int32_t instanceID : roots)
            DestroyObjectImmediate(Object::FindLiveObject(instanceID), false);
        if (scene.GetRoots().Count() >= before)
            break;
    }
    size_t kept = scene.GetRoots().Count();
    ErrorString(FormatString("Unloading scene '%s' kept %zu root game objects that refused to be destroyed; they "
                             "leave the scene.",
                             scene.GetName().c_str(), kept));
    while (Transform* root = scene.GetRoots().First())
        RemoveRootFromScene(*root);
}

void RuntimeSceneManager::DestroySceneManagers(Scene& scene)
{
    for (int m = 0; m < kSceneManagerCount; ++m)
    {
        if (Object* manager = Object::FindLiveObject(scene.GetManagerID(m)))
            DestroyObjectImmediate(manager, false);
        scene.SetManagerID(m, 0);
    }
}

bool RuntimeSceneManager::UnloadScene(Scene& scene)
{
    if (!CanUnloadScene(scene))
        return false;
    scene.SetLoadState(kSceneUnloading);
    if (m_ActiveScene == &scene)
    {
        for (Scene* other : m_Scenes)
        {
            if (other != &scene && other->IsLoaded())
            {
                SetActiveScene(other);
                break;
            }
        }
    }
    DestroyRoots(scene);
    GlobalCallbacks::Get().sceneUnloaded.Invoke(scene.GetHandle());
    DestroySceneManagers(scene);
    scene.SetLoadState(kSceneNotLoaded);
    if (m_ActiveScene == &scene)
        m_ActiveScene = nullptr;
    RemoveFromList(m_Scenes, scene);
    return true;
}

void RuntimeSceneManager::RemoveFromList(dynamic_array<Scene*>& list, Scene& scene)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == &scene)
        {
            list.erase(list.begin() + i);
            scene.Release();
            return;
        }
    }
}

bool RuntimeSceneManager::SetActiveScene(Scene* scene)
{
    if (scene == nullptr || !scene->IsLoaded() || scene == m_ActiveScene)
        return false;
    Scene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    InstallSceneManagers(*scene);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(previous != nullptr ? previous->GetHandle() : 0,
                                                     scene->GetHandle());
    return true;
}

Scene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_LoadingStack.empty() ? nullptr : m_LoadingStack.back();
}

Scene* RuntimeSceneManager::GetSceneForNewRoots() const
{
    return m_LoadingStack.empty() ? m_ActiveScene : m_LoadingStack.back();
}

Scene* RuntimeSceneManager::CreateEmptyScene()
{
    Scene* scene = FENRA_NEW(Scene, kMemSceneManager)(kMemSceneManager, Object::AllocateRuntimeInstanceID(),
                                                      core::string(), core::string(), kZeroGUID, -1);
    m_Scenes.push_back(scene);
    AfterLoadQueue none(kMemTempAlloc);
    CheckSceneManagers(*scene, none);
    scene->SetLoadState(kSceneLoaded);
    return scene;
}

Scene* RuntimeSceneManager::CreateEmptySceneAndSetActive()
{
    Scene* scene = CreateEmptyScene();
    SetActiveScene(scene);
    return scene;
}

// Roots --------------------------------------------------------------------------

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    GameObject* gameObject = nullptr;
    if (object.IsDerivedFrom(GameObject::s_ClassTypeRecord))
        gameObject = static_cast<GameObject*>(&object);
    else if (object.IsDerivedFrom(Component::s_ClassTypeRecord))
        gameObject = static_cast<Component&>(object).GetGameObjectPtr();
    Component* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (transform == nullptr || !transform->IsDerivedFrom(Transform::s_ClassTypeRecord) ||
        static_cast<Transform*>(transform)->GetParent() != nullptr)
    {
        WarningStringWithInstanceID("DontDestroyOnLoad only work for root GameObjects or components on root "
                                    "GameObjects.",
                                    object.GetInstanceID());
        return false;
    }
    Transform& root = *static_cast<Transform*>(transform);
    RemoveRootFromScene(root);
    AddRootToScene(m_DontDestroyOnLoadScene, root);
    return true;
}

void RuntimeSceneManager::AddRootToScene(Scene& scene, Transform& root)
{
    if (root.GetScene() != nullptr)
        return;
    scene.GetRoots().PushBack(root.GetSceneRootNode());
    root.SetSceneInternal(&scene);
    if (GameObject* gameObject = root.GetGameObjectPtr())
        GlobalCallbacks::Get().rootAddedToScene.Invoke(*gameObject);
}

void RuntimeSceneManager::RemoveRootFromScene(Transform& root)
{
    SceneRootList::Remove(root.GetSceneRootNode());
    root.SetSceneInternal(nullptr);
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int32_t>& instanceIDs)
{
    const SceneRootList& roots = m_DontDestroyOnLoadScene.GetRoots();
    for (Transform* root = roots.First(); root != nullptr; root = roots.Next(root->GetSceneRootNode()))
        CollectHierarchy(*root, instanceIDs);
}

// Steps of the load operations ---------------------------------------------------

void RuntimeSceneManager::UnloadAllScenesKeepingObjects()
{
    for (Scene* scene : m_Scenes)
    {
        if (scene->IsLoaded())
            GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->GetHandle());
    }
    dynamic_array<Scene*> kept(kMemSceneManager);
    for (Scene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == kSceneLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->IsLoaded())
        {
            DestroySceneManagers(*scene);
            while (Transform* root = scene->GetRoots().First())
                RemoveRootFromScene(*root);
        }
        scene->SetLoadState(kSceneNotLoaded);
        scene->Release();
    }
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::OnSceneIntegrating(Scene& scene)
{
    m_LoadingStack.push_back(&scene);
}

void RuntimeSceneManager::OnSceneLoaded(Scene& scene, int32_t loadMode)
{
    if (m_LoadingStack.empty())
        return;
    m_LoadingStack.back()->SetLoadState(kSceneLoaded);
    RemoveFromList(m_ScenesBeingLoaded, scene);
    m_LoadingStack.pop_back();
    if (m_ActiveScene == nullptr)
        SetActiveScene(&scene);
    ServiceRegistry::Get<ManagedSceneEventService>().SceneLoaded(scene.GetHandle(), loadMode);
}

void RuntimeSceneManager::OnSceneLoadFailed(Scene& scene)
{
    scene.SetLoadState(kSceneNotLoaded);
    RemoveFromList(m_ScenesBeingLoaded, scene);
    RemoveFromList(m_Scenes, scene);
}

void RuntimeSceneManager::CheckSceneManagers(Scene& scene, AfterLoadQueue& awakeQueue)
{
    for (int m = 0; m < kSceneManagerCount; ++m)
        scene.SetManagerID(m, 0);
    const ClassTypeRegistry& registry = GetClassTypeRegistry();
    for (int m = 0; m < kSceneManagerCount; ++m)
    {
        const ClassTypeRecord* type = registry.FindByName(kSceneManagerClassNames[m]);
        if (type == nullptr)
            continue;
        for (const AfterLoadEntry& entry : awakeQueue.GetList(awakeQueue.ListOfClass(*type)))
        {
            if (entry.classRecord != type)
                continue;
            if (scene.GetManagerID(m) != 0)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s", type->className));
                continue;
            }
            Object* manager = Object::FindLiveObject(entry.instanceID);
            scene.SetManagerID(m, manager != nullptr && manager->IsDerivedFrom(LevelGameManager::s_ClassTypeRecord)
                                      ? entry.instanceID
                                      : 0);
        }
        if (scene.GetManagerID(m) != 0)
            continue;
        Object* made = Object::ProduceObject(*type, type, 0, kMemBaseObject, kCreateObjectDefault);
        if (made == nullptr)
            continue;
        made->ResetToDefaults();
        made->AwakeAfterLoad(kAwakeAfterCreation);
        made->SetName(type->className);
        scene.SetManagerID(m, made->GetInstanceID());
    }
}

void RuntimeSceneManager::InstallSceneManagers(const Scene& scene)
{
    for (int m = 0; m < kSceneManagerCount; ++m)
    {
        if (Object* manager = Object::FindLiveObject(scene.GetManagerID(m)))
            SetGameManagerAt(kOcclusionCullingSettingsSlot + m, manager);
    }
}

void RuntimeSceneManager::ShutdownScenes()
{
    for (Scene* scene : m_ScenesBeingLoaded)
    {
        DestroyRoots(*scene);
        DestroySceneManagers(*scene);
        scene->SetLoadState(kSceneNotLoaded);
        for (size_t i = 0; i < m_Scenes.size(); ++i)
        {
            if (m_Scenes[i] == scene)
            {
                m_Scenes.erase(m_Scenes.begin() + i);
                scene->Release();
                break;
            }
        }
        scene->Release();
    }
    m_ScenesBeingLoaded.clear();
}

void CreateRuntimeSceneManager()
{
    if (s_SceneManager == nullptr)
        FENRA_NEW(RuntimeSceneManager, kMemSceneManager)();
}

void DestroyRuntimeSceneManager()
{
    if (s_SceneManager != nullptr)
        FENRA_DELETE(s_SceneManager, kMemSceneManager);
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return s_SceneManager;
}
