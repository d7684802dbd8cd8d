#pragma once

// The records a procedural material keeps of its graph: an input with its
// value, range, enumeration choices and state bits, and the parameters of
// texture data (size, mip levels, format) that procedural textures hold.

#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialization/PPtr.h"

// Bits of SubstanceInput::flags.
enum SubstanceInputFlags : uint32_t
{
    kSubstanceInputClamp = 0x10,
    // Pushed to the engine at the next generation.
    kSubstanceInputForced = 0x8,
    kSubstanceInputPushed = 0x4,
    kSubstanceInputModified = 0x2,
};

// The engine's input type (SubstanceInput::internalType) of an image input.
inline constexpr int32_t kSubstanceImageInput = 5;

// Input kinds (SubstanceInput::type) besides the numeric ones.
enum SubstanceInputType : int32_t
{
    kSubstanceInputEnum = 7,
    kSubstanceInputTexture = 8,
    kSubstanceInputString = 9,
};

// The value of an input: up to four scalars, a texture or a text.
struct SubstanceValue
{
    static const char* GetTypeString() { return "SubstanceValue"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;
    core::string stringvalue{kMemSubstance};
};

// One choice of an enumeration input.
struct SubstanceEnumItem
{
    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    static constexpr uint64_t kMinimumStoredSize = 8;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t value = 0;
    core::string text{kMemSubstance};
};

using SubstanceUIDSet = std::set<uint32_t, std::less<uint32_t>, stl_allocator<uint32_t, kMemSubstanceId>>;

struct SubstanceInput
{
    static const char* GetTypeString() { return "SubstanceInput"; }
    static constexpr uint64_t kMinimumStoredSize = 92;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Scalars that the engine's input type uses (1 to 4).
    int GetComponentCount() const;
    bool HasIntegerType() const;
    // The value made fit: an enumeration value among the items, rounded
    // integers, the range when clamping is on.
    void ClampValue(SubstanceValue& value) const;

    core::string name{kMemSubstance};
    core::string label{kMemSubstance};
    core::string group{kMemSubstance};
    core::string visibleIf{kMemSubstance};
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // Run time only: the UID in the linked binary.
    uint32_t linkedUID = 0;
    dynamic_array<core::string> componentLabels{kMemSubstance};
    float minimum = -3.40282347e+38f;
    float maximum = 3.40282347e+38f;
    float step = 0;
    dynamic_array<SubstanceEnumItem> enumValues{kMemSubstance};
    uint32_t flags = kSubstanceInputForced;
    SubstanceUIDSet alteredTexturesUID;
};

// Width, height, mip levels and engine texture format of texture data.
struct TextureParameters
{
    static const char* GetTypeString() { return "TextureParameters"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
    bool operator==(const TextureParameters&) const = default;

    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 66;
};
