/*
 * Binds the curves of a clip to fields of a managed class once, then writes their values into an
 * object on each Evaluate. The field lookup happens in AddCurve, so evaluating repeats no search
 * by name.
 */
#include "Runtime/Animation/AnimatedPropertyEvaluator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Allocator/Memory.h"

AnimatedPropertyEvaluator* AnimatedPropertyEvaluator::Create(AnimationClip* clip, ScriptingClassPtr klass)
{
    if (clip == nullptr)
        return nullptr;
    auto* evaluator = FENRA_NEW_ALIGNED(AnimatedPropertyEvaluator, kMemAnimation, 16)();
    evaluator->AddCurves(*clip, klass);
    return evaluator;
}

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    // The evaluator owns its items; nothing else frees them.
    for (Item* item : m_Items)
        FENRA_DELETE(item, kMemAnimation);
}

void AnimatedPropertyEvaluator::AddCurves(AnimationClip& clip, ScriptingClassPtr klass)
{
    for (const FloatCurve& curve : clip.GetFloatCurves())
        AddCurve(curve, klass);
}

bool AnimatedPropertyEvaluator::AddCurve(const FloatCurve& curve, ScriptingClassPtr klass)
{
    ManagedFieldBinding binding;
    // Checked before allocating, so a refused curve leaves nothing behind.
    if (klass == nullptr || !BindManagedField(curve.attribute.c_str(), klass, binding))
        return false;
    Item* item = FENRA_NEW_ALIGNED(Item, kMemAnimation, 16)();
    item->binding = binding;
    // The item holds its own curve, so Evaluate needs no access to the clip.
    item->curve = curve.curve;
    m_Items.push_back(item);
    return true;
}

void AnimatedPropertyEvaluator::Evaluate(ScriptingObjectPtr object, float time)
{
    if (object == nullptr)
        return;
    for (Item* item : m_Items)
    {
        const AnimationCurve& curve = item->curve;
        // A single key is a constant, whatever the time.
        const float value = curve.GetKeyCount() == 1 ? curve.GetKey(0).value : curve.Evaluate(time);
        WriteBoundValue(item->binding, object, value);
    }
}
