/*
 * Ties a probe component's stored settings to the reflection probe manager. AddToManager copies
 * the settings into m_Record and hands the manager a reference to that same record, so
 * RemoveFromManager has to run before the component goes away. The manager writes its refresh
 * state back into the record, and IsFinishedRendering reads it from there. Without a manager
 * nothing is registered, and RenderProbe and GetTexture answer 0.
 */
#include "Runtime/Camera/ReflectionProbe.h"

#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/TransferFlags.h"

// constinit forces the record to be initialized at compile time, so it is ready before the
// constructor of any static object that might look at it.
constinit ClassTypeRecord ReflectionProbe::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<ReflectionProbe>,
                                                             .className = "ReflectionProbe",
                                                             .persistentTypeID = 215,
                                                             .size = sizeof(ReflectionProbe)};

void RegisterClass_ReflectionProbe(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ReflectionProbe::s_ClassTypeRecord});
}

ReflectionProbe::ReflectionProbe(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ReflectionProbe::~ReflectionProbe() = default;

// AddToManager is the one caller, so a setting changed while the probe is registered reaches the
// record at the next AddToManager. Textures go in as instance IDs, which the manager resolves on
// each use. Without a game object the transform is null and the name empty.
void ReflectionProbe::SyncRecord()
{
    ReflectionProbeRecord& record = m_Record;
    GameObject* gameObject = GetGameObjectPtr();
    record.instanceID = GetInstanceID();
    record.transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    record.name = gameObject != nullptr ? gameObject->GetName() : "";
    record.type = m_Type;
    record.mode = m_Mode;
    record.refreshMode = m_RefreshMode;
    record.timeSlicing = m_TimeSlicingMode;
    record.resolution = m_Resolution;
    record.importance = m_Importance;
    record.boxSize = m_BoxSize;
    record.boxOffset = m_BoxOffset;
    record.intensity = m_IntensityMultiplier;
    record.blendDistance = m_BlendDistance;
    record.hdr = m_HDR ? 1 : 0;
    record.boxProjection = m_BoxProjection ? 1 : 0;
    record.occlusionCulling = m_UseOcclusionCulling ? 1 : 0;
    record.bakedTexture = m_BakedTexture.GetInstanceID();
    record.customTexture = m_CustomBakedTexture.GetInstanceID();
    record.nearClip = m_NearClip;
    record.farClip = m_FarClip;
    record.shadowDistance = m_ShadowDistance;
    record.cullingMask = m_CullingMask.m_Bits;
    record.clearFlags = m_ClearFlags;
    record.backgroundColor = m_BackGroundColor;
}

void ReflectionProbe::AddToManager()
{
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (manager == nullptr)
        return;
    // The record has to be filled before AddProbe and UpdateProbe, which work on it directly.
    SyncRecord();
    manager->AddProbe(m_Record);
    // An on-awake probe gets its refresh here, unsliced and into its own texture (target 0).
    // Every-frame probes are scheduled by the manager instead.
    if (m_Mode == kReflectionProbeRealtime && m_RefreshMode == kReflectionProbeRefreshOnAwake)
        manager->UpdateProbe(m_Record, kReflectionProbeNoTimeSlicing, 0, false);
    manager->RebuildProbeData();
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
    {
        // The manager drops its pointer and its queued requests first, and the rebuild drops the
        // copied entry. Only then can the realtime texture be destroyed without an entry still
        // naming it.
        manager->RemoveProbe(m_Record);
        manager->RebuildProbeData();
    }
    // The realtime result goes with the probe's registration (on the main thread).
    if (m_Record.realtimeTexture != nullptr)
    {
        DestroyObjectImmediate(m_Record.realtimeTexture, true);
        m_Record.realtimeTexture = nullptr;
    }
    m_Record.hasRealtimeResult = false;
    m_Record.refreshPending = false;
    m_Record.refreshing = false;
}

// Forces a new refresh even when one is pending, with the component's current time slicing mode.
// The answer is the frame number to pass to IsFinishedRendering.
int32_t ReflectionProbe::RenderProbe(int32_t targetTextureInstanceID)
{
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (manager == nullptr)
        return 0;
    return manager->UpdateProbe(m_Record, m_TimeSlicingMode, targetTextureInstanceID, true);
}

bool ReflectionProbe::IsFinishedRendering(int32_t renderID) const
{
    // A later finish also satisfies an earlier request: with finishedFrame 47, a refresh scheduled
    // in frame 40 counts as finished and one scheduled in frame 50 does not.
    return !m_Record.refreshing && m_Record.finishedFrame >= renderID;
}

int32_t ReflectionProbe::GetTexture() const
{
    const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    return manager != nullptr ? manager->GetProbeTexture(m_Record) : 0;
}

// The order of the calls is the order of the stored data, so moving a line changes the layout of a
// binary stream. m_Record is not stored.
template<typename TransferFunction>
void ReflectionProbe::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    // Alignment follows the run of bools here and the two-byte importance next, so the field after
    // each starts aligned.
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling", kAlignBytesFlag);
    transfer.Transfer(m_Importance, "m_Importance", kAlignBytesFlag);
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ReflectionProbe, Behaviour)
