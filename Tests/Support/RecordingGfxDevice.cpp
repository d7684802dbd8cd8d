#include "Tests/Support/RecordingGfxDevice.h"

#include <algorithm>
#include <cstring>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
std::string Text(const RectInt& rect)
{
    std::ostringstream text;
    text << '[' << rect.x << ' ' << rect.y << ' ' << rect.width << ' ' << rect.height << ']';
    return text.str();
}

// The sixteen values in storage order. The stream keeps its default six significant digits, so 1
// and 1.0000001 give the same text.
std::string Text(const Matrix4x4f& matrix)
{
    std::ostringstream text;
    text << '[';
    for (int i = 0; i < 16; ++i)
        text << (i ? " " : "") << matrix.m_Data[i];
    text << ']';
    return text.str();
}

// A block of memory as its length, a colon and a 32-bit FNV-1a hash. A null pointer gives "null"
// whatever the size, while an empty block behind a real pointer gives "0:811c9dc5", so the two
// stay apart in the log. The caller must pass a size that the memory really has, since every byte
// is read.
std::string Bytes(const void* data, size_t size)
{
    if (data == nullptr)
        return "null";
    std::ostringstream text;
    text << size << ':';
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Unsigned arithmetic wraps at 32 bits, which the hash relies on. One zero byte ends as
    // 50c5d1f.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    // The switch to hex comes after the length was written, so the length stays decimal. Leading
    // zeros of the hash are not padded.
    text << std::hex << hash;
    return text.str();
}


// Adds nothing to GpuProgram; it exists so that CreateGpuProgram can return a real object without
// compiling anything.
class RecordedProgram : public GpuProgram
{
};

// Works for any device state type with a sourceState member. Only that member is hashed, not the
// address, so two states made from the same description show the same text, in the same form as
// the line of the call that created them.
template<typename DeviceState>
std::string StateText(const DeviceState* state)
{
    return state != nullptr ? Bytes(&state->sourceState, sizeof(state->sourceState)) : "null";
}

// The sheet's flat form, which both the direct call and a replayed copy give.
std::string SheetText(const ShaderPropertySheet* sheet)
{
    if (sheet == nullptr)
        return "null";
    // The vector starts zeroed and has exactly the size the sheet asks for, so the hash depends
    // only on the sheet and not on leftover memory.
    std::vector<uint8_t> flat(sheet->GetFlatSize());
    sheet->WriteFlat(flat.data());
    return Bytes(flat.data(), flat.size());
}

// Carries no layout. Callers only need a distinct pointer, and the draw calls log merely whether a
// declaration was given.
struct RecordedDeclaration : VertexDeclaration
{
};
}

// The bodies generated below pass each argument through Shown, so the overload for its type
// decides how it looks in the log. A type whose default text would be an address or would not
// print needs an overload of its own.
std::string RecordingGfxDevice::Shown(const Matrix4x4f& matrix) { return Text(matrix); }
std::string RecordingGfxDevice::Shown(const RectInt& rect) { return Text(rect); }
std::string RecordingGfxDevice::Shown(const DeviceBlendState* state) { return StateText(state); }
std::string RecordingGfxDevice::Shown(const DeviceDepthState* state) { return StateText(state); }
std::string RecordingGfxDevice::Shown(const DeviceStencilState* state) { return StateText(state); }
std::string RecordingGfxDevice::Shown(const DeviceRasterState* state) { return StateText(state); }

// The fields are written without labels, so their order here is part of the text that tests
// compare.
std::string RecordingGfxDevice::Shown(const GfxTextureSamplingParams& params)
{
    std::ostringstream text;
    text << params.filter << ',' << params.wrapU << ',' << params.wrapV << ',' << params.anisoLevel << ','
         << params.mipBias << ',' << params.hasMipmaps << ',' << params.dimension;
    return text.str();
}

// The listed calls logged Plain or Base (GfxDeviceCalls.def): each logs its line; Base ones then
// run the fake device's step.
#define FENRA_RECORDING_SHOWN(Type, name, ...) Shown(name)
// Expands to nothing, so a Plain call ends with its log line and the fake device never hears of
// it.
#define FENRA_RECORDING_BASE_STEP_Plain(Call, ...)
// The qualified name calls the fake device's version directly; an unqualified call would come back
// to this class through virtual dispatch and never end.
#define FENRA_RECORDING_BASE_STEP_Base(Call, ...) FakeGfxDevice::Call(FENRA_GFX_ARGUMENTS(__VA_ARGS__));
// The call's line is written before the base step, so lines caused by that step follow it.
// __VA_OPT__ drops the comma for a call without parameters, which leaves just Write with the name.
// The Recording word is pasted into the name of the step macro and so picks what runs after the
// line.
#define FENRA_RECORDING_DEFINITION_Plain(Recording, Call, ...)                                                      \
    void RecordingGfxDevice::Call(FENRA_GFX_PARAMETERS(__VA_ARGS__))                                                \
    {                                                                                                               \
        Write(#Call __VA_OPT__(, ) FENRA_GFX_EACH(FENRA_RECORDING_SHOWN, FENRA_GFX_COMMA, __VA_ARGS__));           \
        FENRA_RECORDING_BASE_STEP_##Recording(Call, __VA_ARGS__)                                                    \
    }
// Both kinds share one body, because the Recording argument still says Base when it gets there. A
// Base row goes through this alias to the Plain definition, which then pastes
// FENRA_RECORDING_BASE_STEP_Base and not the empty step.
#define FENRA_RECORDING_DEFINITION_Base FENRA_RECORDING_DEFINITION_Plain
// No body is generated, since these calls are defined by hand in this file. Changing a row from
// Plain or Base to Hand therefore needs a definition here, and the reverse needs the old one
// removed.
#define FENRA_RECORDING_DEFINITION_Hand(Recording, Call, ...)
// Gets no body either, so nothing in this expansion writes a line for such a call.
#define FENRA_RECORDING_DEFINITION_Unlogged(Recording, Call, ...)
// Each row of the list expands through this macro. Only the Recording word, the call's name and
// its parameters are used here; the other columns are accepted and dropped. A Recording word
// without a matching definition macro above fails to compile.
#define FENRA_GFX_CALL(Command, Id, Flags, Payload, Device, Client, Recording, Return, Call, ...) \
    FENRA_RECORDING_DEFINITION_##Recording(Recording, Call, __VA_ARGS__)
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
#undef FENRA_RECORDING_DEFINITION_Unlogged
#undef FENRA_RECORDING_DEFINITION_Hand
#undef FENRA_RECORDING_DEFINITION_Base
#undef FENRA_RECORDING_DEFINITION_Plain
#undef FENRA_RECORDING_BASE_STEP_Base
#undef FENRA_RECORDING_BASE_STEP_Plain
#undef FENRA_RECORDING_SHOWN

// Makes a device state that holds a copy of the description and keeps it in the given list. The
// shared_ptr<void> remembers how to destroy the real type, so different state types can share one
// list. The returned pointer stays valid for as long as the list holds the entry. Equal
// descriptions are not merged: asking twice gives two pointers.
template<typename DeviceState, typename Desc>
static const DeviceState* MakeState(std::vector<std::shared_ptr<void>>& states, const Desc& desc)
{
    auto state = std::make_shared<DeviceState>();
    state->sourceState = desc;
    states.push_back(state);
    return state.get();
}

// The four state creators work alike: the raw bytes of the description go to the log, then
// MakeState stores the copy in m_States, which owns it. Callers must not delete the result.
const DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    Write("CreateBlendState", Bytes(&state, sizeof(state)));
    return MakeState<DeviceBlendState>(m_States, state);
}

const DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    Write("CreateDepthState", Bytes(&state, sizeof(state)));
    return MakeState<DeviceDepthState>(m_States, state);
}

const DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    Write("CreateStencilState", Bytes(&state, sizeof(state)));
    return MakeState<DeviceStencilState>(m_States, state);
}

const DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    Write("CreateRasterState", Bytes(&state, sizeof(state)));
    return MakeState<DeviceRasterState>(m_States, state);
}

// The whole array is hashed as one block, so a changed binding and a changed order of bindings
// both alter the line, though the text does not tell which entry differs.
void RecordingGfxDevice::SetTextures(int shaderStage, int count, const GfxTextureBinding* bindings)
{
    Write("SetTextures", shaderStage, count, Bytes(bindings, count * sizeof(GfxTextureBinding)));
}

void RecordingGfxDevice::SetSamplers(int shaderStage, int count, const GfxSamplerBinding* samplers)
{
    Write("SetSamplers", shaderStage, count, Bytes(samplers, count * sizeof(GfxSamplerBinding)));
}

// The sheet may be null, which logs "null". Its content is flattened during the call, so later
// changes to the sheet do not affect the line.
void RecordingGfxDevice::ApplyShaderPrograms(const ShaderPropertySheet* sheet)
{
    Write("ApplyShaderPrograms", SheetText(sheet));
}

void RecordingGfxDevice::ApplyShaderProgramsForward(const ShaderPropertySheet* sheet)
{
    Write("ApplyShaderProgramsForward", SheetText(sheet));
}

// Every request makes a new declaration, even for a layout seen before, so repeated lookups stay
// visible in the log. m_Declarations owns them through shared pointers, which is why addresses
// handed out earlier survive the vector growing.
VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    Write("GetVertexDeclaration", Bytes(&layout, sizeof(layout)));
    m_Declarations.push_back(std::make_shared<RecordedDeclaration>());
    return m_Declarations.back().get();
}

// Streams are written as name and stride, so two streams can read "b3/32 b4/16 ". The declaration
// appears only as 1 or 0, because its address differs from run to run.
void RecordingGfxDevice::DrawBuffersEx(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                       VertexDeclaration* declaration, uint32_t channelMask, uint32_t topology,
                                       uint32_t argumentsBufferID, uint32_t byteOffset)
{
    std::ostringstream text;
    for (int i = 0; i < streamCount; ++i)
        text << NameOf(streams[i].buffer) << '/' << streams[i].stride << ' ';
    Write("DrawBuffersEx", NameOf(indexBuffer), text.str(), declaration != nullptr, channelMask, topology,
          argumentsBufferID, byteOffset);
}

// A buffer's name is built from the id in its description, such as "b12" for one made here and
// "foreign12" for another. The id is read from the buffer itself, so the pointer must be null or
// point to a live buffer, even when it is foreign.
std::string RecordingGfxDevice::NameOf(const GfxBuffer* buffer) const
{
    if (buffer == nullptr)
        return "null";
    // A buffer this device did not make (a client's proxy) is marked.
    return (m_Buffers.count(buffer) != 0 ? "b" : "foreign") + std::to_string(buffer->GetDesc().id);
}

// The back buffer surfaces do not come through AllocRenderSurface, which names the others, so they
// get fixed names here. Without them, each use of the back buffer would be logged as "foreign".
RecordingGfxDevice::RecordingGfxDevice(std::vector<std::string>& log) : m_Log(log)
{
    m_SurfaceNames[GetBackBufferColorSurface()] = "bbc";
    m_SurfaceNames[GetBackBufferDepthSurface()] = "bbd";
}

// Looks the address up without reading through it, so a surface that was already released simply
// gives "foreign".
std::string RecordingGfxDevice::NameOf(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr)
        return "null";
    auto found = m_SurfaceNames.find(surface);
    return found != m_SurfaceNames.end() ? found->second : "foreign";
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // Pushed while the device is being destroyed, which lets a test see where that falls among the
    // other calls.
    m_Log.push_back("~device");
}

// The colour is read without a check, so it must point to four floats even when the flags do not
// ask for a colour clear.
void RecordingGfxDevice::Clear(uint32_t flags, const float color[4], float depth, uint32_t stencil)
{
    Write("Clear", flags, color[0], color[1], color[2], color[3], depth, stencil);
}



void RecordingGfxDevice::ApplyStereoParams(const RectInt (&eyeScissors)[2])
{
    Write("ApplyStereoParams", Text(eyeScissors[0]), Text(eyeScissors[1]));
}


// The program's bytes are only hashed, and the creation info is left as it came. The device keeps
// no record of the new object, so whoever receives it has to release it, under the same
// kMemGfxDevice label.
GpuProgram* RecordingGfxDevice::CreateGpuProgram(int programType, const uint8_t* data, size_t size,
                                                 GpuProgramCreateInfo&)
{
    Write("CreateGpuProgram", programType, Bytes(data, size));
    return FENRA_NEW(RecordedProgram, kMemGfxDevice)();
}

void RecordingGfxDevice::SetShadersThreadable(GpuProgram* const (&programs)[kShaderStageCount],
                                              const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                                              const uint8_t* const (&constantData)[kShaderStageCount])
{
    std::ostringstream stages;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // Each stage adds three digits: whether it has a program, parameters and constant data. A
        // stage with a program and parameters but no data reads "110".
        stages << (programs[stage] != nullptr) << (parameters[stage] != nullptr) << (constantData[stage] != nullptr);
        // The values are hashed only when the test turned logValueBytes on. Both pointers are
        // needed, as the parameter table holds the length of the data. With 64 bytes of values the
        // stage reads "111(64:", then the hash and a closing bracket.
        if (logValueBytes && parameters[stage] != nullptr && constantData[stage] != nullptr)
            stages << '(' << Bytes(constantData[stage], parameters[stage]->valuesSize) << ')';
    }
    Write("SetShadersThreadable", stages.str());
}

void RecordingGfxDevice::UpdateConstantBuffer(uint64_t key, const void* data, int size)
{
    Write("UpdateConstantBuffer", key, Bytes(data, static_cast<size_t>(size)));
}

// Keys are paired by index as old and new: old keys 1 and 2 with new keys 5 and 6 give "1>5 2>6 ".
// Both arrays must hold count entries.
void RecordingGfxDevice::SetConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count,
                                            int instancingArraySize)
{
    std::ostringstream ids;
    for (int i = 0; i < count; ++i)
        ids << oldKeys[i] << '>' << newKeys[i] << ' ';
    Write("SetConstantBuffers", ids.str(), count, instancingArraySize);
}

GfxBuffer* RecordingGfxDevice::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags)
{
    // The description's id is logged directly, because the buffer that NameOf would need does not
    // exist yet.
    Write("CreateBuffer", desc.id, desc.size, Bytes(initialData, desc.size), flags);
    GfxBuffer* buffer = FakeGfxDevice::CreateBuffer(desc, initialData, flags);
    m_Buffers.insert(buffer);
    std::vector<uint8_t>& bytes = BytesOf(buffer);
    // Replaces whatever an earlier buffer with the same id left behind. Without initial data the
    // contents start as zeros; with it, the source must hold desc.size bytes.
    bytes.assign(desc.size, 0);
    if (initialData != nullptr)
        std::memcpy(bytes.data(), initialData, desc.size);
    return buffer;
}

// Picks the stored bytes of a buffer. Those with an id are kept under it, so a test can find them
// by number; id 0 can belong to several buffers at once, so these are kept by address. A buffer
// not seen before gets a new, empty entry, into which no non-empty range fits.
std::vector<uint8_t>& RecordingGfxDevice::BytesOf(const GfxBuffer* buffer)
{
    const int id = buffer->GetDesc().id;
    return id != 0 ? bufferBytes[id] : m_UnnamedBufferBytes[buffer];
}

void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    // The length comes from the buffer's description, so the data must cover the whole buffer.
    // With a null buffer no byte is read.
    Write("UpdateBuffer", NameOf(buffer), Bytes(data, buffer != nullptr ? buffer->GetDesc().size : 0), flags);
}

// Hands out a pointer straight into the stored bytes, so what the caller writes is in place at
// once. The pointer holds until the bytes are replaced by a new buffer with the same id or dropped
// by DeleteBuffer. The request is logged even when it is refused.
void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    Write("BeginBufferWrite", NameOf(buffer), offset, size);
    if (buffer == nullptr)
        return nullptr;
    std::vector<uint8_t>& bytes = BytesOf(buffer);
    // A range that ends exactly at the end fits: in 64 bytes, offset 48 with size 16 works, while
    // size 17 gives null.
    return offset + size <= bytes.size() ? bytes.data() + offset : nullptr;
}

// Only logs, as the caller has already written into the stored bytes through the pointer from
// BeginBufferWrite.
void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    Write("EndBufferWrite", NameOf(buffer), bytesWritten);
}

// The name is taken first, since it reads the buffer's description, and the base call that gives
// the buffer up comes last. Dropping both entries keeps a later buffer at the same address from
// inheriting this one's bytes or being taken for it. Bytes kept under an id stay in bufferBytes,
// so a test can still look at them.
void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    Write("DeleteBuffer", NameOf(buffer));
    m_UnnamedBufferBytes.erase(buffer);
    m_Buffers.erase(buffer);
    FakeGfxDevice::DeleteBuffer(buffer);
}

void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams,
                                     int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                     VertexDeclaration* declaration, uint32_t channelMask)
{
    std::ostringstream text;
    for (int i = 0; i < streamCount; ++i)
        text << NameOf(streams[i].buffer) << '/' << streams[i].stride << ' ';
    // The ranges go in as a count and one hash over the array, so any changed range changes the
    // line.
    Write("DrawBuffers", NameOf(indexBuffer), text.str(), rangeCount, Bytes(ranges, rangeCount * sizeof(DrawBuffersRange)),
          declaration != nullptr, indexStride, channelMask);
}

void RecordingGfxDevice::BeginFrame()
{
    // A test can set this gate to hold the calling thread here. The wait comes before the line, so
    // "BeginFrame" cannot show up in the log until the gate is signalled.
    if (beginFrameGate != nullptr)
        beginFrameGate->WaitForSignal();
    Write("BeginFrame");
    FakeGfxDevice::BeginFrame();
}

// The logged name lacks the method's Impl ending, so tests have to look for "PresentFrame".
void RecordingGfxDevice::PresentFrameImpl() { Write("PresentFrame"); }
void RecordingGfxDevice::PresentFrameForward(int eye) { Write("PresentFrameForward", eye); }
// Surfaces, targets and passes ------------------------------------------------------

namespace
{
// A surface in one text: texture, size, samples, flags, dimension. For texture 7, 256 by 128 by 1,
// 4 samples, flags 18 and dimension 2 it reads "7 256x128x1 4 12 2". Only the flags are
// hexadecimal; without the switch back to decimal the dimension would be too.
std::string SurfaceText(const RenderSurfaceBase& surface)
{
    std::ostringstream text;
    text << surface.textureID << ' ' << surface.width << 'x' << surface.height << 'x' << surface.depth << ' '
         << surface.samples << ' ' << std::hex << surface.flags << std::dec << ' ' << surface.dimension;
    return text.str();
}
}

RenderSurfaceBase* RecordingGfxDevice::AllocRenderSurface(bool isColor)
{
    // The base call comes first, because the new address is the key for the name.
    RenderSurfaceBase* surface = FakeGfxDevice::AllocRenderSurface(isColor);
    // The counter only grows, so a surface placed at the address of a released one still gets a
    // new name: "s1", then "s2", never "s1" again.
    m_SurfaceNames[surface] = "s" + std::to_string(++m_SurfacesMade);
    Write("AllocRenderSurface", isColor, NameOf(surface));
    return surface;
}

void RecordingGfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // Logged before the name is erased, otherwise the line would say "foreign". The erase in turn
    // comes before the base call gives up the surface.
    Write("DeallocRenderSurface", NameOf(surface));
    m_SurfaceNames.erase(surface);
    FakeGfxDevice::DeallocRenderSurface(surface);
}

// The surface is read for its description, so it must not be null, while a missing resolve surface
// is logged as "null". The result is the fake device's own.
bool RecordingGfxDevice::CreateColorSurfaceImpl(RenderSurfaceBase* surface, int format)
{
    Write("CreateColorSurfaceImpl", NameOf(surface), SurfaceText(*surface), NameOf(surface->resolveSurface), format);
    return FakeGfxDevice::CreateColorSurfaceImpl(surface, format);
}

bool RecordingGfxDevice::CreateDepthSurfaceImpl(RenderSurfaceBase* surface, int depthFormat)
{
    Write("CreateDepthSurfaceImpl", NameOf(surface), SurfaceText(*surface), depthFormat);
    return FakeGfxDevice::CreateDepthSurfaceImpl(surface, depthFormat);
}

void RecordingGfxDevice::RenderSurfaceChangedTexture(RenderSurfaceBase* surface, TextureID previousTexture)
{
    Write("RenderSurfaceChangedTexture", NameOf(surface), SurfaceText(*surface), previousTexture);
}

void RecordingGfxDevice::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    std::ostringstream colors;
    // Each colour target is followed by its resolve surface, as in "s1>s2 " or "s1>null ". An
    // empty slot gives "null>null ", and the check on the slot keeps its resolve surface from
    // being read.
    for (int i = 0; i < setup.colorCount; ++i)
        colors << NameOf(setup.color[i]) << '>' << NameOf(setup.color[i] ? setup.color[i]->resolveSurface : nullptr) << ' ';
    Write("SetRenderTargetsImpl", setup.colorCount, colors.str(), NameOf(setup.depth), setup.mipLevel,
          setup.cubemapFace, setup.depthSlice, setup.flags,
          Bytes(setup.colorLoadAction, sizeof(setup.colorLoadAction) * 2 + 2));
    FakeGfxDevice::SetRenderTargetsImpl(setup);
}

void RecordingGfxDevice::SetActiveContext(void* context)
{
    // The pointer's own value is written here, so this line only matches when the test knows the
    // context's address.
    Write("SetActiveContext", context);
}

bool RecordingGfxDevice::SetActiveDisplay(int displayIndex)
{
    Write("SetActiveDisplay", displayIndex);
    return FakeGfxDevice::SetActiveDisplay(displayIndex);
}

// Each subpass is a bracketed group with i for inputs, c for colours and d for its depth flag:
// input 0, colours 1 and 2 and the flag give "[i0c1c2d]". The attachments follow with surface,
// resolve surface, load and store action side by side, hashed clear value and target. The pass
// goes no further than the log.
void RecordingGfxDevice::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    std::ostringstream text;
    for (const SubPass& subPass : setup.subPasses)
    {
        text << '[';
        for (int32_t index : subPass.inputs)
            text << 'i' << index;
        for (int32_t index : subPass.colors)
            text << 'c' << index;
        text << (subPass.depthFlag ? "d" : "") << ']';
    }
    for (const RenderPassAttachment& attachment : setup.attachments)
        text << ' ' << NameOf(attachment.surface) << '>'
             << NameOf(attachment.surface ? attachment.surface->resolveSurface : nullptr) << '/'
             << attachment.loadAction << attachment.storeAction << '/'
             << Bytes(attachment.clearValue, sizeof(attachment.clearValue)) << '/' << attachment.target;
    Write("BeginRenderPassImpl", text.str(), setup.depthIndex);
}

void RecordingGfxDevice::NextSubPassImpl()
{
    Write("NextSubPassImpl", GetCurrentSubPass());
}

// Textures ---------------------------------------------------------------------------

void RecordingGfxDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                         int height, int format, int mipCount, uint32_t flags)
{
    // A negative size counts as zero; converted directly to size_t it would become huge and the
    // hash would run far past the data.
    Write("UploadTexture2D", texture, dimension, Bytes(data, size_t(std::max(dataSize, 0))), width, height, format, mipCount, flags);
}

void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                                int x, int y, int width, int height, int format)
{
    Write("UploadTextureSubData2D", texture, Bytes(data, size_t(std::max(dataSize, 0))), mipLevel, x, y, width, height, format);
}

void RecordingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                           int size, int format, int mipCount, uint32_t flags)
{
    // dataSize is taken as the size of all faces together, so it is not multiplied here; the size
    // of one face is logged as a plain number.
    Write("UploadTextureCube", texture, Bytes(data, size_t(std::max(dataSize, 0))), faceDataSize, size, format, mipCount, flags);
}

void RecordingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                         int depth, int format, int mipCount, uint32_t flags)
{
    Write("UploadTexture3D", texture, Bytes(data, size_t(std::max(dataSize, 0))), width, height, depth, format, mipCount, flags);
}

void RecordingGfxDevice::UploadTexture2DArray(TextureID texture, const uint8_t* data, int dataSize, int width,
                                              int height, int depth, int format, int mipCount, uint32_t flags)
{
    // Here dataSize is the size of one slice. With 64 bytes and depth 4, 256 bytes are hashed, and
    // the data must hold them all. A negative depth counts as zero.
    Write("UploadTexture2DArray", texture, Bytes(data, size_t(std::max(dataSize, 0)) * size_t(std::max(depth, 0))), width, height, depth, format, mipCount,
          flags);
}

void RecordingGfxDevice::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int dataSize, int size,
                                                int cubeCount, int format, int mipCount, uint32_t flags)
{
    // dataSize is the size of one face, so it is multiplied by six and by the number of cubes: 16
    // bytes and 2 cubes hash 192 bytes.
    Write("UploadTextureCubeArray", texture, Bytes(data, size_t(std::max(dataSize, 0)) * 6 * size_t(std::max(cubeCount, 0))), size, cubeCount, format, mipCount, flags);
}

SparseTextureInfo RecordingGfxDevice::CreateSparseTexture(TextureID texture, int width, int height, int format,
                                                          int mipCount)
{
    Write("CreateSparseTexture", texture, width, height, format, mipCount);
    // The answer is the device's sparseTileSize member, whatever the format and size of the
    // texture.
    return sparseTileSize;
}

void RecordingGfxDevice::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip,
                                                 const uint8_t* data, int dataSize, int dataPitch)
{
    Write("UploadSparseTextureTile", texture, tileX, tileY, mip, Bytes(data, size_t(std::max(dataSize, 0))), dataSize, dataPitch);
}

// Geometry jobs, batching, shared records and skinning ---------------------------------------

namespace
{
// Lets the device set the bone capacity, which UpdateSkinPoseBuffer does with the count of poses
// it was given.
struct RecordedPoseBuffer : GPUSkinPoseBuffer
{
    void SetBoneCapacity(int bones) { m_BoneCapacity = bones; }
};

// Compute programs are the device's own type: these stand in for them.
struct RecordedComputeProgram
{
    int unused = 0;
};

// Serves the shared record types through their common base. It tells only whether a record was
// given, so different records produce the same text.
std::string Text(const GfxSharedRecord* record)
{
    return record != nullptr ? "record" : "null";
}
}

// The lookup uses only the address, so it may come before the null check, and the buffer itself is
// never read.
std::string RecordingGfxDevice::NameOf(const GPUSkinPoseBuffer* buffer) const
{
    auto found = m_PoseBuffers.find(buffer);
    return buffer == nullptr ? "null" : found != m_PoseBuffers.end() ? "pb" + std::to_string(found->second) : "foreign";
}

std::string RecordingGfxDevice::NameOf(const ComputeProgram* program) const
{
    auto found = m_ComputePrograms.find(program);
    return program == nullptr                 ? "null"
           : found != m_ComputePrograms.end() ? "p" + std::to_string(found->second)
                                              : "foreign";
}

void RecordingGfxDevice::ScheduleGeometryJobs(JobFunction function, const GeometryJobInstruction* instructions,
                                              int count)
{
    Write("ScheduleGeometryJobs", count);
    FakeGfxDevice::ScheduleGeometryJobs(function, instructions, count);
}

bool RecordingGfxDevice::BeginDynamicBatching(uint32_t channels, uint32_t copyMask, uint32_t vertexStride,
                                              VertexDeclaration* declaration, uint32_t maxVertices,
                                              uint32_t maxIndices, int topology)
{
    Write("BeginDynamicBatching", channels, copyMask, vertexStride, declaration != nullptr, maxVertices, maxIndices,
          topology);
    return FakeGfxDevice::BeginDynamicBatching(channels, copyMask, vertexStride, declaration, maxVertices, maxIndices,
                                               topology);
}

// Of the vertex data only the first stream's stride is logged; the indices are hashed as 16-bit
// values, so 6 of them show as 12 bytes. The vertices themselves reach only the fake device.
void RecordingGfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices,
                                          uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                          uint32_t indexCount, uint32_t flags, uint32_t color)
{
    Write("DynamicBatchMesh", Text(matrix), vertices.strides[0], firstVertex, vertexCount,
          Bytes(indices, indexCount * sizeof(uint16_t)), flags, color);
    FakeGfxDevice::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags, color);
}

void RecordingGfxDevice::EndDynamicBatching(int transformType)
{
    Write("EndDynamicBatching", transformType);
    FakeGfxDevice::EndDynamicBatching(transformType);
}

// The three release calls log and then pass the record on; stopping at the log would leave the
// release undone.
void RecordingGfxDevice::ReleaseSharedRenderData(SharedRenderData* data)
{
    Write("ReleaseSharedRenderData", Text(data));
    FakeGfxDevice::ReleaseSharedRenderData(data);
}

void RecordingGfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    Write("ReleaseSharedTextureData", Text(data));
    FakeGfxDevice::ReleaseSharedTextureData(data);
}

void RecordingGfxDevice::ReleaseAsyncCommandArg(AsyncCommandArg* argument)
{
    Write("ReleaseAsyncCommandArg", Text(argument));
    FakeGfxDevice::ReleaseAsyncCommandArg(argument);
}

GPUSkinPoseBuffer* RecordingGfxDevice::CreateGPUSkinningPoseBuffer()
{
    Write("CreateGPUSkinningPoseBuffer");
    // With skinsOnGPU off the caller gets null, though the request is still in the log. The
    // buffers that are made count up as "pb1", "pb2" and so on.
    if (!skinsOnGPU)
        return nullptr;
    GPUSkinPoseBuffer* buffer = FENRA_NEW(RecordedPoseBuffer, kMemGfxDevice)();
    m_PoseBuffers[buffer] = ++m_PoseBuffersMade;
    return buffer;
}

void RecordingGfxDevice::DeleteGPUSkinningPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    Write("DeleteGPUSkinningPoseBuffer", NameOf(buffer));
    // The erase tells whether the buffer came from this device. Only then is it deleted, so null,
    // foreign or already deleted buffers are logged and otherwise left alone.
    if (m_PoseBuffers.erase(buffer) != 0)
        FENRA_DELETE(buffer, kMemGfxDevice);
}

void RecordingGfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    Write("UpdateSkinPoseBuffer", NameOf(buffer), Bytes(poses, sizeof(Matrix4x4f) * size_t(std::max(boneCount, 0))),
          boneCount);
    // The cast is valid only for buffers in m_PoseBuffers, as each of those was made as a
    // RecordedPoseBuffer.
    if (m_PoseBuffers.count(buffer) != 0)
        static_cast<RecordedPoseBuffer*>(buffer)->SetBoneCapacity(boneCount);
}

void RecordingGfxDevice::SkinOnGPU(const GPUSkinningRequest& request)
{
    Write("SkinOnGPU", NameOf(request.source.buffer), request.source.stride, NameOf(request.skinStream),
          NameOf(request.poseBuffer), NameOf(request.destination), request.vertexCount, request.bonesPerVertex,
          request.channelMask, request.lastOfBatch);
}

void RecordingGfxDevice::UpdateSkinBonePoses(GfxBuffer* boneBuffer, GPUSkinBoneData* data)
{
    Write("UpdateSkinBonePoses", NameOf(boneBuffer), Text(data));
    FakeGfxDevice::UpdateSkinBonePoses(boneBuffer, data);
}

void RecordingGfxDevice::SkinOnGPUCompute(const GPUSkinningInfo& info)
{
    Write("SkinOnGPUCompute", NameOf(info.sourceVertices), NameOf(info.sourceSkin), NameOf(info.bones),
          NameOf(info.output), info.vertexCount, info.bonesPerVertex, info.channelMask);
    FakeGfxDevice::SkinOnGPUCompute(info);
}

void RecordingGfxDevice::SetRenderSurfaceScale(const RenderSurfaceScale& scale)
{
    Write("SetRenderSurfaceScale", scale.widthScale, scale.heightScale, scale.vSyncCount);
}

// Compute and the auxiliary operations ------------------------------------------------------------

void RecordingGfxDevice::UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size)
{
    Write("UpdateComputeBuffer", NameOf(buffer), Bytes(data, size), offset);
    if (buffer == nullptr || data == nullptr)
        return;
    std::vector<uint8_t>& bytes = BytesOf(buffer);
    // A range that does not fit is ignored as a whole, not cut short: 16 bytes at offset 24 of a
    // 32-byte buffer change nothing, though the line is logged.
    if (offset + size <= bytes.size())
        std::memcpy(bytes.data() + offset, data, size);
}

void RecordingGfxDevice::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size)
{
    Write("GetComputeBufferData", NameOf(buffer), offset, size);
    if (buffer == nullptr || destination == nullptr)
        return;
    const std::vector<uint8_t>& bytes = BytesOf(buffer);
    // The bytes returned are those that CreateBuffer, BeginBufferWrite and UpdateComputeBuffer
    // left. If the range does not fit, the destination keeps its old content, so a caller cannot
    // tell from the call itself.
    if (offset + size <= bytes.size())
        std::memcpy(destination, bytes.data() + offset, size);
}


ComputeProgram* RecordingGfxDevice::CreateComputeProgram(const uint8_t* code, size_t size)
{
    Write("CreateComputeProgram", Bytes(code, size));
    // The pointer is only a handle. What lies behind it is a RecordedComputeProgram, so it must
    // not be used as a ComputeProgram and has to be cast back before deletion.
    auto* program = reinterpret_cast<ComputeProgram*>(FENRA_NEW(RecordedComputeProgram, kMemGfxDevice)());
    m_ComputePrograms[program] = ++m_ComputeProgramsMade;
    return program;
}

void RecordingGfxDevice::DestroyComputeProgram(ComputeProgram*& program)
{
    Write("DestroyComputeProgram", NameOf(program));
    // Only programs made here are deleted. The caller's pointer is cleared in any case, so
    // destroying through the same variable again logs "null" and frees nothing.
    if (m_ComputePrograms.erase(program) != 0)
        FENRA_DELETE(reinterpret_cast<RecordedComputeProgram*>(program), kMemGfxDevice);
    program = nullptr;
}

void RecordingGfxDevice::ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelDescription& kernel,
                                                        dynamic_array<ComputeConstantBuffer>& constantBuffers,
                                                        bool resolved)
{
    Write("ResolveComputeProgramResources", NameOf(program), constantBuffers.size(), resolved);
    // A fixed group size is filled in without looking at the program. The three values differ, so
    // a mix-up of axes shows in the UpdateComputeResources line, which prints them.
    kernel.threadGroupSize[0] = 8;
    kernel.threadGroupSize[1] = 4;
    kernel.threadGroupSize[2] = 1;
}

void RecordingGfxDevice::CreateComputeConstantBuffers(int count, const uint32_t* sizes, int* outIDs)
{
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
    {
        text << (i ? " " : "") << sizes[i];
        // Ids start at 101 and go on across calls: two buffers and then one get 101, 102 and 103.
        // Destroying buffers does not free their ids for reuse. The caller provides room for count
        // ids.
        outIDs[i] = 100 + ++m_ConstantBuffersMade;
    }
    Write("CreateComputeConstantBuffers", count, text.str());
}

void RecordingGfxDevice::DestroyComputeConstantBuffers(int count, const int* ids)
{
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
        text << (i ? " " : "") << ids[i];
    Write("DestroyComputeConstantBuffers", count, text.str());
}

void RecordingGfxDevice::UpdateComputeConstantBuffers(int count, const int* ids, uint32_t dirtyMask,
                                                      const uint8_t* data, const uint32_t* sizes,
                                                      const uint32_t* offsets, const int* bindPoints)
{
    std::ostringstream text;
    // Each buffer reads as id, bind point and its hashed part of the data, so id 101 at point 2
    // with 16 bytes starts "101@2=16:". The dirty mask filters nothing here, so offsets and sizes
    // must be valid for every buffer, changed or not.
    for (int i = 0; i < count; ++i)
        text << (i ? " " : "") << ids[i] << '@' << bindPoints[i] << '=' << Bytes(data + offsets[i], sizes[i]);
    Write("UpdateComputeConstantBuffers", count, dirtyMask, text.str());
}

// The prefix tells the kind of binding: t for textures, b for buffers and w for random writes. A
// texture 5 of dimension 2 at bind point 0 with sampler point 1 gives " t0,1,5,2". Parameters
// follow the order of the kernel's lists.
void RecordingGfxDevice::UpdateComputeResources(const ComputeKernelDescription& kernel)
{
    std::ostringstream text;
    for (const ComputeTextureParam& param : kernel.textures)
        text << " t" << param.bindPoint << ',' << param.samplerBindPoint << ',' << param.texture << ','
             << param.dimension;
    for (const ComputeBufferParam& param : kernel.buffers)
        text << " b" << param.bindPoint << ',' << param.counterBindPoint << ',' << param.counterOffset << ','
             << NameOf(param.buffer);
    for (const ComputeRandomWriteParam& param : kernel.randomWrites)
        text << " w" << param.bindPoint << ',' << param.counterBindPoint << ',' << param.counterOffset << ','
             << param.bindWord << ',' << param.texture << ',' << param.dimension << ',' << NameOf(param.buffer);
    Write("UpdateComputeResources", kernel.threadGroupSize[0], kernel.threadGroupSize[1], kernel.threadGroupSize[2],
          text.str());
}



void RecordingGfxDevice::AsyncUploadWait(int32_t texture, const AsyncUploadRequest* request, uint32_t ticket,
                                         int bufferSizeMB)
{
    // Returns at once without waiting; the request shows only as 1 or 0.
    Write("AsyncUploadWait", texture, request != nullptr, ticket, bufferSizeMB);
}

// Neither pooled object call touches the object; the line holds just its presence and the value.
void RecordingGfxDevice::PooledObjectOperationA(GfxSharedRecord* object, int value)
{
    Write("PooledObjectOperationA", Text(object), value);
}

void RecordingGfxDevice::PooledObjectOperationB(GfxSharedRecord* object, int value)
{
    Write("PooledObjectOperationB", Text(object), value);
}
