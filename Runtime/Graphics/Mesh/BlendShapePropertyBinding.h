#pragma once

// The animation binding of skinned mesh renderers' blend-shape weights:
// curves named "blendShape." followed by a channel name drive the weight of
// that channel of the renderer's mesh. Registered under binding type 20.

#include "Runtime/Objects/Modules/AnimationBinding.h"

inline constexpr int kBlendShapeBindingType = 20;

class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, int) const override {}
    int GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    // The CRC-32 of the channel name after "blendShape.".
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                         GenericBinding& outBinding) const override;
    // The channel index of the hash in the renderer's mesh; null when none has it.
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
    // "m_BlendShapeWeights.Array.data[i]" -> "blendShape." and channel i's name.
    core::string SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const override;
    // The attribute's channel -> "m_BlendShapeWeights.Array.data[i]".
    core::string CurveAttributeToSerializedPath(Object& target, const GenericBinding& binding) const override;
    // The path of a bound index.
    static core::string BoundIndexToPropertyPath(int index);
};

// The binding's life: from the skinned mesh renderer class's start to its clean-up.
void RegisterBlendShapeBinding();
void ReleaseBlendShapeBinding();
