#pragma once

// The one registry of the lights that take part in rendering: a circular,
// intrusive, doubly linked list with a sentinel head, in the order lights
// were last added (oldest first). It also keeps each listed light's
// transform-dependent data current through a transform change system. Main
// thread only.

#include <cstdint>

class Light;

// The list node a Light carries: both links null while the light is unlisted.
struct ListElement
{
    ListElement* previous = nullptr;
    ListElement* next = nullptr;

    bool IsInList() const { return previous != nullptr; }
};

class LightManager
{
public:
    // The change system's id; -1 while the manager is not registered.
    static int32_t kSystemTRS;

    LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Appends at the tail (a listed light moves there) and watches its Transform.
    void AddLight(Light& light);
    // Unlinks a listed light and stops watching its Transform.
    void RemoveLight(Light& light);
    // False for an unlisted light; else whether its Transform has no pending change.
    bool IsTransformUpToDate(const Light& light) const;
    // Hands every light whose Transform changed since the last pass its new placement.
    void ProcessChangedTransforms();

    // Walks the list from the oldest light: for (Light* l = First(); l; l = Next(*l)).
    Light* First() const;
    Light* Next(const Light& light) const;
    int CountLights() const;

private:
    ListElement m_Head;
};

// Made by InitializeLightManager and freed by CleanupLightManager (the
// lighting module's class steps); null outside.
LightManager* GetLightManager();
void InitializeLightManager();
void CleanupLightManager();
