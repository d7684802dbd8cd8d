#pragma once

// Culling groups: a script's bounding spheres whose visibility and distance
// band are evaluated while a camera culls, in parallel jobs, each sphere
// keeping a state byte (bit 7 visible, bits 0-6 the distance band); the
// spheres whose state changed are reported to the group's managed object
// through "CullingGroup::SendEvents". The camera culling calls
// CullingGroupManager::Process once per culled camera (through the GI
// module's SceneCullingService, Runtime/GI/VisibilityCulling.cpp). Registration, events and destruction run on the main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

struct CullingParameters;

inline constexpr uint8_t kCullingGroupVisibleBit = 0x80;
inline constexpr uint8_t kCullingGroupBandMask = 0x7F;

// One reported change, as the managed side reads it (8 bytes).
struct CullingGroupEventRecord
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEventRecord) == 8);

class CullingGroup
{
public:
    // managedObject receives the events; the group holds it weakly.
    explicit CullingGroup(ScriptingObjectPtr managedObject);
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Listing in the manager; asking for the state it is in does nothing.
    void SetRegistered(bool registered);
    int32_t GetListIndex() const { return m_ListIndex; }

    void SetTargetCamera(int32_t cameraInstanceID) { m_TargetCamera = cameraInstanceID; }
    int32_t GetTargetCamera() const { return m_TargetCamera; }
    // The caller's array of capacity spheres, read in place at each culling
    // pass; the sphere count becomes the capacity.
    void SetBoundingSpheres(const Sphere* spheres, int32_t capacity);
    // A count outside [0, capacity] is refused with an error. States of new
    // spheres start at 0, as do their reported states.
    bool SetBoundingSphereCount(int32_t count);
    int32_t GetBoundingSphereCount() const { return m_SphereCount; }
    // Band thresholds as distances, stored squared; more than 127 are refused with an error.
    bool SetBoundingDistances(const float* distances, int32_t count);
    int32_t GetBandCount() const { return int32_t(m_Thresholds.size()); }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    // 0: none; the transform's world position is the reference while it resolves.
    void SetReferenceTransform(int32_t transformInstanceID) { m_ReferenceTransform = transformInstanceID; }
    Vector3f ResolveReferencePoint() const;
    void SetKeepBeyondLastBandVisible(bool keep) { m_KeepBeyondLastBandVisible = keep; }

    uint8_t GetState(int32_t index) const { return m_States[size_t(index)]; }
    uint8_t GetReportedState(int32_t index) const { return m_ReportedStates[size_t(index)]; }
    // The sphere's current state becomes its reported one.
    void MarkReported(int32_t index);
    ScriptingObjectPtr GetManagedObject() const { return m_ManagedObject.GetTarget(); }

private:
    friend class CullingGroupManager;

    ScriptingObjectHandle m_ManagedObject;
    int32_t m_ListIndex = -1;
    int32_t m_TargetCamera = 0;
    const Sphere* m_Spheres = nullptr;
    int32_t m_SphereCapacity = 0;
    int32_t m_SphereCount = 0;
    dynamic_array<uint8_t> m_States{kMemCulling};
    dynamic_array<uint8_t> m_ReportedStates{kMemCulling};
    Vector3f m_ReferencePoint{0.0f, 0.0f, 0.0f};
    int32_t m_ReferenceTransform = 0;
    dynamic_array<Vector4f> m_Thresholds{kMemCulling};
    bool m_KeepBeyondLastBandVisible = false;
};

class CullingGroupManager
{
public:
    // The process-wide list, between the runtime's initialization and clean-up.
    static void Create();
    static void Destroy();
    static CullingGroupManager* Get();

    const dynamic_array<CullingGroup*>& GetGroups() const { return m_Groups; }

    // Evaluates every group for the camera after the dependency, waits, and
    // sends the events of the groups that target it; the fence stays empty.
    static void Process(const CullingParameters& parameters, int32_t cameraInstanceID, JobFence dependency,
                        JobFence& fence);

private:
    friend class CullingGroup;
    dynamic_array<CullingGroup*> m_Groups{kMemCulling};
};

// The job kernels over one group's state slice [first, end).
void CullingGroupDistanceBands(const Sphere* spheres, int first, int end, const Vector3f& reference,
                               const Vector4f* thresholds, int bandCount, uint8_t* states);
void CullingGroupDropBeyondLastBand(int first, int end, int bandCount, uint8_t* states);
