#pragma once

// The reflection probe component (class 215): its stored settings, kept in
// the record the reflection probe manager reads, listed in the manager while
// enabled, and the script's refresh request. A realtime probe refreshes on
// awake, every frame or when a script asks, as its refresh mode says.

#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Serialization/BitField.h"
#include "Runtime/Serialization/PPtr.h"

class ClassTypeRegistry;
class Texture;

class ReflectionProbe : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    ReflectionProbe(MemLabelId label, ObjectCreationMode mode);
    ~ReflectionProbe() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Schedules a refresh into the target (0: the probe's own texture); the frame it was scheduled in.
    int32_t RenderProbe(int32_t targetTextureInstanceID);
    // The refresh scheduled in that frame has finished.
    bool IsFinishedRendering(int32_t renderID) const;
    // The texture renderers sample: custom, realtime or baked by the mode.
    int32_t GetTexture() const;
    const ReflectionProbeRecord& GetRecord() const { return m_Record; }

    int32_t m_Type = kReflectionProbeCube;
    int32_t m_Mode = kReflectionProbeBaked;
    int32_t m_RefreshMode = kReflectionProbeRefreshOnAwake;
    int32_t m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    int32_t m_Resolution = 128;
    Vector3f m_BoxSize{10.0f, 10.0f, 10.0f};
    Vector3f m_BoxOffset{0.0f, 0.0f, 0.0f};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_ShadowDistance = 100.0f;
    uint32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor{0.192157f, 0.301961f, 0.47451f, 0.0f};
    BitField m_CullingMask{~0u};
    float m_IntensityMultiplier = 1.0f;
    float m_BlendDistance = 1.0f;
    bool m_HDR = true;
    bool m_BoxProjection = false;
    bool m_RenderDynamicObjects = false;
    bool m_UseOcclusionCulling = true;
    int16_t m_Importance = 1;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

private:
    // The stored settings into the manager's record.
    void SyncRecord();

    ReflectionProbeRecord m_Record;
};

void RegisterClass_ReflectionProbe(ClassTypeRegistry& registry);
