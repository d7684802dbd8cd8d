#pragma once

// The animation bindings of every renderer: material slots on object-reference
// curves ("m_Materials.Array.data[i]", type 21), material properties on float
// curves ("material.<name>[.<component>]", type 22) written into the
// renderer's own property block, and "m_ReceiveShadows" (type 26).

#include "Runtime/Objects/Modules/AnimationBinding.h"

inline constexpr int kRendererMaterialSlotBindingType = 21;
inline constexpr int kRendererMaterialPropertyBindingType = 22;
inline constexpr int kRendererSettingsBindingType = 26;

class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // Outside the material list nothing is stored and 0 is read.
    void SetObjectReferenceValue(const BoundCurve& bound, int instanceID) const override;
    int GetObjectReferenceValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                         GenericBinding& outBinding) const override;
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
    core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return {}; }
    core::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return {}; }
};

// The attribute word: bits 0-27 the name hash (generated) or property id
// (bound), bits 28-29 the component, bits 30-31 the kind.
enum RendererMaterialPropertyKind : uint32_t
{
    kMaterialPropertyVectorComponent = 0,
    kMaterialPropertyColorComponent = 1,
    kMaterialPropertyFloat = 2,
};

class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    // The property block's value, else the first material's that has the property, else 0.
    float GetFloatValue(const BoundCurve& bound) const override;
    // Into the property block; the blue channel of "_EmissionColor" reports
    // the colour to the realtime GI of a renderer with a dynamic lightmap.
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, int) const override {}
    int GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                         GenericBinding& outBinding) const override;
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
    core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return {}; }
    core::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return {}; }
};

// Registered only while the animation module answers.
void InitializeRendererAnimationBindings();
void CleanupRendererAnimationBindings();
