/*
 * Turns the state of a GL draw into a key, the key into one line of text, and such a line back
 * into a key. CaptureDrawStateKey fills the key from the GL layer's cached bindings, the device's
 * targets and direct GL queries, so it has to run with the draw's state already applied.
 * FormatDrawStateKey and ParseDrawStateKey share one layout of tagged sections and must change
 * together. DrawStateRecorderGLES captures at each RecordDraw call and rewrites its list file when
 * a line is new.
 */
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Applied in capture and in parsing alike, so a cap outside kDrawStateKeyCaps can neither split
// keys nor enter through the file.
constexpr uint32_t kKeyCaps = [] {
    uint32_t bits = 0;
    for (const GLESCap cap : kDrawStateKeyCaps)
        bits |= 1u << cap;
    return bits;
}();

constexpr const char* kDrawStateListHeader =
    "# The draw states of the game's first run, one a line (Runtime/GfxDevice/opengles/DrawStateKeyGLES.h);\n"
    "# the start-up warm-up draws each once. Written by `make draw-states`: never edit it by hand.\n";

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

bool IsSamplerType(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE: case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_ARRAY_SHADOW: case GL_SAMPLER_CUBE_SHADOW:
    case GL_INT_SAMPLER_2D: case GL_INT_SAMPLER_3D: case GL_INT_SAMPLER_CUBE: case GL_INT_SAMPLER_2D_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_3D: case GL_UNSIGNED_INT_SAMPLER_CUBE:
    case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY:
        return true;
    default:
        return false;
    }
}

// Appends each value as " <value>".
void AppendValues(core::string& line, const int32_t* values, int count)
{
    char text[16];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(text, sizeof(text), " %" PRId32, values[i]);
        line += text;
    }
}

// Reads whitespace-separated tokens of a line.
class KeyReader
{
public:
    explicit KeyReader(const char* line) : m_Next(line) {}

    bool Tag(char tag)
    {
        while (*m_Next == ' ')
            ++m_Next;
        // The tag must stand alone: s matches in "s 15" but not in "st". Looking one character
        // ahead stays in bounds because the first test has already ruled out the end of the line.
        if (*m_Next != tag || (m_Next[1] != ' ' && m_Next[1] != '\0'))
            return false;
        ++m_Next;
        return true;
    }
    // Stops at the first value that is missing or out of range, with the earlier ones already
    // stored. The limits never exceed int32_t, so the later cast loses nothing, and a count of 0
    // succeeds without reading.
    bool Values(int32_t* values, int count, int32_t lowest = INT32_MIN, int32_t highest = INT32_MAX)
    {
        for (int i = 0; i < count; ++i)
        {
            char* end = nullptr;
            errno = 0;
            const long long value = std::strtoll(m_Next, &end, 10);
            if (end == m_Next || errno != 0 || value < lowest || value > highest)
                return false;
            values[i] = int32_t(value);
            m_Next = end;
        }
        return true;
    }
    bool Hex(uint64_t& value)
    {
        char* end = nullptr;
        errno = 0;
        value = std::strtoull(m_Next, &end, 16);
        if (end == m_Next || errno != 0)
            return false;
        m_Next = end;
        return true;
    }
    // Accepts the carriage return of a Windows line end but not a newline, which the caller has to
    // strip.
    bool AtEnd() const
    {
        const char* rest = m_Next;
        while (*rest == ' ' || *rest == '\r')
            ++rest;
        return *rest == '\0';
    }

private:
    const char* m_Next;
};

// Follows the program's active uniforms rather than the texture units, so a texture on a unit that
// no sampler points at stays out of the key. Entries keep the uniform order and stop at
// kMaxTextures.
void CaptureTextures(GLESApi& api, const DrawStateTextureStoragesGLES& storages, uint32_t glProgram,
                     DrawStateKeyGLES& key)
{
    GLint uniforms = 0;
    api.gl.glGetProgramiv(glProgram, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint index = 0; index < uniforms && key.textureCount < DrawStateKeyGLES::kMaxTextures; ++index)
    {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        api.gl.glGetActiveUniform(glProgram, GLuint(index), sizeof(name), nullptr, &size, &type, name);
        if (!IsSamplerType(type))
            continue;
        GLint unit = -1;
        api.gl.glGetUniformiv(glProgram, api.gl.glGetUniformLocation(glProgram, name), &unit);
        if (unit < 0 || unit >= kGLESMaxTextureUnits || api.textureName[unit] == 0)
            continue;
        DrawStateTextureGLES& texture = key.textures[key.textureCount++];
        texture.unit = unit;
        texture.target = api.textureTarget[unit];
        const auto storage = storages.find(api.textureName[unit]);
        // A texture never passed to NoteTexture counts as a single-level 1x1 RGBA8 one.
        const DrawStateTextureStorageGLES known =
            storage != storages.end() ? storage->second : DrawStateTextureStorageGLES{kGfxFormatRGBA8UNorm, 1, 1, 1};
        texture.format = known.format;
        // Only the shape is kept, so sizes do not multiply the keys: 512x512 and 1024x1024 with
        // mips both give 7, and 256x100 with mips gives 5.
        texture.shape = (IsPowerOfTwo(known.width) ? 1 : 0) | (IsPowerOfTwo(known.height) ? 2 : 0) |
                        (known.levels > 1 ? 4 : 0);
        api.gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        const GLenum target = texture.target;
        api.gl.glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &texture.minFilter);
        api.gl.glGetTexParameteriv(target, GL_TEXTURE_MAG_FILTER, &texture.magFilter);
        api.gl.glGetTexParameteriv(target, GL_TEXTURE_WRAP_S, &texture.wrapS);
        api.gl.glGetTexParameteriv(target, GL_TEXTURE_WRAP_T, &texture.wrapT);
        api.gl.glGetTexParameteriv(target, GL_TEXTURE_WRAP_R, &texture.wrapR);
        api.gl.glGetTexParameteriv(target, GL_TEXTURE_COMPARE_MODE, &texture.compareMode);
    }
    // Puts back the unit the GL layer has on record as active; otherwise its cache and the context
    // would disagree.
    api.gl.glActiveTexture(GL_TEXTURE0 + GLenum(api.activeTextureUnit));
}

// Makes the vertex layout independent of buffer names and positions. Attributes 0 and 1 in buffer
// 7 at offsets 4096 and 4108 and attribute 2 in buffer 9 at 256 become streams 0, 0, 1 with
// offsets 0, 12, 0. The first pass finds each buffer's lowest offset, which has to be known before
// the second can subtract it.
void CaptureAttributes(const GLESApi& api, DrawStateKeyGLES& key)
{
    uint32_t streamBuffers[DrawStateKeyGLES::kMaxAttributes] = {};
    uint64_t streamStarts[DrawStateKeyGLES::kMaxAttributes] = {};
    int streams = 0;
    for (int location = 0; location < kGLESMaxVertexAttributes; ++location)
        if (api.enabledVertexAttribs & (1u << location))
        {
            const uint32_t buffer = api.vertexAttrib[location].buffer;
            int stream = 0;
            while (stream < streams && streamBuffers[stream] != buffer)
                ++stream;
            if (stream == streams)
            {
                streamBuffers[streams] = buffer;
                streamStarts[streams++] = UINT64_MAX;
            }
            streamStarts[stream] = std::min(streamStarts[stream], api.vertexAttrib[location].offset);
        }
    for (int location = 0; location < kGLESMaxVertexAttributes; ++location)
    {
        if (!(api.enabledVertexAttribs & (1u << location)))
            continue;
        const GLESVertexAttrib& attribute = api.vertexAttrib[location];
        int stream = 0;
        // Needs no bound check because the first pass entered the buffer of every enabled
        // attribute.
        while (streamBuffers[stream] != attribute.buffer)
            ++stream;
        key.attributes[key.attributeCount++] = {location,
                                                attribute.format,
                                                attribute.components,
                                                attribute.stride,
                                                int32_t(attribute.offset - streamStarts[stream]),
                                                stream};
    }
}

// Values that belong to a disabled cap keep the key's defaults, so leftover state that cannot
// affect the draw does not create a new key.
void CaptureFixedFunction(const GLESApi& api, DrawStateKeyGLES& key)
{
    key.caps = api.enabledCaps & kKeyCaps;
    auto get = [&](GLenum name, int32_t& value) { api.gl.glGetIntegerv(name, &value); };
    if (key.caps & (1u << kGLESCapBlend))
    {
        // The array order is also the order in the key and in the text, so reordering it changes
        // the meaning of existing lists.
        const GLenum names[DrawStateKeyGLES::kBlendValues] = {GL_BLEND_SRC_RGB,        GL_BLEND_DST_RGB,
                                                              GL_BLEND_SRC_ALPHA,      GL_BLEND_DST_ALPHA,
                                                              GL_BLEND_EQUATION_RGB,   GL_BLEND_EQUATION_ALPHA};
        for (int i = 0; i < DrawStateKeyGLES::kBlendValues; ++i)
            get(names[i], key.blend[i]);
    }
    // This query writes four integers, hence the array behind the reference; red, green and blue
    // without alpha give 7.
    int32_t mask[4] = {};
    get(GL_COLOR_WRITEMASK, mask[0]);
    key.colorMask = (mask[0] ? 1 : 0) | (mask[1] ? 2 : 0) | (mask[2] ? 4 : 0) | (mask[3] ? 8 : 0);
    // GL writes no depth while the test is off, so the write mask is skipped as well.
    if (key.caps & (1u << kGLESCapDepthTest))
    {
        get(GL_DEPTH_FUNC, key.depthFunc);
        get(GL_DEPTH_WRITEMASK, key.depthWrite);
    }
    if (key.caps & (1u << kGLESCapCullFace))
        get(GL_CULL_FACE_MODE, key.cullFace);
    get(GL_FRONT_FACE, key.frontFace);
    if (key.caps & (1u << kGLESCapStencilTest))
    {
        // Six front values, then the same six for the back; the stencil reference is not part of
        // the key.
        const GLenum names[DrawStateKeyGLES::kStencilValues] = {
            GL_STENCIL_FUNC,       GL_STENCIL_VALUE_MASK,       GL_STENCIL_FAIL,
            GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK,
            GL_STENCIL_BACK_FUNC,  GL_STENCIL_BACK_VALUE_MASK,  GL_STENCIL_BACK_FAIL,
            GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS, GL_STENCIL_BACK_WRITEMASK};
        for (int i = 0; i < DrawStateKeyGLES::kStencilValues; ++i)
            get(names[i], key.stencil[i]);
    }
}

// Empty colour slots are dropped and the formats close up: targets 0 and 2 fill entries 0 and 1.
// The sample count comes from the last colour surface present, with 0 raised to 1.
void CaptureTargets(const GfxDeviceGLES& device, DrawStateKeyGLES& key)
{
    const int count = std::min(device.GetActiveRenderTargetCount(), DrawStateKeyGLES::kMaxColorTargets);
    for (int i = 0; i < count; ++i)
        if (const auto* color = static_cast<const RenderSurfaceGLES*>(device.GetActiveRenderColorSurface(i)))
        {
            key.colorFormats[key.colorTargetCount++] = int32_t(color->format);
            key.samples = std::max(color->samples, 1);
        }
    if (const auto* depth = static_cast<const RenderSurfaceGLES*>(device.GetActiveRenderDepthSurface()))
        if (GfxFormatIsDepth(depth->format) || GfxFormatIsStencil(depth->format))
            key.depthFormat = int32_t(depth->format);
}
}  // namespace

// Folds the bytes in one at a time, so their order matters; the uint8_t cast gives the same hash
// whether char is signed or not. Empty text returns the starting value.
uint64_t HashProgramText(const char* text, size_t length)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ uint8_t(text[i])) * 0x100000001b3ull;
    return hash;
}

// Writes five sections, p, s, t, a and r, in the order ParseDrawStateKey reads them. Equal keys
// give equal lines, which lets the recorder compare text instead of structures.
core::string FormatDrawStateKey(const DrawStateKeyGLES& key)
{
    char text[40];
    std::snprintf(text, sizeof(text), "p %016" PRIx64 " %" PRId32, key.program, key.instancingArraySize);
    core::string line(text, kMemGfxDevice);
    line += " s";
    const int32_t fixed[] = {int32_t(key.caps), key.colorMask, key.depthFunc, key.depthWrite, key.cullFace,
                             key.frontFace};
    AppendValues(line, fixed, 6);
    AppendValues(line, key.blend, DrawStateKeyGLES::kBlendValues);
    AppendValues(line, key.stencil, DrawStateKeyGLES::kStencilValues);
    line += " t";
    AppendValues(line, &key.textureCount, 1);
    for (int i = 0; i < key.textureCount; ++i)
    {
        const DrawStateTextureGLES& t = key.textures[i];
        const int32_t values[] = {t.unit,      int32_t(t.target), t.format, t.shape, t.minFilter,
                                  t.magFilter, t.wrapS,           t.wrapT,  t.wrapR, t.compareMode};
        AppendValues(line, values, 10);
    }
    line += " a";
    AppendValues(line, &key.attributeCount, 1);
    for (int i = 0; i < key.attributeCount; ++i)
    {
        const DrawStateAttributeGLES& a = key.attributes[i];
        const int32_t values[] = {a.location, a.format, a.components, a.stride, a.offset, a.stream};
        AppendValues(line, values, 6);
    }
    line += " r";
    AppendValues(line, &key.colorTargetCount, 1);
    AppendValues(line, key.colorFormats, key.colorTargetCount);
    AppendValues(line, &key.depthFormat, 1);
    AppendValues(line, &key.samples, 1);
    return line;
}

// Returns true only if the whole line fits the layout. The key is reset first and filled on the
// way, so after a failure it may hold a partial result and must not be used.
bool ParseDrawStateKey(const char* line, DrawStateKeyGLES& key)
{
    key = DrawStateKeyGLES();
    KeyReader reader(line);
    int32_t fixed[6] = {};
    if (!reader.Tag('p') || !reader.Hex(key.program) || !reader.Values(&key.instancingArraySize, 1, 0) ||
        !reader.Tag('s') || !reader.Values(fixed, 6) || !reader.Values(key.blend, DrawStateKeyGLES::kBlendValues) ||
        !reader.Values(key.stencil, DrawStateKeyGLES::kStencilValues))
        return false;
    key.caps = uint32_t(fixed[0]) & kKeyCaps;
    key.colorMask = fixed[1];
    key.depthFunc = fixed[2];
    key.depthWrite = fixed[3];
    key.cullFace = fixed[4];
    key.frontFace = fixed[5];
    // The count is checked against the array size before the loop indexes with it.
    if (!reader.Tag('t') || !reader.Values(&key.textureCount, 1, 0, DrawStateKeyGLES::kMaxTextures))
        return false;
    for (int i = 0; i < key.textureCount; ++i)
    {
        DrawStateTextureGLES& t = key.textures[i];
        int32_t values[10] = {};
        if (!reader.Values(values, 1, 0, kGLESMaxTextureUnits - 1) || !reader.Values(values + 1, 1) ||
            !reader.Values(values + 2, 1, 0, kGfxFormatCount - 1) || !reader.Values(values + 3, 7))
            return false;
        t = {values[0], uint32_t(values[1]), values[2], values[3], values[4],
             values[5], values[6],           values[7], values[8], values[9]};
    }
    if (!reader.Tag('a') || !reader.Values(&key.attributeCount, 1, 0, DrawStateKeyGLES::kMaxAttributes))
        return false;
    for (int i = 0; i < key.attributeCount; ++i)
    {
        DrawStateAttributeGLES& a = key.attributes[i];
        if (!reader.Values(&a.location, 1, 0, kGLESMaxVertexAttributes - 1) ||
            !reader.Values(&a.format, 1, 0, kChannelFormatCount - 1) || !reader.Values(&a.components, 1, 1, 4) ||
            !reader.Values(&a.stride, 1, 0, 1024) || !reader.Values(&a.offset, 1, 0, 1024) ||
            !reader.Values(&a.stream, 1, 0, DrawStateKeyGLES::kMaxAttributes - 1))
            return false;
    }
    // The left-to-right order of && matters: the colour count must be read before it sets how many
    // formats follow. Anything but blanks after the sample count fails the line.
    return reader.Tag('r') && reader.Values(&key.colorTargetCount, 1, 0, DrawStateKeyGLES::kMaxColorTargets) &&
           reader.Values(key.colorFormats, key.colorTargetCount, 0, kGfxFormatCount - 1) &&
           reader.Values(&key.depthFormat, 1, 0, kGfxFormatCount - 1) && reader.Values(&key.samples, 1, 1, 16) &&
           reader.AtEnd();
}

bool CaptureDrawStateKey(GfxDeviceGLES& device, const DrawStateTextureStoragesGLES& storages, DrawStateKeyGLES& key)
{
    key = DrawStateKeyGLES();
    const GlslGpuProgramGLES* program = device.GetCurrentProgram();
    const GlslProgramVariant* variant = program != nullptr ? program->GetCurrentVariant() : nullptr;
    GLESApi& api = device.GetApi();
    // The uniforms come from this program and the rest from the current state, so the two must
    // belong together; with another program in use, or none, no key is made.
    if (variant == nullptr || variant->glProgram == 0 || variant->glProgram != api.currentProgram)
        return false;
    key.program = program->GetTextHash();
    key.instancingArraySize = variant->instancingArraySize;
    CaptureTextures(api, storages, variant->glProgram, key);
    CaptureAttributes(api, key);
    CaptureFixedFunction(api, key);
    CaptureTargets(device, key);
    return true;
}

void DrawStateRecorderGLES::NoteTexture(const TextureGLES& texture)
{
    // A GL name noted again replaces the old entry, which matters when GL hands a freed name to a
    // new texture.
    m_Storages[texture.name] = {int32_t(texture.format), texture.width, texture.height, texture.levels};
}

void DrawStateRecorderGLES::RecordDraw(GfxDeviceGLES& device)
{
    DrawStateKeyGLES key;
    // The insert reports true only for a line not seen yet, so a repeated state costs a capture
    // but no file write.
    if (CaptureDrawStateKey(device, m_Storages, key) && m_Keys.insert(FormatDrawStateKey(key)).second)
        WriteList();
}

void DrawStateRecorderGLES::WriteList() const
{
    // Opening with "w" empties the file and the full set is written each time, so a successful
    // write leaves the list complete.
    FILE* file = std::fopen(m_Path.c_str(), "w");
    bool written = file != nullptr;
    if (file != nullptr)
    {
        written = std::fputs(kDrawStateListHeader, file) >= 0;
        for (const core::string& key : m_Keys)
            written = written && std::fprintf(file, "%s\n", key.c_str()) > 0;
        // Closing comes first in the expression so that it happens even after a failed write, and
        // its result catches errors in flushing buffered text.
        written = std::fclose(file) == 0 && written;
    }
    if (!written && !m_ReportedWriteFailure)
    {
        ErrorString(FormatString("The draw state list cannot be written to %s", m_Path.c_str()));
        m_ReportedWriteFailure = true;
    }
}
