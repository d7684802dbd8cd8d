// The Metal device's form of the shader variants: how a variant's GLSL ES
// text becomes Vulkan GLSL with its parameters, and every built-in shader's
// variants compiled by MetalKit on lavapipe.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Tools/DataBuilder/GlslIncludes.h"
#include "Tools/DataBuilder/MetalShaderSource.h"

namespace
{
namespace fs = std::filesystem;

// The text covers the cases the first test checks: loose uniforms of several types, a sampler both
// stages use, a preprocessor branch that is not taken, and storage resources in the fragment
// stage. The fragment stage declares tint before uv, the reverse of the vertex stage, so locations
// cannot be matched by order.
const char* kVariant = R"(#version 300 es
#define TINTED 1
#line 2
#ifdef VERTEX
uniform highp float _Scale;
uniform highp vec4 _Offset;
uniform highp mat4 fenra_MatrixVP;
uniform highp int _Mode;
uniform lowp sampler2D _Shared;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
out lowp vec4 tint;
void main() { gl_Position = fenra_MatrixVP * (in_POSITION0 * _Scale + _Offset); uv = in_TEXCOORD0; tint = texture(_Shared, uv) * float(_Mode + gl_InstanceID); }
#endif
#ifdef FRAGMENT
precision mediump float;
#if defined(TINTED) && !defined(UNUSED)
uniform lowp vec4 _Tint;
#else
uniform lowp vec4 _Other;
#endif
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _Shared;
layout(std430, binding = 2) buffer Hits { highp uint hits[]; };
layout(rgba8, binding = 3) uniform writeonly highp image2D marks;
in lowp vec4 tint;
in highp vec2 uv;
out vec4 fragColor;
void main() { hits[0] = 1u; imageStore(marks, ivec2(0), tint); fragColor = texture(_MainTex, uv) * texture(_Shared, uv) * tint * _Tint; }
#endif
)";

std::string ReadText(const fs::path& path)
{
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened reads
    // as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

TEST(MetalShaderSource, UniformsSamplersInputsAndVaryingsGetTheirPlaces)
{
    MetalShaderVariant variant;
    core::string error;
    ASSERT_TRUE(MakeMetalShaderVariant(kVariant, variant, error)) << error.c_str();
    const SerializedSubProgram& vertex = variant.vertex;
    ASSERT_EQ(vertex.m_ConstantBuffers.size(), 1u);
    const ConstantBuffer& globals = vertex.m_ConstantBuffers[0];
    EXPECT_STREQ(globals.m_Name.c_str(), "VGlobals");
    // The int ends at byte 100, and the block's size is rounded up to the next multiple of 16,
    // which gives 112.
    EXPECT_EQ(globals.m_Size, 112) << "std140: float at 0, vec4 at 16, mat4 at 32, int at 96";
    // Matrices are listed apart from scalars and vectors, so _Mode, the fourth uniform declared,
    // is the third entry here.
    ASSERT_EQ(globals.m_VectorParams.size(), 3u);
    EXPECT_EQ(globals.m_VectorParams[0].m_Index, 0);
    EXPECT_EQ(globals.m_VectorParams[1].m_Index, 16);
    EXPECT_EQ(globals.m_VectorParams[1].m_Dim, 4);
    EXPECT_EQ(globals.m_VectorParams[2].m_Index, 96);
    EXPECT_EQ(globals.m_VectorParams[2].m_Type, 1) << "an int";
    ASSERT_EQ(globals.m_MatrixParams.size(), 1u);
    EXPECT_EQ(globals.m_MatrixParams[0].m_Index, 32);
    // Position at location 0 (channel 0), the texture coordinate at 1 (channel 3).
    ASSERT_EQ(vertex.m_Channels.m_Channels.size(), 2u);
    EXPECT_EQ(vertex.m_Channels.m_Channels[1].source, 3);
    EXPECT_EQ(vertex.m_Channels.m_Channels[1].target, 13);

    const SerializedSubProgram& fragment = variant.fragment;
    ASSERT_EQ(fragment.m_ConstantBuffers.size(), 1u);
    EXPECT_STREQ(fragment.m_ConstantBuffers[0].m_VectorParams[0].m_Name.c_str(), "_Tint") << "the taken branch";
    // The entries follow the fragment stage's declarations, _MainTex and then _Shared. _Shared
    // already has binding 0 from the vertex stage, so _MainTex gets the next one.
    ASSERT_EQ(fragment.m_TextureParams.size(), 2u);
    EXPECT_EQ(fragment.m_TextureParams[0].m_Index, 1) << "after the vertex stage's sampler";
    EXPECT_EQ(fragment.m_TextureParams[1].m_Index, 0) << "a sampler both stages use keeps one binding";
    // The vertex stage declares uv first and tint second, so tint is at location 1 there, and the
    // fragment input must use the same number to receive it.
    EXPECT_NE(variant.source.find("layout(location = 1) in lowp vec4 tint;"), std::string::npos)
        << "a varying takes its vertex output's location";
    // GLSL for Vulkan has gl_InstanceIndex where GLSL ES has gl_InstanceID, so the built-in name
    // must be replaced.
    EXPECT_NE(variant.source.find("gl_InstanceIndex"), std::string::npos);
    // The slot in the source stays the binding, and only the set is added: 3 for buffers, 4 for
    // images. Buffer and image slots therefore cannot collide.
    EXPECT_NE(variant.source.find("layout(std430, binding = 2, set = 3) buffer Hits"), std::string::npos)
        << "a random-write buffer in the fragment stage's storage set at its slot";
    EXPECT_NE(variant.source.find("layout(rgba8, binding = 3, set = 4) uniform writeonly highp image2D marks;"),
              std::string::npos)
        << "a random-write texture in the storage-image set at its slot";

    // The string checks above only look at single declarations. Compiling the whole source shows
    // that they also fit together.
    std::shared_ptr<MTLDevice> device = MTLDevice::CreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr);
    MTLError compileError;
    EXPECT_NE(device->newLibraryWithSource(variant.source, &compileError), nullptr)
        << compileError.localizedFailureReason << "\n" << variant.source;
}

TEST(MetalShaderSource, AnInstanceBlockKeepsItsStd140LayoutWithAFixedArraySize)
{
    // The array size macro defaults to 2 in the text itself, so the expected size of 170 below can
    // only come from the conversion.
    const char* text = R"(#version 300 es
#define INSTANCING_ON 1
#line 2
#ifdef VERTEX
#ifndef FENRA_RUNTIME_INSTANCING_ARRAY_SIZE
#define FENRA_RUNTIME_INSTANCING_ARRAY_SIZE 2
#endif
struct FenraInstance
{
    highp mat4 fenra_ObjectToWorldArray;
    lowp vec4 fenra_SpriteRendererColorArray;
    highp float fenra_LODFadeArray;
};
layout(std140) uniform FenraInstancing_PerDraw0
{
    highp vec3 _Padding;
    FenraInstance fenra_Instances[FENRA_RUNTIME_INSTANCING_ARRAY_SIZE];
};
uniform highp int fenra_BaseInstanceID;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
out lowp vec4 colour;
void main()
{
    colour = fenra_Instances[fenra_BaseInstanceID + gl_InstanceID].fenra_SpriteRendererColorArray;
    gl_Position = fenra_MatrixVP * (fenra_Instances[fenra_BaseInstanceID + gl_InstanceID].fenra_ObjectToWorldArray * in_POSITION0);
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#endif
)";
    MetalShaderVariant variant;
    core::string error;
    ASSERT_TRUE(MakeMetalShaderVariant(text, variant, error)) << error.c_str();
    const SerializedSubProgram& vertex = variant.vertex;
    // The declared block comes first in the list, and the one gathered from the loose uniforms
    // follows it. Their bindings run the other way, as checked further down.
    ASSERT_EQ(vertex.m_ConstantBuffers.size(), 2u);
    const ConstantBuffer& block = vertex.m_ConstantBuffers[0];
    EXPECT_STREQ(block.m_Name.c_str(), "FenraInstancing_PerDraw0");
    ASSERT_EQ(block.m_VectorParams.size(), 1u);
    // An array size of 0 marks a plain member, so code reading these parameters must not take it
    // for an empty array.
    EXPECT_EQ(block.m_VectorParams[0].m_ArraySize, 0) << "not an array";
    ASSERT_EQ(block.m_StructParams.size(), 1u);
    const StructParameter& instances = block.m_StructParams[0];
    EXPECT_STREQ(instances.m_Name.c_str(), "fenra_Instances");
    // The vec3 before it takes 12 bytes, so the array moves up from 12 to 16.
    EXPECT_EQ(instances.m_Index, 16) << "a struct array starts on a 16-byte boundary";
    EXPECT_EQ(instances.m_StructSize, 96) << "mat4 at 0, vec4 at 64, float at 80, rounded up to 16";
    // The integer division rounds 170.67 down to 170.
    EXPECT_EQ(instances.m_ArraySize, 16384 / 96) << "as many as fit in 16 KB";
    // The division leaves out the 16 bytes before the array, but the block still fits: 16 + 96 *
    // 170 = 16336, below the 16384 of 16 KB.
    EXPECT_EQ(block.m_Size, 16 + 96 * (16384 / 96));
    ASSERT_EQ(instances.m_MatrixMembers.size(), 1u);
    EXPECT_EQ(instances.m_MatrixMembers[0].m_Index, 0);
    // The struct's matrix is listed apart from its vectors, so the colour is entry 0 and the float
    // is entry 1, with a dimension of 1.
    ASSERT_EQ(instances.m_VectorMembers.size(), 2u);
    EXPECT_EQ(instances.m_VectorMembers[0].m_Index, 64);
    EXPECT_EQ(instances.m_VectorMembers[1].m_Index, 80);
    EXPECT_EQ(instances.m_VectorMembers[1].m_Dim, 1);
    // The block at binding 1 of the vertex set, after the loose uniforms' block.
    ASSERT_EQ(vertex.m_ConstantBufferBindings.size(), 2u);
    EXPECT_STREQ(vertex.m_ConstantBufferBindings[0].m_Name.c_str(), "FenraInstancing_PerDraw0");
    EXPECT_EQ(vertex.m_ConstantBufferBindings[0].m_Index, 1);
    EXPECT_EQ(vertex.m_ConstantBufferBindings[1].m_Index, 0);
    EXPECT_NE(variant.source.find("layout(std140, set = 0, binding = 1) uniform FenraInstancing_PerDraw0"),
              std::string::npos);
    // The size is written into the source as a plain number and must agree with m_ArraySize above,
    // or the shader and the described layout would differ.
    EXPECT_NE(variant.source.find("fenra_Instances[170];"), std::string::npos) << variant.source;

    std::shared_ptr<MTLDevice> device = MTLDevice::CreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr);
    MTLError compileError;
    EXPECT_NE(device->newLibraryWithSource(variant.source, &compileError), nullptr)
        << compileError.localizedFailureReason << "\n" << variant.source;
}

TEST(MetalShaderSource, WhatThisFormCannotPlaceIsRefused)
{
    // Each text breaks one rule, and the reason is the part of the error that names it. Among them
    // are a block member with an initialiser, an array size that is neither a number nor a define,
    // a fragment input no vertex output feeds, and a storage buffer in the vertex stage. Storage
    // bindings run from 0 to 7, so 8 is the first one refused.
    struct Case
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"#version 300 es\n#ifdef VERTEX\nlayout(std140) uniform Block\n{\n    vec4 a = vec4(1.0);\n};\n#endif\n",
         "is not a member"},
        {"#version 300 es\n#ifdef VERTEX\nlayout(std140) uniform Block {\n    vec4 a[COUNT];\n};\n#endif\n",
         "(COUNT) is not a number"},
        {"#version 300 es\n#ifdef VERTEX\nlayout(std140) uniform Block {\n    Unknown a;\n};\n#endif\n",
         "type (Unknown)"},
        {"#version 300 es\n#ifdef VERTEX\nstruct S {\n    vec4 a;\n",
         "has no closing"},
        {"#version 300 es\n#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nin vec2 lost;\nvoid main() {}\n#endif\n",
         "\"lost\" has no vertex output"},
        {"#version 300 es\n#ifdef VERTEX\nlayout(std430, binding = 1) buffer B { uint b[]; };\n#endif\n",
         "needs the fragment stage"},
        {"#version 300 es\n#ifdef FRAGMENT\nlayout(std430, binding = 8) buffer B { uint b[]; };\n#endif\n",
         "a binding below 8"},
        {"#version 300 es\n#ifdef FRAGMENT\nlayout(rgba8) uniform writeonly image2D i;\n#endif\n",
         "needs a binding below 8"},
        {"#version 300 es\n#ifdef VERTEX\nuniform mat3 rotation;\nvoid main() {}\n#endif\n", "type (mat3)"},
        {"#version 300 es\n#if FOG > 1\n#endif\n", "tests more than defined names"},
    };
    for (const Case& c : cases)
    {
        // The variant and the error are new for each case, so a message from an earlier case
        // cannot satisfy the check.
        MetalShaderVariant variant;
        core::string error;
        EXPECT_FALSE(MakeMetalShaderVariant(c.text, variant, error)) << c.reason;
        // Only a part of the message is compared, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(std::string(error.c_str()).find(c.reason), std::string::npos) << error.c_str();
    }
}

TEST(MetalShaderSource, EveryBuiltinShaderVariantCompilesForTheMetalDevice)
{
    // One device serves all the variants; creating it is not part of what the loop measures.
    std::shared_ptr<MTLDevice> device = MTLDevice::CreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr);
    // Both counters are checked at the end. Without them the test would pass if the folder held no
    // shaders or no variant came through.
    int compiled = 0, instanced = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(FENRA_CONTENT_FOLDER) / "Shaders"))
    {
        if (entry.path().extension() != ".json")
            continue;
        rapidjson::Document shader;
        shader.Parse(ReadText(entry.path()).c_str());
        // Other JSON files may lie in the folder, so one that is not an object with subshaders is
        // passed over. A text that does not parse leaves the document null and is passed over too.
        if (!shader.IsObject() || !shader.HasMember("m_SubShaders"))
            continue;
        for (const rapidjson::Value& subShader : shader["m_SubShaders"].GetArray())
            for (const rapidjson::Value& pass : subShader["m_Passes"].GetArray())
            {
                // A pass without GLSL text has nothing to convert.
                if (!pass.HasMember("glsl"))
                    continue;
                const fs::path glsl = entry.path().parent_path() / pass["glsl"].GetString();
                std::string text = ReadText(glsl);
                std::vector<std::string> sources;
                core::string expandError;
                // The includes are expanded in place, once per pass, because all variants of the
                // pass share the text. The file is named relative to the content folder with
                // forward slashes, so the name is the same on each platform. A failure here ends
                // the whole test, not just this pass.
                ASSERT_TRUE(ExpandGlslIncludes(FENRA_CONTENT_FOLDER, fs::relative(glsl, FENRA_CONTENT_FOLDER).generic_string(),
                                               text, sources, expandError))
                    << expandError.c_str();
                for (const rapidjson::Value& keywords : pass["variants"].GetArray())
                {
                    // The variant's text as the shader writer makes it: a define per keyword after the version.
                    std::string variantText = text.substr(0, text.find('\n') + 1);
                    std::string names = keywords.GetString();
                    // Splits the keyword list at spaces. For "FOG INSTANCING_ON", the first round
                    // takes characters 0 to 2 and sets start to 4; the second finds no space,
                    // takes the rest up to 17 and sets start to 18, which ends the loop. An empty
                    // list adds no define.
                    for (size_t start = 0; start < names.size();)
                    {
                        size_t end = names.find(' ', start);
                        end = end == std::string::npos ? names.size() : end;
                        // Two spaces in a row give an empty name, which must not become a define.
                        if (end > start)
                            variantText += "#define " + names.substr(start, end - start) + " 1\n";
                        start = end + 1;
                    }
                    variantText += "#line 2\n" + text.substr(text.find('\n') + 1);
                    const std::string where = entry.path().filename().string() + " [" + names + "]";
                    // Counted from the keyword names alone, before the variant is converted.
                    instanced += names.find("INSTANCING_ON") != std::string::npos ? 1 : 0;
                    MetalShaderVariant variant;
                    core::string error;
                    // A variant that cannot be converted is recorded as a failure and skipped, so
                    // the remaining variants are still tried and one run reports all the broken
                    // ones.
                    if (!MakeMetalShaderVariant(variantText, variant, error))
                    {
                        ADD_FAILURE() << where << ": " << error.c_str();
                        continue;
                    }
                    MTLError compileError;
                    EXPECT_NE(device->newLibraryWithSource(variant.source, &compileError), nullptr)
                        << where << ": " << compileError.localizedFailureReason;
                    // Counts the variants that reached the compiler, whether or not it accepted
                    // them; a refusal is already reported by the check above.
                    ++compiled;
                }
            }
    }
    EXPECT_GT(compiled, 0);
    EXPECT_GT(instanced, 0) << "the instancing variants (a uniform block) among them";
}
