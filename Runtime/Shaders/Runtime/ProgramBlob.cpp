/*
 * Parses the bytes of one program blob into a new SerializedSubProgram. ParseProgramBlob makes the
 * record, and a single reader moves forward through header, keywords, code, channel bindings,
 * constant buffers and resources. No section stores its position, so each field must be read even
 * if its value is dropped, or all that follows is misread. The first failed read is passed up as
 * false and the partly filled record is deleted. PeekProgramBlobType looks only at the first two
 * words and makes no record.
 */
#include "Runtime/Shaders/Runtime/ProgramBlob.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"

namespace
{
// A cursor at or past the end gives 0; plain subtraction would turn a negative distance into a
// huge size.
size_t BytesLeft(const uint8_t* cursor, const uint8_t* end)
{
    return cursor < end ? size_t(end - cursor) : 0;
}

// A length padded to 4 within the bytes left, without overflowing.
bool PaddedFits(uint32_t length, size_t left)
{
    // In 32 bits a length of 0xFFFFFFFF would wrap to a padded size of 0 and seem to fit; widened
    // first, it becomes 0x100000000.
    return ((uint64_t(length) + 3) & ~uint64_t(3)) <= left;
}

// Walks over bytes it does not own, so they must outlive it. A failed read leaves the cursor where
// it was, and a shorter read could then still succeed, so callers have to stop at the first false.
class BlobReader
{
public:
    BlobReader(const uint8_t* begin, const uint8_t* end) : m_Cursor(begin), m_End(end) {}

    bool Read(uint32_t& value)
    {
        if (BytesLeft(m_Cursor, m_End) < 4)
            return Fail();
        // Copied bytewise because the blob's start need not be aligned; the value is taken in the
        // machine's own byte order.
        std::memcpy(&value, m_Cursor, 4);
        m_Cursor += 4;
        return true;
    }
    bool Read(int32_t& value)
    {
        uint32_t bits;
        if (!Read(bits))
            return false;
        value = int32_t(bits);
        return true;
    }
    bool ReadString(core::string& out) { return ReadBlobString(m_Cursor, m_End, out) || Fail(); }
    // Only the bytes themselves must be present, while ReadBlobString also demands the padding. A
    // length of 5 is followed by 3 padding bytes, a length of 8 by none.
    bool ReadBytes(uint32_t length, dynamic_array<uint8_t>& out)
    {
        if (BytesLeft(m_Cursor, m_End) < length)
            return Fail();
        out.assign(m_Cursor, m_Cursor + length);
        m_Cursor += length;
        // The padding of the last item may run past the end: the next read fails then.
        const uint32_t padding = (4 - (length & 3)) & 3;
        m_Cursor = BytesLeft(m_Cursor, m_End) >= padding ? m_Cursor + padding : m_End;
        return true;
    }
    bool Skip(int words)
    {
        uint32_t unused;
        for (int i = 0; i < words; ++i)
            if (!Read(unused))
                return false;
        return true;
    }
    bool Ok() const { return m_Ok; }

private:
    bool Fail()
    {
        m_Ok = false;
        return false;
    }

    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Ok = true;
};

struct BlobParameter
{
    core::string name{kMemShader};
    int32_t type = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    uint32_t isMatrix = 0;
    int32_t arraySize = 0;
    int32_t index = 0;
};

// The chain of && fixes the read order, which is the field order in the blob. Success sets every
// field, so callers can reuse one parameter for many reads.
bool ReadParameter(BlobReader& reader, BlobParameter& parameter)
{
    return reader.ReadString(parameter.name) && reader.Read(parameter.type) && reader.Read(parameter.rows) &&
           reader.Read(parameter.columns) && reader.Read(parameter.isMatrix) && reader.Read(parameter.arraySize) &&
           reader.Read(parameter.index);
}

// A matrix keeps its row count and a vector its column count as dimension; the other count is
// dropped. Both are narrowed to 8 bits.
template<typename List>
void AppendValue(List& vectors, dynamic_array<MatrixParameter>& matrices, const BlobParameter& parameter,
                 const core::string& name)
{
    if (parameter.isMatrix != 0)
    {
        MatrixParameter& matrix = matrices.emplace_back();
        matrix.m_Name = name;
        matrix.m_Index = parameter.index;
        matrix.m_ArraySize = parameter.arraySize;
        matrix.m_Type = parameter.type;
        matrix.m_RowCount = int8_t(parameter.rows);
        return;
    }
    VectorParameter& vector = vectors.emplace_back();
    vector.m_Name = name;
    vector.m_Index = parameter.index;
    vector.m_ArraySize = parameter.arraySize;
    vector.m_Type = parameter.type;
    vector.m_Dim = int8_t(parameter.columns);
}

// A dotted name goes to the member lists of the struct it names in the last
// buffer when that has one; else to the last buffer, else to the record.
void PlaceParameter(SerializedSubProgram& record, const BlobParameter& parameter, const core::string& name)
{
    ConstantBuffer* buffer = record.m_ConstantBuffers.empty() ? nullptr : &record.m_ConstantBuffers.back();
    if (buffer == nullptr)
    {
        AppendValue(record.m_VectorParams, record.m_MatrixParams, parameter, name);
        return;
    }
    // Only the first dot splits the name: "a.b.c" looks for struct "a" and would add member "b.c".
    // If no struct matches, the whole dotted name goes to the buffer's own lists.
    const size_t dot = name.find('.');
    if (dot != core::string::npos)
    {
        const core::string structName = name.substr(0, dot);
        for (StructParameter& structure : buffer->m_StructParams)
        {
            if (structure.m_Name == structName)
            {
                AppendValue(structure.m_VectorMembers, structure.m_MatrixMembers, parameter, name.substr(dot + 1));
                return;
            }
        }
    }
    AppendValue(buffer->m_VectorParams, buffer->m_MatrixParams, parameter, name);
}

bool ReadConstantBuffers(BlobReader& reader, uint32_t version, SerializedSubProgram& record)
{
    uint32_t bufferCount;
    if (!reader.Read(bufferCount))
        return false;
    for (uint32_t i = 0; i < bufferCount; ++i)
    {
        core::string name(kMemShader);
        int32_t size;
        uint32_t parameterCount;
        if (!reader.ReadString(name) || !reader.Read(size) || !reader.Read(parameterCount))
            return false;
        // The first entry makes no buffer, and its name and size are dropped. As the record has no
        // buffers yet, PlaceParameter puts that entry's parameters into the record's own lists. A
        // count of 3 thus gives two constant buffers.
        if (i > 0)
        {
            ConstantBuffer& buffer = record.m_ConstantBuffers.emplace_back();
            buffer.m_Name = name;
            buffer.m_Size = size;
        }
        BlobParameter parameter;
        for (uint32_t p = 0; p < parameterCount; ++p)
        {
            if (!ReadParameter(reader, parameter))
                return false;
            PlaceParameter(record, parameter, parameter.name);
        }
        // Blobs up to this version have no struct section; reading a count here would eat into the
        // next entry.
        if (version <= kProgramBlobStructsVersion)
            continue;
        uint32_t structCount;
        if (!reader.Read(structCount))
            return false;
        for (uint32_t s = 0; s < structCount; ++s)
        {
            core::string structName(kMemShader);
            int32_t index, arraySize, structSize;
            uint32_t memberCount;
            if (!reader.ReadString(structName) || !reader.Read(index) || !reader.Read(arraySize) ||
                !reader.Read(structSize) || !reader.Read(memberCount))
                return false;
            // Structs of the first entry have no buffer to go to. Their members are still read
            // below and land in the record's lists under their dotted names.
            if (!record.m_ConstantBuffers.empty())
            {
                StructParameter& structure = record.m_ConstantBuffers.back().m_StructParams.emplace_back();
                structure.m_Name = structName;
                structure.m_Index = index;
                structure.m_ArraySize = arraySize;
                structure.m_StructSize = structSize;
            }
            for (uint32_t m = 0; m < memberCount; ++m)
            {
                if (!ReadParameter(reader, parameter))
                    return false;
                // The joined name leads PlaceParameter back to the struct added above. It searches
                // from the front, so with two structs of one name in a buffer the earlier one gets
                // the members.
                PlaceParameter(record, parameter, structName + "." + parameter.name);
            }
        }
    }
    return true;
}

// The returned reference points into the list, so it should be used before the next append.
template<typename Record>
Record& AppendNamed(dynamic_array<Record>& list, const core::string& name)
{
    Record& entry = list.emplace_back();
    entry.m_Name = name;
    entry.m_NameIndex = -1;
    return entry;
}

bool ReadResources(BlobReader& reader, uint32_t version, SerializedSubProgram& record)
{
    uint32_t resourceCount;
    if (!reader.Read(resourceCount))
        return false;
    for (uint32_t i = 0; i < resourceCount; ++i)
    {
        core::string name(kMemShader);
        uint32_t kind, extra;
        int32_t index;
        if (!reader.ReadString(name) || !reader.Read(kind) || !reader.Read(index) || !reader.Read(extra))
            return false;
        switch (kind)
        {
            case kBlobResourceTexture:
            {
                uint32_t multisampled = 0;
                // Later versions store one more word for textures only. It has to be read here,
                // before the next entry's name.
                if (version > kProgramBlobMultisampleVersion && !reader.Read(multisampled))
                    return false;
                TextureParameter& texture = AppendNamed(record.m_TextureParams, name);
                texture.m_Index = index;
                // The low 8 bits hold the dimension and the upper 24 the sampler: 0x00000302 means
                // sampler 3 and dimension 2, while 0xFFFFFF02 means sampler -1 and dimension 2.
                const uint32_t sampler = extra >> 8;
                texture.m_SamplerIndex = sampler == 0xFFFFFFu ? -1 : int32_t(sampler);
                texture.m_Dim = int32_t(extra & 0xFF);
                texture.m_MultiSampled = multisampled != 0;
                break;
            }
            case kBlobResourceConstantBuffer:
                AppendNamed(record.m_ConstantBufferBindings, name).m_Index = index;
                break;
            case kBlobResourceBuffer:
                AppendNamed(record.m_BufferParams, name).m_Index = index;
                break;
            case kBlobResourceRandomWrite:
            {
                UAVParameter& uav = AppendNamed(record.m_UAVParams, name);
                uav.m_Index = index;
                uav.m_OriginalIndex = int32_t(extra);
                break;
            }
            case kBlobResourceSampler:
            {
                SamplerParameter& sampler = record.m_Samplers.emplace_back();
                sampler.sampler = extra;
                sampler.bindPoint = index;
                break;
            }
            // An unknown kind is ignored without failing. Its four common fields have been read
            // already, so the next entry still starts in the right place.
            default:
                break;
        }
    }
    return true;
}

bool ReadBlob(BlobReader& reader, SerializedSubProgram& record)
{
    uint32_t version;
    // The version must be above the minimum, not equal to it. The four words after the program
    // type are passed over.
    if (!reader.Read(version) || version <= kProgramBlobMinimumVersion || !reader.Read(record.m_GpuProgramType) ||
        !reader.Skip(4))
        return false;

    record.m_KeywordSet.Reset();
    uint32_t keywordCount;
    if (!reader.Read(keywordCount))
        return false;
    core::string keyword(kMemShader);
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        if (!reader.ReadString(keyword))
            return false;
        // The blob stores keywords by name, and registering gives the index used in this process.
        // Nothing here undoes the registration if a later section fails.
        record.m_KeywordSet.Enable(ShaderKeywordRegistry::Register(keyword.c_str()));
    }

    uint32_t codeLength;
    if (!reader.Read(codeLength) || !reader.ReadBytes(codeLength, record.m_ProgramCode))
        return false;

    int32_t sourceMap;
    uint32_t bindingCount;
    if (!reader.Read(sourceMap) || !reader.Read(bindingCount))
        return false;
    for (uint32_t i = 0; i < bindingCount; ++i)
    {
        int32_t source, target;
        if (!reader.Read(source) || !reader.Read(target))
            return false;
        record.m_Channels.Bind(source, target);
    }
    // Merged after the bindings, so bits already in the source map are kept.
    record.m_Channels.m_SourceMap |= sourceMap;

    return ReadConstantBuffers(reader, version, record) && ReadResources(reader, version, record);
}
}  // namespace

// Reads a length word, the text and its padding to 4 bytes. A length of 5 moves the cursor by 12:
// 4 for the length and 8 for the padded text. On failure neither the cursor nor the output
// changes.
bool ReadBlobString(const uint8_t*& cursor, const uint8_t* end, core::string& out)
{
    if (BytesLeft(cursor, end) < 4)
        return false;
    uint32_t length;
    std::memcpy(&length, cursor, 4);
    const uint8_t* text = cursor + 4;
    if (!PaddedFits(length, BytesLeft(text, end)))
        return false;
    out.assign(reinterpret_cast<const char*>(text), length);
    cursor = text + ((size_t(length) + 3) & ~size_t(3));
    return true;
}

// The caller owns the returned record, which is allocated under kMemShader; null means some
// section could not be read. Bytes left over after the last resource are not an error.
SerializedSubProgram* ParseProgramBlob(const uint8_t* begin, const uint8_t* end)
{
    SerializedSubProgram* record = FENRA_NEW(SerializedSubProgram, kMemShader)();
    BlobReader reader(begin, end);
    if (ReadBlob(reader, *record))
        return record;
    FENRA_DELETE(record, kMemShader);
    return nullptr;
}

// Gives 0 for fewer than 8 bytes or a version that ReadBlob would refuse. A nonzero type does not
// promise that the rest of the blob can be parsed.
uint32_t PeekProgramBlobType(const uint8_t* begin, const uint8_t* end)
{
    if (BytesLeft(begin, end) < 8)
        return 0;
    uint32_t version, type;
    std::memcpy(&version, begin, 4);
    std::memcpy(&type, begin + 4, 4);
    return version > kProgramBlobMinimumVersion ? type : 0;
}
