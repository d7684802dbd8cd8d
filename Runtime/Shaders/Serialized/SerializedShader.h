#pragma once

// The parsed form of a shader asset ("m_ParsedForm" of a Shader): declared
// properties with their defaults, sub-shaders in order of preference with
// their passes, the fallback name and the named dependencies. Held from the
// shader's read until its runtime shader is built.

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/RecordTransfers.h"
#include "Runtime/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/Serialized/SerializedTagMap.h"

struct SerializedTextureProperty
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedTextureProperty")
    static constexpr uint64_t kMinimumStoredSize = 8;

    // Name of the default texture.
    core::string m_DefaultName;
    // Texture dimension code (TextureDimension.h); 1 is "any".
    int32_t m_TexDim = 1;
};

// Property kinds ("m_Type"); 5 and above have no default entry.
enum SerializedPropertyType
{
    kSerializedPropertyColor = 0,
    kSerializedPropertyVector = 1,
    kSerializedPropertyFloat = 2,
    kSerializedPropertyRange = 3,
    kSerializedPropertyTexture = 4,
};

struct SerializedProperty
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedProperty")
    static constexpr uint64_t kMinimumStoredSize = 4 + 4 + 4 + 4 + 4 + 16 + SerializedTextureProperty::kMinimumStoredSize;
    // "m_Flags": the default value is in gamma space.
    static constexpr uint32_t kGammaFlag = 0x20;

    core::string m_Name;
    core::string m_Description;
    dynamic_array<core::string> m_Attributes{kMemShader};
    int32_t m_Type = kSerializedPropertyColor;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SerializedTextureProperty m_DefTexture;
};

struct SerializedProperties
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedProperties")
    static constexpr uint64_t kMinimumStoredSize = 4;

    dynamic_array<SerializedProperty> m_Props{kMemShader};
};

using PassNameIndices =
    std::map<core::string, int32_t, std::less<core::string>, stl_allocator<std::pair<const core::string, int32_t>, kMemShaderId>>;

enum SerializedPassType
{
    kSerializedPassNormal = 0,
    kSerializedPassUse = 1,
    kSerializedPassGrab = 2,
};

struct SerializedPass
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedPass")
    // Slot 0 is never stored; slots 1 to 5 are the vertex, fragment, geometry, hull and domain programs.
    static constexpr int kProgramSlotCount = 6;
    static constexpr uint64_t kMinimumStoredSize = 4 + 4 + SerializedShaderState::kMinimumStoredSize + 4 +
                                                   5 * SerializedProgram::kMinimumStoredSize + 4 + 3 * 4 +
                                                   SerializedTagMap::kMinimumStoredSize;

    // Gives every parameter its name and every sub-program its keyword set
    // from the indices into m_NameIndices; the reads end with it.
    void ResolveNamesAndKeywords();
    // Rebuilds m_NameIndices, every parameter's m_NameIndex and every
    // sub-program's m_KeywordIndices from the names and keyword sets; the
    // stream write begins with it, so writing a pass changes it.
    void CollectNamesAndKeywords();

    int32_t m_Type = kSerializedPassNormal;
    SerializedShaderState m_State;
    // Bit k: program slot k holds the pass's program of that stage.
    uint32_t m_ProgramMask = 0;
    SerializedProgram m_Programs[kProgramSlotCount];
    bool m_HasInstancingVariant = false;
    // A use pass: the other shader's name and the pass name, separated by the last "/".
    core::string m_UseName;
    // A grab pass's name; a normal pass is named by its state.
    core::string m_Name;
    // A grab pass's texture name.
    core::string m_TextureName;
    // A grab pass's tags; a normal pass takes its state's.
    SerializedTagMap m_Tags;
    PassNameIndices m_NameIndices;
};

struct SerializedSubShader
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedSubShader")
    static constexpr uint64_t kMinimumStoredSize = 4 + SerializedTagMap::kMinimumStoredSize + 4;

    dynamic_array<SerializedPass> m_Passes{kMemShader};
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
};

struct SerializedShaderDependency
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedShaderDependency")
    static constexpr uint64_t kMinimumStoredSize = 8;

    // The dependency's name and the name of the shader it designates.
    core::string from;
    core::string to;
};

struct SerializedShader
{
    FENRA_DECLARE_RECORD_TRANSFERS("SerializedShader")
    static constexpr uint64_t kMinimumStoredSize = 28;

    SerializedProperties m_PropInfo;
    dynamic_array<SerializedSubShader> m_SubShaders{kMemShader};
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    dynamic_array<SerializedShaderDependency> m_Dependencies{kMemShader};
    bool m_DisableNoSubshadersMessage = false;
};
