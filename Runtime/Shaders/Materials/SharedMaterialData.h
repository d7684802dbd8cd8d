#pragma once

// The built state of a Material: everything rendering needs of it (the
// built property sheet, keywords, cached pass-state hashes, flags, override
// tags and disabled passes), reference counted so that render nodes hold it
// as an immutable snapshot. The material keeps one reference and writes the
// state only while it is the sole holder; otherwise it writes a copy
// (Material::UnshareMaterialData). Holders on other threads only read.

#include <atomic>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

class Shader;

class SharedMaterialData : public ThreadSharedObject<SharedMaterialData>
{
public:
    enum Flags : uint8_t
    {
        kBuilt = 1 << 0,
        kInstancingVariantsEnabled = 1 << 1,
        kPassStateDirty = 1 << 2,
    };

    using TagPair = std::pair<int32_t, int32_t>;

    // The render loops sort a material's draws by its 12-bit sort index.
    static constexpr uint16_t kSortIndexMask = 0xFFF;

    explicit SharedMaterialData(MemLabelId label);
    // A copy with its own reference count of 1, in the source's label.
    explicit SharedMaterialData(const SharedMaterialData& source);
    ~SharedMaterialData() override;

    uint8_t GetFlags() const { return m_Flags.load(std::memory_order_relaxed); }
    bool HasFlag(Flags flag) const { return (GetFlags() & flag) != 0; }
    // Atomic, since readers of a shared snapshot may read the byte meanwhile.
    void SetFlag(Flags flag, bool on)
    {
        if (on)
            m_Flags.fetch_or(flag, std::memory_order_relaxed);
        else
            m_Flags.fetch_and(static_cast<uint8_t>(~flag), std::memory_order_relaxed);
    }
    bool IsBuilt() const { return HasFlag(kBuilt); }

    // The value id of a tag, 0 when the material overrides none.
    int GetTag(int tagID) const;
    // A value id of 0 or less removes the tag; else it is inserted or replaced.
    void SetTag(int tagID, int valueID);
    const dynamic_array<TagPair>& GetTags() const { return m_Tags; }
    void ClearTags() { m_Tags.clear(); }

    // Its low 12 bits are the material's place in the render loops' sort key.
    uint16_t sortIndex = 0;
    // The shader the state was built for; null until built.
    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    // The material's shadow-caster pass parameters; 0 when none or not computed.
    uint32_t shadowCasterHash = 0;
    // The hash of the material's render-state values; 0 when the state reads none or not computed.
    uint32_t stateKey = 0;
    // The material that built or copied the state.
    int32_t ownerMaterialID = 0;
    // Tag ids of the names of the passes the material disables.
    dynamic_array<int32_t> disabledPasses;
    // Whether the material disables the passes of that light mode.
    bool DisablesLightMode(int lightMode) const;

private:
    std::atomic<uint8_t> m_Flags{0};
    // Sorted by tag id, one pair per tag.
    dynamic_array<TagPair> m_Tags;
};
