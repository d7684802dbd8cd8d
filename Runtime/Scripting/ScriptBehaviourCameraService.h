#pragma once

// What script behaviours ask of cameras, which live in the camera layer above
// (CameraImageEffects, Runtime/Camera/ImageFilters.cpp): their OnRenderImage
// registered as an image effect of the game object's camera. Installed in the
// service registry when the camera class starts; absent before (the scripting
// layer's tests run without cameras), when image effects are not registered.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"

class GameObject;
class Object;

// An image filter a camera runs after rendering: the behaviour's OnRenderImage.
struct ScriptImageFilter
{
    Object* behaviour;
    void (*render)(Object* behaviour, Object* source, Object* destination);
    bool transformsToLDR;
    // 0 opaque, 1 default, 2 after scale.
    int32_t kind;
};

class ScriptBehaviourCameraService
{
public:
    static constexpr const char* kServiceName = "ScriptBehaviourCameraService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ScriptBehaviourCameraService() = default;

    // The game object's camera, or null.
    virtual Object* FindCamera(GameObject& /*gameObject*/) { return nullptr; }
    virtual void AddImageFilter(Object& /*camera*/, const ScriptImageFilter& /*filter*/) {}
    virtual void RemoveImageFilter(Object& /*camera*/, Object& /*behaviour*/) {}
};
