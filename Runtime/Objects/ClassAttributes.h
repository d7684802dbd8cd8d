#pragma once

// Class attributes as bit sets over runtime type indices. A class lists the
// attributes it carries in its record's attribute table; when the registry
// numbers the classes it sets, in the bit set of each attribute type, the bit
// of every class that lists that type itself (derived classes do not inherit
// it). Bit sets join the process's list at static initialisation.

#include <cstdint>

struct ClassAttributeType
{
    const char* name;
};

struct ClassAttributeBitSet
{
    static constexpr uint32_t kBitCount = 1024;

    const ClassAttributeType* type;
    uint64_t words[kBitCount / 64] = {};
    ClassAttributeBitSet* next = nullptr;

    bool Test(uint32_t runtimeTypeIndex) const
    {
        return runtimeTypeIndex < kBitCount && (words[runtimeTypeIndex / 64] >> (runtimeTypeIndex % 64) & 1) != 0;
    }
    void Set(uint32_t runtimeTypeIndex) { words[runtimeTypeIndex / 64] |= uint64_t(1) << (runtimeTypeIndex % 64); }
    void Clear()
    {
        for (uint64_t& word : words)
            word = 0;
    }
};

// Static registrar: puts the bit set at the head of the process's list.
class RegisterClassAttributeBitSet
{
public:
    explicit RegisterClassAttributeBitSet(ClassAttributeBitSet& bitSet);
};

// The process's list of attribute bit sets (newest first).
ClassAttributeBitSet* GetClassAttributeBitSets();

// Classes whose objects the collector of unused assets keeps without
// following their references: AssetBundle, PreloadData, ResourceManager,
// ScriptAsset, NetworkManager, TagManager, Mesh, and the texture classes
// Texture, Texture2D, Texture2DArray, Texture3D, Cubemap, RenderTexture and
// LowerResBlitTexture (procedural textures are followed).
extern const ClassAttributeType kCollectionLeafAttribute;

bool IsCollectionLeafClass(uint32_t runtimeTypeIndex);
