// Internal calls of FenraEngine.Shader (lookup by name, support, property ids,
// the global keywords and properties) and of FenraEngine.ShaderVariantCollection.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/ShaderPropertyToID.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/StringFormat.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
ScriptingObjectPtr Shader_Find(ScriptingStringPtr name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? GetOrCreateScriptingObject(mapper->FindShader(ScriptingStringToCoreString(name)))
                             : nullptr;
}

ScriptingBool Shader_get_isSupported(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Shader>(self)->IsSupported() ? 1 : 0;
}

int Shader_PropertyToID(ScriptingStringPtr name)
{
    return ShaderPropertyToID(name);
}

// Neither checks whether any shader uses the keyword.
void SetGlobalKeyword(ScriptingStringPtr name, bool enabled)
{
    if (gGlobalPassApplyContext == nullptr)
        return;
    const int index = ShaderKeywordRegistry::Register(ScriptingStringToCoreString(name).c_str());
    if (enabled)
        gGlobalPassApplyContext->keywords.Enable(index);
    else
        gGlobalPassApplyContext->keywords.Disable(index);
}

void Shader_EnableKeyword(ScriptingStringPtr name)
{
    SetGlobalKeyword(name, true);
}

void Shader_DisableKeyword(ScriptingStringPtr name)
{
    SetGlobalKeyword(name, false);
}

// The global properties live from graphics start to graphics shutdown; null outside.
ShaderPropertySheet* GlobalProperties()
{
    return gGlobalPassApplyContext != nullptr ? &gGlobalPassApplyContext->properties : nullptr;
}

// Ids carrying the vector tag (0x40000000 up to the sign bit) name the
// device's built-in vectors; every other id, -1 among them, is a sheet property.
bool IsBuiltinVectorID(int id)
{
    return (static_cast<uint32_t>(id) & kBuiltinTagMask) == kBuiltinVectorTag;
}

// The place in the built-in vector table; past the table for ids whose place it lacks.
uint32_t BuiltinVectorIndex(int id)
{
    return static_cast<uint32_t>(id) & ~kBuiltinTagMask;
}

void Shader_SetGlobalFloatImpl(int id, float value)
{
    if (ShaderPropertySheet* globals = GlobalProperties())
        globals->SetFloat(id, 0, value);
}

// Colours take this way too: global values are stored as given.
void SetGlobalVector(int id, const Vector4f& value)
{
    if (!IsBuiltinVectorID(id))
    {
        if (ShaderPropertySheet* globals = GlobalProperties())
            globals->SetVector(id, value, 0);
        return;
    }
    const uint32_t index = BuiltinVectorIndex(id);
    if (index >= kBuiltinVectorCount)
    {
        ErrorString(FormatString("Shader global vector id 0x%08X names no built-in vector.", static_cast<uint32_t>(id)));
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    builtins.vectors[index] = value;
    builtins.changed = 1;
}

void Shader_INTERNAL_CALL_SetGlobalVectorImpl(int id, const Vector4f* value)
{
    SetGlobalVector(id, *value);
}

void Shader_INTERNAL_CALL_SetGlobalColorImpl(int id, const ColorRGBAf* value)
{
    SetGlobalVector(id, Vector4f(value->r, value->g, value->b, value->a));
}

void Shader_SetGlobalTextureImpl(int id, ScriptingObjectPtr texture)
{
    if (ShaderPropertySheet* globals = GlobalProperties())
        globals->AssignTexture(TexturePropertyName(id), ScriptingObjectArgument<Texture>(texture));
}

// What the shaders read: a missing entry or built-in reads as zero.
void Shader_INTERNAL_CALL_GetGlobalColorImpl(int id, ColorRGBAf* value)
{
    Vector4f read(0, 0, 0, 0);
    if (IsBuiltinVectorID(id))
    {
        const uint32_t index = BuiltinVectorIndex(id);
        if (index < kBuiltinVectorCount && IsGfxDeviceCreated())
            read = GetGfxDevice().GetBuiltinParamValues().vectors[index];
    }
    else if (const ShaderPropertySheet* globals = GlobalProperties())
    {
        const int index = globals->FindVectorIndex(id);
        if (index >= 0)
            read = globals->GetVector(index);
    }
    *value = ColorRGBAf(read.x, read.y, read.z, read.w);
}

void ShaderVariantCollection_WarmUp(ScriptingObjectPtr self)
{
    ScriptingGetSelf<ShaderVariantCollection>(self)->WarmUp();
}
}

FENRA_INTERNAL_CALL(Shader, Find)
FENRA_INTERNAL_CALL(Shader, get_isSupported)
FENRA_INTERNAL_CALL(Shader, PropertyToID)
FENRA_INTERNAL_CALL(Shader, EnableKeyword)
FENRA_INTERNAL_CALL(Shader, DisableKeyword)
FENRA_INTERNAL_CALL(Shader, SetGlobalFloatImpl)
FENRA_INTERNAL_CALL(Shader, INTERNAL_CALL_SetGlobalVectorImpl)
FENRA_INTERNAL_CALL(Shader, INTERNAL_CALL_SetGlobalColorImpl)
FENRA_INTERNAL_CALL(Shader, SetGlobalTextureImpl)
FENRA_INTERNAL_CALL(Shader, INTERNAL_CALL_GetGlobalColorImpl)
FENRA_INTERNAL_CALL(ShaderVariantCollection, WarmUp)
