#pragma once

// The runtime form of a shader asset: sub-shaders in order of preference,
// each with its passes (shared by reference count between sub-shaders). So
// far it holds what the Shader asset reads of it; the build from the parsed
// form and the device-side passes extend it.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Shaders/Serialized/SerializedTagMap.h"

class Shader;

enum GloamtexPassKind : int32_t
{
    kGloamtexPassNormal = 0,
    // Replaced by the referenced passes when the shader is built; never supported.
    kGloamtexPassUse = 1,
    kGloamtexPassGrab = 2,
};

class GloamtexPass
{
public:
    GloamtexPass() = default;
    GloamtexPass(const GloamtexPass&) = delete;
    GloamtexPass& operator=(const GloamtexPass&) = delete;

    void AddRef() { ++m_RefCount; }
    // Destroys and frees the pass when the last reference goes.
    void Release();

    int32_t m_Kind = kGloamtexPassNormal;
    int32_t m_RefCount = 1;
    core::string m_Name{kMemShader};
    TagIDMap m_Tags;
};

class GloamtexSubShader
{
public:
    GloamtexSubShader() = default;
    // Releases its passes.
    ~GloamtexSubShader();
    GloamtexSubShader(const GloamtexSubShader&) = delete;
    GloamtexSubShader& operator=(const GloamtexSubShader&) = delete;

    // Releases and erases the passes the device cannot run; false when none is left.
    bool RemoveUnsupportedPasses();

    // Each entry holds one reference on its pass.
    dynamic_array<GloamtexPass*> m_Passes{kMemShader};
    TagIDMap m_Tags;
    int32_t m_LOD = 0;
    // Low byte 0: the sub-shader casts no shadows.
    int32_t m_CastsShadows = 1;
    // The sub-shader's SHADOWCASTER pass; -1 when it has none.
    int32_t m_ShadowCasterPassIndex = -1;
};

class GloamtexShader
{
public:
    GloamtexShader() = default;
    // Prunes and destroys every sub-shader.
    ~GloamtexShader();
    GloamtexShader(const GloamtexShader&) = delete;
    GloamtexShader& operator=(const GloamtexShader&) = delete;

    // Once the runtime form is built (and whenever it is rebuilt); the asset names the messages, or is null.
    void PostBuild(Shader* asset);
    // Moves the sub-shaders without a supported pass to m_UnsupportedSubShaders.
    void RemoveUnsupportedSubShaders();
    // Destroys the unsupported sub-shaders.
    void PruneSubShaders();

    dynamic_array<GloamtexSubShader*> m_SubShaders{kMemShader};
    dynamic_array<GloamtexSubShader*> m_UnsupportedSubShaders{kMemShader};
    int32_t m_ActiveSubShader = 0;
};
