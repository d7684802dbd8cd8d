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
// the first block. Each variant is the text with a "#define" per keyword
// after its "#version" line; glslangValidator checks it as a vertex and as a
// fragment stage, and its errors name the GLSL file and line. A variant is one
// program blob of the vertex stage (GLSL ES 3.00, its keywords, its source map
// from the attribute names, no parameters: the device reflects them) and a
// fragment sub-program without blob; the blobs are one LZ4 block stored for
// shader platform 9. The object's stream is written here, since the shader's
// own write transfer keeps no program data.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class Shader;

// Fills the shader's parsed form from the source and writes the object's
// stream bytes (its asset name as the shader holds it). False with the reason
// in error.
bool WriteShaderFromSource(const char* contentFolder, const char* shaderSource, Shader& shader,
                           dynamic_array<uint8_t>& bytes, core::string& error);
