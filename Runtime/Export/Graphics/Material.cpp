/*
 * Carries shader, material, property block and variant collection calls into the engine through
 * internal calls. Each forwarding method holds its own static InternalCall, named by a managed
 * signature, and an instance method passes itself as the first argument. Structs such as Color and
 * Vector4 cross by address, and bools come back as int32_t. The Impl methods work on integer
 * property ids, while the main color and main texture accessors start from a property name and use
 * the String overloads. MaterialPropertyBlock also has an engine-side block, set up in Construct
 * and released in Finalize.
 */
#include "Runtime/Export/Graphics/Material.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/NativeHandle.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine
{
// Shader ----------------------------------------------------------------------

Shader* Shader::Find(orrery::String* name)
{
    // The static is initialised once, on the first call, and reused afterwards. The string spells
    // the managed signature, so it has to change together with the template's types.
    static orrery::InternalCall<Shader*(orrery::String*)> s_Call("FenraEngine.Shader::Find(System.String)");
    return s_Call(name);
}

bool Shader::get_isSupported()
{
    static orrery::InternalCall<int32_t(Shader*)> s_Call("FenraEngine.Shader::get_isSupported()");
    // The call returns its bool as int32_t; any nonzero value becomes true.
    return s_Call(this) != 0;
}

void Shader::EnableKeyword(orrery::String* keyword)
{
    // A static method, so the keyword is the only argument; Material::EnableKeyword passes its
    // material first.
    static orrery::InternalCall<void(orrery::String*)> s_Call("FenraEngine.Shader::EnableKeyword(System.String)");
    s_Call(keyword);
}

void Shader::DisableKeyword(orrery::String* keyword)
{
    static orrery::InternalCall<void(orrery::String*)> s_Call("FenraEngine.Shader::DisableKeyword(System.String)");
    s_Call(keyword);
}

// Turns a property name into the integer id that the int32_t overloads take, so a caller can look
// a name up once and keep the id.
int32_t Shader::PropertyToID(orrery::String* name)
{
    static orrery::InternalCall<int32_t(orrery::String*)> s_Call("FenraEngine.Shader::PropertyToID(System.String)");
    return s_Call(name);
}

void Shader::SetGlobalFloatImpl(int32_t id, float value)
{
    static orrery::InternalCall<void(int32_t, float)> s_Call(
        "FenraEngine.Shader::SetGlobalFloatImpl(System.Int32,System.Single)");
    s_Call(id, value);
}

void Shader::SetGlobalVectorImpl(int32_t id, Vector4 value)
{
    // The Vector4& in the signature is a managed reference, which the C++ side passes as a
    // pointer. It points at this method's own copy of value, so the address is good only during
    // the call.
    static orrery::InternalCall<void(int32_t, Vector4*)> s_Call(
        "FenraEngine.Shader::INTERNAL_CALL_SetGlobalVectorImpl(System.Int32,FenraEngine.Vector4&)");
    s_Call(id, &value);
}

void Shader::SetGlobalColorImpl(int32_t id, Color value)
{
    static orrery::InternalCall<void(int32_t, Color*)> s_Call(
        "FenraEngine.Shader::INTERNAL_CALL_SetGlobalColorImpl(System.Int32,FenraEngine.Color&)");
    s_Call(id, &value);
}

void Shader::SetGlobalTextureImpl(int32_t id, Texture* value)
{
    static orrery::InternalCall<void(int32_t, Texture*)> s_Call(
        "FenraEngine.Shader::SetGlobalTextureImpl(System.Int32,FenraEngine.Texture)");
    s_Call(id, value);
}

Color Shader::GetGlobalColorImpl(int32_t id)
{
    static orrery::InternalCall<void(int32_t, Color*)> s_Call(
        "FenraEngine.Shader::INTERNAL_CALL_GetGlobalColorImpl(System.Int32,FenraEngine.Color&)");
    // The result comes back through the pointer, as the call itself returns void.
    Color value;
    s_Call(id, &value);
    return value;
}

// Material ----------------------------------------------------------------------

void Material::Construct(Shader* shader)
{
    // Runs on an object that is already allocated: it goes in as the material to set up, followed
    // by the shader to create it with.
    static orrery::InternalCall<void(Material*, Shader*)> s_Call(
        "FenraEngine.Material::Internal_CreateWithShader(FenraEngine.Material,FenraEngine.Shader)");
    s_Call(this, shader);
}

void Material::Construct(Material* source)
{
    // The two Construct overloads differ only in pointer type, so a bare nullptr argument would be
    // ambiguous and needs a cast.
    static orrery::InternalCall<void(Material*, Material*)> s_Call(
        "FenraEngine.Material::Internal_CreateWithMaterial(FenraEngine.Material,FenraEngine.Material)");
    s_Call(this, source);
}

Shader* Material::get_shader()
{
    static orrery::InternalCall<Shader*(Material*)> s_Call("FenraEngine.Material::get_shader()");
    return s_Call(this);
}

void Material::set_shader(Shader* shader)
{
    static orrery::InternalCall<void(Material*, Shader*)> s_Call(
        "FenraEngine.Material::set_shader(FenraEngine.Shader)");
    s_Call(this, shader);
}

void Material::SetFloatImpl(int32_t id, float value)
{
    // Three arguments are passed, but the signature lists two: for an instance method the object
    // is implied. The INTERNAL_CALL_ signatures of this class name FenraEngine.Material explicitly
    // instead.
    static orrery::InternalCall<void(Material*, int32_t, float)> s_Call(
        "FenraEngine.Material::SetFloatImpl(System.Int32,System.Single)");
    s_Call(this, id, value);
}

void Material::SetIntImpl(int32_t id, int32_t value)
{
    // Integers have a call of their own and are not converted to float on the way.
    static orrery::InternalCall<void(Material*, int32_t, int32_t)> s_Call(
        "FenraEngine.Material::SetIntImpl(System.Int32,System.Int32)");
    s_Call(this, id, value);
}

void Material::SetColorImpl(int32_t id, Color value)
{
    static orrery::InternalCall<void(Material*, int32_t, Color*)> s_Call(
        "FenraEngine.Material::INTERNAL_CALL_SetColorImpl(FenraEngine.Material,System.Int32,FenraEngine.Color&)");
    s_Call(this, id, &value);
}

void Material::SetVectorImpl(int32_t id, Vector4 value)
{
    static orrery::InternalCall<void(Material*, int32_t, Vector4*)> s_Call(
        "FenraEngine.Material::INTERNAL_CALL_SetVectorImpl(FenraEngine.Material,System.Int32,FenraEngine.Vector4&)");
    s_Call(this, id, &value);
}

void Material::SetTextureImpl(int32_t id, Texture* value)
{
    static orrery::InternalCall<void(Material*, int32_t, Texture*)> s_Call(
        "FenraEngine.Material::SetTextureImpl(System.Int32,FenraEngine.Texture)");
    s_Call(this, id, value);
}

void Material::SetTextureOffsetImpl(int32_t id, Vector2 value)
{
    // Adjacent literals are joined with nothing between them, so the comma that ends the first
    // piece is part of the signature.
    static orrery::InternalCall<void(Material*, int32_t, Vector2*)> s_Call(
        "FenraEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl(FenraEngine.Material,System.Int32,"
        "FenraEngine.Vector2&)");
    s_Call(this, id, &value);
}

void Material::SetTextureScaleImpl(int32_t id, Vector2 value)
{
    static orrery::InternalCall<void(Material*, int32_t, Vector2*)> s_Call(
        "FenraEngine.Material::INTERNAL_CALL_SetTextureScaleImpl(FenraEngine.Material,System.Int32,"
        "FenraEngine.Vector2&)");
    s_Call(this, id, &value);
}

Color Material::GetColorImpl(int32_t id)
{
    static orrery::InternalCall<void(Material*, int32_t, Color*)> s_Call(
        "FenraEngine.Material::INTERNAL_CALL_GetColorImpl(FenraEngine.Material,System.Int32,FenraEngine.Color&)");
    Color value;
    s_Call(this, id, &value);
    return value;
}

Texture* Material::GetTextureImpl(int32_t id)
{
    static orrery::InternalCall<Texture*(Material*, int32_t)> s_Call(
        "FenraEngine.Material::GetTextureImpl(System.Int32)");
    return s_Call(this, id);
}

// Scale and offset of one texture property arrive packed in a single Vector4, which takes one
// engine call for both.
Vector4 Material::GetTextureScaleAndOffsetImpl(int32_t id)
{
    static orrery::InternalCall<void(Material*, int32_t, Vector4*)> s_Call(
        "FenraEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl(FenraEngine.Material,System.Int32,"
        "FenraEngine.Vector4&)");
    Vector4 value;
    s_Call(this, id, &value);
    return value;
}

Vector2 Material::GetTextureOffset(int32_t id)
{
    // The offset is in z and w: (2, 3, 0.5, 0.25) gives (0.5, 0.25), and the scale in x and y is
    // dropped.
    const Vector4 scaleAndOffset = GetTextureScaleAndOffsetImpl(id);
    return Vector2(scaleAndOffset.z, scaleAndOffset.w);
}

bool Material::HasProperty(int32_t id)
{
    static orrery::InternalCall<int32_t(Material*, int32_t)> s_Call("FenraEngine.Material::HasProperty(System.Int32)");
    return s_Call(this, id) != 0;
}

// Each access goes through String::New and the String overload; code that reads the color often
// can call GetColor with an id from PropertyToID.
Color Material::get_color()
{
    return GetColor(orrery::String::New(texts::kMainColorProperty));
}

void Material::set_color(Color value)
{
    SetColor(orrery::String::New(texts::kMainColorProperty), value);
}

Texture* Material::get_mainTexture()
{
    return GetTexture(orrery::String::New(texts::kMainTextureProperty));
}

void Material::set_mainTexture(Texture* value)
{
    SetTexture(orrery::String::New(texts::kMainTextureProperty), value);
}

// Offset and scale have no property names of their own here: they are addressed by the name of the
// texture they belong to.
Vector2 Material::get_mainTextureOffset()
{
    return GetTextureOffset(orrery::String::New(texts::kMainTextureProperty));
}

void Material::set_mainTextureOffset(Vector2 value)
{
    SetTextureOffset(orrery::String::New(texts::kMainTextureProperty), value);
}

void Material::set_mainTextureScale(Vector2 value)
{
    SetTextureScale(orrery::String::New(texts::kMainTextureProperty), value);
}

int32_t Material::get_passCount()
{
    static orrery::InternalCall<int32_t(Material*)> s_Call("FenraEngine.Material::get_passCount()");
    return s_Call(this);
}

bool Material::SetPass(int32_t pass)
{
    static orrery::InternalCall<int32_t(Material*, int32_t)> s_Call("FenraEngine.Material::SetPass(System.Int32)");
    return s_Call(this, pass) != 0;
}

int32_t Material::get_renderQueue()
{
    static orrery::InternalCall<int32_t(Material*)> s_Call("FenraEngine.Material::get_renderQueue()");
    return s_Call(this);
}

void Material::set_renderQueue(int32_t queue)
{
    static orrery::InternalCall<void(Material*, int32_t)> s_Call(
        "FenraEngine.Material::set_renderQueue(System.Int32)");
    s_Call(this, queue);
}

void Material::CopyPropertiesFromMaterial(Material* source)
{
    // The receiving material comes first and the source second; both are Material*, so swapping
    // them would still compile.
    static orrery::InternalCall<void(Material*, Material*)> s_Call(
        "FenraEngine.Material::CopyPropertiesFromMaterial(FenraEngine.Material)");
    s_Call(this, source);
}

void Material::EnableKeyword(orrery::String* keyword)
{
    static orrery::InternalCall<void(Material*, orrery::String*)> s_Call(
        "FenraEngine.Material::EnableKeyword(System.String)");
    s_Call(this, keyword);
}

void Material::DisableKeyword(orrery::String* keyword)
{
    static orrery::InternalCall<void(Material*, orrery::String*)> s_Call(
        "FenraEngine.Material::DisableKeyword(System.String)");
    s_Call(this, keyword);
}

orrery::ArrayOf<orrery::String*>* Material::get_shaderKeywords()
{
    static orrery::InternalCall<orrery::ArrayOf<orrery::String*>*(Material*)> s_Call(
        "FenraEngine.Material::get_shaderKeywords()");
    return s_Call(this);
}

// MaterialPropertyBlock ---------------------------------------------------------------

void MaterialPropertyBlock::Construct()
{
    // InitBlock sets up the engine side of the block, which Finalize later gives back through
    // DestroyBlock.
    static orrery::InternalCall<void(MaterialPropertyBlock*)> s_Call(
        "FenraEngine.MaterialPropertyBlock::InitBlock()");
    s_Call(this);
}

void MaterialPropertyBlock::Finalize()
{
    static orrery::InternalCall<void(MaterialPropertyBlock*)> s_Call(
        "FenraEngine.MaterialPropertyBlock::DestroyBlock()");
    // The release is handed over as a callable, so ReleaseThenFinalize decides when it runs. The
    // lambda captures only this, as s_Call has static storage and needs no capture.
    ReleaseThenFinalize(*this, nativeBlock, [this] { s_Call(this); });
}

void MaterialPropertyBlock::SetFloatImpl(int32_t id, float value)
{
    static orrery::InternalCall<void(MaterialPropertyBlock*, int32_t, float)> s_Call(
        "FenraEngine.MaterialPropertyBlock::SetFloatImpl(System.Int32,System.Single)");
    s_Call(this, id, value);
}

void MaterialPropertyBlock::SetVectorImpl(int32_t id, Vector4 value)
{
    // As with Material, the INTERNAL_CALL_ form lists the receiving object in the signature and
    // takes the struct by reference.
    static orrery::InternalCall<void(MaterialPropertyBlock*, int32_t, Vector4*)> s_Call(
        "FenraEngine.MaterialPropertyBlock::INTERNAL_CALL_SetVectorImpl(FenraEngine.MaterialPropertyBlock,"
        "System.Int32,FenraEngine.Vector4&)");
    s_Call(this, id, &value);
}

void MaterialPropertyBlock::SetColorImpl(int32_t id, Color value)
{
    static orrery::InternalCall<void(MaterialPropertyBlock*, int32_t, Color*)> s_Call(
        "FenraEngine.MaterialPropertyBlock::INTERNAL_CALL_SetColorImpl(FenraEngine.MaterialPropertyBlock,"
        "System.Int32,FenraEngine.Color&)");
    s_Call(this, id, &value);
}

// ShaderVariantCollection ----------------------------------------------------------------

void ShaderVariantCollection::WarmUp()
{
    // The collection is the only argument, and nothing is returned to tell the caller how the
    // warm-up went.
    static orrery::InternalCall<void(ShaderVariantCollection*)> s_Call(
        "FenraEngine.ShaderVariantCollection::WarmUp()");
    s_Call(this);
}
}
