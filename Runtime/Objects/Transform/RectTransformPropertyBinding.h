#pragma once

// The animation binding of rect transforms: eleven float properties
// ("m_LocalPosition.z" and the two components of the anchored position, the
// anchors, the size delta and the pivot), held in a generic property binding
// to which every operation is forwarded. It names no serialized paths.

#include "Runtime/Objects/GenericPropertyBinding.h"

class RectTransformPropertyBinding : public IAnimationBinding
{
public:
    RectTransformPropertyBinding();

    float GetFloatValue(const BoundCurve& bound) const override { return m_Properties.GetFloatValue(bound); }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        m_Properties.SetFloatValue(bound, value);
    }
    void SetObjectReferenceValue(const BoundCurve& bound, int instanceID) const override
    {
        m_Properties.SetObjectReferenceValue(bound, instanceID);
    }
    int GetObjectReferenceValue(const BoundCurve& bound) const override
    {
        return m_Properties.GetObjectReferenceValue(bound);
    }
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                         GenericBinding& outBinding) const override
    {
        return m_Properties.GenerateBinding(attributeName, isObjectReferenceCurve, outBinding);
    }
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override
    {
        return m_Properties.BindValue(target, binding, outBound);
    }
    core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return core::string(); }
    core::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return core::string(); }

    const GenericPropertyBinding& GetProperties() const { return m_Properties; }

private:
    GenericPropertyBinding m_Properties;
};
