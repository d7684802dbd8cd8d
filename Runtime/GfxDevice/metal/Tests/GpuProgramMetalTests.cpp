/*
 * Checks how Metal shader programs are compiled and cached, how a packed parameter stream is
 * turned into constant buffer bytes, and how textures get their samplers. Programs are built
 * either straight from source or from a data blob holding an entry point name and the source.
 * Compiled functions are kept per remap key and samplers per sampler key, so many checks compare a
 * count before and after a request. The fixture keeps the texture id map alive around the device,
 * which the texture test needs to register its ids.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"

#include <cstring>
#include <vector>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Runtime/GfxDevice/metal/MetalTextureBindings.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Holds both stages in one text, with a define choosing which main is compiled. The raw string
// starts directly at the version line because GLSL allows nothing but comments and white space
// before it.
const char* kSource = R"(#version 450
#ifdef VERTEX
layout(location = 0) in vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0); }
#endif
)";

class GpuProgramMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The map is initialised before the device and, in TearDown, released after it, so it
        // exists for the device's whole life.
        TextureIdMap::Initialize();
        MetalDeviceTest::SetUp();
    }
    void TearDown() override
    {
        MetalDeviceTest::TearDown();
        TextureIdMap::Uninitialize();
    }
};

// Appends the four bytes of the word in the machine's own byte order, without padding or
// alignment.
void AppendWord(std::vector<uint8_t>& stream, uint32_t word)
{
    stream.insert(stream.end(), reinterpret_cast<uint8_t*>(&word), reinterpret_cast<uint8_t*>(&word) + 4);
}
}

TEST(GpuProgramMetalRemap, AKeyOtherThanTheDefaultBecomesTwoDefines)
{
    const uint64_t key = kDefaultRemapKey & ~uint64_t(0xF);
    EXPECT_EQ(MetalRemapDefines(key), "#define XLT_REMAP_I {0,6,5,4,3,2,1,0}\n#define XLT_REMAP_O {7,6,5,4,3,2,1,0}");
    EXPECT_NE(MetalRemapKeyHash()(key), MetalRemapKeyHash()(kDefaultRemapKey));
}

TEST_F(GpuProgramMetalTest, ProgramsCompileOncePerRemapKey)
{
    GpuProgramMetal program(device->GetMetalDeviceShared());
    ASSERT_TRUE(program.CreateFromSource(2, "fragment", kSource, std::strlen(kSource)));
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(program.GetFunctionCount(), 1u);
    // Asking twice for the default key must return the same function and leave the count at 1, so
    // these requests are served from the cache. A new key compiles one more function and raises it
    // to 2.
    EXPECT_EQ(program.GetFunction(kDefaultRemapKey), program.GetFunction(kDefaultRemapKey));
    EXPECT_EQ(program.GetFunctionCount(), 1u) << "the default key compiled at creation only";
    const uint64_t remapped = kDefaultRemapKey & ~uint64_t(0xF);
    EXPECT_NE(program.GetFunction(remapped), nullptr) << "the defines go after the version line";
    EXPECT_EQ(program.GetFunctionCount(), 2u);
}

TEST_F(GpuProgramMetalTest, FailuresAreReportedAndMarkTheProgramNotSupported)
{
    {
        LogCapture log;
        GpuProgramMetal broken(device->GetMetalDeviceShared());
        // The error lies inside the FRAGMENT block, so it can be reported only if that define was
        // set for the compile.
        const char* source = "#version 450\n#ifdef FRAGMENT\nvoid main() { undeclared = 1.0; }\n#endif\n";
        EXPECT_FALSE(broken.CreateFromSource(2, "fragment", source, std::strlen(source)));
        EXPECT_FALSE(broken.IsSupported());
        EXPECT_TRUE(log.HasMessage("undeclared")) << "the compiler's message";
        EXPECT_NE(log.GetConsoleText().find("void main() { undeclared = 1.0; }"), std::string::npos)
            << "the whole source follows it";
    }
    {
        LogCapture log("Metal: Failed to get shader entry point 'main2'");
        GpuProgramMetal missing(device->GetMetalDeviceShared());
        // The source is valid and the entry point name is not, so the failure must come from the
        // lookup and log a single message.
        EXPECT_FALSE(missing.CreateFromSource(2, "main2", kSource, std::strlen(kSource)));
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
}

TEST_F(GpuProgramMetalTest, ValuesAreConvertedToTheirParameterTypes)
{
    GpuProgramParamTable table;
    const int buffer = table.AddConstantBuffer("VGlobals", 64, 0, 0, nullptr);
    table.AddVectorParam("asFloat", 0, 0, kGpuValueFloat, 1, buffer, -1, nullptr);
    table.AddVectorParam("asInt", 4, 0, kGpuValueInt, 1, buffer, -1, nullptr);
    table.AddVectorParam("asBool", 8, 0, kGpuValueBool, 1, buffer, -1, nullptr);
    table.AddVectorParam("asHalf", 12, 0, kGpuValueHalf, 1, buffer, -1, nullptr);
    // Type 4 is read back below as a 16-bit integer.
    table.AddVectorParam("asShort", 16, 0, 4, 1, buffer, -1, nullptr);
    table.AddVectorParam("pair", 32, 0, kGpuValueFloat, 2, buffer, -1, nullptr);
    // This buffer is in the table but gets no binding in the manager, so its values have nowhere
    // to go.
    const int unbound = table.AddConstantBuffer("Unbound", 16, 1, 0, nullptr);
    table.AddVectorParam("lost", 0, 0, kGpuValueFloat, 1, unbound, -1, nullptr);
    // Comes before the value positions are read, since the stream refers to values by their place
    // in the finished lists.
    table.Finalize();
    MetalConstantBufferManager& buffers = device->GetConstantBuffers();
    buffers.ResetBindings();
    const uint64_t key = MakeConstantBufferKey(FastPropertyName::GetID("VGlobals"), 64);
    buffers.AddBinding(key, 64, 0, 1, 0);
    const uint8_t zeros[64] = {};
    // Starts from known bytes, so a float that must stay untouched, such as the third one at
    // offset 32, can be checked for 0.
    buffers.Write(buffers.Find(key), 0, zeros, sizeof(zeros));

    // The stream lists the loose values (none), then each buffer's values by their position in its list.
    const dynamic_array<ValueParamRecord>& values = table.constantBuffers[buffer].values;
    // Looks the position up by name id, so the test doesn't depend on the order in which the table
    // keeps its values.
    auto position = [&values](const char* name) {
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i].nameId == FastPropertyName::GetID(name))
                return static_cast<uint32_t>(i);
        return 0xFFFFu;
    };
    std::vector<uint8_t> stream;
    // 0xFFFF ends a list; here it closes the empty list of loose values.
    AppendWord(stream, 0xFFFF);
    const std::pair<const char*, float> scalars[] = {
        {"asFloat", 2.5f}, {"asInt", -3.75f}, {"asBool", -0.0f}, {"asHalf", 1.0f}, {"asShort", 300.9f}};
    for (const auto& [name, value] : scalars)
    {
        // A record's header has 1 in the upper 16 bits and the value's position in the lower 16.
        // The data follows as floats whatever the parameter's type is; the conversion happens when
        // the stream is applied.
        AppendWord(stream, 1u << 16 | position(name));
        float copy = value;
        stream.insert(stream.end(), reinterpret_cast<uint8_t*>(&copy), reinterpret_cast<uint8_t*>(&copy) + 4);
    }
    // The record carries four floats although the parameter has two columns, so the reader must
    // step over all 16 bytes while writing 8.
    AppendWord(stream, 1u << 16 | position("pair"));
    const float pair[4] = {7.0f, 8.0f, 9.0f, 10.0f};
    stream.insert(stream.end(), reinterpret_cast<const uint8_t*>(pair), reinterpret_cast<const uint8_t*>(pair) + 16);
    AppendWord(stream, 0xFFFF);
    // The unbound buffer's record is read past without a write.
    AppendWord(stream, 1u << 16);
    AppendWord(stream, 0x3F800000u);
    AppendWord(stream, 0xFFFF);
    AppendWord(stream, 0);
    AppendWord(stream, 0xFFFFFFFFu);
    AppendWord(stream, 0);
    // The return value is the number of bytes read. Here that is 92: 4 for the empty list, 40 for
    // five scalars, 20 for the pair, 4 for its list end, 12 for the unbound buffer and 12 for the
    // last three words. A record skipped with the wrong size would throw this off.
    EXPECT_EQ(ApplyGpuProgramParameters(*device, 1, table, stream.data()), stream.size());

    const uint8_t* written = buffers.GetBindingData(buffers.Find(key));
    ASSERT_NE(written, nullptr);
    float asFloat;
    int32_t asInt;
    uint16_t asHalf;
    int16_t asShort;
    float pairWritten[3];
    // Copies the bytes out instead of casting, as the values have different types and sizes.
    std::memcpy(&asFloat, written, 4);
    std::memcpy(&asInt, written + 4, 4);
    std::memcpy(&asHalf, written + 12, 2);
    std::memcpy(&asShort, written + 16, 2);
    std::memcpy(pairWritten, written + 32, 12);
    EXPECT_EQ(asFloat, 2.5f);
    EXPECT_EQ(asInt, -3) << "truncated toward zero";
    EXPECT_EQ(written[8], 0) << "-0.0 is false";
    // 0x3C00 is 1.0 as a 16-bit half float.
    EXPECT_EQ(asHalf, 0x3C00);
    EXPECT_EQ(asShort, 300);
    EXPECT_EQ(pairWritten[0], 7.0f);
    EXPECT_EQ(pairWritten[1], 8.0f);
    EXPECT_EQ(pairWritten[2], 0.0f) << "two columns write two floats";
}

TEST_F(GpuProgramMetalTest, ProgramDataGivesTheEntryPointAndTheSource)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
        bool hasSource;
    };
    // The first four bytes give the offset of the source, low byte first: 4 for the offset itself
    // plus 9 for "fragment" and its terminating zero make 13. The source is added without a
    // terminator, so its length follows from the data size.
    std::vector<uint8_t> valid = {13, 0, 0, 0};
    valid.insert(valid.end(), {'f', 'r', 'a', 'g', 'm', 'e', 'n', 't', 0});
    valid.insert(valid.end(), kSource, kSource + std::strlen(kSource));
    // The offset 200 lies beyond the 8 bytes given, and 2 bytes are too few to hold an offset at
    // all. Both must still yield a program, with no source and no compiled function.
    const Case cases[] = {
        {"valid", valid, true},
        {"source offset past the end", {200, 0, 0, 0, 'v', 0, 0, 0}, false},
        {"too short", {1, 0}, false},
    };
    for (const Case& c : cases)
    {
        GpuProgramCreateInfo info;
        GpuProgramMetal* program = CreateGpuProgramMetalOn(device->GetMetalDeviceShared(), kMetalFragmentProgramType,
                                                           c.data.data(), c.data.size(), info);
        ASSERT_NE(program, nullptr) << c.what;
        EXPECT_EQ(!program->GetSource().empty(), c.hasSource) << c.what;
        EXPECT_TRUE(program->IsSupported()) << c.what << ": not marked without a source";
        EXPECT_EQ(program->GetFunctionCount(), c.hasSource ? 1u : 0u) << c.what;
        FENRA_DELETE(program, kMemGfxDevice);
    }
    GpuProgramCreateInfo info;
    // The array index is the channel and the stored value is its input. Channels 0 and 3 set bits
    // 0 and 3, giving 0x9; a mask built from the stored values 0 and 1 would be 0x3.
    info.inputChannels[0] = 0;
    info.inputChannels[3] = 1;
    GpuProgramMetal* vertex =
        CreateGpuProgramMetalOn(device->GetMetalDeviceShared(), kMetalVertexProgramType, nullptr, 0, info);
    EXPECT_EQ(info.vertexInputMask, 0x9) << "the channels its inputs are bound to";
    FENRA_DELETE(vertex, kMemGfxDevice);
}

TEST_F(GpuProgramMetalTest, SamplersAreOnePerKeyAndBindingsFallBackToTheDefaultTexture)
{
    MetalTextureBindings& bindings = device->GetTextureBindings();
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = 70;
    descriptor.width = descriptor.height = 2;
    const TextureID first = device->AllocateTextureID(), second = device->AllocateTextureID();
    SetTextureForID(first, device->GetMetalDevice().newTextureWithDescriptor(descriptor));
    SetTextureForID(second, device->GetMetalDevice().newTextureWithDescriptor(descriptor));
    GfxTextureSamplingParams params = {};
    params.filter = 1;
    device->SetTextureParams(first, params);
    device->SetTextureParams(second, params);
    // Counts are taken relative to this point, because samplers may already exist before the test
    // binds its own textures.
    const size_t before = bindings.GetSamplerCount();
    EXPECT_TRUE(bindings.SetTexture(2, 0, 0, first, nullptr));
    EXPECT_TRUE(bindings.SetTexture(2, 1, 1, second, nullptr));
    EXPECT_EQ(bindings.GetSamplerCount(), before + 1) << "equal parameters share one sampler";
    MetalSamplerKey key;
    // Byte 4 carries the filter and bytes 5 to 7 the three wrap modes, as the labels here and
    // further down show.
    key.bytes[4] = 1;
    EXPECT_EQ(bindings.GetSamplerState(key)->label(), "Sampler_flt1_wrap000");

    key.bytes[8] = 32;
    // The key asks for 32 and the sampler gets 16, so the anisotropy is capped when the sampler is
    // made.
    EXPECT_EQ(bindings.GetSamplerState(key)->maxAnisotropy(), 16u);

    EXPECT_FALSE(bindings.SetTexture(2, 2, 2, 0, nullptr)) << "id 0 binds nothing";
    EXPECT_EQ(bindings.GetBoundTexture(2, 2), 0);
    // Taken before the default texture is bound, so that bind and the nearest, clamped lookup
    // below may add just one sampler between them.
    const size_t withDefault = bindings.GetSamplerCount();
    EXPECT_TRUE(bindings.SetTexture(2, 3, 3, 999999, nullptr)) << "an id without a record binds the default";
    // The slot remembers the id that was asked for, not one for the default texture used in its
    // place.
    EXPECT_EQ(bindings.GetBoundTexture(2, 3), 999999);
    MetalSamplerKey nearestClamped;
    nearestClamped.bytes[5] = nearestClamped.bytes[6] = nearestClamped.bytes[7] = 1;
    EXPECT_EQ(bindings.GetSamplerState(nearestClamped)->label(), "Sampler_flt0_wrap111");
    EXPECT_EQ(bindings.GetSamplerCount(), withDefault + 1);

    // New parameters reach the sampler at the next bind of the same texture.
    params.wrapU = 1;
    device->SetTextureParams(first, params);
    // Counted after the parameters were set and before the bind, so the added sampler must come
    // from the bind. It also shows that binding the same id to the same slot again isn't skipped
    // when its parameters have changed.
    const size_t beforeChange = bindings.GetSamplerCount();
    EXPECT_TRUE(bindings.SetTexture(2, 0, 0, first, nullptr));
    EXPECT_EQ(bindings.GetSamplerCount(), beforeChange + 1);
    // Takes the ids out while the map still exists; TearDown releases it later.
    RemoveTextureID(first);
    RemoveTextureID(second);
}
