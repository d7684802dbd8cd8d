#pragma once

// Writes a built-in shader from its source under the content folder: a
// content object {"class": "Shader", "id": 17, "shader": "Shaders/Error.json"}
// names a file that holds the shader's parsed form by field names (every
// render-state value written: elements of its arrays have no defaults), and
// per pass of kind 0 its GLSL text and the keyword sets of its variants:
//
//     "m_Passes": [{..., "glsl": "Error.glsl", "variants": ["", "INSTANCING_ON"]}]
//
// The GLSL text (beside the shader file) is one text for both stages: shared
// text, then "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks and nothing after
// the first block. Its includes are expanded (GlslIncludes.h). Each variant is the text with a "#define" per keyword
// after its "#version" line; glslangValidator checks it as a vertex and as a
// fragment stage (all the variants of one build together, at its end:
// ShaderVariantChecks), and its errors name the GLSL file and line. A variant is one
// program blob of the vertex stage (GLSL ES 3.00, its keywords, its source map
// from the attribute names, no parameters: the device reflects them) and a
// fragment sub-program without blob, and for the Metal device a vertex and a
// fragment sub-program with blobs (MetalShaderSource.h); the blobs are one
// LZ4 block stored for shader platforms 9 and 14 alike. The object's stream
// is written here, since the shader's own write transfer keeps no program data.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class Shader;

// The variant texts that the shaders of one build add, checked together:
// glslangValidator runs once per stage over all of them (a text that passed
// earlier in the process is not checked again).
class ShaderVariantChecks
{
public:
    // Names the object whose variants are added next, before each of its errors.
    void SetOwner(const core::string& owner) { m_Owner = owner; }
    // `sources`: the GLSL file, then the files it includes (GlslIncludes.h), by source string.
    void Add(const std::string& text, const std::vector<std::string>& sources);
    // Checks every text added since the last run. False with the errors, one
    // line each ("<owner>: Shaders/Error.glsl:17: fragment stage: ..."), in error.
    bool Run(core::string& error);

private:
    struct Pending
    {
        std::string text;
        std::vector<std::string> sources;
        core::string owner;
    };
    // The name of the pending text's source string after its owner's.
    static core::string OwnedName(const Pending& pending, size_t source = 0);

    std::vector<Pending> m_Pending;
    core::string m_Owner;
};

// Fills the shader's parsed form from the source and writes the object's
// stream bytes (its asset name as the shader holds it); its variants are
// added to checks, to be checked when the build runs them. False with the
// reason in error.
bool WriteShaderFromSource(const char* contentFolder, const char* shaderSource, Shader& shader,
                           ShaderVariantChecks& checks, dynamic_array<uint8_t>& bytes, core::string& error);
