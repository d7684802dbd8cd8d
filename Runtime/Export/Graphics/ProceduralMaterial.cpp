#include "Runtime/Export/Graphics/ProceduralMaterial.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine
{
float ProceduralMaterial::GetProceduralFloat(orrery::String* inputName)
{
    static orrery::InternalCall<float(ProceduralMaterial*, orrery::String*)> s_Call(
        "FenraEngine.ProceduralMaterial::GetProceduralFloat(System.String)");
    return s_Call(this, inputName);
}

void ProceduralMaterial::SetProceduralFloat(orrery::String* inputName, float value)
{
    static orrery::InternalCall<void(ProceduralMaterial*, orrery::String*, float)> s_Call(
        "FenraEngine.ProceduralMaterial::SetProceduralFloat(System.String,System.Single)");
    s_Call(this, inputName, value);
}

Vector4 ProceduralMaterial::GetProceduralVector(orrery::String* inputName)
{
    static orrery::InternalCall<void(ProceduralMaterial*, orrery::String*, Vector4*)> s_Call(
        "FenraEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralVector(FenraEngine.ProceduralMaterial,System.String,"
        "FenraEngine.Vector4&)");
    Vector4 value;
    s_Call(this, inputName, &value);
    return value;
}

void ProceduralMaterial::SetProceduralVector(orrery::String* inputName, Vector4 value)
{
    static orrery::InternalCall<void(ProceduralMaterial*, orrery::String*, Vector4*)> s_Call(
        "FenraEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralVector(FenraEngine.ProceduralMaterial,System.String,"
        "FenraEngine.Vector4&)");
    s_Call(this, inputName, &value);
}

Texture2D* ProceduralMaterial::GetProceduralTexture(orrery::String* inputName)
{
    static orrery::InternalCall<Texture2D*(ProceduralMaterial*, orrery::String*)> s_Call(
        "FenraEngine.ProceduralMaterial::GetProceduralTexture(System.String)");
    return s_Call(this, inputName);
}

void ProceduralMaterial::SetProceduralTexture(orrery::String* inputName, Texture2D* value)
{
    static orrery::InternalCall<void(ProceduralMaterial*, orrery::String*, Texture2D*)> s_Call(
        "FenraEngine.ProceduralMaterial::SetProceduralTexture(System.String,FenraEngine.Texture2D)");
    s_Call(this, inputName, value);
}

bool ProceduralMaterial::HasProceduralProperty(orrery::String* inputName)
{
    static orrery::InternalCall<int32_t(ProceduralMaterial*, orrery::String*)> s_Call(
        "FenraEngine.ProceduralMaterial::HasProceduralProperty(System.String)");
    return s_Call(this, inputName) != 0;
}

void ProceduralMaterial::RebuildTextures()
{
    static orrery::InternalCall<void(ProceduralMaterial*)> s_Call("FenraEngine.ProceduralMaterial::RebuildTextures()");
    s_Call(this);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    static orrery::InternalCall<void(ProceduralMaterial*)> s_Call(
        "FenraEngine.ProceduralMaterial::RebuildTexturesImmediately()");
    s_Call(this);
}

bool ProceduralMaterial::get_isProcessing()
{
    static orrery::InternalCall<int32_t(ProceduralMaterial*)> s_Call(
        "FenraEngine.ProceduralMaterial::get_isProcessing()");
    return s_Call(this) != 0;
}

ProceduralProcessorUsage ProceduralMaterial::get_substanceProcessorUsage()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.ProceduralMaterial::get_substanceProcessorUsage()");
    return ProceduralProcessorUsage(s_Call());
}

void ProceduralMaterial::set_substanceProcessorUsage(ProceduralProcessorUsage value)
{
    static orrery::InternalCall<void(int32_t)> s_Call(
        "FenraEngine.ProceduralMaterial::set_substanceProcessorUsage(FenraEngine.ProceduralProcessorUsage)");
    s_Call(int32_t(value));
}
}
