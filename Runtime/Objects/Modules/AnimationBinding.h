#pragma once

#include <cstdint>

#include "Runtime/Objects/Modules/AnimatorSkinning.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Component;
class Object;
struct ClassTypeRecord;

// A curve's property as the animation system resolves it from a name: the
// attribute is the 32-bit hash a binding chose, and object-reference curves
// are marked.
struct GenericBinding
{
    uint32_t attribute = 0;
    uint8_t isObjectReferenceCurve = 0;
};

// A curve bound to one target object; the binding that bound it chose the
// index.
struct BoundCurve
{
    Object* target = nullptr;
    int32_t customBindingIndex = -1;
};

// Lets the animation system read and write properties of an engine class that
// it does not know. A class registers one with the animation module (IAnimation).
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;

    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetObjectReferenceValue(const BoundCurve& bound, int instanceID) const = 0;
    virtual int GetObjectReferenceValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve, GenericBinding& outBinding) const = 0;
    // The value's type, or null when the binding does not apply to target.
    virtual const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const = 0;
    virtual core::string SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const = 0;
    virtual core::string CurveAttributeToSerializedPath(Object& target, const GenericBinding& binding) const = 0;
};

// Writes a clip's float curves into the fields of a script object at a time.
class IAnimatedPropertyEvaluator
{
public:
    virtual ~IAnimatedPropertyEvaluator() = default;
    virtual void Evaluate(ScriptingObjectPtr object, float time) = 0;
};

// The animation module's interface (GetIAnimation, Runtime/Objects/ModuleInterfaces.h):
// the calls engine classes make of it.
class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // Registers binding for the class under a binding type id; null removes it.
    virtual void RegisterAnimationBinding(const ClassTypeRecord& classRecord, int bindingType, IAnimationBinding* binding) = 0;
    // The skinning function of animator-bound renderers; null while the module has none.
    virtual AnimatorSkinMeshFunction GetSkinMeshFunction() const { return nullptr; }
    // The animator class skinned renderers without bones bind to; null while the module has none.
    virtual const ClassTypeRecord* GetAnimatorClass() const { return nullptr; }
    // The skeleton index of each name hash in the animator's avatar; false,
    // logged by the module, when one does not match.
    virtual bool MatchBoneNameHashes(Component&, const uint32_t*, int, int16_t*) const { return false; }
    // The animator's fence: its evaluation job, or the last job chained after
    // it, which replaces it; null without one.
    virtual JobFence* GetAnimatorJobFence(Component&) const { return nullptr; }
    // An evaluator of the clip's float curves for objects of the managed class; null for a null clip or without the module.
    virtual IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(Object*, ScriptingClassPtr) { return nullptr; }
    virtual void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*) {}
};
