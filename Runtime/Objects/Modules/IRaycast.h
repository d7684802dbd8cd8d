#pragma once

// The 3D physics ray caster as the engine core reaches it (GetIRaycast in
// Runtime/Objects/ModuleInterfaces.h); null while no 3D physics is registered.

#include <cstdint>

class GameObject;
struct Ray;

class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // The game object of the closest hit along the ray (direction normalised)
    // within the distance on the layers of the mask, or null.
    virtual GameObject* RaycastClosestGameObject(const Ray& ray, float distance, uint32_t layerMask) = 0;
};
