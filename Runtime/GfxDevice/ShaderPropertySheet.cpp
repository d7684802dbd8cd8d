/*
 * Keeps properties as two parallel arrays, names and descriptors, grouped by kind, beside one byte
 * array of values that grows in the order of adding. A setter finds or adds the property, then
 * copies the value to the offset in its descriptor; a getter reads it back by index. Adding moves
 * the indices of later kinds but no value offset, so look an index up again after an add. Setters
 * leave the hashes alone: ComputeHash must run after the last write. The dynamic sheet stores
 * values at once and places their names and descriptors later, in one commit.
 */
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <xxhash.h>

#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Bytes per element, indexed by ShaderPropertyKind, so the order must match that enum. Array
// elements are packed without padding: a float array of 3 takes 12 bytes.
constexpr size_t kElementBytes[kShaderPropertyKindCount] = {4, 16, 64, sizeof(ShaderTextureEntry), 4};

bool IsArrayKind(ShaderPropertyKind kind)
{
    return kind == kShaderPropertyFloat || kind == kShaderPropertyVector || kind == kShaderPropertyMatrix;
}

bool ProjectIsLinear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// Component 3 passes through unchanged, here and in ColorToGamma; SetVectorComponent relies on the
// same rule when it skips the conversion for it.
Vector4f ColorToLinear(Vector4f value)
{
    for (int i = 0; i < 3; ++i)
        value[i] = GammaToLinearSpace(value[i]);
    return value;
}

Vector4f ColorToGamma(Vector4f value)
{
    for (int i = 0; i < 3; ++i)
        value[i] = LinearToGammaSpace(value[i]);
    return value;
}

// One block copy: a copy-on-write of a material's state copies its sheet.
template<typename T, size_t Align>
void CopyPlainArray(dynamic_array<T, Align>& target, const dynamic_array<T, Align>& source)
{
    // Emptied first, so that growing has no old elements to carry over. T must be trivially
    // copyable, since the elements are copied as raw bytes.
    target.clear();
    target.reserve(source.size());
    target.resize_uninitialized(source.size());
    if (!source.empty())
        std::memcpy(target.data(), source.data(), source.size() * sizeof(T));
}

// Copies instead of casting the pointer, because values are packed by bytes: a vector added after
// a single float starts at offset 4, which need not suit the alignment of T.
template<typename T>
T ReadValue(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label)
    : ThreadSharedObject<ShaderPropertySheet>(label), m_Names(label), m_Descriptors(label), m_Values(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& other)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Without this test a self-copy would lose everything, as CopyPlainArray clears the target
    // before it reads the source's size.
    if (&other == this)
        return;
    std::memcpy(m_RangeStarts, other.m_RangeStarts, sizeof(m_RangeStarts));
    CopyPlainArray(m_Names, other.m_Names);
    CopyPlainArray(m_Descriptors, other.m_Descriptors);
    CopyPlainArray(m_Values, other.m_Values);
    // Hashes and layout version describe the copied content, so they stay valid here without being
    // computed again.
    m_Hash = other.m_Hash;
    m_LayoutHash = other.m_LayoutHash;
    m_LayoutVersion = other.m_LayoutVersion;
}

// The counter is shared by all sheets, so equal nonzero versions mean the same layout, even
// between two sheets. The first number handed out is 1, which leaves 0 for sheets without
// properties. Relaxed order is enough because the number has to be unique but orders no other
// memory.
void ShaderPropertySheet::MarkLayoutChanged()
{
    static std::atomic<uint64_t> s_LastLayoutVersion{0};
    m_LayoutVersion = s_LastLayoutVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

// With keepMemory the arrays keep their capacity, so refilling to a similar size need not
// allocate.
void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::memset(m_RangeStarts, 0, sizeof(m_RangeStarts));
    m_Hash = 0;
    m_LayoutHash = 0;
    m_LayoutVersion = 0;
    if (keepMemory)
    {
        m_Names.clear();
        m_Descriptors.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_dealloc();
        m_Descriptors.clear_dealloc();
        m_Values.clear_dealloc();
    }
}

void ShaderPropertySheet::ReserveProperties(size_t count)
{
    m_Names.reserve(count);
    m_Descriptors.reserve(count);
}

void ShaderPropertySheet::ReserveValueBytes(size_t bytes)
{
    m_Values.reserve(bytes);
}

// Each hash seeds the next: names, then descriptors (giving the layout hash), then value bytes.
// Descriptors hold offsets, and names stand in the order of adding within a kind, so the same
// properties added in another order generally hash differently. An empty sheet gets 0 for both.
uint32_t ShaderPropertySheet::ComputeHash()
{
    if (m_Names.empty())
    {
        m_Hash = 0;
        m_LayoutHash = 0;
        return 0;
    }
    const uint32_t names = XXH32(m_Names.data(), m_Names.size() * sizeof(int32_t), kHashSeed);
    m_LayoutHash = XXH32(m_Descriptors.data(), m_Descriptors.size() * sizeof(uint32_t), names);
    m_Hash = XXH32(m_Values.data(), m_Values.size(), m_LayoutHash);
    return m_Hash;
}

// Searches across all kinds, unlike FindPropertyIndex. One id can exist once per kind: SetFloat
// and SetVector with the same id create two separate properties.
bool ShaderPropertySheet::HasProperty(int id) const
{
    for (int32_t name : m_Names)
    {
        if (name == id)
            return true;
    }
    return false;
}

// The new value bytes are left uninitialized, so the caller must write them. No search for the id
// is made here; GetOrAddProperty does that.
int ShaderPropertySheet::AddProperty(int id, ShaderPropertyKind kind, int count)
{
    const size_t offset = m_Values.size();
    const size_t bytes = static_cast<size_t>(count) * kElementBytes[kind];
    // A count must fit the descriptor's 10 bits (up to 1023) and the offset its 20 bits. This is
    // tested before anything is changed, so a refused add leaves the sheet as it was.
    if (count < 1 || count > kMaxArraySize || offset + bytes > kMaxValueBytes)
    {
        ErrorString(FormatString("Property (%s) does not fit into the shader property sheet (%zu value bytes, %d "
                                 "elements); it is not added.",
                                 FastPropertyName::GetName(id), offset, count));
        return -1;
    }
    // The end of the kind's range is the insertion point. With two floats and one vector the
    // starts are 0,2,3,3,3,3; a second vector goes to index 3 and the starts become 0,2,4,4,4,4.
    // Adding at the end also keeps the positions of existing vectors relative to the first one,
    // which texture entries store in derivedVectors.
    const int index = m_RangeStarts[kind + 1];
    for (int k = kind + 1; k <= kShaderPropertyKindCount; ++k)
        ++m_RangeStarts[k];
    const int32_t name = id;
    // Offset 24 with count 1 gives 24 | 1 << 20, that is 0x100018. The colour and derived bits
    // start cleared.
    const uint32_t descriptor = static_cast<uint32_t>(offset) | (static_cast<uint32_t>(count) << kCountShift);
    m_Names.insert(m_Names.begin() + index, name);
    m_Descriptors.insert(m_Descriptors.begin() + index, descriptor);
    m_Values.reserve(offset + bytes);
    m_Values.resize_uninitialized(offset + bytes);
    MarkLayoutChanged();
    return index;
}

// The flag tells that the property is a colour; whether that means linear storage is asked of the
// project on each call. Setters and getters both decide through this, so a value comes back in the
// space in which it was given.
bool ShaderPropertySheet::StoresLinear(int index) const
{
    return (m_Descriptors[index] & kColorFlag) != 0 && ProjectIsLinear();
}

void ShaderPropertySheet::SetFloat(int id, uint32_t flags, float value)
{
    const int index = GetOrAddProperty(id, kShaderPropertyFloat, 1, flags);
    if (index < 0)
        return;
    // The flag is added but never removed here, so a later write without kShaderPropertyIsColor is
    // still treated as a colour. Setting it does not count as a layout change, though it does
    // enter the layout hash, which covers the descriptors.
    if (flags & kShaderPropertyIsColor)
        m_Descriptors[index] |= kColorFlag;
    if (StoresLinear(index))
        value = GammaToLinearSpace(value);
    std::memcpy(ValueAt(index), &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(int id, const Vector4f& value, uint32_t flags)
{
    const int index = GetOrAddProperty(id, kShaderPropertyVector, 1, flags);
    if (index < 0)
        return;
    if (flags & kShaderPropertyIsColor)
        m_Descriptors[index] |= kColorFlag;
    const Vector4f stored = StoresLinear(index) ? ColorToLinear(value) : value;
    // If the property is an array, this replaces its first element and leaves the others.
    std::memcpy(ValueAt(index), &stored, sizeof(stored));
}

void ShaderPropertySheet::SetVectorComponent(int id, int component, const Vector4f& defaultValue, uint32_t flags,
                                             float value)
{
    if (component < 0 || component > 3)
    {
        ErrorString(FormatString("Vector component %d of property (%s) does not exist.", component,
                                 FastPropertyName::GetName(id)));
        return;
    }
    // The old value is fetched before the add, because a newly added vector has uninitialized
    // bytes. It is taken as stored, without conversion, so the other three components return bit
    // for bit.
    const int existing = FindVectorIndex(id);
    Vector4f start;
    if (existing >= 0)
        start = ReadValue<Vector4f>(ValueAt(existing));
    else if ((flags & kShaderPropertyIsColor) && component != 3 && ProjectIsLinear())
        start = ColorToLinear(defaultValue);
    else
        start = defaultValue;

    const int index = GetOrAddProperty(id, kShaderPropertyVector, 1, flags);
    if (index < 0)
        return;
    if (flags & kShaderPropertyIsColor)
        m_Descriptors[index] |= kColorFlag;
    if (component != 3 && StoresLinear(index))
        value = GammaToLinearSpace(value);
    start[component] = value;
    std::memcpy(ValueAt(index), &start, sizeof(start));
}

void ShaderPropertySheet::SetMatrix(int id, const Matrix4x4f& matrix, uint32_t flags)
{
    const int index = GetOrAddProperty(id, kShaderPropertyMatrix, 1, flags);
    if (index >= 0)
        std::memcpy(ValueAt(index), &matrix, kElementBytes[kShaderPropertyMatrix]);
}

void ShaderPropertySheet::SetBuffer(int id, int32_t bufferID, uint32_t flags)
{
    const int index = GetOrAddProperty(id, kShaderPropertyBuffer, 1, flags);
    if (index >= 0)
        std::memcpy(ValueAt(index), &bufferID, sizeof(bufferID));
}

// Elements are copied as given, with no colour conversion. Returns the property's index, or -1
// when nothing was written; a count of zero or less does so without a message.
int ShaderPropertySheet::SetArrayProperty(int id, ShaderPropertyKind kind, const void* values, int count)
{
    if (count <= 0)
        return -1;
    if (!IsArrayKind(kind))
    {
        ErrorString(FormatString("Property (%s) of kind %d cannot hold an array.", FastPropertyName::GetName(id),
                                 static_cast<int>(kind)));
        return -1;
    }
    if (count > kMaxArraySize)
    {
        WarningString(FormatString("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).",
                                   FastPropertyName::GetName(id), count, kMaxArraySize));
        count = kMaxArraySize;
    }
    const int index = GetOrAddProperty(id, kind, count, 0);
    if (index < 0)
        return -1;
    // The count is fixed when the property is added, since the next property's value may follow
    // directly. With 8 elements stored, writing 10 copies the first 8; writing 3 replaces elements
    // 0 to 2 and leaves 3 to 7 and the count of 8 as they were.
    const int existing = CountOf(m_Descriptors[index]);
    if (existing < count)
    {
        WarningString(FormatString("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.",
                                   FastPropertyName::GetName(id), count, existing));
        count = existing;
    }
    const size_t bytes = static_cast<size_t>(count) * kElementBytes[kind];
    if (values != nullptr)
        std::memcpy(ValueAt(index), values, bytes);
    else
        std::memset(ValueAt(index), 0, bytes);
    return index;
}

// The index must come from the float range, as neither kind nor bounds are checked; the other
// getters expect the same of their own kinds.
float ShaderPropertySheet::GetFloat(int index) const
{
    const float value = ReadValue<float>(ValueAt(index));
    return StoresLinear(index) ? LinearToGammaSpace(value) : value;
}

Vector4f ShaderPropertySheet::GetVector(int index) const
{
    const Vector4f value = ReadValue<Vector4f>(ValueAt(index));
    return StoresLinear(index) ? ColorToGamma(value) : value;
}

Matrix4x4f ShaderPropertySheet::GetMatrix(int index) const
{
    return ReadValue<Matrix4x4f>(ValueAt(index));
}

int32_t ShaderPropertySheet::GetBuffer(int index) const
{
    return ReadValue<int32_t>(ValueAt(index));
}

// Flat form ---------------------------------------------------------------------------------

size_t ShaderPropertySheet::GetFlatSize() const
{
    // The 32 bytes are six range starts (24) and two hashes (8). One float and one vector need 20
    // + 4 * (2 + 2) + 32 = 68 bytes.
    return m_Values.size() + 4 * (m_Names.size() + m_Descriptors.size()) + 32;
}

// The destination must hold GetFlatSize bytes. The order of the writes is the format that ReadFlat
// expects, so both must change together.
void ShaderPropertySheet::WriteFlat(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const auto write = [&out](const void* source, size_t bytes) {
        if (bytes != 0)
            std::memcpy(out, source, bytes);
        out += bytes;
    };
    write(m_RangeStarts, sizeof(m_RangeStarts));
    write(m_Names.data(), m_Names.size() * sizeof(int32_t));
    write(m_Descriptors.data(), m_Descriptors.size() * sizeof(uint32_t));
    write(m_Values.data(), m_Values.size());
    write(&m_Hash, sizeof(m_Hash));
    write(&m_LayoutHash, sizeof(m_LayoutHash));
}

// The size must be exactly the one written: the number of value bytes is not stored but derived
// from it, and the hashes are taken from the last 8 bytes. On failure the sheet keeps its former
// content.
bool ShaderPropertySheet::ReadFlat(const void* source, size_t size)
{
    constexpr size_t kRangeBytes = sizeof(m_RangeStarts);
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    int ranges[kShaderPropertyKindCount + 1];
    bool valid = size >= kRangeBytes + 8;
    if (valid)
    {
        std::memcpy(ranges, bytes, kRangeBytes);
        // Starts that begin at 0 and never fall give a count that cannot be negative, which the
        // size test below depends on. Each property takes 8 bytes there, a name and a descriptor.
        valid = ranges[0] == 0;
        for (int k = 0; valid && k < kShaderPropertyKindCount; ++k)
            valid = ranges[k] <= ranges[k + 1];
        valid = valid && kRangeBytes + 8 * static_cast<size_t>(ranges[kShaderPropertyKindCount]) + 8 <= size;
    }
    const size_t count = valid ? static_cast<size_t>(ranges[kShaderPropertyKindCount]) : 0;
    const uint8_t* names = bytes + kRangeBytes;
    const uint8_t* descriptors = names + 4 * count;
    const uint8_t* values = descriptors + 4 * count;
    // For the 68-byte block with two properties this is 68 - 8 - (24 + 16) = 20.
    const size_t valueBytes = valid ? size - 8 - (kRangeBytes + 8 * count) : 0;
    for (int k = 0; valid && k < kShaderPropertyKindCount; ++k)
    {
        for (int i = ranges[k]; valid && i < ranges[k + 1]; ++i)
        {
            const uint32_t descriptor = ReadValue<uint32_t>(descriptors + 4 * i);
            // A value's extent depends on its kind's element size, so the descriptors are walked
            // range by range.
            valid = OffsetOf(descriptor) + CountOf(descriptor) * kElementBytes[k] <= valueBytes;
        }
    }
    if (!valid)
    {
        ErrorString(FormatString("Flat shader property sheet of %zu bytes is corrupted.", size));
        return false;
    }
    std::memcpy(m_RangeStarts, ranges, kRangeBytes);
    uint8_t* writable = const_cast<uint8_t*>(bytes);
    m_Names.assign_external(reinterpret_cast<int32_t*>(writable + kRangeBytes), count);
    m_Descriptors.assign_external(reinterpret_cast<uint32_t*>(writable + kRangeBytes + 4 * count), count);
    m_Values.assign_external(const_cast<uint8_t*>(values), valueBytes);
    m_Hash = ReadValue<uint32_t>(bytes + size - 8);
    m_LayoutHash = ReadValue<uint32_t>(bytes + size - 4);
    // The flat form carries no layout version, so a filled sheet takes a new one even if its
    // layout equals the writer's.
    if (count != 0)
        MarkLayoutChanged();
    else
        m_LayoutVersion = 0;
    return true;
}

// Dynamic sheet ---------------------------------------------------------------------------------

void DynamicPropertySheet::AddPendingProperty(int id, ShaderPropertyKind kind, const void* value, int count)
{
    const size_t offset = m_Values.size();
    const size_t bytes = static_cast<size_t>(count) * kElementBytes[kind];
    if (!IsArrayKind(kind) || count < 1 || count > kMaxArraySize || offset + bytes > kMaxValueBytes)
    {
        ErrorString(FormatString("Property (%s) cannot be added to the per-draw property sheet.",
                                 FastPropertyName::GetName(id)));
        return;
    }
    // The value gets its final offset here, so the commit moves no value bytes.
    m_Values.resize_uninitialized(offset + bytes);
    std::memcpy(m_Values.data() + offset, value, bytes);
    m_Pending.push_back({kind, id, static_cast<uint32_t>(offset) | (static_cast<uint32_t>(count) << kCountShift)});
}

// Places the queued properties behind the existing ones of their kind, in the order of queueing.
// Ids are not compared, so for a duplicate id a lookup returns the earlier entry.
void DynamicPropertySheet::CommitPendingProperties()
{
    if (m_Pending.empty())
        return;
    int pendingPerKind[kShaderPropertyKindCount] = {};
    for (const PendingProperty& pending : m_Pending)
        ++pendingPerKind[pending.kind];
    // Entries of kind k move up by the pending records of the kinds before it.
    int shift[kShaderPropertyKindCount + 1] = {};
    // With starts 0,2,3,3,3,3 and one float and one matrix pending, the shifts are 0,1,1,2,2,2.
    for (int k = 0; k < kShaderPropertyKindCount; ++k)
        shift[k + 1] = shift[k] + pendingPerKind[k];

    const size_t total = m_Names.size() + m_Pending.size();
    m_Names.reserve(total);
    m_Descriptors.reserve(total);
    m_Names.resize_uninitialized(total);
    m_Descriptors.resize_uninitialized(total);
    // From the last kind down, because a block moves up into places that later kinds held; going
    // upwards would overwrite entries not yet moved. A block can also overlap its own old place,
    // hence memmove.
    for (int k = kShaderPropertyKindCount - 1; k >= 0; --k)
    {
        const int first = m_RangeStarts[k];
        const int count = m_RangeStarts[k + 1] - first;
        if (shift[k] != 0 && count != 0)
        {
            std::memmove(m_Names.data() + first + shift[k], m_Names.data() + first, count * sizeof(int32_t));
            std::memmove(m_Descriptors.data() + first + shift[k], m_Descriptors.data() + first,
                         count * sizeof(uint32_t));
        }
    }
    // The next free place at the end of each kind's moved entries.
    int next[kShaderPropertyKindCount];
    // Needs the old range starts, so it must run before they are shifted below. In the example the
    // float goes to 2, the vector has moved from 2 to 3, and the matrix goes to 4.
    for (int k = 0; k < kShaderPropertyKindCount; ++k)
        next[k] = m_RangeStarts[k + 1] + shift[k];
    for (int k = 1; k <= kShaderPropertyKindCount; ++k)
        m_RangeStarts[k] += shift[k];
    for (const PendingProperty& pending : m_Pending)
    {
        const int place = next[pending.kind]++;
        m_Names[place] = pending.id;
        m_Descriptors[place] = pending.descriptor;
    }
    m_Pending.clear();
    // One new version covers the whole batch, where AddProperty takes one per property.
    MarkLayoutChanged();
}
