#pragma once

// FenraEngine.Shader, FenraEngine.Material, FenraEngine.MaterialPropertyBlock
// and FenraEngine.ShaderVariantCollection. Property values live natively;
// every setter and getter exists by name, which is turned into a property id
// with Shader.PropertyToID on each call, and by id, which calls the engine.

#include <cstdint>

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Texture;

class Shader : public Object
{
public:
    // The shader of that name, or null.
    static Shader* Find(orrery::String* name);
    // False when the shader stands in with the error shader's form.
    bool get_isSupported();

    static void EnableKeyword(orrery::String* keyword);
    static void DisableKeyword(orrery::String* keyword);
    // The same name gives the same id for the process; null gives -1.
    static int32_t PropertyToID(orrery::String* name);

    static void SetGlobalFloat(orrery::String* name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static void SetGlobalFloat(int32_t id, float value) { SetGlobalFloatImpl(id, value); }
    static void SetGlobalVector(orrery::String* name, Vector4 value) { SetGlobalVector(PropertyToID(name), value); }
    static void SetGlobalVector(int32_t id, Vector4 value) { SetGlobalVectorImpl(id, value); }
    // Stored as given, like a vector.
    static void SetGlobalColor(orrery::String* name, Color value) { SetGlobalColor(PropertyToID(name), value); }
    static void SetGlobalColor(int32_t id, Color value) { SetGlobalColorImpl(id, value); }
    static void SetGlobalTexture(orrery::String* name, Texture* value) { SetGlobalTexture(PropertyToID(name), value); }
    static void SetGlobalTexture(int32_t id, Texture* value) { SetGlobalTextureImpl(id, value); }
    static Color GetGlobalColor(orrery::String* name) { return GetGlobalColor(PropertyToID(name)); }
    static Color GetGlobalColor(int32_t id) { return GetGlobalColorImpl(id); }

private:
    static void SetGlobalFloatImpl(int32_t id, float value);
    static void SetGlobalVectorImpl(int32_t id, Vector4 value);
    static void SetGlobalColorImpl(int32_t id, Color value);
    static void SetGlobalTextureImpl(int32_t id, Texture* value);
    static Color GetGlobalColorImpl(int32_t id);
};

class Material : public Object
{
public:
    // A new material for the shader; NullReferenceException for a null or destroyed one.
    void Construct(Shader* shader);
    // A copy of the source; NullReferenceException for a null or destroyed one.
    void Construct(Material* source);

    Shader* get_shader();
    void set_shader(Shader* shader);

    void SetFloat(orrery::String* name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int32_t id, float value) { SetFloatImpl(id, value); }
    // Stored as the float of the integer.
    void SetInt(orrery::String* name, int32_t value) { SetInt(Shader::PropertyToID(name), value); }
    void SetInt(int32_t id, int32_t value) { SetIntImpl(id, value); }
    // Colours and vectors share one store; whether r, g and b go linear
    // depends on the property's colour mark, not on the overload.
    void SetColor(orrery::String* name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int32_t id, Color value) { SetColorImpl(id, value); }
    void SetVector(orrery::String* name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetVector(int32_t id, Vector4 value) { SetVectorImpl(id, value); }
    void SetTexture(orrery::String* name, Texture* value) { SetTexture(Shader::PropertyToID(name), value); }
    void SetTexture(int32_t id, Texture* value) { SetTextureImpl(id, value); }
    // Each keeps the other half of the texture's scale and offset.
    void SetTextureOffset(orrery::String* name, Vector2 value) { SetTextureOffset(Shader::PropertyToID(name), value); }
    void SetTextureOffset(int32_t id, Vector2 value) { SetTextureOffsetImpl(id, value); }
    void SetTextureScale(orrery::String* name, Vector2 value) { SetTextureScale(Shader::PropertyToID(name), value); }
    void SetTextureScale(int32_t id, Vector2 value) { SetTextureScaleImpl(id, value); }
    Color GetColor(orrery::String* name) { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int32_t id) { return GetColorImpl(id); }
    Texture* GetTexture(orrery::String* name) { return GetTexture(Shader::PropertyToID(name)); }
    Texture* GetTexture(int32_t id) { return GetTextureImpl(id); }
    Vector2 GetTextureOffset(orrery::String* name) { return GetTextureOffset(Shader::PropertyToID(name)); }
    Vector2 GetTextureOffset(int32_t id);
    bool HasProperty(orrery::String* name) { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int32_t id);

    // The shortcuts of the main colour and main texture (ApiTexts.h).
    Color get_color();
    void set_color(Color value);
    Texture* get_mainTexture();
    void set_mainTexture(Texture* value);
    Vector2 get_mainTextureOffset();
    void set_mainTextureOffset(Vector2 value);
    void set_mainTextureScale(Vector2 value);

    int32_t get_passCount();
    // Applies the pass for immediate drawing; false (logged) outside 0 .. passCount - 1.
    bool SetPass(int32_t pass);
    // The material's own queue when it is 0 or more, else its shader's; -1 returns to the shader's.
    int32_t get_renderQueue();
    void set_renderQueue(int32_t queue);
    // Logs and changes nothing for a null or destroyed source.
    void CopyPropertiesFromMaterial(Material* source);
    void EnableKeyword(orrery::String* keyword);
    void DisableKeyword(orrery::String* keyword);
    orrery::ArrayOf<orrery::String*>* get_shaderKeywords();

private:
    void SetFloatImpl(int32_t id, float value);
    void SetIntImpl(int32_t id, int32_t value);
    void SetColorImpl(int32_t id, Color value);
    void SetVectorImpl(int32_t id, Vector4 value);
    void SetTextureImpl(int32_t id, Texture* value);
    void SetTextureOffsetImpl(int32_t id, Vector2 value);
    void SetTextureScaleImpl(int32_t id, Vector2 value);
    Color GetColorImpl(int32_t id);
    Texture* GetTextureImpl(int32_t id);
    Vector4 GetTextureScaleAndOffsetImpl(int32_t id);
};

// Property values handed to renderers; the native sheet is the block's own
// until the finalizer drops the block's reference.
class MaterialPropertyBlock : public orrery::Object
{
public:
    void Construct();
    void Finalize() override;

    void SetFloat(orrery::String* name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int32_t id, float value) { SetFloatImpl(id, value); }
    // Four values, unchanged unless the property is a colour already.
    void SetVector(orrery::String* name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetVector(int32_t id, Vector4 value) { SetVectorImpl(id, value); }
    // Marks the property as a colour: stored linear in a linear project.
    void SetColor(orrery::String* name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int32_t id, Color value) { SetColorImpl(id, value); }

    void* nativeBlock;

private:
    void SetFloatImpl(int32_t id, float value);
    void SetVectorImpl(int32_t id, Vector4 value);
    void SetColorImpl(int32_t id, Color value);
};

class ShaderVariantCollection : public Object
{
public:
    // Prepares every listed variant for use.
    void WarmUp();
};
}
