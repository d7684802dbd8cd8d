/*
 * Builds GL programs from a GLSL text with up to five stages and feeds them uniform values at draw
 * time. Construction compiles a first variant, reflects its uniforms and lays out a CPU cache with
 * a slot per value. The two apply methods write changed values into that cache with a stamp, and
 * constant buffer values to the device. PrepareForDraw then selects the variant for the instancing
 * array size and sends the slots stamped since that variant last drew. Variants share the cache
 * but have their own locations and stamps, so the counters passed in must not go backwards.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GlslHelpers.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslSourceRewriteGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Same order as StageSlot, because the index of a name is also the index of its stage text.
constexpr const char* kStageNames[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "HULL", "DOMAIN"};
// Start of the guard around a default array size in the shader text. SelectInstancingVariant
// inserts its own define right before it, which makes the preprocessor skip the default.
constexpr const char* kInstancingMarker = "#ifndef FENRA_RUNTIME_INSTANCING_ARRAY_SIZE";
// Initial content of the value cache. It differs from zero bits, so a first value of zero is still
// seen as a change and gets stamped.
constexpr uint32_t kUninitializedWord = 0x7FC00000u;
// Conversion buffers of values up to this many words stay on the stack.
constexpr int kStackWords = 512;

// Index into the local arrays of five stages. The per-stage members are shifted by one, with entry
// 0 left out: the geometry stage is m_StageActive[3] and the hull stage m_StageActive[4].
enum StageSlot
{
    kVertex = 0,
    kFragment = 1,
    kGeometry = 2,
    kHull = 3,
    kDomain = 4,
};

const char* NameOrUnknown(const char* name)
{
    return name != nullptr ? name : "<unknown>";
}

// Reduces a blank stage to an empty string, which the rest of the code reads as an absent stage.
// Since strchr also finds the terminator, zero bytes at either end are removed too.
void Trim(core::string& text)
{
    const char* whitespace = " \n\t";
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::strchr(whitespace, text[begin]) != nullptr)
        ++begin;
    while (end > begin && std::strchr(whitespace, text[end - 1]) != nullptr)
        --end;
    text = text.substr(begin, end - begin);
}

bool HasGeometryShaders()
{
    return (GetGraphicsCaps().shaderCaps & kGfxCapsGeometryShaders) != 0;
}

// Compares with the full mask, so each tessellation bit in it has to be present, whereas the
// geometry test accepts any bit of its mask.
bool HasTessellation()
{
    return (GetGraphicsCaps().shaderCaps & kGfxCapsTessellation) == kGfxCapsTessellation;
}

bool IsMatrix(const ValueParamRecord& param)
{
    return param.IsMatrix();
}

bool IsVectorized(const ValueParamRecord& param)
{
    return (param.flags & kGpuValueVectorizedMatrix) != 0;
}

// Cached words of one element: a matrix keeps the upper-left rows x cols of
// each 4x4 (column by column; a vectorized one its columns as whole vec4s).
int WordsPerElement(const ValueParamRecord& param)
{
    // A 3 x 3 matrix takes 9 words, the same matrix vectorized takes 12, and a vector of three
    // takes 3.
    if (IsMatrix(param))
        return IsVectorized(param) ? param.cols * 4 : param.rows * param.cols;
    return param.cols;
}

// Bytes of one element in the values stream.
int StreamElementBytes(const ValueParamRecord& param)
{
    // The stream stores a full 4 x 4 for each matrix and pads vectors to 16 bytes; a lone scalar
    // takes 4. A vector of three is therefore 16 bytes here but 12 in the cache, which is why it
    // needs converting.
    if (IsMatrix(param))
        return 64;
    return param.cols == 1 ? 4 : 16;
}

// The stream carries floats whatever the type of the uniform. Float and half keep their bits; the
// integer types and bool are cut toward zero, so 2.9 becomes 2 and -1.7 becomes -1, and the
// integer's bits are returned.
uint32_t FloatWord(float value, int type)
{
    uint32_t word;
    if (type == kGpuValueFloat || type == kGpuValueHalf)
    {
        std::memcpy(&word, &value, 4);
        return word;
    }
    const int32_t integer = static_cast<int32_t>(std::trunc(value));
    std::memcpy(&word, &integer, 4);
    return word;
}

// The index counts floats, not bytes. The copy through memcpy works at any alignment, which a cast
// pointer would not.
float StreamFloat(const uint8_t* data, int index)
{
    float value;
    std::memcpy(&value, data + index * 4, 4);
    return value;
}

// The cache words of `count` elements from the stream.
void ConvertToWords(const ValueParamRecord& param, const uint8_t* data, int count, uint32_t* words)
{
    const int type = param.type;
    int w = 0;
    for (int e = 0; e < count; ++e)
    {
        const uint8_t* element = data + e * StreamElementBytes(param);
        if (IsMatrix(param))
        {
            // Columns are four floats apart in the stream whatever the row count. A 3 x 3 matrix
            // takes floats 0, 1, 2, 4, 5, 6, 8, 9, 10 and packs them into 9 words; a vectorized
            // one keeps the fourth float of each column.
            const int rows = IsVectorized(param) ? 4 : param.rows;
            for (int c = 0; c < param.cols; ++c)
                for (int r = 0; r < rows; ++r)
                    words[w++] = FloatWord(StreamFloat(element, c * 4 + r), type);
        }
        else
        {
            for (int c = 0; c < param.cols; ++c)
                words[w++] = FloatWord(StreamFloat(element, c), type);
        }
    }
}

// Scratch words for one conversion: up to kStackWords of them lie in the object itself, more come
// from the heap and are freed at the end of the scope. The contents start out undefined, and the
// pointer from Get must not outlive the object.
struct TemporaryWords
{
    explicit TemporaryWords(int count)
    {
        if (count > kStackWords)
            heap = static_cast<uint32_t*>(FENRA_MALLOC(kMemTempAlloc, size_t(count) * 4));
    }
    ~TemporaryWords()
    {
        if (heap != nullptr)
            FENRA_FREE(kMemTempAlloc, heap);
    }
    uint32_t* Get() { return heap != nullptr ? heap : stack; }

    uint32_t stack[kStackWords];
    uint32_t* heap = nullptr;
};

// Moves the caller's cursor past the word it returns, so the order of calls is the order of the
// stream.
uint32_t ReadWord(const uint8_t*& at)
{
    uint32_t word;
    std::memcpy(&word, at, 4);
    at += 4;
    return word;
}

// Whether two blocks of a multiple of 16 bytes are equal.
template<size_t Bytes>
inline bool SameBytes(const void* a, const void* b)
{
    static_assert(Bytes % 16 == 0);
#if defined(__SSE2__)
    // Each comparison sets the bits of equal lanes, and the results are combined with AND, so the
    // mask is 0xFFFF only if all blocks match. Bits are compared, not numbers: 0.0 and -0.0
    // differ, and a NaN equals the same NaN. The loads accept unaligned addresses.
    const auto* left = static_cast<const __m128i*>(a);
    const auto* right = static_cast<const __m128i*>(b);
    __m128i equal = _mm_cmpeq_epi32(_mm_loadu_si128(left), _mm_loadu_si128(right));
    for (size_t i = 1; i < Bytes / 16; ++i)
        equal = _mm_and_si128(equal, _mm_cmpeq_epi32(_mm_loadu_si128(left + i), _mm_loadu_si128(right + i)));
    return _mm_movemask_epi8(equal) == 0xFFFF;
#else
    return std::memcmp(a, b, Bytes) == 0;
#endif
}

// Copies the words of a dense value into the cache unless they are there;
// true when they were not (values of more than 16 words are not compared).
inline bool StoreIfChanged(uint32_t* cached, const uint8_t* data, int words)
{
    // Sizes of 4 and 16 words, such as a vec4 and a 4 x 4 matrix, have their own cases with a
    // length fixed at compile time; the rest share the general path.
    switch (words)
    {
    case 4:
        if (SameBytes<16>(cached, data))
            return false;
        std::memcpy(cached, data, 16);
        return true;
    case 16:
        if (SameBytes<64>(cached, data))
            return false;
        std::memcpy(cached, data, 64);
        return true;
    default:
        // The length test comes first, so a value of 17 words or more is copied without a
        // comparison and reported as changed even if it is the same.
        if (words <= 16 && std::memcmp(cached, data, size_t(words) * 4) == 0)
            return false;
        std::memcpy(cached, data, size_t(words) * 4);
        return true;
    }
}

// Builds a complete copy of an entry whose block holds fewer bytes than the value needs: 48 of 64
// bytes copied leaves 16 zeros at the end. The result lives in padded and lasts until that array
// is resized or destroyed.
const uint8_t* PaddedElements(const GpuValueSource& source, const uint8_t* const (&blocks)[kGpuValueBlockNone],
                              dynamic_array<uint8_t>& padded)
{
    padded.resize_uninitialized(source.bytes);
    // An entry with nothing to copy need not name a real block. The array has kGpuValueBlockNone
    // elements, so that value itself would index past its end.
    if (source.copiedBytes != 0)
        std::memcpy(padded.data(), blocks[source.block] + source.sourceOffset, source.copiedBytes);
    std::memset(padded.data() + source.copiedBytes, 0, source.bytes - source.copiedBytes);
    return padded.data();
}

// A value entry's elements as a values buffer holds them: in their block, or
// copied and padded with zeros.
inline const uint8_t* EntryElements(const GpuValueSource& source, const uint8_t* const (&blocks)[kGpuValueBlockNone],
                                    dynamic_array<uint8_t>& padded)
{
    // An entry that is complete in its block is read in place, with no copy.
    if (source.copiedBytes == source.bytes)
        return blocks[source.block] + source.sourceOffset;
    return PaddedElements(source, blocks, padded);
}

void UploadMatrix(GLESEntryPoints& gl, const ValueParamRecord& param, GLint location, int count, const float* floats)
{
    using MatrixCall = void(GL_APIENTRYP)(GLint, GLsizei, GLboolean, const GLfloat*);
    // Indexed by columns, then rows, each minus 2, as GL names its matrix calls by columns first:
    // 3 columns and 4 rows select glUniformMatrix3x4fv. UploadCallOf admits only 2 to 4 for both,
    // which keeps the index in range.
    const MatrixCall calls[3][3] = {
        {gl.glUniformMatrix2fv, gl.glUniformMatrix2x3fv, gl.glUniformMatrix2x4fv},
        {gl.glUniformMatrix3x2fv, gl.glUniformMatrix3fv, gl.glUniformMatrix3x4fv},
        {gl.glUniformMatrix4x2fv, gl.glUniformMatrix4x3fv, gl.glUniformMatrix4fv},
    };
    // A null entry means the context does not offer that call, and the matrix is then left out.
    if (MatrixCall call = calls[param.cols - 2][param.rows - 2])
        call(location, count, GL_FALSE, floats);
}

// Works out the GL call once, when the slots are built, so that drawing needs just a switch on the
// result.
GlslUploadCall UploadCallOf(const ValueParamRecord& param)
{
    if (IsMatrix(param))
    {
        if (IsVectorized(param))
            return kGlslUploadVectorizedMatrix;
        const bool shaped = param.cols >= 2 && param.cols <= 4 && param.rows >= 2 && param.rows <= 4;
        return shaped ? kGlslUploadMatrix : kGlslUploadNone;
    }
    // A non-matrix value must have one row and one to four columns; anything else is marked as
    // having no upload call.
    if (param.rows != 1 || param.cols < 1 || param.cols > 4)
        return kGlslUploadNone;
    const int first = param.type == kGpuValueUInt                                  ? kGlslUploadUInt1
                      : param.type == kGpuValueInt || param.type == kGpuValueBool ? kGlslUploadInt1
                                                                                   : kGlslUploadFloat1;
    // Relies on the four sizes of each type being consecutive in GlslUploadCall: an unsigned value
    // of 3 columns is kGlslUploadUInt1 + 2, which is kGlslUploadUInt3. Bools share the int calls.
    return GlslUploadCall(first + param.cols - 1);
}

// The upper half of a header is the element count, the lower half the position in the table:
// 0x00030005 stands for 3 elements of value 5.
int EntryCount(const GpuValueSource& source)
{
    return int(source.header >> 16);
}

GpuProgram* CreateGlslProgram(int, const uint8_t* data, size_t size, GpuProgramCreateInfo& info)
{
    // The program keeps a reference to the OpenGL ES device, so without one, or with a device of
    // another kind, no program is made.
    GfxDeviceGLES* device = IsRealGfxDeviceCreated() ? dynamic_cast<GfxDeviceGLES*>(&GetRealGfxDevice()) : nullptr;
    if (device == nullptr)
        return nullptr;
    return FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, reinterpret_cast<const char*>(data), size, info);
}
}  // namespace

void RegisterGlslGpuProgramFactory()
{
    SetGpuProgramFactory(kGpuProgramFamilyGLSL, &CreateGlslProgram);
}

// Can end in four ways. An empty text or a failed compile leaves no variants, and the other
// methods return at once on that. Too many textures leaves a built program marked unsupported and
// unregistered. Otherwise the program is registered for use.
GlslGpuProgramGLES::GlslGpuProgramGLES(GfxDeviceGLES& device, const char* text, size_t length,
                                       GpuProgramCreateInfo& info)
    : m_Device(device)
{
    m_ImplementationKind = kGlslImplementationKind;
    m_RebindOnReuse = GetGraphicsCaps().gles.rebindProgramOnReuse;
    // A terminator counted in the length is dropped so that it does not enter the hash or the
    // source; a text of nothing but a terminator then counts as empty.
    if (length > 0 && text[length - 1] == '\0')
        --length;
    if (length == 0)
        return;

    // Set before the work starts and cleared at the very end, so each early return below leaves
    // the program marked as unsupported.
    m_NotSupported = 1;
    m_TextHash = HashProgramText(text, length);
    uint32_t vertexInputMask = 0xFFFFFFFFu;
    if (!CompileStages(text, length, vertexInputMask))
    {
        DeleteVariants();
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n", NameOrUnknown(info.shaderName));
        return;
    }
    info.vertexInputMask = static_cast<int32_t>(vertexInputMask);
    GpuProgramParamTable& params = *info.CreateReflectedTable();
    GlslProgramVariant& first = m_Variants[0];
    m_Device.SetCurrentProgram(first.glProgram, UsesTessellation(), m_TessOutputVertices, 0);
    // Run-time sized instancing variants find their uniforms through the table.
    const bool wantsIndexTable = (info.featureMask & kGpuProgramWantsUniformIndexTable) != 0 || m_KeepsStageSources;
    ReflectGlslProgram(m_Device.GetApi(), first.glProgram, params, info.usedProperties,
                       wantsIndexTable ? &m_UniformIndexTable : nullptr, 0);
    // Fills the value locations of the first variant, which FindBuiltinAliases compares with the
    // built-in ones. Both lists must be complete before that call.
    BuildValueSlots(params);
    for (int i = 0; i < kBuiltinMatrixSlotCount; ++i)
        first.builtinLocations[i] = params.builtinMatrices[i].index;
    FindBuiltinAliases(first);
    // Name id and size together form the key, the same one under which both apply methods later
    // look up the buffer.
    for (const ConstantBufferRecord& buffer : params.constantBuffers)
        m_Device.UpdateConstantBufferEntry(MakeConstantBufferKey(buffer.nameId, uint32_t(buffer.size)), nullptr);
    // The count is known only after reflection, hence the check this late. The variants stay and
    // are deleted by the destructor.
    if (params.textures.size() > size_t(GetGraphicsCaps().maxTextureUnits))
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                      NameOrUnknown(info.shaderName));
        return;
    }
    m_NotSupported = 0;
    m_Device.RegisterProgram(*this);
}

// Also runs for programs that never reached RegisterProgram, so UnregisterProgram has to accept
// those.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    m_Device.UnregisterProgram(*this);
    DeleteVariants();
}

bool GlslGpuProgramGLES::CompileStages(const char* text, size_t length, uint32_t& vertexInputMask)
{
    core::string remainder(text, length, kMemShader);
    core::string stages[5];
    // Each pass takes one stage block out of the text and hands the rest to the next. What remains
    // after the fifth is shared by the stages, so it can be prepended only once this loop is done.
    for (int s = 0; s < 5; ++s)
    {
        core::string rest(kMemShader);
        stages[s] = ExtractGlslBlock(kStageNames[s], remainder, &rest);
        remainder = rest;
    }
    for (core::string& stage : stages)
    {
        // A block of two characters or fewer counts as empty. It must not receive the shared text,
        // or an absent stage would look present and be compiled.
        if (stage.size() > 2)
        {
            core::string joined(remainder);
            joined.append(stage);
            stage = joined;
        }
        Trim(stage);
    }

    bool anyMarker = false;
    for (int s = 0; s < 5; ++s)
    {
        // Positions refer to the joined and trimmed text, the same text that m_StageSources keeps,
        // so they stay valid for later inserts. -1 marks a stage without the marker.
        const size_t at = stages[s].find(kInstancingMarker);
        m_InstancingDefinePos[s + 1] = at == core::string::npos ? -1 : int64_t(at);
        anyMarker |= at != core::string::npos;
    }
    // The sources are kept only if some stage has a marker; without them SelectInstancingVariant
    // cannot build further variants.
    m_KeepsStageSources = anyMarker;
    if (anyMarker)
        for (int s = 0; s < 5; ++s)
            m_StageSources[s + 1] = stages[s];

    m_ClipDistanceMask = 0;
    if (GetGraphicsCaps().gles.hasClipDistance)
    {
        const char* clipName = "HLSLcc_ClipDistances_";
        // Gathers the number after each occurrence of the name in the vertex stage and combines
        // them as bits: a suffix of 1 and one of 2 give a mask of 3. A name without digits adds 0.
        for (size_t at = stages[kVertex].find(clipName); at != core::string::npos;
             at = stages[kVertex].find(clipName, at + 1))
            m_ClipDistanceMask |= uint32_t(std::atoi(stages[kVertex].c_str() + at + std::strlen(clipName)));
    }

    // Added before the build, so after a failure the list holds an incomplete entry. The
    // constructor clears it through DeleteVariants.
    GlslProgramVariant& variant = m_Variants.emplace_back();
    if (!BuildGlslProgram(stages, variant.glProgram, vertexInputMask))
        return false;

    for (int s = 0; s < 5; ++s)
        m_StageActive[s + 1] = stages[s].size() != 0 ? 1 : 0;
    GLESEntryPoints& gl = m_Device.GetApi().gl;
    // The number of control points per patch can be read only from a linked program; it is later
    // passed along each time the program is made current.
    if (m_StageActive[4])
        gl.glGetProgramiv(variant.glProgram, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_TessOutputVertices);
    if (m_StageActive[3])
    {
        GLint input = 0;
        gl.glGetProgramiv(variant.glProgram, GL_GEOMETRY_INPUT_TYPE, &input);
        // Translates the GL input type into the engine's topology number. Adjacency inputs have no
        // case and end in the error, which makes the whole creation fail.
        switch (input)
        {
        case GL_POINTS: m_GeometryInputTopology = 5; break;
        case GL_LINES: m_GeometryInputTopology = 3; break;
        case GL_LINE_STRIP: m_GeometryInputTopology = 4; break;
        case GL_TRIANGLES: m_GeometryInputTopology = 0; break;
        case GL_TRIANGLE_STRIP: m_GeometryInputTopology = 1; break;
        default:
            ReportLogMessage("GLSL shader program has a geometry shader with unsupported primitive input type", 0,
                             __FILE__, __LINE__, kLogModeError | kLogModeDontExtractStacktrace, 0);
            return false;
        }
    }
    return true;
}

// Compiles and links one program from the given stages and returns whether the link succeeded. An
// empty string means the stage is absent. Construction and SelectInstancingVariant both come
// through here.
bool GlslGpuProgramGLES::BuildGlslProgram(const core::string (&stages)[5], uint32_t& program,
                                          uint32_t& vertexInputMask)
{
    // Tested before any GL object exists, so this exit has nothing to clean up. Either
    // tessellation stage alone is enough to need the capability.
    if ((stages[kGeometry].size() != 0 && !HasGeometryShaders()) ||
        ((stages[kHull].size() != 0 || stages[kDomain].size() != 0) && !HasTessellation()))
        return false;

    GLESApi& api = m_Device.GetApi();
    const GlslRewriteCaps caps = GetGlslRewriteCaps();
    uint32_t shaders[5] = {};
    if (stages[kVertex].size() != 0)
    {
        core::string vertex(kMemShader);
        if (RewriteVertexStage(stages[kVertex], caps, vertex))
            shaders[kVertex] = api.CompileShader(kGLESStageVertex, RaisePrecision(vertex, true, caps).c_str());
    }
    if (stages[kFragment].size() != 0)
        shaders[kFragment] = api.CompileShader(
            kGLESStageFragment, RaisePrecision(RewriteFragmentStage(stages[kFragment], caps), false, caps).c_str());
    // The geometry and tessellation stages are compiled as written; only the vertex and fragment
    // stages are rewritten and have their precision raised.
    if (stages[kGeometry].size() != 0)
        shaders[kGeometry] = api.CompileShader(kGLESStageGeometry, stages[kGeometry].c_str());
    if (stages[kHull].size() != 0)
        shaders[kHull] = api.CompileShader(kGLESStageTessControl, stages[kHull].c_str());
    if (stages[kDomain].size() != 0)
        shaders[kDomain] = api.CompileShader(kGLESStageTessEvaluation, stages[kDomain].c_str());

    bool compiled = true;
    // Goes on after a failure so that each shader present is checked, not just the first bad one.
    // 0 stands for an absent stage.
    for (uint32_t& shader : shaders)
        if (shader != 0 && !api.CheckShader(shader))
            compiled = false;

    bool linked = false;
    if (compiled)
    {
        program = api.CreateProgram(shaders[kVertex], shaders[kHull], shaders[kDomain], shaders[kGeometry],
                                    shaders[kFragment]);
        // Attribute locations take effect at the next link, so they have to be set between
        // creating the program and linking it.
        BindGlslAttributeLocations(api, stages[kVertex], program, vertexInputMask);
        api.LinkProgram(program);
        // On Adreno the tessellation control shader is held back from the detach. Deleting it
        // below then merely marks it, and GL frees it once the program is gone.
        const uint32_t hull = GetGraphicsCaps().gles.isAdreno ? 0 : shaders[kHull];
        api.DetachShaders(program, shaders[kVertex], hull, shaders[kDomain], shaders[kGeometry], shaders[kFragment]);
        linked = api.CheckProgram(program);
        if (!linked)
            program = 0;
    }
    // Runs after success and failure alike; a linked program no longer needs its shader objects.
    for (uint32_t& shader : shaders)
        if (shader != 0 && shader != 0xFFFFFFFFu)
            api.DeleteShader(shader);
    return linked;
}

// Makes the variant for an array size the current one, building it if necessary. False means that
// nothing changed: either the size is already current, or the variant could not be built and the
// program goes on with the one it has.
bool GlslGpuProgramGLES::SelectInstancingVariant(int arraySize)
{
    // The index of the variant and the dirty flag share one integer. The flag is taken off before
    // indexing and put back with the new index, so a pending rebind is not lost.
    const uint32_t dirty = m_CurrentVariant & kVariantDirty;
    const uint32_t current = m_CurrentVariant & ~kVariantDirty;
    if (m_Variants[current].instancingArraySize == arraySize)
        return false;
    // The variants are sorted by array size, which allows the binary search and gives the place
    // for a new one: with sizes 1, 50 and 200, a request for 100 yields position 2, in front of
    // 200.
    const auto lower = std::lower_bound(
        m_Variants.begin(), m_Variants.end(), arraySize,
        [](const GlslProgramVariant& variant, int size) { return variant.instancingArraySize < size; });
    const size_t position = size_t(lower - m_Variants.begin());
    if (lower != m_Variants.end() && lower->instancingArraySize == arraySize)
    {
        m_CurrentVariant = uint32_t(position) | dirty;
        return true;
    }
    if (!m_KeepsStageSources)
        return false;

    core::string stages[5];
    const core::string define = FormatString("#define FENRA_RUNTIME_INSTANCING_ARRAY_SIZE %d\n", arraySize);
    for (int s = 0; s < 5; ++s)
    {
        // Works on a copy, because the stored sources and positions serve the next size as well.
        stages[s] = m_StageSources[s + 1];
        if (m_InstancingDefinePos[s + 1] != -1)
            stages[s].insert(size_t(m_InstancingDefinePos[s + 1]), define.c_str());
    }
    uint32_t program = 0;
    // The mask of vertex inputs was handed out at construction; the one this build produces is
    // dropped.
    uint32_t unusedMask = 0;
    if (!BuildGlslProgram(stages, program, unusedMask))
    {
        if (program != 0)
            m_Device.GetApi().DeleteProgram(program);
        return false;
    }
    GlslProgramVariant added;
    added.instancingArraySize = arraySize;
    added.glProgram = program;
    // Inserting at the found position keeps the order. It may also move the other variants in
    // memory, so the reference below is taken after it, and no reference from before may be used
    // again.
    m_Variants.insert(m_Variants.begin() + position, std::move(added));
    m_CurrentVariant = uint32_t(position) | dirty;
    GlslProgramVariant& variant = m_Variants[position];
    // RemapVariantUniforms sets sampler units with glUniform1i, which acts on the current program,
    // so the new one must be current by then.
    m_Device.SetCurrentProgram(program, UsesTessellation(), m_TessOutputVertices, m_ClipDistanceMask);
    RemapVariantUniforms(program, m_Variants[0].glProgram, variant);
    if (m_DebugName.size() != 0)
        m_Device.GetApi().SetObjectLabel(kGLESObjectProgram, program, m_DebugName.c_str());
    return true;
}

// Fills in the locations of a new variant. GL may number the uniforms of each program differently,
// so the stored indices, which belong to firstProgram, are turned into names, and the names are
// looked up in newProgram.
void GlslGpuProgramGLES::RemapVariantUniforms(uint32_t newProgram, uint32_t firstProgram, GlslProgramVariant& variant)
{
    GLESEntryPoints& gl = m_Device.GetApi().gl;
    if (GetGraphicsCaps().gles.hasUniformBuffers)
    {
        GLint blocks = 0;
        gl.glGetProgramiv(newProgram, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        // Block bindings are part of a program's own state, so a new program needs them set again:
        // block i reads from binding i.
        for (GLint i = 0; i < blocks; ++i)
            gl.glUniformBlockBinding(newProgram, GLuint(i), GLuint(i));
    }
    auto locationOf = [&](int32_t activeIndex) {
        char name[1024];
        // If GL writes no name, the lookup runs on an empty string and finds no uniform, not on
        // leftover bytes.
        name[0] = '\0';
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(firstProgram, GLuint(activeIndex), sizeof(name), nullptr, &size, &type, name);
        return gl.glGetUniformLocation(newProgram, name);
    };
    const dynamic_array<int32_t>& values = m_UniformIndexTable.valueParamIndices;
    // One location for each value, in slot order. -1 stands for a value without a uniform, and GL
    // ignores uploads to that location.
    variant.valueLocations.resize_fill(values.size(), -1);
    for (size_t i = 0; i < values.size(); ++i)
        variant.valueLocations[i] = values[i] >= 0 ? locationOf(values[i]) : -1;
    for (int i = 0; i < kBuiltinMatrixSlotCount; ++i)
        if (m_UniformIndexTable.builtinIndices[i] != -1)
            variant.builtinLocations[i] = locationOf(m_UniformIndexTable.builtinIndices[i]);
    // Needs both the value and the built-in locations, so it follows the two loops above.
    FindBuiltinAliases(variant);
    // Sampler j of the table reads from texture unit j, whatever location it has in this program.
    for (size_t j = 0; j < m_UniformIndexTable.samplerIndices.size(); ++j)
        gl.glUniform1i(locationOf(m_UniformIndexTable.samplerIndices[j]), GLint(j));
}

void GlslGpuProgramGLES::SetDebugName(const char* name)
{
    // Kept only where further variants may be built, so that those can be labelled too when they
    // are made.
    if (m_KeepsStageSources)
        m_DebugName.assign(name);
    for (const GlslProgramVariant& variant : m_Variants)
        if (variant.glProgram != 0)
            m_Device.GetApi().SetObjectLabel(kGLESObjectProgram, variant.glProgram, name);
}

// Leaves the list empty, which PrepareForDraw, UploadBuiltinMatrix and the apply methods take as
// the sign of an unusable program.
void GlslGpuProgramGLES::DeleteVariants()
{
    for (GlslProgramVariant& variant : m_Variants)
        if (variant.glProgram != 0)
            m_Device.GetApi().DeleteProgram(variant.glProgram);
    m_Variants.clear();
}

// Uniform values ------------------------------------------------------------------------

void GlslGpuProgramGLES::BuildValueSlots(const GpuProgramParamTable& params)
{
    // Slots, m_ValueParams and the value locations all follow the order of params.values, so one
    // index serves all three. The offset is a running total of words: a vec4, then a 3 x 3 matrix,
    // then a float start at 0, 4 and 13.
    int offset = 0;
    m_ValueSlots.clear();
    m_ValueParams.assign(params.values.begin(), params.values.end());
    GlslProgramVariant& first = m_Variants[0];
    first.valueLocations.clear();
    for (const ValueParamRecord& param : params.values)
    {
        const int words = WordsPerElement(param) * param.ElementCount();
        // Dense means that stream and cache have the same bytes, so a plain copy will do. A float
        // vec4 qualifies with 16 bytes on both sides, a vec3 does not with 12 against 16, and
        // integers never do because they need converting.
        const bool dense = (param.type == kGpuValueFloat || param.type == kGpuValueHalf) &&
                           WordsPerElement(param) * 4 == StreamElementBytes(param);
        const GlslUploadCall upload = UploadCallOf(param);
        // A vectorized matrix is sent as separate vec4 columns, so an array of 2 such matrices
        // with 4 columns counts as 8.
        const int uploadCount = param.ElementCount() * (upload == kGlslUploadVectorizedMatrix ? param.cols : 1);
        m_ValueSlots.push_back({param.nameId, offset, 0, words, dense, upload, uploadCount});
        first.valueLocations.push_back(param.index);
        offset += words;
    }
    m_ValueCache.resize_fill(size_t(offset), kUninitializedWord);
}

// Reads a stream that must have been written for this same table: the plain values, one list for
// each constant buffer in table order, the textures, then pairs of words. The lists carry no
// sizes, so each must be read to its end mark to reach the next.
void GlslGpuProgramGLES::ApplyGpuProgramParameters(uint32_t counter, const GpuProgramParamTable& params,
                                                   const uint8_t* stream, bool forceBind)
{
    if (m_Variants.empty() || stream == nullptr)
        return;
    const uint8_t* at = stream;
    for (;;)
    {
        const uint32_t header = ReadWord(at);
        const uint32_t index = header & 0xFFFF;
        if (index == kValueListEnd)
            break;
        const int count = int(header >> 16);
        // A position outside the table means a stream of another table: nothing after it can be read.
        if (index >= params.values.size())
            return;
        const ValueParamRecord& param = params.values[index];
        if (index < m_ValueSlots.size())
            WriteGlobalValue(counter, int(index), param, at, count);
        // Advances by the count in the header even if the value had no slot and was not stored;
        // otherwise the next header would be read from the middle of the data.
        at += size_t(count) * StreamElementBytes(param);
    }
    for (const ConstantBufferRecord& buffer : params.constantBuffers)
    {
        const int deviceBuffer = m_Device.FindConstantBuffer(MakeConstantBufferKey(buffer.nameId, uint32_t(buffer.size)));
        // Binding is left out unless asked for, whereas ApplyOtherValueSources binds each buffer
        // it finds.
        if (forceBind && deviceBuffer >= 0)
            m_Device.SetConstantBufferBindIndex(deviceBuffer, buffer.bindIndex);
        // The list is walked even when the device has no such buffer, with the writes left out, so
        // that the cursor arrives at the next buffer's list.
        for (;;)
        {
            const uint32_t header = ReadWord(at);
            const uint32_t index = header & 0xFFFF;
            if (index == kValueListEnd)
                break;
            const int count = int(header >> 16);
            if (index >= buffer.values.size())
                return;
            const ValueParamRecord& param = buffer.values[index];
            if (deviceBuffer >= 0)
                WriteConstantBufferValue(deviceBuffer, param, at, count);
            at += size_t(count) * StreamElementBytes(param);
        }
    }
    at = ApplyTextureSection(at, m_Device, 1);
    for (;;)
    {
        const int32_t position = int32_t(ReadWord(at));
        if (position == -1)
            break;
        // Binding compute buffers to programs comes with the compute buffers themselves.
        ReadWord(at);
    }
    // The texture extras (the sampler section) mean nothing to this device.
}

// Does the work of the stream version with entries that point into memory blocks. This first pass
// handles complete dense values, the cheap case, and leaves the others to ApplyOtherValueSources.
// Entry i must belong to slot i, since the two are stepped together without looking at the
// position in the header.
void GlslGpuProgramGLES::ApplyValueSources(uint32_t counter, const GpuProgramParamTable& params,
                                           const GpuValueSources& sources,
                                           const uint8_t* const (&blocks)[kGpuValueBlockNone])
{
    if (m_Variants.empty())
        return;
    uint32_t* cache = m_ValueCache.data();
    GlslValueSlot* slot = m_ValueSlots.begin();
    // Entries past the slots have no uniform.
    bool dense = true;
    for (const GpuValueSource* entry = sources.entries; entry->header != kValueListEnd && slot != m_ValueSlots.end();
         ++entry, ++slot)
    {
        // One entry that needs padding or conversion is enough to require the second pass; the
        // loop still goes on to store the dense ones after it.
        if (!slot->dense || entry->copiedBytes != entry->bytes)
            dense = false;
        else if (StoreIfChanged(cache + slot->cacheOffset, blocks[entry->block] + entry->sourceOffset, slot->words))
            slot->changeStamp = counter;
    }
    // Constant buffers are not touched by the loop above, so a table that has any needs the second
    // pass even if all plain values were dense.
    if (!dense || !params.constantBuffers.empty())
        ApplyOtherValueSources(counter, params, sources, blocks);
}

void GlslGpuProgramGLES::ApplyOtherValueSources(uint32_t counter, const GpuProgramParamTable& params,
                                                const GpuValueSources& sources,
                                                const uint8_t* const (&blocks)[kGpuValueBlockNone])
{
    dynamic_array<uint8_t> padded(kMemTempAlloc);
    const GpuValueSource* entry = sources.entries;
    const size_t slotCount = m_ValueSlots.size();
    // Runs to the end mark and not just to the last slot, because the entries of the constant
    // buffers come right after that mark.
    for (size_t index = 0; entry->header != kValueListEnd; ++index, ++entry)
    {
        // The mirror image of the test in ApplyValueSources: what was stored there is skipped
        // here. The two conditions have to change together, or values are handled twice or not at
        // all.
        if (index >= slotCount || (m_ValueSlots[index].dense && entry->copiedBytes == entry->bytes))
            continue;
        WriteGlobalValue(counter, int(index), params.values[index], EntryElements(*entry, blocks, padded),
                         EntryCount(*entry));
    }
    // Steps over the end mark of the plain values to the first entry of the first constant buffer.
    ++entry;
    for (const ConstantBufferRecord& buffer : params.constantBuffers)
    {
        const int deviceBuffer =
            m_Device.FindConstantBuffer(MakeConstantBufferKey(buffer.nameId, uint32_t(buffer.size)));
        if (deviceBuffer >= 0)
            m_Device.SetConstantBufferBindIndex(deviceBuffer, buffer.bindIndex);
        // The entries are passed even if the device lacks the buffer, as the next buffer's list
        // starts behind this one's end mark.
        for (size_t index = 0; entry->header != kValueListEnd; ++index, ++entry)
            if (deviceBuffer >= 0)
                WriteConstantBufferValue(deviceBuffer, buffer.values[index], EntryElements(*entry, blocks, padded),
                                         EntryCount(*entry));
        ++entry;
    }
}

void GlslGpuProgramGLES::WriteGlobalValue(uint32_t counter, int slotIndex, const ValueParamRecord& param,
                                          const uint8_t* data, int count)
{
    GlslValueSlot& slot = m_ValueSlots[slotIndex];
    uint32_t* cached = m_ValueCache.data() + slot.cacheOffset;
    // The short path for a dense value that arrives in full. Surplus elements are ignored, because
    // slot.words limits the copy to the size of the slot.
    if (slot.dense && count >= param.ElementCount())
    {
        if (StoreIfChanged(cached, data, slot.words))
            slot.changeStamp = counter;
        return;
    }
    WriteShortOrConvertedValue(counter, slot, param, data, count);
}

// Handles values that need converting and arrays that arrive with fewer elements than declared.
// Elements beyond the count keep their cached words: 3 of 8 vec4s replace 12 words, yet the upload
// sends all 8.
void GlslGpuProgramGLES::WriteShortOrConvertedValue(uint32_t counter, GlslValueSlot& slot,
                                                    const ValueParamRecord& param, const uint8_t* data, int count)
{
    uint32_t* cached = m_ValueCache.data() + slot.cacheOffset;
    // The count comes from the data, so it is limited to the declared size; more would run into
    // the next slot of the cache.
    count = std::min(count, param.ElementCount());
    const int words = WordsPerElement(param) * count;
    if (slot.dense)
    {
        // As in StoreIfChanged, longer values are taken as changed without a comparison. A count
        // of 0 compares no bytes and leaves the slot unstamped.
        if (words <= 16 && std::memcmp(cached, data, size_t(words) * 4) == 0)
            return;
        std::memcpy(cached, data, size_t(words) * 4);
        slot.changeStamp = counter;
        return;
    }
    TemporaryWords buffer(words);
    uint32_t* converted = buffer.Get();
    ConvertToWords(param, data, count, converted);
    // The comparison is made after the conversion, so an int uniform going from 2.1 to 2.9 stays
    // at 2 and causes no upload.
    if (words <= 16 && std::memcmp(cached, converted, size_t(words) * 4) == 0)
        return;
    std::memcpy(cached, converted, size_t(words) * 4);
    slot.changeStamp = counter;
}

void GlslGpuProgramGLES::WriteConstantBufferValue(int bufferIndex, const ValueParamRecord& param, const uint8_t* data,
                                                  int count)
{
    const bool integer = param.type != kGpuValueFloat && param.type != kGpuValueHalf;
    if (IsMatrix(param))
    {
        // The stream already stores a 4 x 4 matrix as the 64 bytes the buffer takes, so it is
        // written without conversion.
        if (param.rows == 4 && param.cols == 4)
        {
            m_Device.WriteConstantBufferBytes(bufferIndex, param.index, data, count * 64);
        }
        else if (param.rows == 3 && param.cols == 3)
        {
            TemporaryWords buffer(count * 9);
            ConvertToWords(param, data, count, buffer.Get());
            m_Device.WriteConstantBufferBytes(bufferIndex, param.index, buffer.Get(), count * 36);
        }
        return;
    }
    const bool array = param.arraySize > 0;
    // Arrays of single floats are kept out of this path: the stream packs them 4 bytes apart, but
    // the buffer wants each in 16. An array of 5 vec3s is copied as 80 bytes, a lone vec3 as 12.
    if (!integer && (param.cols > 1 || !array))
    {
        // Float vectors come straight from the stream; a lone scalar is its 4 bytes.
        const int bytes = array ? count * 16 : param.cols * 4;
        m_Device.WriteConstantBufferBytes(bufferIndex, param.index, data, bytes);
        return;
    }
    // Scalar arrays and integer values: converted, each element in a zero-filled 16 bytes when an array.
    const int elementWords = array ? 4 : param.cols;
    // An int array of 3 elements takes 12 words, with the values in words 0, 4 and 8. The buffer
    // starts undefined, so it is cleared first to make the gaps zero.
    TemporaryWords buffer(count * elementWords);
    uint32_t* words = buffer.Get();
    std::memset(words, 0, size_t(count * elementWords) * 4);
    const int streamBytes = StreamElementBytes(param);
    for (int e = 0; e < count; ++e)
        for (int c = 0; c < param.cols; ++c)
        {
            const float value = StreamFloat(data + e * streamBytes, c);
            words[e * elementWords + c] = integer ? FloatWord(value, param.type) : FloatWord(value, kGpuValueFloat);
        }
    m_Device.WriteConstantBufferBytes(bufferIndex, param.index, words, count * elementWords * 4);
}

// Clears the dirty flag and makes the program current unless GL already has it so. The shortcut
// needs the state cache to be enabled and does not apply where the capabilities ask for a rebind
// on reuse.
inline void GlslGpuProgramGLES::MakeVariantCurrent()
{
    const GlslProgramVariant& variant = *GetCurrentVariant();
    m_CurrentVariant &= ~kVariantDirty;
    // Still current since it was made so: its GL state and built-in matrices stand.
    const GLESApi& api = m_Device.GetApi();
    if (api.currentProgram != variant.glProgram || !api.IsCacheEnabled() || m_RebindOnReuse)
        SetVariantProgramCurrent(variant);
}

void GlslGpuProgramGLES::SetVariantProgramCurrent(const GlslProgramVariant& variant)
{
    m_Device.SetCurrentProgram(variant.glProgram, UsesTessellation(), m_TessOutputVertices, m_ClipDistanceMask);
}

// Run before each draw, after the values have been applied. It settles the variant first, since
// the upload uses that variant's locations and needs its program to be current.
void GlslGpuProgramGLES::PrepareForDraw(uint32_t counter, int instancingArraySize)
{
    if (m_Variants.empty())
        return;
    // The plain comparison spares the call in the usual case of an unchanged size.
    const bool changed = m_Variants[m_CurrentVariant & ~kVariantDirty].instancingArraySize != instancingArraySize &&
                         SelectInstancingVariant(instancingArraySize);
    if (changed || (m_CurrentVariant & kVariantDirty) != 0)
        MakeVariantCurrent();
    // Looked up again here, because selecting a variant may have changed the index or moved the
    // list in memory.
    GlslProgramVariant& variant = m_Variants[m_CurrentVariant & ~kVariantDirty];
    // The stamp is that of this variant's last draw, not the program's. If one variant last drew
    // at 10 and another at 5, a value changed at 8 is skipped for the first and sent for the
    // second.
    UploadChangedValues(variant, variant.appliedStamp);
    variant.appliedStamp = counter;
}

// Sends a built-in matrix at once, without going through the value cache. It writes to the current
// program, so PrepareForDraw has to come first; that call may also overwrite the same uniform and
// clear the bit tested here.
void GlslGpuProgramGLES::UploadBuiltinMatrix(int slot, const float (&matrix)[16], bool vectorized)
{
    if (m_Variants.empty())
        return;
    GlslProgramVariant& variant = m_Variants[m_CurrentVariant & ~kVariantDirty];
    const GLint location = variant.builtinLocations[slot];
    const uint32_t bit = 1u << slot;
    // Nothing to do if the shader does not use the matrix or this variant already holds the same
    // 64 bytes. The bit guards the comparison, as builtinValues means nothing until it is set.
    if (location < 0 || ((variant.builtinsKnown & bit) != 0 && std::memcmp(variant.builtinValues[slot], matrix, 64) == 0))
        return;
    std::memcpy(variant.builtinValues[slot], matrix, 64);
    variant.builtinsKnown |= bit;
    GLESEntryPoints& gl = m_Device.GetApi().gl;
    // A vectorized matrix is declared in the shader as an array of four vec4s, which the matrix
    // call cannot fill.
    if (vectorized)
        gl.glUniform4fv(location, 4, matrix);
    else
        gl.glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

// Notes for each value which built-in matrices share its uniform location, one bit per built-in
// slot in a byte. UploadChangedValues uses the bits to drop its knowledge of a matrix it
// overwrites. It must run again whenever either list of locations changes.
void GlslGpuProgramGLES::FindBuiltinAliases(GlslProgramVariant& variant)
{
    variant.valueBuiltinAliases.clear();
    variant.valueBuiltinAliases.resize_fill(variant.valueLocations.size(), 0);
    for (size_t i = 0; i < variant.valueLocations.size(); ++i)
        for (int builtin = 0; builtin < kBuiltinMatrixSlotCount; ++builtin)
            if (variant.builtinLocations[builtin] == variant.valueLocations[i])
                variant.valueBuiltinAliases[i] |= uint8_t(1u << builtin);
}

// Sends the cached values that changed since the given stamp to the current program. The cache is
// shared by the variants, so sending a value does not mark it as done; the stamp of each variant
// does that.
void GlslGpuProgramGLES::UploadChangedValues(GlslProgramVariant& variant, uint32_t stamp)
{
    GLESEntryPoints& gl = m_Device.GetApi().gl;
    // The two lists come from different sources, the reflected table and the index table, so the
    // shorter one sets the limit.
    const size_t slotCount = std::min(m_ValueSlots.size(), variant.valueLocations.size());
    for (size_t i = 0; i < slotCount; ++i)
    {
        const GlslValueSlot& slot = m_ValueSlots[i];
        // A value stamped equal to the last draw is sent again, because it may have been written
        // after that draw under the same counter. With a stamp of 10, changes at 10 and 12 go up
        // and one at 9 does not.
        if (slot.changeStamp < stamp)
            continue;
        const GLint location = variant.valueLocations[i];
        // A built-in matrix written here (its value as the pass was applied) is no longer known.
        variant.builtinsKnown &= ~uint32_t(variant.valueBuiltinAliases[i]);
        const int count = slot.uploadCount;
        // The words already hold the bits of the uniform's own type, converted when they were
        // stored, so the pointers below merely give GL the type each call expects.
        const uint32_t* words = m_ValueCache.data() + slot.cacheOffset;
        const float* floats = reinterpret_cast<const float*>(words);
        const GLint* ints = reinterpret_cast<const GLint*>(words);
        const GLuint* uints = reinterpret_cast<const GLuint*>(words);
        // Calls with a location of -1 are ignored by GL, so values this variant does not use need
        // no test here.
        switch (slot.upload)
        {
        case kGlslUploadNone: break;
        case kGlslUploadFloat1: gl.glUniform1fv(location, count, floats); break;
        case kGlslUploadFloat2: gl.glUniform2fv(location, count, floats); break;
        case kGlslUploadFloat3: gl.glUniform3fv(location, count, floats); break;
        case kGlslUploadFloat4: gl.glUniform4fv(location, count, floats); break;
        case kGlslUploadInt1: gl.glUniform1iv(location, count, ints); break;
        case kGlslUploadInt2: gl.glUniform2iv(location, count, ints); break;
        case kGlslUploadInt3: gl.glUniform3iv(location, count, ints); break;
        case kGlslUploadInt4: gl.glUniform4iv(location, count, ints); break;
        case kGlslUploadUInt1: gl.glUniform1uiv(location, count, uints); break;
        case kGlslUploadUInt2: gl.glUniform2uiv(location, count, uints); break;
        case kGlslUploadUInt3: gl.glUniform3uiv(location, count, uints); break;
        case kGlslUploadUInt4: gl.glUniform4uiv(location, count, uints); break;
        case kGlslUploadVectorizedMatrix: gl.glUniform4fv(location, count, floats); break;
        case kGlslUploadMatrix: UploadMatrix(gl, m_ValueParams[i], location, count, floats); break;
        }
    }
}
