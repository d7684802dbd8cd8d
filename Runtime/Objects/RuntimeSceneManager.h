#pragma once

// The scenes of the running player: the loaded and loading scenes, the
// active scene and the "DontDestroyOnLoad" scene whose objects survive a
// scene switch. Requests to load a scene by name or build index become
// LoadSceneOperations of the preload manager. Main thread only, except that
// a loading operation reads its scene's handle and shared-assets file.

#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/Transform/TransformSceneRoots.h"
#include "Runtime/Utilities/SharedObject.h"

class AfterLoadQueue;
class LoadSceneOperation;
class Object;
class Transform;

enum SceneLoadState : int32_t
{
    kSceneNotLoaded = 0,
    kSceneLoading = 1,
    kSceneLoaded = 2,
    kSceneUnloading = 3,
};

enum SceneLoadMode : int32_t
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstScene = 2,
};

// The per-scene managers, in the order of their manager-table slots (24 to 27).
inline constexpr int kSceneManagerCount = 4;

// Made with FENRA_NEW(Scene, kMemSceneManager)(kMemSceneManager, ...); freed
// when its last reference goes (the manager's lists and its load operation hold one each).
class Scene : public ThreadSharedObject<Scene>
{
public:
    static constexpr uint64_t kDefaultCullingMask = 0x8000000000000000ull;

    Scene(MemLabelId label, int32_t handle, const core::string& path, const core::string& sharedAssetsFile,
          const uint8_t guid[16], int32_t buildIndex);

    int32_t GetHandle() const { return m_Handle; }
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetSharedAssetsFile() const { return m_SharedAssetsFile; }
    const uint8_t* GetGUID() const { return m_GUID; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    int32_t GetLoadState() const { return m_LoadState; }
    void SetLoadState(int32_t state) { m_LoadState = state; }
    bool IsLoaded() const { return m_LoadState == kSceneLoaded; }
    int32_t GetManagerID(int index) const { return m_Managers[index]; }
    void SetManagerID(int index, int32_t instanceID) { m_Managers[index] = instanceID; }
    SceneRootList& GetRoots() { return m_Roots; }
    const SceneRootList& GetRoots() const { return m_Roots; }
    uint64_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint64_t mask) { m_CullingMask = mask; }

private:
    int32_t m_Handle;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsFile;
    uint8_t m_GUID[16];
    int32_t m_BuildIndex;
    int32_t m_LoadState = kSceneNotLoaded;
    int32_t m_Managers[kSceneManagerCount] = {};
    SceneRootList m_Roots;
    uint64_t m_CullingMask = kDefaultCullingMask;
};

class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // The scene of the list with the handle, else the DontDestroyOnLoad scene
    // when the handle is its own, else null.
    virtual Scene* GetSceneByHandle(int32_t handle);
    // Moves the source's roots to the end of the destination's, then unloads the source.
    virtual void MergeScenes(Scene& source, Scene& destination);

    // Loading ---------------------------------------------------------------

    // Null, with the logged reason, when the scene is in neither a loaded
    // asset bundle nor the build settings. The caller owns one reference.
    LoadSceneOperation* LoadSceneByNameOrIndex(const core::string& name, int32_t buildIndex, int32_t loadMode,
                                               bool mustCompleteNextFrame);
    LoadSceneOperation* CreateSceneAndLoad(const core::string& path, const core::string& sceneFile,
                                           const core::string& sharedAssetsFile, const uint8_t guid[16],
                                           int32_t buildIndex, int32_t loadMode, bool mustCompleteNextFrame);
    // The load, finished before it returns; false when the scene was not found.
    bool LoadSceneSync(const core::string& name, int32_t buildIndex, int32_t loadMode);
    // The first scene of the build from "level0" and "sharedassets0.assets".
    void LoadFirstScene(bool async);

    // Scenes ------------------------------------------------------------------

    bool CanUnloadScene(Scene& scene);
    bool UnloadScene(Scene& scene);
    bool SetActiveScene(Scene* scene);
    // The active scene; when none, the scene being integrated; else null.
    Scene* GetActiveScene() const;
    // The scene being integrated, else the active scene: where new roots go.
    Scene* GetSceneForNewRoots() const;
    Scene* CreateEmptyScene();
    Scene* CreateEmptySceneAndSetActive();
    size_t GetSceneCount() const { return m_Scenes.size(); }
    Scene* GetSceneAt(size_t index) const { return m_Scenes[index]; }
    Scene& GetDontDestroyOnLoadScene() { return m_DontDestroyOnLoadScene; }
    size_t GetScenesBeingLoadedCount() const { return m_ScenesBeingLoaded.size(); }

    // Roots -------------------------------------------------------------------

    // Moves the root of a game object or of a component's game object to the
    // DontDestroyOnLoad scene; false (warned) when it is not a root.
    bool DontDestroyOnLoad(Object& object);
    void AddRootToScene(Scene& scene, Transform& root);
    static void RemoveRootFromScene(Transform& root);
    // The instance ids of every object in the hierarchies under the DontDestroyOnLoad roots.
    void CollectDontDestroyOnLoadObjects(std::set<int32_t>& instanceIDs);

    // Steps of the load operations --------------------------------------------

    // The single-mode switch: the loaded scenes go (their roots stay alive, detached).
    void UnloadAllScenesKeepingObjects();
    void OnSceneIntegrating(Scene& scene);
    void OnSceneLoaded(Scene& scene, int32_t loadMode);
    // The scene's file was refused: the scene leaves both lists unloaded.
    void OnSceneLoadFailed(Scene& scene);
    // Finds the scene's managers among the loaded objects, made with defaults where missing.
    void CheckSceneManagers(Scene& scene, AfterLoadQueue& awakeQueue);
    // The scene's managers into manager-table slots 24 to 27 (missing ones keep the slot).
    static void InstallSceneManagers(const Scene& scene);
    // At quit: the scenes still being loaded are unloaded and dropped.
    void ShutdownScenes();

private:
    void RemoveFromList(dynamic_array<Scene*>& list, Scene& scene);
    // Destroys the roots until none is left or a pass destroys none.
    void DestroyRoots(Scene& scene);
    void DestroySceneManagers(Scene& scene);

    dynamic_array<Scene*> m_Scenes;
    dynamic_array<Scene*> m_ScenesBeingLoaded;
    Scene* m_ActiveScene = nullptr;
    dynamic_array<Scene*> m_LoadingStack;
    // Holds its first reference for the manager's life; never in m_Scenes.
    Scene m_DontDestroyOnLoadScene;
};

void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();
// Null while there is none.
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
inline RuntimeSceneManager& GetRuntimeSceneManager()
{
    return *GetRuntimeSceneManagerPtr();
}
