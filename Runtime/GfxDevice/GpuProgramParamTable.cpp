/*
 * Collects the parameters a GPU program reads and turns property sheets into the values buffer
 * used at draw time. The Add methods fill a table's lists, then Finalize sorts them, sizes the
 * buffer and assigns a serial; the writers rely on that order, because an entry names its
 * parameter by position in the sorted list. WriteValueBuffer reaches the same value bytes by two
 * routes: a copy plan kept per thread, or one property lookup per value, which a patch set
 * requires. WriteSheetOverrides writes just what one sheet holds, and the Apply functions turn the
 * texture and sampler sections into device calls.
 */
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyValueLookup.h"

namespace
{
int RegisterName(const char* name, PropertyIdSet* ids)
{
    const int id = FastPropertyName::GetID(name);
    // Built-in ids stay out of the set. -1 has every bit set, tag bits included, so it needs its
    // own test to be inserted like an ordinary id.
    if (ids != nullptr && (id == -1 || (static_cast<uint32_t>(id) & kBuiltinTagMask) == 0))
        ids->insert(id);
    return id;
}

// Capacity goes 0, 1, 2, 4, 8, so adding n parameters one at a time reallocates about log2(n)
// times.
template<typename T>
void AppendDoubling(dynamic_array<T>& array, const T& value)
{
    if (array.size() == array.capacity())
        array.reserve(array.capacity() == 0 ? 1 : array.capacity() * 2);
    array.push_back(value);
}

// These numbers index kElementBytes, kSheetKinds and the `values` and `totals` arrays of
// GpuProgramPatchSet, so all of them must keep the same order.
enum ValueKind
{
    kScalarValue = 0,
    kVectorValue = 1,
    kMatrixValue = 2,
};

ValueKind KindOf(const ValueParamRecord& param)
{
    // The flag is tested before the columns, so a matrix of one column is still a matrix. Vectors
    // of two to four components all count as vectors and take 16 bytes.
    if (param.IsMatrix())
        return kMatrixValue;
    return param.cols == 1 ? kScalarValue : kVectorValue;
}

constexpr int kElementBytes[3] = {4, 16, 64};
constexpr ShaderPropertyKind kSheetKinds[3] = {kShaderPropertyFloat, kShaderPropertyVector, kShaderPropertyMatrix};

enum PropertySource
{
    kSourceLocal,
    kSourceGlobal,
    kSourceBuiltin,
    kSourceDefault,
};

// Result of a property lookup. `data` stays null when nothing was found, and the full writer then
// puts zeros; `available` counts elements, not bytes.
struct FoundProperty
{
    const uint8_t* data = nullptr;
    int sourceIndex = -1;
    int available = 0;
    PropertySource source = kSourceDefault;
};

bool IsBuiltinID(int id)
{
    // -1 passes the mask test although it carries no tag, hence the separate comparison.
    return id != -1 && (static_cast<uint32_t>(id) & kBuiltinTagMask) != 0;
}

// Looks in one sheet only, with no fallback. On failure `found` is left as it was, and on success
// its `source` is not set, so callers that need the origin use FindProperty.
bool FindInSheet(const ShaderPropertySheet* sheet, int id, ShaderPropertyKind kind, FoundProperty& found)
{
    if (sheet == nullptr)
        return false;
    const int index = sheet->FindPropertyIndex(id, kind);
    if (index < 0)
        return false;
    const uint32_t descriptor = sheet->GetDescriptor(index);
    found.data = sheet->GetValueBytes() + ShaderPropertySheet::OffsetOf(descriptor);
    found.sourceIndex = index;
    found.available = ShaderPropertySheet::CountOf(descriptor);
    return true;
}

PropertySource SourceOf(int32_t source)
{
    switch (source)
    {
        case kPropertyFromLocalSheet: return kSourceLocal;
        case kPropertyFromContextSheet: return kSourceGlobal;
        case kPropertyFromBuiltins: return kSourceBuiltin;
        default: return kSourceDefault;
    }
}

// The shader layer's property lookup: built-ins from the device, then the
// local sheet, then the global one, else the default.
FoundProperty FindProperty(int id, ShaderPropertyKind kind, const ShaderPropertySheet* local,
                           const ShaderPropertySheet* global)
{
    PropertyValueRef value;
    switch (kind)
    {
        case kShaderPropertyFloat: value = FindFloatValue(local, global, id); break;
        case kShaderPropertyVector: value = FindVectorValue(local, global, id); break;
        case kShaderPropertyMatrix: value = FindMatrixValue(local, global, id); break;
        default: value = FindBufferValue(local, global, id); break;
    }
    FoundProperty found;
    found.source = SourceOf(value.source);
    // `data` is still null and `sourceIndex` -1 here, which is what a patch record for a default
    // value carries.
    if (found.source == kSourceDefault)
        return found;
    found.data = static_cast<const uint8_t*>(value.value);
    found.sourceIndex = value.index;
    // A float read of a built-in vector takes its first component.
    found.available = kind == kShaderPropertyFloat && found.source == kSourceBuiltin ? 1 : value.count;
    return found;
}

// Grows the buffer by `bytes` (one size change) and returns their start.
uint8_t* AppendBytes(dynamic_array<uint8_t>& out, size_t bytes)
{
    // The start is kept as an offset because resizing may move the storage. For the same reason
    // the returned pointer is good only until the next append.
    const size_t at = out.size();
    out.resize_uninitialized(at + bytes);
    return out.data() + at;
}

void AppendWord(dynamic_array<uint8_t>& out, uint32_t word)
{
    std::memcpy(AppendBytes(out, 4), &word, 4);
}

// Header and elements: `copied` elements from `data`, zeros up to `count`.
// Returns the offset of the elements.
size_t AppendEntry(dynamic_array<uint8_t>& out, int position, int count, int copied, int elementBytes,
                   const uint8_t* data)
{
    const size_t bytes = static_cast<size_t>(count) * elementBytes;
    uint8_t* entry = AppendBytes(out, 4 + bytes);
    // Three elements at position 2 give 0x00030002. Count and position must each fit in 16 bits;
    // position 0xFFFF with count 0 is the list's end mark.
    const uint32_t header = (static_cast<uint32_t>(count) << 16) | static_cast<uint32_t>(position);
    std::memcpy(entry, &header, 4);
    const size_t copiedBytes = static_cast<size_t>(copied) * elementBytes;
    // `data` may be null when nothing is copied, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (copiedBytes > 0)
        std::memcpy(entry + 4, data, copiedBytes);
    if (copiedBytes < bytes)
        std::memset(entry + 4 + copiedBytes, 0, bytes - copiedBytes);
    // An offset stays right when later appends move the buffer, so patch records can be built from
    // it.
    return static_cast<size_t>(entry + 4 - out.data());
}

// Writes one list through a property lookup per parameter. WriteValueBuffer comes here when it has
// a patch set or when no copy plan is available.
void WriteValueList(const dynamic_array<ValueParamRecord>& list, const ShaderPropertySheet* local,
                    const ShaderPropertySheet* global, GpuProgramPatchSet* patches, dynamic_array<uint8_t>& out,
                    uint64_t baseOffset)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ValueParamRecord& param = list[i];
        const ValueKind kind = KindOf(param);
        const FoundProperty found = FindProperty(param.nameId, kSheetKinds[kind], local, global);
        const int count = param.ElementCount();
        // The shader's array size decides the entry's length and the sheet only how much of it is
        // filled. For an array of 4 vectors with 2 in the sheet, 32 bytes are copied and 32 are
        // zeroed.
        const int copied = found.data != nullptr ? std::min(count, found.available) : 0;
        const size_t at = AppendEntry(out, static_cast<int>(i), count, copied, kElementBytes[kind], found.data);
        // Local values are already final in the buffer. Anything else, defaults included, gets a
        // record whose destination is the first element, past the 4-byte header.
        if (patches != nullptr && found.source != kSourceLocal)
        {
            patches->values[kind].push_back({baseOffset + at, param.nameId, found.sourceIndex, 0, 0,
                                             static_cast<uint16_t>(found.available), static_cast<uint16_t>(count)});
            // Totals add up elements rather than records: a matrix array of 8 adds 8 here but a
            // single record above.
            patches->totals[kind] += static_cast<uint64_t>(count);
        }
    }
    AppendWord(out, kValueListEnd);
}

constexpr int kValueSourceSlots = 32;

// Each thread has its own slots, so no lock is needed. A slot holds one plan, and a different key
// that lands on it replaces the plan, which ends the life of pointers handed out earlier.
thread_local GpuValueSources t_ValueSources[kValueSourceSlots];

// Stands in for the sheet in the cache key; a null sheet counts as layout 0.
uint64_t LayoutOf(const ShaderPropertySheet* sheet)
{
    return sheet != nullptr ? sheet->GetLayoutVersion() : 0;
}

// Makes the same lookups as WriteValueList but records where the bytes lie instead of copying
// them. The caller must have checked that the device exists and that the list and its end mark fit
// in `entries`.
void AddSources(const dynamic_array<ValueParamRecord>& list, const ShaderPropertySheet* local,
                const ShaderPropertySheet* global, GpuValueSources& sources)
{
    const uint8_t* builtins = reinterpret_cast<const uint8_t*>(&GetGfxDevice().GetBuiltinParamValues());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ValueParamRecord& param = list[i];
        const ValueKind kind = KindOf(param);
        const FoundProperty found = FindProperty(param.nameId, kSheetKinds[kind], local, global);
        const int count = param.ElementCount();
        const int copied = found.data != nullptr ? std::min(count, found.available) : 0;
        GpuValueSource& entry = sources.entries[sources.entryCount++];
        entry.header = (static_cast<uint32_t>(count) << 16) | static_cast<uint32_t>(i);
        entry.bytes = static_cast<uint32_t>(count * kElementBytes[kind]);
        entry.copiedBytes = static_cast<uint32_t>(copied * kElementBytes[kind]);
        entry.block = kGpuValueBlockNone;
        entry.sourceOffset = 0;
        // The entry keeps kGpuValueBlockNone and is written as zeros. That value is one past the
        // last element of `blocks`, so it must never be used as an index.
        if (copied == 0)
            continue;
        const uint8_t* base = builtins;
        entry.block = kGpuValueBlockBuiltins;
        if (found.source == kSourceLocal)
        {
            base = local->GetValueBytes();
            entry.block = kGpuValueBlockLocal;
        }
        else if (found.source == kSourceGlobal)
        {
            base = global->GetValueBytes();
            entry.block = kGpuValueBlockGlobal;
        }
        // An offset from the block's start, not a pointer, lets the plan serve later draws whose
        // values have changed, or another sheet of the same layout.
        entry.sourceOffset = static_cast<uint32_t>(found.data - base);
        sources.readsBuiltins = sources.readsBuiltins || entry.block == kGpuValueBlockBuiltins;
    }
    // The end mark is an entry with a header and no bytes, so the copy loop needs no special case
    // for it.
    sources.entries[sources.entryCount++] = {kValueListEnd, 0, 0, 0, kGpuValueBlockNone};
}

uint32_t ValueListSize(const dynamic_array<ValueParamRecord>& list)
{
    // Starts at 4 for the end mark. A single float then adds 4 + 4 bytes, and an array of 3
    // vectors adds 3 * 16 + 4 = 52.
    uint32_t size = 4;
    for (const ValueParamRecord& param : list)
    {
        const uint32_t element = kElementBytes[KindOf(param)];
        size += param.arraySize == 0 ? element + 4 : param.arraySize * element + 4;
    }
    return size;
}

// Orders a list by rows, then columns, with non-matrices first among equals, so that scalars,
// vectors and matrices form three runs. The sort is not stable: parameters of equal shape may
// change places, so positions are known only after it.
void SortAndCount(dynamic_array<ValueParamRecord>& list, uint32_t& floats, uint32_t& vectors, uint32_t& matrices)
{
    std::sort(list.begin(), list.end(), [](const ValueParamRecord& a, const ValueParamRecord& b) {
        if (a.rows != b.rows)
            return a.rows < b.rows;
        if (a.cols != b.cols)
            return a.cols < b.cols;
        return !a.IsMatrix() && b.IsMatrix();
    });
    size_t i = 0;
    // Each loop stops at the first record of the next run, so the counts depend on the sort above.
    // Two floats, one vec4 and one 4x4 matrix give 2, 1 and 1.
    while (i < list.size() && list[i].cols == 1)
        ++i;
    floats = static_cast<uint32_t>(i);
    while (i < list.size() && !list[i].IsMatrix())
        ++i;
    vectors = static_cast<uint32_t>(i) - floats;
    matrices = static_cast<uint32_t>(list.size() - i);
}

uint32_t ReadWord(const uint8_t* at)
{
    uint32_t word;
    // Copying the bytes works at any alignment, which a pointer cast would not.
    std::memcpy(&word, at, 4);
    return word;
}
}  // namespace

GpuProgramParamTable::GpuProgramParamTable() = default;

void GpuProgramParamTable::AddVectorParam(const char* name, int index, int arraySize, int type, int dimension,
                                          int cbIndex, int structIndex, PropertyIdSet* ids)
{
    const int id = RegisterName(name, ids);
    // A struct index takes precedence and needs a valid `cbIndex` with it. Members keep no array
    // size, since repetition belongs to the struct's own record.
    if (structIndex >= 0)
    {
        AppendDoubling(constantBuffers[cbIndex].structs[structIndex].members,
                       StructMemberRecord{id, index, type, 1, static_cast<uint8_t>(dimension)});
        return;
    }
    dynamic_array<ValueParamRecord>& list = cbIndex >= 0 ? constantBuffers[cbIndex].values : values;
    // A vector is stored as one row with `dimension` columns and no flags, which is how KindOf
    // tells a scalar from a vector.
    AppendDoubling(list, ValueParamRecord{id, index, arraySize, type, 1, static_cast<uint8_t>(dimension), 0});
}

void GpuProgramParamTable::AddMatrixParam(const char* name, int index, int arraySize, int type, int rows, int cols,
                                          int cbIndex, int structIndex, PropertyIdSet* ids)
{
    AddValueParam(name, index, arraySize, type, rows, cols, cbIndex, structIndex, kGpuValueMatrix, ids);
}

// Common path for matrices and flagged values. A struct member goes straight to its struct;
// anything else is first checked against the built-in matrices and then added to the loose list or
// its constant buffer.
void GpuProgramParamTable::AddValueParam(const char* name, int index, int arraySize, int type, int rows, int cols,
                                         int cbIndex, int structIndex, uint8_t flags, PropertyIdSet* ids)
{
    if (structIndex >= 0)
    {
        const int id = RegisterName(name, ids);
        AppendDoubling(constantBuffers[cbIndex].structs[structIndex].members,
                       StructMemberRecord{id, index, type, static_cast<uint8_t>(rows), static_cast<uint8_t>(cols)});
        return;
    }
    int slot = -1;
    if (FindBuiltinObjectMatrix(name, &slot))
    {
        BuiltinMatrixSlot& builtin = builtinMatrices[slot];
        builtin.index = index;
        builtin.rows = static_cast<int16_t>(rows);
        builtin.cols = static_cast<int16_t>(cols);
        // Name and size are copied from the constant buffer, so the buffer must be added before
        // the matrices it holds.
        builtin.cbNameId = cbIndex >= 0 ? constantBuffers[cbIndex].nameId : 0;
        builtin.cbSize = cbIndex >= 0 ? constantBuffers[cbIndex].size : 0;
        builtin.vectorized = (flags & kGpuValueVectorizedMatrix) != 0 ? 1 : 0;
        // Slots 0 and 1 live only in `builtinMatrices`: they get no entry in a values buffer and
        // their names are not put in `ids`. The other slots are recorded here and also added as
        // ordinary values below.
        if (slot <= 1)
            return;
    }
    const int id = RegisterName(name, ids);
    dynamic_array<ValueParamRecord>& list = cbIndex >= 0 ? constantBuffers[cbIndex].values : values;
    AppendDoubling(list, ValueParamRecord{id, index, arraySize, type, static_cast<uint8_t>(rows),
                                          static_cast<uint8_t>(cols), flags});
}

void GpuProgramParamTable::AddTextureParam(const char* name, int index, int samplerIndex, bool multisampled,
                                           int dimension, PropertyIdSet* ids)
{
    textures.push_back({RegisterName(name, ids), index, samplerIndex, multisampled ? 1 : 0, dimension});
}

// UAVs have no section in the values buffer, and neither Finalize nor the writers look at them.
void GpuProgramParamTable::AddUAVParam(const char* name, int index, int originalIndex, PropertyIdSet* ids)
{
    uavs.push_back({RegisterName(name, ids), index, originalIndex});
}

void GpuProgramParamTable::AddBufferParam(const char* name, int index, int valueA, int valueB, PropertyIdSet* ids)
{
    AppendDoubling(buffers, BufferParamRecord{RegisterName(name, ids), index, valueA, valueB});
}

int GpuProgramParamTable::AddConstantBuffer(const char* name, int size, int bindIndex, int kind, PropertyIdSet* ids)
{
    ConstantBufferRecord& buffer = constantBuffers.emplace_back();
    buffer.nameId = RegisterName(name, ids);
    buffer.size = size;
    buffer.bindIndex = bindIndex;
    buffer.kind = kind;
    // Callers get an index rather than a reference because a later add may move the records. The
    // same index is what the other Add methods take as `cbIndex`.
    return static_cast<int>(constantBuffers.size()) - 1;
}

int GpuProgramParamTable::AddStructParam(int cbIndex, const char* name, int index, int structSize, int arraySize,
                                         PropertyIdSet* ids)
{
    std::vector<StructParamRecord>& structs = constantBuffers[cbIndex].structs;
    StructParamRecord& record = structs.emplace_back();
    record.nameId = RegisterName(name, ids);
    record.index = index;
    record.structSize = structSize;
    record.arraySize = arraySize;
    return static_cast<int>(structs.size()) - 1;
}

// Must run before any writer, since entry positions, `valuesSize` and the cached plans all refer
// to the sorted lists.
void GpuProgramParamTable::Finalize()
{
    SortAndCount(values, floatCount, vectorCount, matrixCount);
    // The 12 bytes are the texture count, the mark that ends the buffers and the sampler count. An
    // empty table comes to 12 + 4 = 16, the four words WriteValueBuffer emits for it.
    uint32_t size = 12 + ValueListSize(values);
    for (ConstantBufferRecord& buffer : constantBuffers)
    {
        SortAndCount(buffer.values, buffer.floatCount, buffer.vectorCount, buffer.matrixCount);
        // Buffers of other kinds still take 4 bytes, because the writer closes an empty list for
        // them.
        size += buffer.kind != kConstantBufferOrdinary ? 4 : ValueListSize(buffer.values);
    }
    // This gives an upper bound: a buffer parameter counts 20 bytes here while WriteValueBuffer
    // appends 8 for it.
    size += static_cast<uint32_t>(textures.size()) * 16 + static_cast<uint32_t>(buffers.size()) * 20 +
            static_cast<uint32_t>(samplers.size()) * 8;
    valuesSize = size;
    static std::atomic<uint64_t> s_LastSerial{0};
    // The counter is shared by all tables and the first serial is 1, which leaves 0 for a table
    // not yet finalised. Relaxed order is enough, as the number only has to be unique.
    serial = s_LastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace
{
const GpuValueSources* ResolveValueSources(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                                           const ShaderPropertySheet* global, uint64_t localLayout,
                                           uint64_t globalLayout, GpuValueSources& sources);

// Returns the plan kept for this table and these two layouts, or has it resolved into its slot.
// The hash only picks the slot; the full comparison of serial and layouts decides whether the plan
// fits.
const GpuValueSources* FindOrResolveValueSources(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                                                 const ShaderPropertySheet* global)
{
    const uint64_t localLayout = LayoutOf(local);
    const uint64_t globalLayout = LayoutOf(global);
    const uint64_t key = table.serial * 0x9E3779B97F4A7C15ull ^ localLayout * 0xC2B2AE3D27D4EB4Full ^
                         globalLayout * 0x165667B19E3779F9ull;
    // Shifting a 64-bit key by 59 leaves five bits, so the index runs from 0 to 31.
    GpuValueSources& sources = t_ValueSources[key >> 59];
    static_assert(kValueSourceSlots == 32, "the slot is the key's top five bits");
    if (sources.tableSerial == table.serial && sources.localLayout == localLayout &&
        sources.globalLayout == globalLayout)
        return !sources.readsBuiltins || IsGfxDeviceCreated() ? &sources : nullptr;
    return ResolveValueSources(table, local, global, localLayout, globalLayout, sources);
}

[[gnu::noinline]] const GpuValueSources* ResolveValueSources(const GpuProgramParamTable& table,
                                                             const ShaderPropertySheet* local,
                                                             const ShaderPropertySheet* global, uint64_t localLayout,
                                                             uint64_t globalLayout, GpuValueSources& sources)
{
    // Built-in values come from the device: without one they are defaults, never kept.
    if (!IsGfxDeviceCreated())
        return nullptr;
    // Every list needs one entry more than its values, for the end mark. Ten loose values and two
    // ordinary buffers of 5 need 11 + 6 + 6 = 23 entries and fit in 24; two more values would not,
    // and the caller falls back to lookups. The test comes before the slot is touched, so its
    // present plan survives.
    size_t entries = table.values.size() + 1;
    for (const ConstantBufferRecord& buffer : table.constantBuffers)
        entries += buffer.kind == kConstantBufferOrdinary ? buffer.values.size() + 1 : 1;
    if (table.serial == 0 || entries > GpuValueSources::kMaxEntries)
        return nullptr;
    // The slot is marked unresolved while it is filled, and the serial goes back in only once
    // entries and byte count are complete.
    sources.tableSerial = 0;
    sources.entryCount = 0;
    sources.readsBuiltins = false;
    AddSources(table.values, local, global, sources);
    // Lists are added in the order WriteValueBuffer writes them, because the plan is later copied
    // out front to back.
    for (const ConstantBufferRecord& buffer : table.constantBuffers)
    {
        if (buffer.kind == kConstantBufferOrdinary)
            AddSources(buffer.values, local, global, sources);
        else
            sources.entries[sources.entryCount++] = {kValueListEnd, 0, 0, 0, kGpuValueBlockNone};
    }
    uint32_t bytes = 0;
    for (int i = 0; i < sources.entryCount; ++i)
        bytes += 4 + sources.entries[i].bytes;
    sources.bytes = bytes;
    sources.tableSerial = table.serial;
    sources.localLayout = localLayout;
    sources.globalLayout = globalLayout;
    return &sources;
}

}  // namespace

// Pairs the kept plan with the blocks' present addresses. These are fetched on every call, since a
// plan holds offsets only. When it returns null, `blocks` is left unset.
const GpuValueSources* FindValueSources(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                                        const ShaderPropertySheet* global,
                                        const uint8_t* (&blocks)[kGpuValueBlockNone])
{
    const GpuValueSources* sources = FindOrResolveValueSources(table, local, global);
    if (sources == nullptr)
        return nullptr;
    blocks[kGpuValueBlockLocal] = local != nullptr ? local->GetValueBytes() : nullptr;
    blocks[kGpuValueBlockGlobal] = global != nullptr ? global->GetValueBytes() : nullptr;
    blocks[kGpuValueBlockBuiltins] =
        sources->readsBuiltins ? reinterpret_cast<const uint8_t*>(&GetGfxDevice().GetBuiltinParamValues()) : nullptr;
    return sources;
}

namespace
{
// Writes all value lists with a single resize, so `at` stays valid throughout. It advances by
// exactly `sources.bytes`, end marks included.
void WriteSourcedValues(const GpuValueSources& sources, const uint8_t* const (&blocks)[kGpuValueBlockNone],
                        dynamic_array<uint8_t>& out)
{
    uint8_t* at = AppendBytes(out, sources.bytes);
    for (int i = 0; i < sources.entryCount; ++i)
    {
        const GpuValueSource& entry = sources.entries[i];
        std::memcpy(at, &entry.header, 4);
        at += 4;
        if (entry.copiedBytes != 0)
            std::memcpy(at, blocks[entry.block] + entry.sourceOffset, entry.copiedBytes);
        if (entry.copiedBytes != entry.bytes)
            std::memset(at + entry.copiedBytes, 0, entry.bytes - entry.copiedBytes);
        at += entry.bytes;
    }
}

// Writes one record per texture whether or not a sheet defines it, so the count can go first.
// Patch records point at the start of the texture record, not past a header as for values.
void AppendTextureSection(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                          const ShaderPropertySheet* global, GpuProgramPatchSet* patches, dynamic_array<uint8_t>& out,
                          uint64_t baseOffset, bool* usedDefaultTexture)
{
    AppendWord(out, static_cast<uint32_t>(table.textures.size()));
    for (size_t i = 0; i < table.textures.size(); ++i)
    {
        const TextureParamRecord& param = table.textures[i];
        const TextureBindingValue binding = FindTextureBinding(local, global, param.nameId, param.dim, false);
        GpuProgramTextureRecord record;
        PrepareTextureBinding(binding, param.index, param.samplerIndex, param.multisampled != 0, record);
        const size_t at = out.size();
        out.resize_uninitialized(at + sizeof(record));
        std::memcpy(out.data() + at, &record, sizeof(record));
        // Without a patch set there is nothing to patch, and the default-texture flag is not
        // raised either.
        if (patches == nullptr)
            continue;
        const PropertySource source = SourceOf(binding.source);
        if (source == kSourceGlobal || source == kSourceBuiltin)
        {
            patches->textures.push_back({baseOffset + at, param.nameId, binding.index, static_cast<int32_t>(i),
                                         param.samplerIndex, 1, 1});
            patches->totals[GpuProgramPatchSet::kTexture] += 1;
        }
        else if (source == kSourceDefault && usedDefaultTexture != nullptr)
        {
            *usedDefaultTexture = true;
        }
    }
}
}  // namespace

void WriteTextureSection(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                         const ShaderPropertySheet* global, dynamic_array<uint8_t>& out)
{
    AppendTextureSection(table, local, global, nullptr, out, 0, nullptr);
}

void WriteValueBuffer(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                      const ShaderPropertySheet* global, GpuProgramPatchSet* patches, dynamic_array<uint8_t>& out,
                      uint64_t baseOffset, bool* usedDefaultTexture)
{
    if (usedDefaultTexture != nullptr)
        *usedDefaultTexture = false;
    if (table.values.empty() && table.constantBuffers.empty() && table.textures.empty() && table.buffers.empty() &&
        table.samplers.empty())
    {
        // An empty table's stream: the value list's end, no textures, no buffers, no samplers.
        const uint32_t words[4] = {kValueListEnd, 0, 0xFFFFFFFFu, 0};
        std::memcpy(AppendBytes(out, sizeof(words)), words, sizeof(words));
        return;
    }
    // Reserves the bound once, so the appends below do not reallocate.
    out.reserve(out.size() + table.valuesSize);

    const uint8_t* blocks[kGpuValueBlockNone];
    // A plan holds no property ids or source indices, which patch records need, so a patch set
    // always takes the lookup route.
    const GpuValueSources* sources = patches == nullptr ? FindValueSources(table, local, global, blocks) : nullptr;
    if (sources != nullptr)
    {
        WriteSourcedValues(*sources, blocks, out);
    }
    else
    {
        WriteValueList(table.values, local, global, patches, out, baseOffset);
        for (const ConstantBufferRecord& buffer : table.constantBuffers)
        {
            if (buffer.kind == kConstantBufferOrdinary)
                WriteValueList(buffer.values, local, global, patches, out, baseOffset);
            else
                AppendWord(out, kValueListEnd);
        }
    }

    AppendTextureSection(table, local, global, patches, out, baseOffset, usedDefaultTexture);

    for (size_t i = 0; i < table.buffers.size(); ++i)
    {
        const BufferParamRecord& param = table.buffers[i];
        const FoundProperty found = FindProperty(param.nameId, kShaderPropertyBuffer, local, global);
        // A buffer that no source defines is still written, with handle 0.
        int32_t handle = 0;
        if (found.data != nullptr)
            std::memcpy(&handle, found.data, sizeof(handle));
        AppendWord(out, static_cast<uint32_t>(i));
        // Taken after the position word, so that a patch replaces the handle alone.
        const size_t at = out.size();
        AppendWord(out, static_cast<uint32_t>(handle));
        if (patches != nullptr && found.source != kSourceLocal)
        {
            patches->buffers.push_back({baseOffset + at, param.nameId, found.sourceIndex, 0, 1});
            patches->totals[GpuProgramPatchSet::kBuffer] += 1;
        }
    }
    AppendWord(out, 0xFFFFFFFFu);

    AppendWord(out, static_cast<uint32_t>(table.samplers.size()));
    for (const SamplerRecord& sampler : table.samplers)
    {
        AppendWord(out, sampler.sampler);
        AppendWord(out, sampler.bindPoint);
    }
}

size_t WriteValueBuffer(const GpuProgramParamTable& table, const ShaderPropertySheet* local,
                        const ShaderPropertySheet* global, uint8_t* out, GpuProgramPatchSet* patches,
                        uint64_t baseOffset, bool* usedDefaultTexture)
{
    // valuesSize bounds the buffer, so the wrapped block never has to grow.
    dynamic_array<uint8_t> wrapped(kMemTempAlloc);
    wrapped.assign_external(out, table.valuesSize);
    // Empties the wrapped block but keeps its storage, so that the appends start at `out`.
    wrapped.clear();
    WriteValueBuffer(table, local, global, patches, wrapped, baseOffset, usedDefaultTexture);
    std::memset(out + wrapped.size(), 0, table.valuesSize - wrapped.size());
    return wrapped.size();
}

namespace
{
// Lists only the parameters the sheet defines, so positions may skip; the header tells the reader
// which one an entry belongs to. Built-in ids are left out even if the sheet has them.
void WriteOverrideList(const dynamic_array<ValueParamRecord>& list, const ShaderPropertySheet& sheet,
                       dynamic_array<uint8_t>& out)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ValueParamRecord& param = list[i];
        const ValueKind kind = KindOf(param);
        FoundProperty found;
        if (IsBuiltinID(param.nameId) || !FindInSheet(&sheet, param.nameId, kSheetKinds[kind], found))
            continue;
        // The count shrinks to what the sheet holds and nothing is padded: 2 vectors for an array
        // of 4 give a header count of 2 and 32 bytes.
        const int count = std::min(found.available, param.ElementCount());
        AppendEntry(out, static_cast<int>(i), count, count, kElementBytes[kind], found.data);
    }
    AppendWord(out, kValueListEnd);
}
}  // namespace

void WriteSheetOverrides(const GpuProgramParamTable& table, const ShaderPropertySheet& sheet,
                         dynamic_array<uint8_t>& out)
{
    WriteOverrideList(table.values, sheet, out);
    for (const ConstantBufferRecord& buffer : table.constantBuffers)
    {
        // Only this kind is skipped. Values of a per-instance buffer are listed if the sheet
        // defines them, whereas WriteValueBuffer just closes that list.
        if (buffer.kind == kConstantBufferStereoOrDrawCall)
            AppendWord(out, kValueListEnd);
        else
            WriteOverrideList(buffer.values, sheet, out);
    }

    // The number of textures is known only after the loop, so a placeholder is written and filled
    // in later through its offset, which survives growth of `out`.
    const size_t countAt = out.size();
    AppendWord(out, 0);
    uint32_t written = 0;
    for (const TextureParamRecord& param : table.textures)
    {
        const int offset = sheet.FindPropertyOffset(param.nameId);
        if (offset < 0)
            continue;
        const ShaderTextureEntry& entry = sheet.GetTextureEntry(offset);
        // Texture id 0 counts as not set, and a texture of another dimension is passed over unless
        // the parameter accepts any.
        if (entry.textureID == 0 || (param.dim != 1 && param.dim != entry.dimension))
            continue;
        const GpuProgramTextureRecord record = {param.index, entry.textureID, param.samplerIndex, param.multisampled};
        const size_t at = out.size();
        out.resize_uninitialized(at + sizeof(record));
        std::memcpy(out.data() + at, &record, sizeof(record));
        ++written;
    }
    std::memcpy(out.data() + countAt, &written, 4);

    for (size_t i = 0; i < table.buffers.size(); ++i)
    {
        FoundProperty found;
        if (!FindInSheet(&sheet, table.buffers[i].nameId, kShaderPropertyBuffer, found))
            continue;
        int32_t handle;
        std::memcpy(&handle, found.data, sizeof(handle));
        AppendWord(out, static_cast<uint32_t>(i));
        AppendWord(out, static_cast<uint32_t>(handle));
    }
    AppendWord(out, 0xFFFFFFFFu);
    // This word lies where a full values buffer has its sampler count.
    AppendWord(out, 0);
}

const uint8_t* ApplyTextureSection(const uint8_t* section, GfxDevice& device, int shaderStage)
{
    const uint32_t count = ReadWord(section);
    section += 4;
    // The bindings go through a fixed array on the stack, so a long section is handed over in
    // parts: 70 textures make calls of 32, 32 and 6. A count of 0 makes no call.
    constexpr uint32_t kChunk = 32;
    GfxTextureBinding bindings[kChunk];
    for (uint32_t done = 0; done < count; done += kChunk)
    {
        const uint32_t n = std::min(kChunk, count - done);
        for (uint32_t i = 0; i < n; ++i)
        {
            GpuProgramTextureRecord record;
            std::memcpy(&record, section + (done + i) * sizeof(record), sizeof(record));
            bindings[i] = {record.unit, record.texture};
        }
        device.SetTextures(shaderStage, static_cast<int>(n), bindings);
    }
    return section + count * sizeof(GpuProgramTextureRecord);
}

const uint8_t* ApplySamplerSection(const uint8_t* section, GfxDevice& device, int shaderStage)
{
    const uint32_t count = ReadWord(section);
    section += 4;
    if (count != 0)
        device.SetSamplers(shaderStage, static_cast<int>(count), reinterpret_cast<const GfxSamplerBinding*>(section));
    return section + count * sizeof(SamplerRecord);
}
