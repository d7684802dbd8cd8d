#pragma once

// A compact block of shader property values by property id (FastPropertyName):
// floats, vectors, matrices, textures and buffers, each kind in one contiguous
// range of indices, kinds in that order. One 32-bit descriptor per property
// addresses its value in a shared byte array. Used for shader defaults,
// materials' built state, the global shader properties, property blocks and
// the threaded device's command stream (through the flat form).
//
// Colours are given and read in gamma space; in a linear project they are
// stored linear. Texture properties also keep three derived vectors, the
// property's name followed by "_ST", "_TexelSize" and "_HDR"
// (ShaderPropertySheetTextures.cpp).

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/GfxDevice/ShaderTextureEntry.h"
#include "Runtime/Utilities/SharedObject.h"

class Texture;

enum ShaderPropertyKind : int32_t
{
    kShaderPropertyFloat = 0,
    kShaderPropertyVector = 1,
    kShaderPropertyMatrix = 2,
    kShaderPropertyTexture = 3,
    kShaderPropertyBuffer = 4,
    kShaderPropertyKindCount = 5,
};

// Flags of the writers.
enum ShaderPropertyFlags : uint32_t
{
    // The value is a colour given in gamma space.
    kShaderPropertyIsColor = 1 << 0,
    // The caller knows the property to be new: no search.
    kShaderPropertyIsNew = 1 << 1,
};

// A texture property's ids: the property's and those of its name followed by
// "_ST", "_TexelSize" and "_HDR", each -1 while unresolved (the sheet then
// builds the name; it never writes the record).
struct TexturePropertyName
{
    int id = -1;
    int scaleOffsetID = -1;
    int texelSizeID = -1;
    int hdrID = -1;

    TexturePropertyName() = default;
    explicit TexturePropertyName(int propertyID) : id(propertyID) {}
};

// A texture described without a texture object.
struct TextureBinding
{
    int32_t textureID;
    int32_t dimension;
    int32_t secondaryID;
    uint8_t secondaryFlag;
    Vector4f texelSize;
    Vector4f hdrDecode;
};

// A property's default texture as the shader declares it.
struct ShaderDefaultTexture
{
    const char* name;
    int32_t dimension;
};

class ShaderPropertySheet : public ThreadSharedObject<ShaderPropertySheet>
{
public:
    // Descriptor bits.
    static constexpr uint32_t kOffsetMask = 0xFFFFF;
    static constexpr int kCountShift = 20;
    static constexpr uint32_t kCountMask = 0x3FF;
    static constexpr uint32_t kColorFlag = 1u << 30;
    static constexpr uint32_t kDerivedFlag = 1u << 31;
    static constexpr int kMaxArraySize = 1023;
    // Offsets have 20 bits: the values never pass this many bytes.
    static constexpr size_t kMaxValueBytes = size_t(1) << 20;
    static constexpr uint32_t kHashSeed = 0x8f37154b;

    explicit ShaderPropertySheet(MemLabelId label);
    ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& other);
    ~ShaderPropertySheet() override;

    virtual bool HasDynamicData() const { return false; }

    void CopyFrom(const ShaderPropertySheet& other);
    void Clear(bool keepMemory);
    void ReserveProperties(size_t count);
    void ReserveValueBytes(size_t bytes);
    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }
    // Names the sheet's layout (its properties, their kinds, value offsets
    // and counts): a changed layout gets a number no layout had before, a
    // copy keeps its source's. 0: no properties.
    uint64_t GetLayoutVersion() const { return m_LayoutVersion; }

    int GetPropertyCount() const { return m_RangeStarts[kShaderPropertyKindCount]; }
    bool IsEmpty() const { return m_Names.empty(); }
    int GetRangeStart(ShaderPropertyKind kind) const { return m_RangeStarts[kind]; }
    int GetRangeEnd(ShaderPropertyKind kind) const { return m_RangeStarts[kind + 1]; }
    int GetNameID(int index) const { return m_Names[index]; }
    uint32_t GetDescriptor(int index) const { return m_Descriptors[index]; }
    const uint8_t* GetValueBytes() const { return m_Values.data(); }
    size_t GetValueByteSize() const { return m_Values.size(); }
    static uint32_t OffsetOf(uint32_t descriptor) { return descriptor & kOffsetMask; }
    static int CountOf(uint32_t descriptor) { return static_cast<int>((descriptor >> kCountShift) & kCountMask); }

    // Lookups: the index (or value offset) of the first property with the id, or -1.
    int FindPropertyIndex(int id, ShaderPropertyKind kind) const
    {
        if (m_Names.empty())
            return -1;
        return FindName(m_Names.data(), m_RangeStarts[kind], m_RangeStarts[kind + 1], id);
    }
    int FindFloatIndex(int id) const { return FindPropertyIndex(id, kShaderPropertyFloat); }
    int FindVectorIndex(int id) const { return FindPropertyIndex(id, kShaderPropertyVector); }
    int FindFloatOffset(int id) const { return OffsetAt(FindFloatIndex(id)); }
    int FindVectorOffset(int id) const { return OffsetAt(FindVectorIndex(id)); }
    // The value offset of a texture property's entry.
    int FindPropertyOffset(int id) const { return OffsetAt(FindPropertyIndex(id, kShaderPropertyTexture)); }
    bool HasProperty(int id) const;

    // Adds a property of count elements at the end of its kind's range; -1
    // (logged, nothing added) when its value would pass kMaxValueBytes.
    int AddProperty(int id, ShaderPropertyKind kind, int count);
    int GetOrAddProperty(int id, ShaderPropertyKind kind, int count, uint32_t flags)
    {
        if ((flags & kShaderPropertyIsNew) == 0)
        {
            const int index = FindPropertyIndex(id, kind);
            if (index >= 0)
                return index;
        }
        return AddProperty(id, kind, count);
    }

    void SetFloat(int id, uint32_t flags, float value);
    void SetVector(int id, const Vector4f& value, uint32_t flags);
    void SetVectorComponent(int id, int component, const Vector4f& defaultValue, uint32_t flags, float value);
    void SetMatrix(int id, const Matrix4x4f& matrix, uint32_t flags);
    void SetBuffer(int id, int32_t bufferID, uint32_t flags);
    // An array of floats, vectors or matrices; values may be null (zeros).
    // Arrays are capped at 1023 elements and never grow after creation.
    int SetArrayProperty(int id, ShaderPropertyKind kind, const void* values, int count);

    // Values in the space in which they were given.
    float GetFloat(int index) const;
    Vector4f GetVector(int index) const;
    Matrix4x4f GetMatrix(int index) const;
    int32_t GetBuffer(int index) const;

    // Texture properties (ShaderPropertySheetTextures.cpp).
    int GetOrAddTextureProperty(const TexturePropertyName& name);
    int AddTextureProperty(const TexturePropertyName& name, const ShaderDefaultTexture* defaultTexture);
    void AssignTexture(const TexturePropertyName& name, const Texture* texture);
    void AssignTextureWithScaleOffset(const TexturePropertyName& name, const Texture* texture, const Vector2f& scale,
                                      const Vector2f& offset);
    void AssignTextureDataSizeWithScaleOffset(const TexturePropertyName& name, const Texture* texture,
                                              const Vector2f& scale, const Vector2f& offset);
    void AssignTextureBinding(const TexturePropertyName& name, const TextureBinding* binding);
    void AssignTextureRaw(const TexturePropertyName& name, int32_t textureID, int width, int height, float texelX,
                          float texelY);
    void SetTexture(int id, int32_t textureID, int32_t dimension, int32_t secondaryID);
    void SetTextureEntry(const TexturePropertyName& name, const ShaderTextureEntry& entry);
    void SetTextureScaleOffset(const TexturePropertyName& name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(const TexturePropertyName& name, int component, float value);
    void CopyTextureProperty(const ShaderPropertySheet& source, const TexturePropertyName& name);
    void ClearTextureID(int32_t textureID);
    // The entry at a value offset from FindPropertyOffset or GetOrAddTextureProperty.
    const ShaderTextureEntry& GetTextureEntry(int offset) const;

    // The flat form: range starts, names, descriptors, values, content hash,
    // layout hash. ReadFlat refers into the block, which must outlive the sheet.
    size_t GetFlatSize() const;
    void WriteFlat(void* destination) const;
    bool ReadFlat(const void* source, size_t size);

protected:
    // The first index in [first, end) whose name is id, or -1; four names per step.
    static int FindName(const int32_t* names, int first, int end, int id)
    {
        int i = first;
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi32(id);
        for (; i + 4 <= end; i += 4)
        {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(names + i));
            const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted)));
            if (mask != 0)
                return i + __builtin_ctz(static_cast<unsigned>(mask));
        }
#endif
        for (; i < end; ++i)
        {
            if (names[i] == id)
                return i;
        }
        return -1;
    }

    int OffsetAt(int index) const { return index < 0 ? -1 : static_cast<int>(OffsetOf(m_Descriptors[index])); }
    uint8_t* ValueAt(int index) { return m_Values.data() + OffsetOf(m_Descriptors[index]); }
    const uint8_t* ValueAt(int index) const { return m_Values.data() + OffsetOf(m_Descriptors[index]); }
    bool StoresLinear(int index) const;
    void MarkLayoutChanged();

    ShaderTextureEntry& TextureEntryAt(int offset);
    int GetOrAddDerivedVector(const TexturePropertyName& name, int offset, int slot);
    void StoreDerivedVector(const TexturePropertyName& name, int offset, int slot, const Vector4f& value);
    void StoreScaleOffset(const TexturePropertyName& name, int offset, float scaleX, float scaleY, float offsetX,
                          float offsetY);
    void AssignTextureObject(const TexturePropertyName& name, const Texture* texture, bool dataSize);
    void StoreNoTexture(const TexturePropertyName& name, int offset);

    // r0..r5: properties of kind k occupy [r(k), r(k+1)).
    int m_RangeStarts[kShaderPropertyKindCount + 1] = {};
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t, 16> m_Values;
    uint32_t m_Hash = 0;
    uint32_t m_LayoutHash = 0;
    uint64_t m_LayoutVersion = 0;
};

// A per-draw sheet that collects properties added during a draw and commits
// them into their kind ranges in one step (their values are already stored).
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    struct PendingProperty
    {
        int32_t kind;
        int32_t id;
        uint32_t descriptor;
    };

    explicit DynamicPropertySheet(MemLabelId label) : ShaderPropertySheet(label), m_Pending(label) {}

    bool HasDynamicData() const override { return !m_Pending.empty(); }

    // Appends a float, vector or matrix value and queues the property.
    void AddPendingProperty(int id, ShaderPropertyKind kind, const void* value, int count);
    void CommitPendingProperties();

private:
    dynamic_array<PendingProperty> m_Pending;
};
