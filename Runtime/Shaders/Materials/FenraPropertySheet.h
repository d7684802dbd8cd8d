#pragma once

// The property values a material asset keeps for its shader
// ("m_SavedProperties"): textures with their scale and offset, floats and
// colours, each by property id. Stored keyed by property name, in name
// order, so files do not depend on the order in which ids were given.

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/NamedClassPPtr.h"
#include "Runtime/Serialization/RecordTransfers.h"

class PPtrRemapTransfer;

struct FenraTexEnv
{
    FENRA_DECLARE_RECORD_TRANSFERS("FenraTexEnv")
    // The reference (4 + 8) and four floats.
    static constexpr uint64_t kMinimumStoredSize = 28;

    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    NamedClassPPtr<kTextureClassName> m_Texture;
};

// Maps ordered by ascending id (signed: built-in ids with the top bit come first).
template<typename TValue>
using PropertyIDMap = std::map<int32_t, TValue, std::less<int32_t>, stl_allocator<std::pair<const int32_t, TValue>, kMemMaterialId>>;

// Serialization version 3; versions 2 and lower stored each key as a
// "FastPropertyName" record with its "name".
struct FenraPropertySheet
{
    FENRA_DECLARE_RECORD_TRANSFERS("FenraPropertySheet")
    // Hands the texture of every texture entry, in map order, to the remapper.
    void TransferPPtrRemap(PPtrRemapTransfer& transfer);

    PropertyIDMap<FenraTexEnv> m_TexEnvs;
    PropertyIDMap<float> m_Floats;
    PropertyIDMap<ColorRGBAf> m_Colors;
};
