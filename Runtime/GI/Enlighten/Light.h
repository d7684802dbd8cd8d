#pragma once

// The component that makes a game object a light source: spot, directional,
// point or area light. Its settings live in a reference-counted record
// (SharedLightData) that render work may keep reading: every change first
// makes the light's record unshared, then writes and refreshes the derived
// values. While enabled and active the light is in the light manager's list
// and owns its halo entry and lens-flare slot when it asks for them. Stored
// as class 108, version 8. Main thread.

#include <cstdint>

#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Serialization/NamedClassPPtr.h"

class ClassTypeRegistry;
class Transform;

inline constexpr char kFlareClassName[] = "Flare";

class Light : public Behaviour, public ListElement
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int16_t kVersion = 8;

    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The settings record; readers on other threads take their own reference.
    const SharedLightData& GetLightData() const { return *m_LightData; }
    // Makes the record this light's own (a copy when render work shares it); every writer calls it first.
    SharedLightData& UnshareLightData();

    const ColorRGBAf& GetColor() const { return m_LightData->m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_LightData->m_Intensity; }
    // Negative values become 0.
    void SetIntensity(float intensity);
    int GetType() const { return m_LightData->m_Type; }
    void SetType(int type);
    float GetRange() const { return m_LightData->m_Range; }
    // Values at or below 0 become 0.
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookieSize(float size);
    void SetDrawHalo(bool drawHalo);
    int GetFlare() const { return m_Flare.instanceID; }
    int GetHaloID() const { return m_HaloID; }
    int GetFlareSlot() const { return m_FlareSlot; }

    // The Transform moved: new matrices and derived values.
    void TransformChanged();
    // Runs the light manager's pass when this light's Transform has a change it has not seen.
    void EnsureTransformUpToDate();
    // Cookie presence, final colour, spot terms, shader record and area range, then halo and flare.
    void RefreshDerivedData();
    void SetupHalo();
    void SetupFlare();

    // The first Transform of the game object; null without one.
    Transform* GetLightTransform() const;

private:
    template<typename TransferFunction>
    void TransferSettings(TransferFunction& transfer, SharedLightData& data);
    bool IsLit() const;

    SharedLightData* m_LightData;
    NamedClassPPtr<kFlareClassName> m_Flare;
    int32_t m_HaloID = 0;
    int32_t m_FlareSlot = -1;
};

void RegisterClass_Light(ClassTypeRegistry& registry);
