#pragma once

// Keyword names to indices 0..255, one registry per process. The built-in
// keywords hold indices 0..32 (kBuiltinKeyword...); other names follow from
// 33 in the order in which they are first registered. Indices stay fixed
// until cleanup and mean nothing across processes. Safe on any thread.

namespace ShaderKeywordRegistry
{
inline constexpr int kMaxKeywords = 256;

// The index of the name, registering it when new. With all 256 indices
// taken a new name is not registered: the registry reports it once and
// answers 255.
int Register(const char* name);
// The name registered with the index; "" when none is. Valid until cleanup.
const char* GetName(int index);

// Run by the shader statics' runtime initializer and cleanup.
void Initialize();
void Cleanup();
}

// Built-in keyword indices that other systems rely on.
enum BuiltinShaderKeyword
{
    kKeywordSpot = 0,
    kKeywordFogLinear = 17,
    kKeywordFogExp = 18,
    kKeywordFogExp2 = 19,
    kKeywordEmission = 20,
    kKeywordEditorVisualization = 32,
    kBuiltinKeywordCount = 33,
};
