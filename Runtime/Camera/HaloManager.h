#pragma once

// Soft glow sprites around point lights. Their owners register one entry
// each and keep its transform, colour, size and layer current; a camera's
// render asks the manager to draw every halo it sees after the scene. The
// geometry is built by device geometry jobs, 64 halos a job, into the dynamic
// vertex buffer and drawn as one triangle strip. Main thread, but for the jobs.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Transform;

struct HaloEntry
{
    Transform* transform = nullptr;
    Vector3f position = Vector3f::zero;
    Vector3f viewPosition = Vector3f::zero;
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    int32_t handle = 0;
    int32_t layerMask = 1;
    int32_t systemIndex = 0;
};

// One job's input: the halos it builds and the camera they face.
struct HaloBatch
{
    static constexpr int kMaxHalos = 64;
    static constexpr int kVerticesPerHalo = 21;

    HaloEntry halos[kMaxHalos];
    Vector3f cameraPosition;
    int32_t count = 0;
    bool stereo = false;
};

class HaloManager
{
public:
    HaloManager() = default;
    // Destroys the halo material.
    ~HaloManager();
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    // Lights use system index 1. Handles are unique and increase from 1, never reused.
    int32_t AddHalo(int32_t systemIndex);
    // Keeps the others' order; an unknown handle is ignored.
    void RemoveHalo(int32_t handle);
    // Null for an unknown handle.
    HaloEntry* GetHalo(int32_t handle);
    void SetHaloTransform(HaloEntry& entry, Transform* transform);

    bool HasHalos() const { return !m_Halos.empty(); }
    const dynamic_array<HaloEntry>& GetHalos() const { return m_Halos; }

    // Culls the halos for the camera and draws the visible ones with the "m_LightHalo" material.
    void RenderHalos(Camera& camera, const Matrix4x4f& worldToView);

    // Culls into batches of at most 64 (refreshing world and view positions); the count of batches written.
    int BuildBatches(uint32_t cullingMask, const Vector3f& cameraPosition, bool stereo,
                     const Matrix4x4f& worldToView, HaloBatch* batches);

private:
    dynamic_array<HaloEntry> m_Halos{kMemRenderer};
    int32_t m_LastHandle = 0;
    int32_t m_MaterialSlot = 0;
};

// The 21 strip vertices (24 bytes each: position, colour, uv) of one halo; linear converts the colour.
void WriteHaloVertices(const HaloEntry& halo, const Vector3f& cameraPosition, bool stereo, bool linear,
                       void* destination);

// Made with the camera class's start-up, which fills the dispatch's halo hooks; null outside.
HaloManager* GetHaloManager();
void InstallHaloCalls();
void UninstallHaloCalls();
