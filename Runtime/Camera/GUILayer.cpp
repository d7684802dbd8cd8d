/*
 * Connects the GUI elements held by the GUI element manager to the camera render. Class setup
 * creates the manager and fills the render loop hook; the hook finds the layer on the camera's
 * object and draws through the static RenderGUILayer, which takes its elements from the manager
 * and not from the layer. HitTest walks the same id list with the same layer rule, but picks one
 * element. Ids are resolved again on each walk, so one that no longer resolves is skipped.
 */
#include "Runtime/Camera/GUILayer.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/GfxDevice/PassApplyContext.h"

constinit ClassTypeRecord GUILayer::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                      .factory = &ObjectFactory<GUILayer>,
                                                      .className = "GUILayer",
                                                      .persistentTypeID = 92,
                                                      .size = sizeof(GUILayer),
                                                      .flagA = true};

namespace
{
// Hit tests skip the layer that ignores rays.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

// The class check makes the cast valid: an id that resolves to nothing, or to an object of another
// class, gives null.
GUIElement* ResolveElement(int32_t instanceID)
{
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && object->IsDerivedFrom(GUIElement::s_ClassTypeRecord) ? static_cast<GUIElement*>(object)
                                                                                     : nullptr;
}

// Layer 5 tests bit 0x20 of the mask. The shift needs a layer from 0 to 31, and an element without
// a game object counts as being in no layer.
bool LayerInMask(const GUIElement& element, uint32_t mask)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr && (mask & (1u << gameObject->GetLayer())) != 0;
}

void DrawCameraGUILayer(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    auto* layer = gameObject != nullptr
                      ? static_cast<GUILayer*>(gameObject->QueryComponentByType(GUILayer::s_ClassTypeRecord))
                      : nullptr;
    if (layer == nullptr || !layer->IsAddedToManager() || gGlobalPassApplyContext == nullptr)
        return;
    GUILayer::RenderGUILayer(camera.GetCullingMask(), *gGlobalPassApplyContext, camera.GetCameraRect(true));
}

void InitializeGUILayerClass()
{
    InitializeGUIElementManager();
    InstallGUILayerCalls();
}

void CleanupGUILayerClass()
{
    // The hook goes first, so the camera render can no longer reach the manager once it is torn
    // down.
    UninstallGUILayerCalls();
    ReleaseGUITextureMaterials();
    CleanupGUIElementManager();
}
}

void RegisterClass_GUILayer(ClassTypeRegistry& registry)
{
    registry.RegisterClass(
        ClassRegistration{&GUILayer::s_ClassTypeRecord, &InitializeGUILayerClass, nullptr, &CleanupGUILayerClass});
}

void InstallGUILayerCalls()
{
    GetRenderLoopCalls().drawGUILayer = &DrawCameraGUILayer;
}

void UninstallGUILayerCalls()
{
    GetRenderLoopCalls().drawGUILayer = nullptr;
}

void GUILayer::RenderGUILayer(uint32_t cullingMask, PassApplyContext& globalProperties, const Rectf& cameraPixelRect)
{
    GUIElementManager* manager = GetGUIElementManager();
    if (manager == nullptr)
        return;
    // Has to come before the ids are read, or this draw would work from the old list.
    manager->ApplyPendingChanges();
    if (manager->GetElementIDs().empty())
        return;
    dynamic_array<GUIElement*> elements(kMemTempAlloc);
    for (int32_t id : manager->GetElementIDs())
        if (GUIElement* element = ResolveElement(id))
            elements.push_back(element);
    // Ascending depth draws higher values later and so on top. The stable sort keeps list order
    // between equal depths.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const GUIElement* a, const GUIElement* b) { return a->GetDepth() < b->GetDepth(); });
    GfxDevice& device = GetGfxDevice();
    // The sRGB write state belongs to the device, so the value found here is put back after the
    // last element.
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* element : elements)
        if (LayerInMask(*element, cullingMask))
            element->RenderGUIElement(cameraPixelRect, globalProperties);
    device.SetSRGBWrite(sRGBWrite);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPosition)
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* camera =
        gameObject != nullptr ? static_cast<Camera*>(gameObject->QueryComponentByType(Camera::s_ClassTypeRecord)) : nullptr;
    GUIElementManager* manager = GetGUIElementManager();
    const ScreenManager* screen = GetScreenManager();
    if (camera == nullptr || manager == nullptr || screen == nullptr)
        return nullptr;
    const Vector3f viewport =
        camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // The upper bounds are exclusive: a viewport x of exactly 1.0 already lies outside this
    // camera.
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    // On an 800 by 600 screen, viewport (0.25, 0.5) becomes the point (200, 300).
    const Vector2f point(float(screen->GetWidth()) * viewport.x, float(screen->GetHeight()) * viewport.y);
    const Rectf cameraRect = camera->GetCameraRect(true);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;
    GUIElement* best = nullptr;
    float bestDepth = 0.0f;
    for (int32_t id : manager->GetElementIDs())
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || !LayerInMask(*element, mask) || !element->HitTest(point, cameraRect))
            continue;
        const float depth = element->GetDepth();
        // The null test lets the first hit in whatever its depth is; without it an element at
        // depth -5 would lose to the starting 0.
        if (best == nullptr || depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}
