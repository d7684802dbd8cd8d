#pragma once

// What a camera's rendering asks of the modules above the cameras, each a
// service in the service registry: the skybox (Skyboxes,
// Runtime/GI/RenderSettings.cpp, installed when the render settings class
// starts), the realtime global illumination's update (RealtimeGIUpdate,
// Runtime/GI/Enlighten/GITextureInspector.cpp, installed with the runtime's
// start) and the scene's preparation for drawing (not installed in this
// build). An absent service does nothing: no skybox, no GI update.

#include "Runtime/Core/Services/ServiceRegistry.h"

class Camera;
class Material;

class SkyboxService
{
public:
    static constexpr const char* kServiceName = "SkyboxService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~SkyboxService() = default;

    // The camera's skybox material (its skybox component's, else the render settings'); null for none.
    virtual Material* SkyboxMaterial(Camera& /*camera*/) { return nullptr; }
    virtual void DrawSkybox(Camera& /*camera*/, Material& /*material*/) {}
};

class RealtimeGIUpdateService
{
public:
    static constexpr const char* kServiceName = "RealtimeGIUpdateService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~RealtimeGIUpdateService() = default;

    // Lets the realtime global illumination system schedule its periodic update after the camera's render.
    virtual void ScheduleUpdate(Camera& /*camera*/) {}
};

class SceneDrawPreparationService
{
public:
    static constexpr const char* kServiceName = "SceneDrawPreparationService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~SceneDrawPreparationService() = default;

    // Readies particle systems, renderers, lights and probe volumes for the camera's draw.
    virtual void PrepareSceneForDrawing(Camera& /*camera*/) {}
    // Turns the light manager's forward lights off (false) and back on around deferred fallbacks.
    virtual void SetForwardLights(bool /*enabled*/) {}
};
