/*
 * Maps shared type and field names to the offsets that files store, and back. At compile time the
 * entry table becomes a packed pool of texts and a direct offset-to-text array, so FromOffset
 * needs no set-up. The other direction uses a hash table built at run time, which turns a text
 * into its pool pointer; OffsetOf then finds the entry by where that pointer lies. Pool positions
 * and stored offsets are separate numbers and must not be mixed.
 */
#include "Runtime/Utilities/CommonStrings.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
struct CommonStringEntry
{
    uint32_t offset;
    const char* text;
};

// Stored files refer to these offsets, so an entry's offset is fixed, while its text may have any
// length, as the pool is laid out from the texts. A missing row would leave a null text, which
// stops compilation in PoolSize; an extra row or an offset of kBufferSize or more also fails to
// compile.
constexpr CommonStringEntry kEntries[CommonStringBuffer::kCount] = {
    {0, "AABB"},
    {5, "AnimationClip"},
    {19, "AnimationCurve"},
    {34, "AnimationState"},
    {49, "Array"},
    {55, "Base"},
    {60, "BitField"},
    {69, "bitset"},
    {76, "bool"},
    {81, "char"},
    {86, "ColorRGBA"},
    {96, "Component"},
    {106, "data"},
    {111, "deque"},
    {117, "double"},
    {124, "dynamic_array"},
    {138, "FastPropertyName"},
    {155, "first"},
    {161, "float"},
    {167, "Font"},
    {172, "GameObject"},
    {183, "Generic Data"},
    {196, "GradientNEW"},
    {208, "GUID"},
    {213, "GUIStyle"},
    {222, "int"},
    {226, "list"},
    {231, "long long"},
    {241, "map"},
    {245, "Matrix4x4f"},
    {256, "MdFour"},
    {263, "ScriptBehaviour"},
    {277, "ScriptAsset"},
    {288, "m_ByteSize"},
    {299, "m_Curve"},
    {307, "m_EditorClassIdentifier"},
    {331, "m_EditorHideFlags"},
    {349, "m_Enabled"},
    {359, "m_ExtensionPtr"},
    {374, "m_GameObject"},
    {387, "m_Index"},
    {395, "m_IsArray"},
    {405, "m_IsStatic"},
    {416, "m_MetaFlag"},
    {427, "m_Name"},
    {434, "m_ObjectHideFlags"},
    {452, "m_PrefabInternal"},
    {469, "m_PrefabParentObject"},
    {490, "m_Script"},
    {499, "m_StaticEditorFlags"},
    {519, "m_Type"},
    {526, "m_Version"},
    {536, "Object"},
    {543, "pair"},
    {548, "PPtr<Component>"},
    {564, "PPtr<GameObject>"},
    {581, "PPtr<Material>"},
    {596, "PPtr<ScriptBehaviour>"},
    {616, "PPtr<ScriptAsset>"},
    {633, "PPtr<Object>"},
    {646, "PPtr<Prefab>"},
    {659, "PPtr<Sprite>"},
    {672, "PPtr<TextAsset>"},
    {688, "PPtr<Texture>"},
    {702, "PPtr<Texture2D>"},
    {718, "PPtr<Transform>"},
    {734, "Prefab"},
    {741, "Quaternionf"},
    {753, "Rectf"},
    {759, "RectInt"},
    {767, "RectOffset"},
    {778, "second"},
    {785, "set"},
    {789, "short"},
    {795, "size"},
    {800, "SInt16"},
    {807, "SInt32"},
    {814, "SInt64"},
    {821, "SInt8"},
    {827, "staticvector"},
    {840, "string"},
    {847, "TextAsset"},
    {857, "TextMesh"},
    {866, "Texture"},
    {874, "Texture2D"},
    {884, "Transform"},
    {894, "TypelessData"},
    {907, "UInt16"},
    {914, "UInt32"},
    {921, "UInt64"},
    {928, "UInt8"},
    {934, "unsigned int"},
    {947, "unsigned long long"},
    {966, "unsigned short"},
    {981, "vector"},
    {988, "Vector2f"},
    {997, "Vector3f"},
    {1006, "Vector4f"},
    {1015, "m_ScriptingClassIdentifier"},
    {1042, "Gradient"},
    {1051, "Type*"},
    {1057, "int2_storage"},
    {1070, "int3_storage"},
    {1083, "BoundsInt"},
};

// The pool: every name with its terminating zero, back to back in entry
// order, so that "is a pool string" is a range test. Its last byte is the
// built-in empty string.
constexpr uint32_t PoolSize()
{
    uint32_t size = 0;
    for (const CommonStringEntry& entry : kEntries)
        size += static_cast<uint32_t>(std::string_view(entry.text).size()) + 1;
    return size;
}

// start rises strictly, since each name takes at least its zero; the binary search in
// EntryOfPoolText needs that order.
struct Pool
{
    char bytes[PoolSize()] = {};
    // Where each entry's name starts in bytes.
    uint16_t start[CommonStringBuffer::kCount] = {};
    // Entry index + 1 of the name at each stored offset (0: none).
    uint8_t byOffset[CommonStringBuffer::kBufferSize] = {};
};

constexpr Pool BuildPool()
{
    Pool pool;
    uint32_t cursor = 0;
    for (uint32_t i = 0; i < CommonStringBuffer::kCount; ++i)
    {
        // The position and the stored offset part after ScriptBehaviour: it takes 16 bytes but the
        // next offset is only 14 further, so ScriptAsset starts at pool byte 279 and keeps offset
        // 277.
        pool.start[i] = static_cast<uint16_t>(cursor);
        for (const char* c = kEntries[i].text; *c != '\0'; ++c)
            pool.bytes[cursor++] = *c;
        pool.bytes[cursor++] = '\0';
        pool.byOffset[kEntries[i].offset] = static_cast<uint8_t>(i + 1);
    }
    return pool;
}

constexpr Pool kPool = BuildPool();

constexpr const char* PoolText(uint32_t index)
{
    return kPool.bytes + kPool.start[index];
}

// The entry index of a pool pointer that starts a name, or -1.
int EntryOfPoolText(const char* text)
{
    // text must point into the pool. lower_bound gives the first start at or after it, so a
    // pointer into the middle of a name lands on a later start or the end and gives -1.
    const uint32_t position = static_cast<uint32_t>(text - kPool.bytes);
    const uint16_t* found = std::lower_bound(std::begin(kPool.start), std::end(kPool.start), position);
    return found != std::end(kPool.start) && *found == position ? static_cast<int>(found - kPool.start) : -1;
}

// FNV-1a, 32 bits.
uint32_t HashText(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* c = text; *c != '\0'; ++c)
        hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
    return hash;
}

// Made by the runtime initializers before every other static (order -1), or on first use before them.
RuntimeStatic<CommonStringTable> s_CommonStringTable(kMemString, "String", "CommonStringTable",
                                                     kRuntimeStaticCreateOnRuntimeInitialize, -1);
} // namespace

template<size_t... Index>
std::array<dynamic_array<CommonStringTable::Entry>, CommonStringTable::kBucketCount> CommonStringTable::MakeBuckets(
    std::index_sequence<Index...>)
{
    // Writes out one kMemString array per index, as std::array has no constructor that would pass
    // the label on; the index's value itself is discarded.
    return {((void)Index, dynamic_array<Entry>(kMemString))...};
}

CommonStringTable::CommonStringTable() : m_Buckets(MakeBuckets(std::make_index_sequence<kBucketCount>()))
{
    // Hashes are kept from the counting pass, so each name is hashed once and the filling pass
    // fits the reserved space.
    uint32_t hashes[CommonStringBuffer::kCount];
    uint32_t counts[kBucketCount] = {};
    for (uint32_t i = 0; i < CommonStringBuffer::kCount; ++i)
    {
        hashes[i] = HashText(PoolText(i));
        ++counts[hashes[i] % kBucketCount];
    }
    // Each bucket holds exactly its entries.
    for (uint32_t bucket = 0; bucket < kBucketCount; ++bucket)
        m_Buckets[bucket].reserve(counts[bucket]);
    for (uint32_t i = 0; i < CommonStringBuffer::kCount; ++i)
        m_Buckets[hashes[i] % kBucketCount].push_back(Entry{hashes[i], PoolText(i)});
}

const char* CommonStringTable::Find(const char* text) const
{
    const uint32_t hash = HashText(text);
    for (const Entry& entry : m_Buckets[hash % kBucketCount])
    {
        // Comparing the full hash first spares a strcmp for names that merely share the bucket.
        if (entry.hash == hash && std::strcmp(entry.text, text) == 0)
            return entry.text;
    }
    return nullptr;
}

CommonStringTable& GetCommonStringTable()
{
    return s_CommonStringTable.Get();
}

const char* FindCommonString(const CommonStringTable& table, const char* text)
{
    // The pointer test needs no hashing, but it accepts any byte of the pool: a pointer to Clip
    // inside AnimationClip comes back as it is.
    if (text == nullptr || CommonStringBuffer::IsCommonString(text))
        return text;
    return table.Find(text);
}

namespace CommonStringBuffer
{
const char* Find(const char* text)
{
    return FindCommonString(GetCommonStringTable(), text);
}

bool IsCommonString(const char* text)
{
    return text >= kPool.bytes && text < kPool.bytes + sizeof(kPool.bytes);
}

const char* EmptyText()
{
    // This is the zero that ends BoundsInt, the last entry, so it passes IsCommonString yet starts
    // no name.
    return kPool.bytes + sizeof(kPool.bytes) - 1;
}

uint32_t OffsetOf(const char* commonText)
{
    const char* text = Find(commonText);
    const int index = text != nullptr ? EntryOfPoolText(text) : -1;
    // 0 is also the offset of AABB, so the caller must know that the text is registered: null, an
    // unknown text and EmptyText() give 0 too.
    return index < 0 ? 0 : kEntries[index].offset;
}

// Constant: filled before any dynamic initialisation, so readers in static constructors see it.
constexpr TextsByOffset BuildTextsByOffset()
{
    // Zeroed first, so an offset where no name starts reads as null: slot 5 holds AnimationClip,
    // slots 6 to 18 stay null.
    TextsByOffset table{};
    for (uint32_t i = 0; i < kCount; ++i)
        table.texts[kEntries[i].offset] = PoolText(i);
    return table;
}
constexpr TextsByOffset kTextsByOffset = BuildTextsByOffset();
} // namespace CommonStringBuffer
