/*
 * Funnels the scene loading overloads into one internal call and relays the engine's scene
 * notifications to subscribers. The three events live as delegate fields in the class's static
 * data; the add and remove methods replace those fields, and the Internal_ methods invoke them.
 */
#include "Runtime/Export/Core/SceneManager.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/DelegateField.h"

namespace FenraEngine::SceneManagement
{
bool Scene::Equals(orrery::Object* other) const
{
    // The class is checked before unboxing, so an object of another type compares unequal instead
    // of being read as a Scene.
    return other != nullptr && other->GetClass() == orrery::ClassOf<Scene>() && orrery::Unbox<Scene>(other).m_Handle == m_Handle;
}

void SceneManager::LoadScene(orrery::String* sceneName, LoadSceneMode mode)
{
    // A load by name sends -1 as the index, and a load by index sends a null name. The final true
    // asks for completion by the next frame, and the returned operation is dropped; LoadSceneAsync
    // passes false and returns it.
    LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode::Additive, true);
}

void SceneManager::LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode::Additive, true);
}

AsyncOperation* SceneManager::LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode::Additive, false);
}

AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(orrery::String* sceneName, int32_t sceneBuildIndex,
                                                              bool isAdditive, bool mustCompleteNextFrame)
{
    static orrery::InternalCall<AsyncOperation*(orrery::String*, int32_t, int32_t, int32_t)> s_Call(
        "FenraEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,"
        "System.Boolean,System.Boolean)");
    // The internal call takes its flags as 32-bit integers, so each bool is spelled out as 1 or 0.
    return s_Call(sceneName, sceneBuildIndex, isAdditive ? 1 : 0, mustCompleteNextFrame ? 1 : 0);
}

SceneManager::Statics& SceneManager::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<SceneManager>()));
}

void SceneManager::add_sceneLoaded(LoadedHandler* value)
{
    AddToDelegateField(GetStatics().sceneLoaded, value);
}

void SceneManager::remove_sceneLoaded(LoadedHandler* value)
{
    RemoveFromDelegateField(GetStatics().sceneLoaded, value);
}

void SceneManager::add_sceneUnloaded(UnloadedHandler* value)
{
    AddToDelegateField(GetStatics().sceneUnloaded, value);
}

void SceneManager::remove_sceneUnloaded(UnloadedHandler* value)
{
    RemoveFromDelegateField(GetStatics().sceneUnloaded, value);
}

void SceneManager::add_activeSceneChanged(ActiveChangedHandler* value)
{
    AddToDelegateField(GetStatics().activeSceneChanged, value);
}

void SceneManager::remove_activeSceneChanged(ActiveChangedHandler* value)
{
    RemoveFromDelegateField(GetStatics().activeSceneChanged, value);
}

void SceneManager::Internal_SceneLoaded(Scene scene, LoadSceneMode mode)
{
    // The field is copied to a local once, so the handler tested is the one invoked even if a
    // subscriber is removed meanwhile.
    if (LoadedHandler* handler = GetStatics().sceneLoaded)
        handler->Invoke(scene, mode);
}

void SceneManager::Internal_SceneUnloaded(Scene scene)
{
    if (UnloadedHandler* handler = GetStatics().sceneUnloaded)
        handler->Invoke(scene);
}

void SceneManager::Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene)
{
    if (ActiveChangedHandler* handler = GetStatics().activeSceneChanged)
        handler->Invoke(previousActiveScene, newActiveScene);
}
}
