/*
 * Turns a shading-language source into GPU functions and feeds programs their parameter values.
 * The factory CreateGpuProgramMetal unpacks the program data and hands it to CreateFromSource,
 * which stores the text and asks GetFunction for the default remap key. GetFunction is where
 * compilation starts: it looks in the program's function map, then goes through
 * CompileMetalLibrary and GetMetalEntryPoint. At draw time ApplyGpuProgramParameters walks one
 * packed stream front to back, so its steps must run in the order in which the stream was written.
 * The vertex declaration cache at the end makes and deletes plain copies of channel layouts.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Math/FloatToHalf.h"

namespace
{
// Copies the bytes instead of casting the pointer, since a word in a packed stream need not be
// aligned for uint32_t. The bytes are taken in the host's order.
uint32_t ReadWord(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}
}

// Both words go through the hash, so keys that differ only in the output remap still spread. A key
// whose two words are equal, such as kDefaultRemapKey, hashes to 0 because the halves cancel; the
// map compares whole keys, so lookups stay right.
size_t MetalRemapKeyHash::operator()(uint64_t key) const
{
    return JenkinsIntegerHash(static_cast<uint32_t>(key)) ^ JenkinsIntegerHash(static_cast<uint32_t>(key >> 32));
}

// Entry i is the nibble at bit 4*i, so the lowest hex digit comes first: a low word of 0x76543210
// prints as XLT_REMAP_I {0,1,2,3,4,5,6,7}.
std::string MetalRemapDefines(uint64_t remapKey)
{
    int entries[16];
    for (int i = 0; i < 16; ++i)
        entries[i] = static_cast<int>((remapKey >> (4 * i)) & 0xF);
    // The longest text has 16 two-digit entries: 45 characters for each define plus the newline
    // between them, 91 in all, so 160 bytes leave room for the NUL.
    char text[160];
    std::snprintf(text, sizeof(text),
                  "#define XLT_REMAP_I {%d,%d,%d,%d,%d,%d,%d,%d}\n#define XLT_REMAP_O {%d,%d,%d,%d,%d,%d,%d,%d}",
                  entries[0], entries[1], entries[2], entries[3], entries[4], entries[5], entries[6], entries[7],
                  entries[8], entries[9], entries[10], entries[11], entries[12], entries[13], entries[14],
                  entries[15]);
    return text;
}

std::shared_ptr<MTLLibrary> CompileMetalLibrary(MTLDevice& device, const std::string& source, bool /*fastMath*/,
                                               uint64_t remapKey)
{
    std::string text = source;
    if (remapKey != kDefaultRemapKey)
    {
        // The defines go before the source; GLSL wants its "#version" line first.
        const std::string defines = MetalRemapDefines(remapKey) + "\n";
        // Searching backwards from position 0 tests only the start of the text. For "#version 450"
        // followed by a newline, the newline is at index 12 and the defines go in at 13, as the
        // second line.
        const size_t versionEnd = text.rfind("#version", 0) == 0 ? text.find('\n') : std::string::npos;
        if (versionEnd != std::string::npos)
            text.insert(versionEnd + 1, defines);
        else
            text.insert(0, defines);
    }
    MTLError error;
    std::shared_ptr<MTLLibrary> library = device.newLibraryWithSource(text, &error);
    if (library == nullptr)
    {
        const std::string description = error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription;
        LogString(description + "\n" + error.localizedFailureReason + "\n\n");
        // Prints the text that was compiled, inserted defines included, so line numbers in the
        // messages above can be matched to it.
        PrintLongMessageInLines(text.c_str(), 1023);
    }
    return library;
}

// The name must match a function of the library. In the log line a long name is cut to fit the
// 256-byte buffer; the lookup uses it whole.
std::shared_ptr<MTLFunction> GetMetalEntryPoint(const MTLLibrary& library, const char* name)
{
    std::shared_ptr<MTLFunction> function = library.newFunctionWithName(name);
    if (function == nullptr)
    {
        char line[256];
        std::snprintf(line, sizeof(line), "Metal: Failed to get shader entry point '%s'\n", name);
        LogString(line);
    }
    return function;
}

GpuProgramMetal::GpuProgramMetal(std::shared_ptr<MTLDevice> device) : m_Device(std::move(device))
{
}

GpuProgramMetal::~GpuProgramMetal() = default;

// Copies exactly length bytes, so the source needs no terminating NUL. Source and entry point stay
// in the program because GetFunction compiles them again for each further remap key.
bool GpuProgramMetal::CreateFromSource(int stage, const char* entryPoint, const char* source, size_t length)
{
    m_Stage = stage == 1 ? 1 : 2;
    m_ImplementationKind = m_Stage;
    m_Source.assign(source, length);
    m_EntryPoint = entryPoint != nullptr ? entryPoint : "";
    // The function made here stays in m_Functions, so later requests for the default key are a map
    // lookup.
    if (GetFunction(kDefaultRemapKey) != nullptr)
        return true;
    m_NotSupported = 1;
    return false;
}

// Const for callers, yet it fills the mutable map. The returned pointer shares ownership with the
// map, so a caller may keep the function after the program is gone.
std::shared_ptr<MTLFunction> GpuProgramMetal::GetFunction(uint64_t remapKey) const
{
    auto found = m_Functions.find(remapKey);
    if (found != m_Functions.end())
        return found->second;
    // A program whose data could not be unpacked has an empty source and ends here for any key,
    // without reaching the compiler.
    if (m_Device == nullptr || m_Source.empty())
        return nullptr;
    std::shared_ptr<MTLLibrary> library = CompileMetalLibrary(*m_Device, m_Source, true, remapKey);
    if (library == nullptr)
        return nullptr;
    std::shared_ptr<MTLFunction> function = GetMetalEntryPoint(*library, m_EntryPoint.c_str());
    if (function != nullptr)
        m_Functions.emplace(remapKey, function);
    return function;
}

GpuProgram* CreateGpuProgramMetal(int programType, const uint8_t* data, size_t size, GpuProgramCreateInfo& info)
{
    // The renderer must be checked before the cast below, which is unchecked and holds only for a
    // Metal device.
    if (!IsRealGfxDeviceCreated() || GetRealGfxDevice().GetRenderer() != kGfxRendererMetal)
        return nullptr;
    auto& device = static_cast<GfxDeviceMetal&>(GetRealGfxDevice());
    return CreateGpuProgramMetalOn(device.GetMetalDeviceShared(), programType, data, size, info);
}

bool CreateBuiltinProgram(GpuProgramMetal& program, int stage, const char* source, size_t length,
                          const char* entryPoint)
{
    return source != nullptr && program.CreateFromSource(stage == 1 ? 1 : 2, entryPoint, source, length);
}

// Returns a program even when the data is unusable or compilation fails. After a failed compile
// the program carries m_NotSupported, which is why the result of CreateFromSource is not looked at
// here.
GpuProgramMetal* CreateGpuProgramMetalOn(std::shared_ptr<MTLDevice> device, int programType, const uint8_t* data,
                                         size_t size, GpuProgramCreateInfo& info)
{
    GpuProgramMetal* program = FENRA_NEW(GpuProgramMetal, kMemGfxDevice)(std::move(device));
    if (programType == kMetalVertexProgramType)
    {
        // The channels the program reads are those its inputs are bound to.
        int32_t mask = 0;
        // Bit n stands for channel n: with only channels 0 and 2 bound, the mask is 1 | 4 = 5.
        for (int channel = 0; channel < kGpuProgramInputChannelCount; ++channel)
            if (info.inputChannels[channel] >= 0)
                mask |= 1 << channel;
        info.vertexInputMask = mask;
    }
    // Four bytes of offset and at least one more byte are needed before anything is read.
    if (data == nullptr || size < 5)
        return program;
    const uint32_t sourceOffset = ReadWord(data);
    if (sourceOffset >= size)
        return program;
    // The entry point's name ends at its NUL, before the source.
    const char* name = reinterpret_cast<const char*>(data + 4);
    // The search for the NUL is held to the bytes between the offset word and the source. With an
    // offset of 12 the name has at most 8 bytes; with an offset of 4 or less it is empty. The
    // std::string copy adds a terminator when the name fills that space.
    const size_t nameLength = strnlen(name, sourceOffset > 4 ? sourceOffset - 4 : 0);
    const std::string entryPoint(name, nameLength);
    program->CreateFromSource(programType == kMetalVertexProgramType ? 1 : 2, entryPoint.c_str(),
                              reinterpret_cast<const char*>(data + sourceOffset), size - sourceOffset);
    return program;
}

namespace
{
// The values of one record converted to the parameter's type, written at its offset.
void WriteValue(GfxDeviceMetal& device, int binding, const ValueParamRecord& param, const float* values, int count)
{
    constexpr size_t kStackBytes = 2000;
    if (count <= 0)
        return;
    const size_t floats = static_cast<size_t>(count);
    uint8_t onStack[kStackBytes];
    const int type = param.type;
    // This size is also the step between converted values, so it must agree with the number of
    // bytes that the branch for the same type writes in the loop below.
    const size_t valueBytes = type == 2 ? 1 : (type == 3 || type == 4) ? 2 : 4;
    const size_t bytes = floats * valueBytes;
    // Short runs avoid the allocator: 499 four-byte values take 1996 bytes and fit the stack
    // buffer, 500 take 2000 and go to the heap. The release below compares the pointers, so it
    // follows whichever choice was made here.
    uint8_t* converted = bytes < kStackBytes ? onStack : static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, bytes));
    for (size_t i = 0; i < floats; ++i)
    {
        const float value = values[i];
        uint8_t* at = converted + i * valueBytes;
        if (type == kGpuValueFloat)
            std::memcpy(at, &value, 4);
        else if (type == kGpuValueBool)
            *at = value != 0.0f ? 1 : 0;
        else if (type == kGpuValueHalf)
        {
            const uint16_t half = FloatToHalf(value);
            std::memcpy(at, &half, 2);
        }
        else if (type == 4)
        {
            // The cast drops the fraction, so 2.7 becomes 2; the 32-bit branch does the same.
            const int16_t integer = static_cast<int16_t>(value);
            std::memcpy(at, &integer, 2);
        }
        else
        {
            const int32_t integer = static_cast<int32_t>(value);
            std::memcpy(at, &integer, 4);
        }
    }
    device.GetConstantBuffers().Write(binding, static_cast<uint32_t>(param.index), converted,
                                      static_cast<uint32_t>(bytes));
    if (converted != onStack)
        FENRA_FREE(kMemTempAlloc, converted);
}

// One list of value records; binding -1 consumes them without writing.
const uint8_t* ApplyValueList(GfxDeviceMetal& device, int binding, const dynamic_array<ValueParamRecord>& list,
                              const uint8_t* stream)
{
    for (uint32_t header = ReadWord(stream); (header & 0xFFFF) != kValueListEnd; header = ReadWord(stream))
    {
        const uint32_t position = header & 0xFFFF;
        const int elements = static_cast<int>(header >> 16);
        stream += 4;
        // The size of an entry's data depends on its parameter, so an unknown position leaves no
        // way to find the next header.
        if (position >= list.size())
            return nullptr;
        const ValueParamRecord& param = list[position];
        const float* values = reinterpret_cast<const float*>(stream);
        int count = 0;
        if (param.IsMatrix())
        {
            count = 16 * elements;
            stream += 64 * elements;
        }
        else if (param.cols == 1)
        {
            count = elements;
            stream += 4 * elements;
        }
        else
        {
            count = (static_cast<uint16_t>((param.cols == 2 ? 2 : 4) * elements)) & ~1;
            // Non-scalar vectors take 16 bytes per element in the stream whatever their column
            // count, while scalars are packed at 4.
            stream += 16 * elements;
        }
        if (binding >= 0)
            WriteValue(device, binding, param, values, count);
    }
    return stream + 4;
}
}

size_t ApplyGpuProgramParameters(GfxDeviceMetal& device, int stage, const GpuProgramParamTable& parameters,
                                 const uint8_t* stream)
{
    const uint8_t* start = stream;
    // The loose values have no constant buffer on this device.
    stream = ApplyValueList(device, -1, parameters.values, stream);
    // The stream holds one list per constant buffer in the table's order, even for a buffer that
    // gets no values. A negative binding from Find still reads the list, which keeps the following
    // ones in step.
    for (const ConstantBufferRecord& buffer : parameters.constantBuffers)
    {
        if (stream == nullptr)
            break;
        const int binding =
            device.GetConstantBuffers().Find(MakeConstantBufferKey(buffer.nameId, static_cast<uint32_t>(buffer.size)));
        stream = ApplyValueList(device, binding, buffer.values, stream);
    }
    // Values of lists before the bad one have already been written by now; textures and buffers
    // are left alone.
    if (stream == nullptr)
    {
        ErrorString("Metal: a program's values do not match its parameters");
        return 0;
    }
    const uint32_t textureCount = ReadWord(stream);
    stream += 4;
    for (uint32_t i = 0; i < textureCount; ++i, stream += sizeof(GpuProgramTextureRecord))
    {
        GpuProgramTextureRecord record;
        std::memcpy(&record, stream, sizeof(record));
        device.SetTexture(stage, record.unit, record.samplerIndex, record.texture);
    }
    for (uint32_t index = ReadWord(stream); index != 0xFFFFFFFFu; index = ReadWord(stream))
    {
        const int32_t id = static_cast<int32_t>(ReadWord(stream + 4));
        stream += 8;
        // The pair has been stepped over already, so skipping it does not disturb the reading of
        // the next one.
        if (id == 0 || index >= parameters.buffers.size())
            continue;
        if (GfxBuffer* buffer = device.GetComputeBufferByID(id))
            device.BindComputeBuffer(stage, *buffer, parameters.buffers[index].index);
    }
    stream += 4;
    const uint32_t samplerCount = ReadWord(stream);
    // Sampler entries are stepped over, 8 bytes each, so that the returned size covers them. With
    // no values, constant buffers, textures, buffers or samplers, the stream is four words and the
    // result is 16.
    stream += 4 + 8 * samplerCount;
    return static_cast<size_t>(stream - start);
}

VertexDeclarationMetal::VertexDeclarationMetal(const VertexChannelsLayout& layout)
{
    // The copy below takes raw bytes, so both sides must have the same size; a change to either
    // layout stops the build here.
    static_assert(sizeof(channels) == sizeof(layout));
    std::memcpy(channels, &layout, sizeof(channels));
}

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return FENRA_NEW(VertexDeclarationMetal, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    // The memory label must be the one CreateVertexDeclaration allocated with.
    FENRA_DELETE(declaration, kMemGfxDevice);
}
