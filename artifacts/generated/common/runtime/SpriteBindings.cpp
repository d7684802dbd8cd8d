// Internal calls of FenraEngine.Sprite, FenraEngine.Sprites.DataUtility,
// FenraEngine.U2D.SpriteAtlas and FenraEngine.U2D.SpriteAtlasManager.

#include "Runtime/2D/Common/SpriteAtlas.h"
#include "Runtime/2D/Common/SpriteAtlasManager.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Reads a sprite's geometry, textures and atlas placement for scripts. The sprite getters share
// one lookup of the self, then write a struct to the caller's pointer or return a number, a
// managed object or a new managed array. The two texture rectangle reads refuse tightly packed
// sprites, and the array reads return null when the scripting classes they need are not there. The
// atlas calls stand apart: one asks an atlas about a sprite, the other hands an atlas id to the
// manager.
const Sprite& SpriteSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Sprite>(self);
}

// The caller supplies the storage for a struct result, and the pointer must be valid because it is
// written straight away. The other getters with an out pointer work the same way.
void Sprite_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* bounds)
{
    *bounds = SpriteSelf(self).GetBounds();
}

void Sprite_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* rect)
{
    *rect = SpriteSelf(self).GetRect();
}

float Sprite_get_pixelsPerUnit(ScriptingObjectPtr self)
{
    return SpriteSelf(self).GetPixelsToUnits();
}

ScriptingObjectPtr Sprite_get_texture(ScriptingObjectPtr self)
{
    // The render data holds a reference to the texture, not a pointer, so it has to be resolved
    // before the managed object can be looked up or made.
    return GetOrCreateScriptingObject(SpriteSelf(self).GetRenderData().texture.Resolve());
}

ScriptingObjectPtr Sprite_get_associatedAlphaSplitTexture(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(SpriteSelf(self).GetRenderData().alphaTexture.Resolve());
}

ScriptingBool Sprite_get_packed(ScriptingObjectPtr self)
{
    return SpriteSelf(self).IsPacked() ? 1 : 0;
}

void Sprite_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* rect)
{
    const Sprite& sprite = SpriteSelf(self);
    // A tightly packed sprite has no rectangle to report, so the script gets an exception and rect
    // is left unwritten.
    if (sprite.IsTightlyPacked())
        RaiseEngineException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *rect = sprite.GetRenderData().textureRect;
}

void Sprite_Internal_GetTextureRectOffset(ScriptingObjectPtr sprite, Vector2f* offset)
{
    const Sprite& native = SpriteSelf(sprite);
    // This is the same test as for the texture rectangle, so the rectangle and its offset are
    // available for the same sprites.
    if (native.IsTightlyPacked())
        RaiseEngineException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    *offset = native.GetRenderData().textureRectOffset;
}

void Sprite_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* border)
{
    *border = SpriteSelf(self).GetBorder();
}

ScriptingArrayPtr Sprite_get_vertices(ScriptingObjectPtr self)
{
    dynamic_array<Vector2f> vertices(kMemTempAlloc);
    // The sprite fills a temporary list, and the managed array is then built from it, since the
    // list is gone once the call returns.
    SpriteSelf(self).GetVertices(vertices);
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    // The array needs the managed Vector2 class as its element type. Without the core classes the
    // answer is null, which a caller must tell apart from an empty array.
    return classes != nullptr ? ScriptingArrayFromValues(classes->vector2, vertices.data(), vertices.size()) : nullptr;
}

ScriptingArrayPtr Sprite_get_triangles(ScriptingObjectPtr self)
{
    // Indices are 16 bits wide here, and the managed array below is made with the UInt16 class to
    // match. The two types have to change together.
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    SpriteSelf(self).GetTriangles(triangles);
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    return scripting != nullptr
               ? ScriptingArrayFromValues(scripting->GetCommonClasses().uInt16, triangles.data(), triangles.size())
               : nullptr;
}

void DataUtility_INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, Vector4f* uv)
{
    *uv = SpriteSelf(sprite).GetInnerUV();
}

void DataUtility_INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, Vector4f* uv)
{
    *uv = SpriteSelf(sprite).GetOuterUV();
}

void DataUtility_INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, Vector4f* padding)
{
    *padding = SpriteSelf(sprite).GetPadding();
}

void DataUtility_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* size)
{
    // The border's x and z add up to the width, and y and w to the height, which is the room the
    // borders take with nothing between them. A border of (4, 2, 6, 3) gives a size of (10, 5).
    const Vector4f& border = SpriteSelf(sprite).GetBorder();
    *size = Vector2f(border.x + border.z, border.y + border.w);
}

ScriptingBool SpriteAtlas_CanBindTo(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    return ScriptingGetSelf<SpriteAtlas>(self)->CanBindTo(ScriptingObjectArgument<Sprite>(sprite)) ? 1 : 0;
}

void SpriteAtlasManager_Register(ScriptingObjectPtr atlas)
{
    // The id is read from the managed wrapper, and the atlas is not turned into a native object
    // here.
    GetSpriteAtlasManager().Register(ScriptingWrapperGetInstanceID(atlas));
}
}

// Classes directly in FenraEngine use the short form. Those in the nested Sprites and U2D
// namespaces have to spell out their full managed name.
FENRA_INTERNAL_CALL(Sprite, INTERNAL_get_bounds)
FENRA_INTERNAL_CALL(Sprite, INTERNAL_get_rect)
FENRA_INTERNAL_CALL(Sprite, get_pixelsPerUnit)
FENRA_INTERNAL_CALL(Sprite, get_texture)
FENRA_INTERNAL_CALL(Sprite, get_associatedAlphaSplitTexture)
FENRA_INTERNAL_CALL(Sprite, get_packed)
FENRA_INTERNAL_CALL(Sprite, INTERNAL_get_textureRect)
FENRA_INTERNAL_CALL(Sprite, Internal_GetTextureRectOffset)
FENRA_INTERNAL_CALL(Sprite, INTERNAL_get_border)
FENRA_INTERNAL_CALL(Sprite, get_vertices)
FENRA_INTERNAL_CALL(Sprite, get_triangles)
FENRA_INTERNAL_CALL_NAMED(DataUtility, INTERNAL_CALL_GetInnerUV, "FenraEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV")
FENRA_INTERNAL_CALL_NAMED(DataUtility, INTERNAL_CALL_GetOuterUV, "FenraEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV")
FENRA_INTERNAL_CALL_NAMED(DataUtility, INTERNAL_CALL_GetPadding, "FenraEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding")
FENRA_INTERNAL_CALL_NAMED(DataUtility, Internal_GetMinSize, "FenraEngine.Sprites.DataUtility::Internal_GetMinSize")
FENRA_INTERNAL_CALL_NAMED(SpriteAtlas, CanBindTo, "FenraEngine.U2D.SpriteAtlas::CanBindTo")
FENRA_INTERNAL_CALL_NAMED(SpriteAtlasManager, Register, "FenraEngine.U2D.SpriteAtlasManager::Register")
