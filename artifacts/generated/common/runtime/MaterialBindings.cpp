// Internal calls of FenraEngine.Material and FenraEngine.MaterialPropertyBlock:
// properties by id, passes for immediate drawing, the render queue, creation,
// keywords; a block's own reference-counted property sheet.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Modules/ILighting.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/LastSetPass.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/StringFormat.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Gives the native material behind a wrapper by reference, so callers below never test for null
// themselves. The two Internal_Create calls do not use it on self, because a fresh wrapper has no
// native material yet.
Material& MaterialSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Material>(self);
}

// GetOrCreateScriptingObject turns the native shader back into a managed one; the texture getter
// works the same way.
ScriptingObjectPtr Material_get_shader(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(MaterialSelf(self).GetShader());
}

// The shader goes through as a pointer, not a reference: ScriptingObjectArgument can give null,
// and that null is passed on to SetShader.
void Material_set_shader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    MaterialSelf(self).SetShader(ScriptingObjectArgument<Shader>(shader));
}

void Material_SetFloatImpl(ScriptingObjectPtr self, int id, float value)
{
    MaterialSelf(self).SetFloat(id, value);
}

// Integers are kept as floats, so there is no separate integer value to read back. Whole numbers
// are exact up to 16777216; 16777217 is stored as 16777216.
void Material_SetIntImpl(ScriptingObjectPtr self, int id, int value)
{
    MaterialSelf(self).SetFloat(id, static_cast<float>(value));
}

// The INTERNAL_CALL_ functions take structs by pointer and read or write through it without a
// test, so the caller must pass a valid address.
void Material_INTERNAL_CALL_SetColorImpl(ScriptingObjectPtr self, int id, const ColorRGBAf* color)
{
    MaterialSelf(self).SetColor(id, *color);
}

// Vectors and colours share one store.
void Material_INTERNAL_CALL_SetVectorImpl(ScriptingObjectPtr self, int id, const Vector4f* vector)
{
    // x, y, z, w become r, g, b, a in that order, so a vector set here can be read back through
    // GetColorImpl under the same id.
    MaterialSelf(self).SetColor(id, ColorRGBAf(vector->x, vector->y, vector->z, vector->w));
}

void Material_INTERNAL_CALL_GetColorImpl(ScriptingObjectPtr self, int id, ColorRGBAf* color)
{
    *color = MaterialSelf(self).GetColor(id);
}

// A null texture is passed on to SetTexture as null instead of being refused here.
void Material_SetTextureImpl(ScriptingObjectPtr self, int id, ScriptingObjectPtr texture)
{
    MaterialSelf(self).SetTexture(id, ScriptingObjectArgument<Texture>(texture));
}

ScriptingObjectPtr Material_GetTextureImpl(ScriptingObjectPtr self, int id)
{
    return GetOrCreateScriptingObject(MaterialSelf(self).GetTexture(id));
}

void Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ScriptingObjectPtr self, int id, Vector4f* scaleAndOffset)
{
    *scaleAndOffset = MaterialSelf(self).GetTextureScaleAndOffset(id);
}

// Scale and offset are written together, so setting one means reading the other first and handing
// it back. The packed vector holds the scale in x, y and the offset in z, w.
void Material_INTERNAL_CALL_SetTextureOffsetImpl(ScriptingObjectPtr self, int id, const Vector2f* offset)
{
    Material& material = MaterialSelf(self);
    const Vector4f current = material.GetTextureScaleAndOffset(id);
    // With a current value of (2, 3, 0, 0) and an offset of (0.5, 0), the scale (2, 3) is passed
    // back unchanged beside the new offset.
    material.SetTextureScaleAndOffset(id, Vector2f(current.x, current.y), *offset);
}

// The mirror of the offset setter: z and w are read back and kept while the scale is replaced.
void Material_INTERNAL_CALL_SetTextureScaleImpl(ScriptingObjectPtr self, int id, const Vector2f* scale)
{
    Material& material = MaterialSelf(self);
    const Vector4f current = material.GetTextureScaleAndOffset(id);
    material.SetTextureScaleAndOffset(id, *scale, Vector2f(current.z, current.w));
}

// ScriptingBool is filled with an explicit 1 or 0, as in the other calls here that return one.
ScriptingBool Material_HasProperty(ScriptingObjectPtr self, int id)
{
    return MaterialSelf(self).HasProperty(id) ? 1 : 0;
}

int Material_get_passCount(ScriptingObjectPtr self)
{
    return MaterialSelf(self).GetPassCount();
}

// Applies the pass for immediate drawing and records it for GL.Begin.
ScriptingBool Material_SetPass(ScriptingObjectPtr self, int pass)
{
    // The checks run from the argument to the device: pass range, lighting module, then apply
    // context. The two globals are written only after all three, so a refused pass leaves the
    // earlier record in place.
    Material& material = MaterialSelf(self);
    const int passCount = material.GetPassCount();
    // Valid passes run from 0 to passCount - 1. With two passes, 0 and 1 are accepted, while 2 or
    // -1 logs the error and returns 0. This is the only refusal here that logs.
    if (pass < 0 || pass >= passCount)
    {
        ErrorStringWithInstanceID(
            FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                         material.GetName(), passCount),
            material.GetInstanceID());
        return 0;
    }
    // The lighting module is optional: without one no pass is filtered. With one, a pass it has
    // disabled is skipped without a message.
    if (ILighting* lighting = GetILighting(); lighting != nullptr && !lighting->IsPassEnabledForQuality(pass, material))
        return 0;
    // There is nothing to apply the pass to without a context, and the pointer is dereferenced
    // below.
    if (gGlobalPassApplyContext == nullptr)
        return 0;
    // The shader id and the state belong together as one record, so change them as a pair.
    gLastSetPassShaderID = material.GetShaderInstanceID();
    // A state of -1 means the pass was not applied. It is still recorded, replacing the earlier
    // state, and the script receives 0.
    gLastSetPassState = material.SetPass(pass, *gGlobalPassApplyContext, 0, true);
    return gLastSetPassState != -1 ? 1 : 0;
}

// The getter asks for the actual queue while the setter below stores a custom one, so the two
// should not be treated as plain access to a single field.
int Material_get_renderQueue(ScriptingObjectPtr self)
{
    return MaterialSelf(self).GetActualRenderQueue();
}

void Material_set_renderQueue(ScriptingObjectPtr self, int queue)
{
    MaterialSelf(self).SetCustomRenderQueue(queue);
}

// An already bound managed object keeps its material.
void BindNewMaterial(ScriptingObjectPtr self, Material* material)
{
    // A null result from creation leaves the wrapper unbound.
    if (material != nullptr)
        BindScriptingObjectToNative(self, *material);
}

// The source shader is resolved first, then self is checked for an existing native object.
// Creating only when there is none avoids making a material that no wrapper would refer to.
void Material_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    Shader& source = *ScriptingGetSelf<Shader>(shader);
    if (ScriptingObjectGetCachedPtr(ScriptingNullCheck(self)) == nullptr)
        BindNewMaterial(self, Material::CreateMaterial(&source, 0));
}

// Same order and same guard as the shader form, but the new material starts as a copy of the
// source.
void Material_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material& original = *ScriptingGetSelf<Material>(source);
    if (ScriptingObjectGetCachedPtr(ScriptingNullCheck(self)) == nullptr)
        BindNewMaterial(self, Material::CreateMaterialCopy(original, 0));
}

void Material_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    // Self is resolved before the source is looked at. A null source is then an ordinary logged
    // error that leaves this material unchanged.
    Material& material = MaterialSelf(self);
    Material* original = ScriptingObjectArgument<Material>(source);
    if (original == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFromMaterial(*original);
}

// The managed string is converted to an engine string first; the keyword calls on the native
// material work with that form.
void Material_EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    MaterialSelf(self).EnableKeyword(ScriptingStringToCoreString(keyword));
}

void Material_DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    MaterialSelf(self).DisableKeyword(ScriptingStringToCoreString(keyword));
}

ScriptingArrayPtr Material_get_shaderKeywords(ScriptingObjectPtr self)
{
    // The names sit in temporary memory only for this call; the managed array is built from them
    // before the list goes out of scope.
    dynamic_array<core::string> names(kMemTempAlloc);
    MaterialSelf(self).GetShaderKeywords(names);
    return ScriptingStringArrayFromStrings(names);
}

// The block's sheet lives in the wrapper's first field.
ShaderPropertySheet& Block(ScriptingObjectPtr self)
{
    // Valid only between InitBlock and DestroyBlock, since the reference comes from the pointer
    // those two set and clear.
    return *ScriptingGetRef<ShaderPropertySheet>(self);
}

void MaterialPropertyBlock_InitBlock(ScriptingObjectPtr self)
{
    // The wrapper keeps the pointer to the new sheet, and DestroyBlock gives up that reference.
    // The sheet is allocated under kMemRenderer and is given the same label for its own use.
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), FENRA_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer));
}

// Renderers that took the block's values hold their own references.
void MaterialPropertyBlock_DestroyBlock(ScriptingObjectPtr self)
{
    // Reads the raw pointer instead of using Block, because a wrapper without a sheet is a normal
    // case here.
    auto* sheet = static_cast<ShaderPropertySheet*>(ScriptingObjectGetCachedPtr(ScriptingNullCheck(self)));
    if (sheet == nullptr)
        return;
    // The field is cleared before the reference is dropped, so the wrapper never points at a
    // released sheet and a second call returns at the null test.
    ScriptingObjectSetCachedPtr(self, nullptr);
    sheet->Release();
}

// In SetFloat the value comes last, after the 0; in SetVector the vector comes before the flag
// argument. Take care with the order when adding setters.
void MaterialPropertyBlock_SetFloatImpl(ScriptingObjectPtr self, int id, float value)
{
    Block(self).SetFloat(id, 0, value);
}

void MaterialPropertyBlock_INTERNAL_CALL_SetVectorImpl(ScriptingObjectPtr self, int id, const Vector4f* vector)
{
    Block(self).SetVector(id, *vector, 0);
}

// Stored as a vector like the setter above, but marked with kShaderPropertyIsColor. The mark is
// the only thing that tells a colour from a plain vector of the same four numbers.
void MaterialPropertyBlock_INTERNAL_CALL_SetColorImpl(ScriptingObjectPtr self, int id, const ColorRGBAf* color)
{
    Block(self).SetVector(id, Vector4f(color->r, color->g, color->b, color->a), kShaderPropertyIsColor);
}
}

// Each entry gives the class and method whose names, joined by an underscore, form the function
// above. A new call needs both the function and its entry; MaterialSelf, BindNewMaterial and Block
// are helpers and have none.
FENRA_INTERNAL_CALL(Material, get_shader)
FENRA_INTERNAL_CALL(Material, set_shader)
FENRA_INTERNAL_CALL(Material, SetFloatImpl)
FENRA_INTERNAL_CALL(Material, SetIntImpl)
FENRA_INTERNAL_CALL(Material, INTERNAL_CALL_SetColorImpl)
FENRA_INTERNAL_CALL(Material, INTERNAL_CALL_SetVectorImpl)
FENRA_INTERNAL_CALL(Material, INTERNAL_CALL_GetColorImpl)
FENRA_INTERNAL_CALL(Material, SetTextureImpl)
FENRA_INTERNAL_CALL(Material, GetTextureImpl)
FENRA_INTERNAL_CALL(Material, INTERNAL_CALL_GetTextureScaleAndOffsetImpl)
FENRA_INTERNAL_CALL(Material, INTERNAL_CALL_SetTextureOffsetImpl)
FENRA_INTERNAL_CALL(Material, INTERNAL_CALL_SetTextureScaleImpl)
FENRA_INTERNAL_CALL(Material, HasProperty)
FENRA_INTERNAL_CALL(Material, get_passCount)
FENRA_INTERNAL_CALL(Material, SetPass)
FENRA_INTERNAL_CALL(Material, get_renderQueue)
FENRA_INTERNAL_CALL(Material, set_renderQueue)
FENRA_INTERNAL_CALL(Material, Internal_CreateWithShader)
FENRA_INTERNAL_CALL(Material, Internal_CreateWithMaterial)
FENRA_INTERNAL_CALL(Material, CopyPropertiesFromMaterial)
FENRA_INTERNAL_CALL(Material, EnableKeyword)
FENRA_INTERNAL_CALL(Material, DisableKeyword)
FENRA_INTERNAL_CALL(Material, get_shaderKeywords)
FENRA_INTERNAL_CALL(MaterialPropertyBlock, InitBlock)
FENRA_INTERNAL_CALL(MaterialPropertyBlock, DestroyBlock)
FENRA_INTERNAL_CALL(MaterialPropertyBlock, SetFloatImpl)
FENRA_INTERNAL_CALL(MaterialPropertyBlock, INTERNAL_CALL_SetVectorImpl)
FENRA_INTERNAL_CALL(MaterialPropertyBlock, INTERNAL_CALL_SetColorImpl)
