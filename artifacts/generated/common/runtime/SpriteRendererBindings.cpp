// Internal calls of FenraEngine.SpriteRenderer: the sprite, size, colour and flip.

#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

// Carries values between a managed sprite renderer and its native one and keeps no state of its
// own. The sprite is held as an instance id: the setter hands over the id, or 0 for none, and the
// getter resolves it back to an object. Size and colour cross as pointers to structs, and the flip
// as a ScriptingBool.
void SpriteRenderer_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    const Sprite* native = ScriptingObjectArgument<Sprite>(sprite);
    ScriptingGetSelf<SpriteRenderer>(self)->SetSprite(native != nullptr ? native->GetInstanceID() : 0);
}
FENRA_INTERNAL_CALL(SpriteRenderer, SetSprite_INTERNAL)

ScriptingObjectPtr SpriteRenderer_GetSprite_INTERNAL(ScriptingObjectPtr self)
{
    // This is the setter's path in reverse: the id becomes a PPtr, the PPtr is resolved to a
    // sprite, and the sprite gives its managed object.
    return GetOrCreateScriptingObject(
        PPtr<Sprite>(ScriptingGetSelf<SpriteRenderer>(self)->GetSpriteInstanceID()).Resolve());
}
FENRA_INTERNAL_CALL(SpriteRenderer, GetSprite_INTERNAL)

void SpriteRenderer_INTERNAL_get_size(ScriptingObjectPtr self, Vector2f* size)
{
    *size = ScriptingGetSelf<SpriteRenderer>(self)->GetSize();
}
FENRA_INTERNAL_CALL(SpriteRenderer, INTERNAL_get_size)

void SpriteRenderer_INTERNAL_set_size(ScriptingObjectPtr self, const Vector2f* size)
{
    // The managed side passes the struct's address, which must be valid because it is dereferenced
    // here.
    ScriptingGetSelf<SpriteRenderer>(self)->SetSize(*size);
}
FENRA_INTERNAL_CALL(SpriteRenderer, INTERNAL_set_size)

void SpriteRenderer_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* color)
{
    *color = ScriptingGetSelf<SpriteRenderer>(self)->GetColor();
}
FENRA_INTERNAL_CALL(SpriteRenderer, INTERNAL_get_color)

void SpriteRenderer_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetSelf<SpriteRenderer>(self)->SetColor(*color);
}
FENRA_INTERNAL_CALL(SpriteRenderer, INTERNAL_set_color)

ScriptingBool SpriteRenderer_get_flipX(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<SpriteRenderer>(self)->GetFlipX();
}
FENRA_INTERNAL_CALL(SpriteRenderer, get_flipX)

void SpriteRenderer_set_flipX(ScriptingObjectPtr self, ScriptingBool flip)
{
    // Comparing with 0 accepts a nonzero value other than 1 as true as well.
    ScriptingGetSelf<SpriteRenderer>(self)->SetFlipX(flip != 0);
}
FENRA_INTERNAL_CALL(SpriteRenderer, set_flipX)
