#pragma once

// The camera-side switch for lens flares: while it is enabled and active, the
// camera of its game object is registered with the flare manager and draws
// flares; every registration starts the camera's flare visibilities at 0.
// It has no settings of its own (stored as class 124, the behaviour fields only).

#include "Runtime/Objects/Behaviour.h"

class Camera;
class ClassTypeRegistry;

class FlareLayer : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AddToManager() override;
    void RemoveFromManager() override;
};

// Whether the camera's game object has an enabled, active flare layer.
bool HasEnabledFlareLayer(const Camera& camera);

void RegisterClass_FlareLayer(ClassTypeRegistry& registry);
