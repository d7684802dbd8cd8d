// Writes the seed corpus of SerializedShaderFuzzer with the stream writer:
// an empty parsed form and one with a property, a sub-shader, a pass with
// tags, a named state value and a program with parameters and keywords.
//
//     SerializedShaderSeeds <corpus folder>
// fills <corpus folder>/SerializedShader.

#include <cstdio>
#include <filesystem>

#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Shaders/Runtime/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Runtime/TagNameRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Returns true only if the whole shader reached the disk. The shader is serialized to memory first
// and the file is opened after that succeeds, so a failed transfer leaves any earlier seed at this
// path untouched.
bool WriteSeed(const std::filesystem::path& path, SerializedShader& shader)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(sink);
    shader.TransferStreamWrite(transfer);
    if (!transfer.GetCachedWriter().CompleteWriting())
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // A short write is only remembered here, so that the file is still closed below.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first because it must happen whatever was written; it also flushes buffered
    // bytes, so its result can reveal a write error that fwrite did not.
    return std::fclose(file) == 0 && written;
}

// Expects a newly made shader, since it appends to the lists and a second call would add
// duplicates.
void FillShader(SerializedShader& shader)
{
    shader.m_Name = "Seed/Shader";
    shader.m_FallbackName = "Diffuse";
    shader.m_Dependencies.push_back({"BaseMapShader", "Seed/Base"});
    // Growing a list may move its elements, so each reference taken from emplace_back here is used
    // before its own list gets another element.
    SerializedProperty& property = shader.m_PropInfo.m_Props.emplace_back();
    property.m_Name = "_MainTex";
    property.m_Attributes.push_back(core::string("NoScaleOffset"));
    property.m_Type = kSerializedPropertyTexture;
    property.m_DefTexture.m_DefaultName = "white";

    SerializedSubShader& subShader = shader.m_SubShaders.emplace_back();
    // Tags are stored as registered ids, key and value alike, not as text.
    subShader.m_Tags.tags[TagNameRegistry::Register("RenderType")] = TagNameRegistry::Register("Opaque");
    SerializedPass& pass = subShader.m_Passes.emplace_back();
    pass.m_State.m_Name = "FORWARD";
    pass.m_State.zWrite.name.index = FastPropertyName::GetID("_ZWrite");
    pass.m_State.m_Tags.tags[gTagLightMode] = gTagVertex;
    // The mask is 1u << 1 = 2: bit 1 goes with m_Programs[1], the one slot filled below.
    pass.m_ProgramMask = 1u << 1;
    SerializedSubProgram& program = pass.m_Programs[1].m_SubPrograms.emplace_back();
    program.m_Channels.m_Channels.push_back({0, 12});
    program.m_KeywordSet.Enable(kKeywordSpot);
    program.m_VectorParams.push_back({.m_Name = "_Color", .m_Dim = 4});
    program.m_TextureParams.push_back({.m_Name = "_MainTex", .m_Dim = 2});
    ConstantBuffer& buffer = program.m_ConstantBuffers.emplace_back();
    buffer.m_Name = "PerDraw";
    buffer.m_StructParams.emplace_back().m_VectorMembers.push_back({.m_Name = "position", .m_Dim = 3});
    // Uses the same name as the constant buffer added above.
    program.m_ConstantBufferBindings.push_back({.m_Name = "PerDraw", .m_Index = 1});
}
}

// Exits with 2 on a wrong argument count, 1 if a seed could not be written and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SerializedShaderSeeds <corpus folder>\n");
        return 2;
    }
    // Comes before any shader is made, as FillShader registers names with the runtime's
    // registries.
    InitializeQuietRuntime();
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "SerializedShader";
    std::filesystem::create_directories(folder);
    SerializedShader empty;
    SerializedShader filled;
    FillShader(filled);
    // If the empty seed fails, the filled one is not attempted. The result is kept so that the
    // runtime is cleaned up either way.
    const bool ok = WriteSeed(folder / "empty.shader", empty) && WriteSeed(folder / "filled.shader", filled);
    CleanupRuntime();
    if (!ok)
        std::fprintf(stderr, "SerializedShaderSeeds: a seed could not be written\n");
    return ok ? 0 : 1;
}
