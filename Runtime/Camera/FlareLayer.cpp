/*
 * Links a behaviour's enabled state to the flare manager's per-camera records and hooks flare
 * drawing into the render loop. Adding a layer registers the camera of its game object with the
 * manager, and removing it drops that camera's record. Class registration passes along the
 * functions that set and clear the render loop's flare call; when that call runs, it looks the
 * layer up again from the camera and draws nothing unless the layer is currently added.
 */
#include "Runtime/Camera/FlareLayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"

constinit ClassTypeRecord FlareLayer::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<FlareLayer>,
                                                        .className = "FlareLayer",
                                                        .persistentTypeID = 124,
                                                        .size = sizeof(FlareLayer),
                                                        .flagA = true};

namespace
{
// A layer on a game object without a camera registers a null camera, which no camera renders with.
Camera* CameraOf(const FlareLayer& layer)
{
    GameObject* gameObject = layer.GetGameObjectPtr();
    // The cast relies on the query matching by class record, so the component found is a Camera;
    // without one the result stays null.
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->QueryComponentByType(Camera::s_ClassTypeRecord))
                                 : nullptr;
}

void DrawFlares(Camera& camera, const Matrix4x4f& view)
{
    if (FlareManager* manager = GetFlareManagerPtr(); manager != nullptr && HasEnabledFlareLayer(camera))
        manager->Render(view);
}

void InstallFlareCalls()
{
    GetRenderLoopCalls().drawFlares = &DrawFlares;
}

void UninstallFlareCalls()
{
    RenderLoopCalls& calls = GetRenderLoopCalls();
    // Clears the slot if it still holds this function, so a call put there by someone else
    // survives.
    if (calls.drawFlares == &DrawFlares)
        calls.drawFlares = nullptr;
}
}

void FlareLayer::AddToManager()
{
    if (FlareManager* manager = GetFlareManagerPtr())
        manager->AddCamera(CameraOf(*this));
}

void FlareLayer::RemoveFromManager()
{
    if (FlareManager* manager = GetFlareManagerPtr())
        manager->RemoveCamera(CameraOf(*this));
}

bool HasEnabledFlareLayer(const Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    const auto* layer = gameObject != nullptr
                            ? static_cast<const FlareLayer*>(gameObject->QueryComponentByType(FlareLayer::s_ClassTypeRecord))
                            : nullptr;
    return layer != nullptr && layer->IsAddedToManager();
}

void RegisterClass_FlareLayer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&FlareLayer::s_ClassTypeRecord, &InstallFlareCalls, nullptr, &UninstallFlareCalls});
}
