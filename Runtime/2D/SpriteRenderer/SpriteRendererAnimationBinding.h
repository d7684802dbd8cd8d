#pragma once

// Lets animation clips swap the sprite a sprite renderer shows: an
// object-reference curve on "m_Sprite" sets the sprite at every evaluation.

#include "Runtime/Objects/Modules/AnimationBinding.h"

class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetObjectReferenceValue(const BoundCurve& bound, int instanceID) const override;
    int GetObjectReferenceValue(const BoundCurve& bound) const override;
    // Exactly "m_Sprite" on an object-reference curve.
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                         GenericBinding& outBinding) const override;
    // Values are sprites, whatever the target.
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
    core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return {}; }
    core::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return {}; }
};

inline constexpr int kSpriteRendererBindingType = 23;

// Registered only while the animation module answers.
void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
