/*
 * Connects sprite renderers to the animation system through one shared, stateless binding object.
 * GenerateBinding accepts or refuses a curve, BindValue names the type of its values, and the get
 * and set calls then work on the bound target alone. s_Binding is both the owned object and the
 * mark that registration took place.
 */
#include "Runtime/2D/SpriteRenderer/SpriteRendererAnimationBinding.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
SpriteRendererAnimationBinding* s_Binding = nullptr;
}

void SpriteRendererAnimationBinding::SetObjectReferenceValue(const BoundCurve& bound, int instanceID) const
{
    // The cast is unchecked: the binding is registered for the SpriteRenderer type, so targets
    // must be of that type.
    static_cast<SpriteRenderer*>(bound.target)->SetSprite(instanceID);
}

int SpriteRendererAnimationBinding::GetObjectReferenceValue(const BoundCurve& bound) const
{
    return static_cast<const SpriteRenderer*>(bound.target)->GetSpriteInstanceID();
}

bool SpriteRendererAnimationBinding::GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                                                     GenericBinding& outBinding) const
{
    if (!isObjectReferenceCurve || attributeName != "m_Sprite")
        return false;
    // One property is animated, so no other attribute number is needed.
    outBinding.attribute = 0;
    return true;
}

const ClassTypeRecord* SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    return &Sprite::s_ClassTypeRecord;
}

void RegisterSpriteRendererAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = FENRA_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    animation->RegisterAnimationBinding(SpriteRenderer::s_ClassTypeRecord, kSpriteRendererBindingType, s_Binding);
}

void UnregisterSpriteRendererAnimationBinding()
{
    if (s_Binding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(SpriteRenderer::s_ClassTypeRecord, kSpriteRendererBindingType, nullptr);
    // Deleted after the animation module was handed null, so it no longer holds the pointer.
    FENRA_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}
