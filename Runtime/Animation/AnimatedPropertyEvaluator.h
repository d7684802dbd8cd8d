#pragma once

// Writes the float curves of a clip into the fields of a script object: each
// curve's attribute names a field of the object's managed class by a dotted
// path ("speed", "offset.x"); curves whose field the class lacks are left
// out. Playables with animated properties hold one (made and destroyed
// through the animation module's interface) and call it every frame with
// their script object and local time.

#include "Runtime/Animation/ManagedFieldBinding.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"

class AnimationClip;
struct FloatCurve;

class AnimatedPropertyEvaluator final : public IAnimatedPropertyEvaluator
{
public:
    // Null for a null clip.
    static AnimatedPropertyEvaluator* Create(AnimationClip* clip, ScriptingClassPtr klass);

    AnimatedPropertyEvaluator() = default;
    ~AnimatedPropertyEvaluator() override;
    AnimatedPropertyEvaluator(const AnimatedPropertyEvaluator&) = delete;
    AnimatedPropertyEvaluator& operator=(const AnimatedPropertyEvaluator&) = delete;

    void AddCurves(AnimationClip& clip, ScriptingClassPtr klass);
    // False, adding nothing, when the attribute names no field of the class.
    bool AddCurve(const FloatCurve& curve, ScriptingClassPtr klass);
    // Nothing for a null object.
    void Evaluate(ScriptingObjectPtr object, float time) override;

private:
    struct Item
    {
        ManagedFieldBinding binding;
        AnimationCurve curve{kMemAnimation};
    };
    dynamic_array<Item*> m_Items{kMemDynamicArray};
};
