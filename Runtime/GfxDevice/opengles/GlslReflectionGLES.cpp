/*
 * Binds vertex attribute names to locations before a GLSL program is linked and, after linking,
 * queries GL for what the program reads and records it in a parameter table. One short-lived
 * Reflector does the reading, and its Run fixes the order: uniform blocks and atomic counter
 * buffers come first because uniforms refer to them by index, then the active uniforms, then the
 * storage blocks. Uniforms are sorted by name and type into struct members, values, counters,
 * samplers and images. Counters are set aside during that pass and joined by name to storage
 * blocks at the end.
 */
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GlslHelpers.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kNameBufferSize = 1024;

// Gates the counter and storage block passes, since OpenGL ES gained the program interface queries
// they rely on together with compute shaders.
bool HasCompute()
{
    return (GetGraphicsCaps().shaderCaps & kGfxCapsCompute) != 0;
}

// An atomic counter whose uniform has been read but whose storage block has not;
// ReflectStorageBlocks pairs the two by name.
struct PendingCounter
{
    // Id of the counter's name without its "_counter" ending, to be compared with the id of a
    // block name.
    int nameId;
    // Binding point of the counter's buffer, or -1 when none was found.
    int binding;
    int offset;
};

struct UniformInfo
{
    core::string name;
    GLint size;
    GLenum type;
    // A GL location for a loose uniform, a byte offset for one inside a block.
    int location;
    int block;
};

void ReportError(const core::string& message, int instanceID)
{
    ErrorStringWithInstanceID(message, instanceID);
}

// The matrix type of a vectorized matrix with that many columns and rows.
GLenum MatrixType(int columns, int rows)
{
    // Columns come first, as in the GL names, where MAT4x3 has 4 columns of 3 rows: MatrixType(4,
    // 3) reads kTypes[2][1]. Both arguments must be 2 to 4, which AddPlain checks before calling.
    static const GLenum kTypes[3][3] = {
        {GL_FLOAT_MAT2, GL_FLOAT_MAT2x3, GL_FLOAT_MAT2x4},
        {GL_FLOAT_MAT3x2, GL_FLOAT_MAT3, GL_FLOAT_MAT3x4},
        {GL_FLOAT_MAT4x2, GL_FLOAT_MAT4x3, GL_FLOAT_MAT4},
    };
    return kTypes[columns - 2][rows - 2];
}

// Element type and dimensions of a plain value. When known is false the other fields carry no
// meaning, and AddPlain goes on to try counters, samplers and images.
struct ValueShape
{
    bool known;
    bool matrix;
    int type;
    int rows;
    int cols;
};

// GL names matrices columns first while the result lists rows first, so GL_FLOAT_MAT2x3 gives rows
// 3 and cols 2. A vector counts as one row: GL_FLOAT_VEC3 gives 1 and 3.
ValueShape ShapeOf(GLenum type)
{
    switch (type)
    {
    case GL_FLOAT: return {true, false, kGpuValueFloat, 1, 1};
    case GL_FLOAT_VEC2: return {true, false, kGpuValueFloat, 1, 2};
    case GL_FLOAT_VEC3: return {true, false, kGpuValueFloat, 1, 3};
    case GL_FLOAT_VEC4: return {true, false, kGpuValueFloat, 1, 4};
    case GL_INT: return {true, false, kGpuValueInt, 1, 1};
    case GL_INT_VEC2: return {true, false, kGpuValueInt, 1, 2};
    case GL_INT_VEC3: return {true, false, kGpuValueInt, 1, 3};
    case GL_INT_VEC4: return {true, false, kGpuValueInt, 1, 4};
    case GL_UNSIGNED_INT: return {true, false, kGpuValueUInt, 1, 1};
    case GL_UNSIGNED_INT_VEC2: return {true, false, kGpuValueUInt, 1, 2};
    case GL_UNSIGNED_INT_VEC3: return {true, false, kGpuValueUInt, 1, 3};
    case GL_UNSIGNED_INT_VEC4: return {true, false, kGpuValueUInt, 1, 4};
    case GL_BOOL: return {true, false, kGpuValueBool, 1, 1};
    case GL_BOOL_VEC2: return {true, false, kGpuValueBool, 1, 2};
    case GL_BOOL_VEC3: return {true, false, kGpuValueBool, 1, 3};
    case GL_BOOL_VEC4: return {true, false, kGpuValueBool, 1, 4};
    case GL_FLOAT_MAT2: return {true, true, kGpuValueFloat, 2, 2};
    case GL_FLOAT_MAT3: return {true, true, kGpuValueFloat, 3, 3};
    case GL_FLOAT_MAT4: return {true, true, kGpuValueFloat, 4, 4};
    case GL_FLOAT_MAT2x3: return {true, true, kGpuValueFloat, 3, 2};
    case GL_FLOAT_MAT2x4: return {true, true, kGpuValueFloat, 4, 2};
    case GL_FLOAT_MAT3x2: return {true, true, kGpuValueFloat, 2, 3};
    case GL_FLOAT_MAT3x4: return {true, true, kGpuValueFloat, 4, 3};
    case GL_FLOAT_MAT4x2: return {true, true, kGpuValueFloat, 2, 4};
    case GL_FLOAT_MAT4x3: return {true, true, kGpuValueFloat, 3, 4};
    default: return {false, false, 0, 0, 0};
    }
}

// Writes *buffer only when returning true, so its value counts only after a match.
bool IsImageType(GLenum type, bool* buffer)
{
    switch (type)
    {
    case GL_IMAGE_BUFFER:
    case GL_INT_IMAGE_BUFFER:
    case GL_UNSIGNED_INT_IMAGE_BUFFER: *buffer = true; return true;
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY: *buffer = false; return true;
    default: return false;
    }
}

// State of a single reflection pass. Run resets neither the texture unit nor the pending counters,
// so each program needs a fresh Reflector.
class Reflector
{
public:
    Reflector(GLESApi& api, uint32_t program, GpuProgramParamTable& params, PropertyIdSet* ids,
              GlslUniformIndexTable* indexTable, int instanceID)
        : m_Api(api), m_Gl(api.gl), m_Program(program), m_Params(params), m_Ids(ids), m_IndexTable(indexTable),
          m_InstanceID(instanceID)
    {
    }

    void Run();

private:
    void ReflectBlocks();
    void ReflectAtomicCounterBuffers();
    void ReflectUniform(GLuint index);
    void AddPlain(core::string name, GLint size, GLenum type, int location, int block, int structIndex,
                  GLuint activeIndex);
    void AddStructMember(const UniformInfo& info, GLuint activeIndex);
    void ReflectStorageBlocks();

    GLESApi& m_Api;
    const GLESEntryPoints& m_Gl;
    uint32_t m_Program;
    GpuProgramParamTable& m_Params;
    PropertyIdSet* m_Ids;
    // May be null, in which case no active-uniform indices are kept.
    GlslUniformIndexTable* m_IndexTable;
    int m_InstanceID;
    // Next free texture unit; samplers take units in active-uniform order.
    int m_TextureUnit = 0;
    // Active-uniform index by location, for uniforms outside blocks. Block members are left out
    // because their byte offsets could collide with real locations.
    std::map<int, GLuint> m_LocationToIndex;
    std::vector<PendingCounter> m_PendingCounters;
};

void Reflector::Run()
{
    // Constant buffers must be in the table before uniforms are read, since a struct member looks
    // up its block's record by index.
    if (GetGraphicsCaps().gles.hasUniformBuffers)
        ReflectBlocks();
    // Fills atomicCounterBindings, through which AddPlain turns a counter's buffer index into a
    // binding point.
    if (HasCompute())
        ReflectAtomicCounterBuffers();
    GLint uniformCount = 0;
    m_Gl.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint m = 0; m < uniformCount; ++m)
        ReflectUniform(GLuint(m));
    // Must follow the uniform loop, which collects the counters that this pass attaches to blocks.
    if (HasCompute())
        ReflectStorageBlocks();
    m_Params.Finalize();
    if (m_IndexTable == nullptr)
        return;
    auto indexOf = [this](int location) {
        const auto found = m_LocationToIndex.find(location);
        return found != m_LocationToIndex.end() ? int32_t(found->second) : -1;
    };
    // Built after Finalize, so that entry i belongs to values[i] of the finished table. A value
    // whose index is not a recorded location gets -1.
    m_IndexTable->valueParamIndices.clear();
    for (const ValueParamRecord& value : m_Params.values)
        m_IndexTable->valueParamIndices.push_back(indexOf(value.index));
    for (int i = 0; i < kBuiltinMatrixSlotCount; ++i)
    {
        const int location = m_Params.builtinMatrices[i].index;
        m_IndexTable->builtinIndices[i] = location >= 0 ? indexOf(location) : -1;
    }
}

void Reflector::ReflectBlocks()
{
    GLint blockCount = 0;
    m_Gl.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    m_Params.constantBuffers.clear();
    char name[kNameBufferSize];
    for (GLint i = 0; i < blockCount; ++i)
    {
        // Block i gets binding point i, so one number serves as GL block index and binding point,
        // and AddStructMember can use it as a position in constantBuffers.
        m_Gl.glUniformBlockBinding(m_Program, GLuint(i), GLuint(i));
        // Should the query fail, the name is empty instead of left over from the previous block.
        name[0] = '\0';
        m_Gl.glGetActiveUniformBlockName(m_Program, GLuint(i), kNameBufferSize, nullptr, name);
        GLint size = 0;
        m_Gl.glGetActiveUniformBlockiv(m_Program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Only the first 15 characters are compared, so a longer name with this prefix is
        // per-instance too.
        const bool instancing = std::strncmp(name, "FenraInstancing", 15) == 0;
        m_Params.AddConstantBuffer(name, size, i, instancing ? kConstantBufferPerInstance : kConstantBufferOrdinary,
                                   m_Ids);
    }
}

void Reflector::ReflectAtomicCounterBuffers()
{
    GLint count = 0;
    m_Gl.glGetProgramInterfaceiv(m_Program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
    m_Params.atomicCounterBindings.clear();
    for (GLint i = 0; i < count; ++i)
    {
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = -1;
        m_Gl.glGetProgramResourceiv(m_Program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 1, &property, 1, nullptr,
                                    &binding);
        // An entry is pushed even if the query left -1, so that positions stay equal to GL's
        // counter buffer indices.
        m_Params.atomicCounterBindings.push_back(binding);
    }
}

void Reflector::ReflectUniform(GLuint m)
{
    char buffer[kNameBufferSize];
    buffer[0] = '\0';
    GLint size = 0;
    GLenum type = 0;
    m_Gl.glGetActiveUniform(m_Program, m, kNameBufferSize, nullptr, &size, &type, buffer);
    // Built-in uniforms may be listed as active, but they have no location that could be set.
    if (std::strncmp(buffer, "gl_", 3) == 0)
        return;
    int location = m_Gl.glGetUniformLocation(m_Program, buffer);
    int block = -1;
    // GL gives no location to block members and atomic counters. For these, location is reused to
    // hold the byte offset, and block says which buffer the offset is in.
    if (location == -1 && GetGraphicsCaps().gles.hasUniformBuffers)
    {
        GLint value = -1;
        m_Gl.glGetActiveUniformsiv(m_Program, 1, &m, GL_UNIFORM_OFFSET, &value);
        location = value;
        m_Gl.glGetActiveUniformsiv(m_Program, 1, &m, GL_UNIFORM_BLOCK_INDEX, &value);
        block = value;
        // An atomic counter is in no uniform block, so its block index reads back as -1. From here
        // on block holds its counter buffer index instead, and AddPlain tells the two meanings
        // apart by the uniform's type.
        if (block < 0 && HasCompute())
        {
            const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
            m_Gl.glGetProgramResourceiv(m_Program, GL_UNIFORM, m, 1, &property, 1, nullptr, &value);
            block = value;
        }
    }
    if (m_IndexTable != nullptr && block == -1 && location != -1)
        m_LocationToIndex[location] = m;
    // A member of a struct array, such as "items[2].color", contains "]."; a plain array such as
    // "weights[0]" does not.
    if (std::strstr(buffer, "].") != nullptr)
    {
        AddStructMember({core::string(buffer), size, type, location, block}, m);
        return;
    }
    AddPlain(core::string(buffer), size, type, location, block, -1, m);
}

// Undoes the name prefixes and array suffix, then records the uniform by its type. For a struct
// member, location is relative to the struct's start and structIndex is the struct's position in
// its block; other uniforms pass -1 as structIndex.
void Reflector::AddPlain(core::string name, GLint size, GLenum type, int location, int block, int structIndex,
                         GLuint activeIndex)
{
    bool vectorized = false;
    int arraySize = size;
    // The prefix marks a matrix stored as an array of vec4 columns, with its rows and columns
    // written after it. "hlslcc_mtx4x3Foo[0]" of size 3 has 4 rows and 3 columns, so arraySize is
    // 3 / 3 = 1, the type becomes GL_FLOAT_MAT3x4 and the name "Foo".
    if (std::strncmp(name.c_str(), "hlslcc_mtx", 10) == 0)
    {
        if (type != GL_FLOAT_VEC4)
        {
            ReportError("GLSL: Invalid type in hlslcc vectorized matrix", m_InstanceID);
            return;
        }
        // A name too short to hold both digits gives 0 and fails the range check, which also
        // protects the table lookup in MatrixType and the division by columns.
        const int rows = name.size() > 12 ? name[10] - '0' : 0;
        const int columns = name.size() > 12 ? name[12] - '0' : 0;
        if (rows < 2 || rows > 4 || columns < 2 || columns > 4)
        {
            ReportError("GLSL: Invalid matrix dimensions in shader!", m_InstanceID);
            return;
        }
        type = MatrixType(columns, rows);
        arraySize = size / columns;
        name = name.substr(13);
        // For a single matrix the "[0]" comes only from its vec4 storage and must go, or the
        // matrix would look like an array. Two 4-column matrices have size 8, giving arraySize 2,
        // and keep the suffix for the array check.
        if (arraySize == 1 && name.size() >= 3 && name[name.size() - 3] == '[')
            name = name.substr(0, name.size() - 3);
        vectorized = true;
    }
    bool suffix = false;
    // A non-array is recorded with size 0, an array with a suffix loses its last three characters,
    // and an array without one is reported and skipped.
    if (!IsArrayUniformName(name.c_str(), name.size(), arraySize, &suffix))
    {
        arraySize = 0;
        if (std::strncmp(name.c_str(), "hlslcc_zcmp", 11) == 0)
            name = name.substr(11);
    }
    else if (suffix)
    {
        name = name.substr(0, name.size() - 3);
    }
    else
    {
        ReportError(FormatString("GLSL: unsupported array parameter '%s'", name.c_str()), m_InstanceID);
        return;
    }

    const ValueShape shape = ShapeOf(type);
    if (shape.known)
    {
        if (shape.matrix)
            m_Params.AddValueParam(name.c_str(), location, arraySize, shape.type, shape.rows, shape.cols, block,
                                   structIndex, kGpuValueMatrix | (vectorized ? kGpuValueVectorizedMatrix : 0),
                                   m_Ids);
        else
            m_Params.AddVectorParam(name.c_str(), location, arraySize, shape.type, shape.cols, block, structIndex,
                                    m_Ids);
        return;
    }
    if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
    {
        if (!HasCompute())
            return;
        // Nine characters is the least that leaves a name once "_counter" is cut: "items_counter"
        // is kept as "items". Counters named otherwise are not recorded.
        if (name.size() >= 9 && std::strcmp(name.c_str() + name.size() - 8, "_counter") == 0)
        {
            name = name.substr(0, name.size() - 8);
            int binding = -1;
            if (block >= 0 && size_t(block) < m_Params.atomicCounterBindings.size())
                binding = m_Params.atomicCounterBindings[block];
            m_PendingCounters.push_back({FastPropertyName::GetID(name.c_str()), binding, location});
        }
        return;
    }
    const int dimension = m_Api.translation != nullptr ? m_Api.translation->GetSamplerDimension(type) : -1;
    if (dimension > 0)
    {
        // The unit written to the sampler is the one recorded in the table, so binding a texture
        // by the table reaches this sampler.
        m_Gl.glUniform1i(location, m_TextureUnit);
        // Storage blocks go through AddBufferParam as well, with their plain binding. The top bit
        // sets a buffer sampler apart: unit 3 is stored as 0x80000003.
        if (dimension == kTexDimBuffer)
            m_Params.AddBufferParam(name.c_str(), int(uint32_t(m_TextureUnit) | 0x80000000u), -1, -1, m_Ids);
        else
            m_Params.AddTextureParam(name.c_str(), m_TextureUnit, -1, GLESTranslation::IsMultisampleSampler(type),
                                     dimension, m_Ids);
        ++m_TextureUnit;
        if (m_IndexTable != nullptr)
            m_IndexTable->samplerIndices.push_back(int32_t(activeIndex));
        return;
    }
    bool bufferImage = false;
    if (IsImageType(type, &bufferImage))
    {
        // OpenGL ES takes image units from the shader's layout and does not let glUniform1i change
        // them, so the unit is read back, not assigned. A buffer image on unit 2 is stored as
        // 0x40000002.
        GLint unit = 0;
        m_Gl.glGetUniformiv(m_Program, location, &unit);
        m_Params.AddUAVParam(name.c_str(), int(uint32_t(unit) | (bufferImage ? 0x40000000u : 0u)), unit, m_Ids);
    }
}

// Element 0 of a struct array defines the layout and its members; higher elements only raise the
// array size. Members are accepted only inside a uniform block and when the device supports
// instancing.
void Reflector::AddStructMember(const UniformInfo& info, GLuint activeIndex)
{
    if ((GetGraphicsCaps().shaderCaps & kGfxCapsInstancing) == 0)
    {
        WarningStringWithInstanceID(FormatString("GLSL: ignoring struct parameter '%s'.", info.name.c_str()),
                                    m_InstanceID);
        return;
    }
    if (info.block == -1)
    {
        ReportError(FormatString("GLSL: struct parameter '%s' resides outside of a uniform block.", info.name.c_str()),
                    m_InstanceID);
        return;
    }
    core::string structName, memberName, error;
    int element = 0;
    ParseStructParamName(info.name.c_str(), structName, memberName, element, error);
    if (error.size() != 0)
    {
        ReportError(FormatString("GLSL: %s. Ignoring.", error.c_str()), m_InstanceID);
        return;
    }
    if (size_t(info.block) >= m_Params.constantBuffers.size())
        return;
    const int structId = FastPropertyName::GetID(structName.c_str());
    std::vector<StructParamRecord>& structs = m_Params.constantBuffers[info.block].structs;
    auto found = std::find_if(structs.begin(), structs.end(),
                              [structId](const StructParamRecord& s) { return s.nameId == structId; });
    // Relies on element 0 having been seen first, as it creates the record. Element 4 raises
    // arraySize to at least 5, and std::max keeps the result independent of the order of later
    // elements.
    if (element >= 1)
    {
        if (found == structs.end())
        {
            ReportError(FormatString("GLSL: unexpected struct parameter '%s'.", info.name.c_str()), m_InstanceID);
            return;
        }
        found->arraySize = std::max(found->arraySize, element + 1);
        return;
    }
    // The stride is the distance between the same member in elements 0 and 1: offsets 16 and 80
    // give 64. An array without an active element 1 has no measurable stride and is reported.
    const core::string second = FormatString("%s[1].%s", structName.c_str(), memberName.c_str());
    const char* names[1] = {second.c_str()};
    GLuint secondIndex = GL_INVALID_INDEX;
    m_Gl.glGetUniformIndices(m_Program, 1, names, &secondIndex);
    if (secondIndex == GL_INVALID_INDEX)
    {
        ReportError(FormatString("GLSL: Cannot determine the struct size for '%s'.", structName.c_str()),
                    m_InstanceID);
        return;
    }
    GLint secondOffset = 0;
    m_Gl.glGetActiveUniformsiv(m_Program, 1, &secondIndex, GL_UNIFORM_OFFSET, &secondOffset);
    int structIndex;
    if (found == structs.end())
    {
        structIndex = m_Params.AddStructParam(info.block, structName.c_str(), info.location,
                                              secondOffset - info.location, 1, m_Ids);
    }
    else
    {
        structIndex = int(found - structs.begin());
    }
    // Fetched by index because adding a struct may reallocate the vector and invalidate found.
    StructParamRecord& record = structs[structIndex];
    // The struct's start is the lowest member offset seen so far. If the first member was at 16
    // and this one is at 0, the start moves to 0 and the earlier member's relative offset grows
    // from 0 to 16, so its absolute position is unchanged.
    if (info.location < record.index)
    {
        const int shift = record.index - info.location;
        for (StructMemberRecord& member : record.members)
            member.offset += shift;
        record.index = info.location;
    }
    AddPlain(memberName, info.size, info.type, info.location - record.index, info.block, structIndex, activeIndex);
}

void Reflector::ReflectStorageBlocks()
{
    GLint count = 0;
    m_Gl.glGetProgramInterfaceiv(m_Program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    struct StorageBlock
    {
        core::string name;
        int binding;
        int counterBinding;
        int counterOffset;
    };
    // Ordered by binding, so buffers enter the table in ascending binding order whatever order GL
    // lists them in.
    std::map<int, StorageBlock> byBinding;
    char name[kNameBufferSize];
    for (GLint i = 0; i < count; ++i)
    {
        name[0] = '\0';
        m_Gl.glGetProgramResourceName(m_Program, GL_SHADER_STORAGE_BLOCK, GLuint(i), kNameBufferSize, nullptr, name);
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = -1;
        m_Gl.glGetProgramResourceiv(m_Program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &property, 1, nullptr,
                                    &binding);
        StorageBlock block = {core::string(name), binding, -1, -1};
        const int id = FastPropertyName::GetID(name);
        auto counter = std::find_if(m_PendingCounters.begin(), m_PendingCounters.end(),
                                    [id](const PendingCounter& c) { return c.nameId == id; });
        if (counter != m_PendingCounters.end())
        {
            block.counterBinding = counter->binding;
            block.counterOffset = counter->offset;
            // Removing a matched counter leaves only the unmatched ones for the last loop.
            m_PendingCounters.erase(counter);
        }
        byBinding[binding] = block;
    }
    for (const auto& [binding, block] : byBinding)
        m_Params.AddBufferParam(block.name.c_str(), binding, block.counterBinding, block.counterOffset, m_Ids);
    // A counter without a storage block of its name still gets an entry, with -1 in place of the
    // buffer binding.
    for (const PendingCounter& counter : m_PendingCounters)
        m_Params.AddBufferParam(FastPropertyName::GetName(counter.nameId), -1, counter.binding, counter.offset, m_Ids);
}
}  // namespace

bool BindGlslAttributeLocations(GLESApi& api, const core::string& vertexText, uint32_t program,
                                uint32_t& vertexInputMask)
{
    const int maxAttributes = GetGraphicsCaps().maxVertexAttributes;
    GLuint location = 0;
    uint32_t mask = 0;
    for (const GlslAttributeName& attribute : kGlslAttributeNames)
    {
        // A plain substring search: a name occurring anywhere in the text takes a location.
        if (vertexText.find(attribute.name) == core::string::npos)
            continue;
        if (int(location) >= maxAttributes)
        {
            ErrorString(FormatString("Shader uses too many vertex attributes for this platform (max is %i)",
                                     maxAttributes));
            return false;
        }
        // Locations are packed while the mask follows channels. If only the attributes of channels
        // 0 and 3 occur, they get locations 0 and 1, and the mask is 0b1001.
        api.gl.glBindAttribLocation(program, location, attribute.name);
        mask |= 1u << attribute.channel;
        ++location;
    }
    vertexInputMask = mask;
    return true;
}

void ReflectGlslProgram(GLESApi& api, uint32_t program, GpuProgramParamTable& params, PropertyIdSet* usedProperties,
                        GlslUniformIndexTable* indexTable, int instanceID)
{
    Reflector(api, program, params, usedProperties, indexTable, instanceID).Run();
}
