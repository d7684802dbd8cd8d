#pragma once

// FenraEngine.SceneManagement: scenes by handle, loading by name or build
// index (all through one internal call), and the events that the native
// scene manager raises after a load, an unload and a change of the active
// scene. Handlers may be added and removed from any thread; the events are
// raised on the main thread.

#include <cstdint>

#include "Runtime/Export/Core/AsyncOperation.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace FenraEngine::SceneManagement
{
struct Scene
{
    int32_t m_Handle;

    int32_t get_handle() const { return m_Handle; }
    // True only for a boxed Scene with the same handle.
    bool Equals(orrery::Object* other) const;
    int32_t GetHashCode() const { return m_Handle; }
    static bool op_Equality(Scene lhs, Scene rhs) { return lhs.m_Handle == rhs.m_Handle; }
    static bool op_Inequality(Scene lhs, Scene rhs) { return lhs.m_Handle != rhs.m_Handle; }
};

enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

class SceneManager : public orrery::Object
{
public:
    using LoadedHandler = Events::FenraAction<Scene, LoadSceneMode>;
    using UnloadedHandler = Events::FenraAction<Scene>;
    using ActiveChangedHandler = Events::FenraAction<Scene, Scene>;

    // A scene missing from the build logs an error and loads nothing.
    static void LoadScene(orrery::String* sceneName) { LoadScene(sceneName, LoadSceneMode::Single); }
    static void LoadScene(orrery::String* sceneName, LoadSceneMode mode);
    static void LoadScene(int32_t sceneBuildIndex) { LoadScene(sceneBuildIndex, LoadSceneMode::Single); }
    static void LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode);
    // The load's operation, null when the scene is missing from the build.
    static AsyncOperation* LoadSceneAsync(int32_t sceneBuildIndex) { return LoadSceneAsync(sceneBuildIndex, LoadSceneMode::Single); }
    static AsyncOperation* LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode);

    static void add_sceneLoaded(LoadedHandler* value);
    static void remove_sceneLoaded(LoadedHandler* value);
    static void add_sceneUnloaded(UnloadedHandler* value);
    static void remove_sceneUnloaded(UnloadedHandler* value);
    static void add_activeSceneChanged(ActiveChangedHandler* value);
    static void remove_activeSceneChanged(ActiveChangedHandler* value);

    // Called by the native scene manager; nothing happens without a handler.
    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    static void Internal_SceneUnloaded(Scene scene);
    static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene);

    // The class's static block, fields in their managed order.
    struct Statics
    {
        LoadedHandler* sceneLoaded;
        UnloadedHandler* sceneUnloaded;
        ActiveChangedHandler* activeSceneChanged;
    };

private:
    static Statics& GetStatics();
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(orrery::String* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);
};
}
