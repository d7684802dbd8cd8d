#pragma once

#include "Runtime/Objects/Modules/AnimationBinding.h"

// An animation binding over a fixed table of float properties registered by
// name, each with a getter and a setter. Names are matched by their CRC-32
// only, exactly as written (no case folding); of two names with one hash the
// first registered wins.
class GenericPropertyBinding : public IAnimationBinding
{
public:
    using Getter = float (*)(Object& target, const BoundCurve& bound);
    using Setter = void (*)(Object& target, const BoundCurve& bound, float value);

    static constexpr uint32_t kMaxProperties = 16;

    // Refused with an error past kMaxProperties.
    void Register(const char* name, const ClassTypeRecord& valueType, Getter getter, Setter setter);
    uint32_t GetCount() const { return m_Count; }

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, int) const override {}
    int GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve, GenericBinding& outBinding) const override;
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
    core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return core::string(); }
    core::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return core::string(); }

private:
    // Index of the first property with this hash, or -1.
    int FindProperty(uint32_t hash) const;
    bool IsBoundIndex(const BoundCurve& bound) const;

    uint32_t m_Hashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    const ClassTypeRecord* m_ValueTypes[kMaxProperties] = {};
    uint32_t m_Count = 0;
};
