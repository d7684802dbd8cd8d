/*
 * Turns the engine's render state descriptions into Metal objects and keeps them, so that equal
 * requests get the same object back. Blend, depth, stencil and raster states and target format
 * sets are interned first, and their addresses or indices then stand for their content in the
 * pipeline and depth-stencil keys. A lookup that misses builds a descriptor from the key, asks the
 * device for the object and stores the answer, null included. A format set has to be selected
 * before its index is packed into a key, and ForgetProgram has to run before a program's address
 * can be used again.
 */
#include "Runtime/GfxDevice/metal/MetalStateCaches.h"

#include <cstdio>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Utilities/CityHash.h"

namespace
{
// Finds the state made from an equal descriptor or adds one. A std::map node keeps its address
// while others are inserted, so the pointer stays valid as long as the entry does, and keys can
// compare pointers instead of contents.
template<typename Map, typename Descriptor>
const typename Map::mapped_type* Intern(Map& map, const Descriptor& descriptor)
{
    auto found = map.find(descriptor);
    if (found == map.end())
        found = map.emplace(descriptor, typename Map::mapped_type{descriptor}).first;
    return &found->second;
}

void PrintMetalLine(const char* line)
{
    LogString(line);
}

// With these factors and operations the result is the shader's output in all channels, so blending
// can stay off. A partial write mask fails the test, because the attachment then still needs its
// mask set.
bool IsOpaqueBlend(const GfxBlendTargetState& target)
{
    return target.writeMask == 15 && target.srcColor == 1 && target.dstColor == 0 && target.srcAlpha == 1 &&
           target.dstAlpha == 0 && target.colorOp == 0 && target.alphaOp == 0;
}

MTLStencilDescriptor StencilDescriptor(const GfxStencilState& stencil, const GfxStencilFaceState& face)
{
    MTLStencilDescriptor descriptor;
    descriptor.stencilCompareFunction = MetalStencilCompare(face.compare);
    descriptor.stencilFailureOperation = MetalStencilOperation(face.fail);
    descriptor.depthFailureOperation = MetalStencilOperation(face.depthFail);
    descriptor.depthStencilPassOperation = MetalStencilOperation(face.pass);
    // Both faces share the masks; the compare function and the operations are per face.
    descriptor.readMask = stencil.readMask;
    descriptor.writeMask = stencil.writeMask;
    return descriptor;
}
}

int MetalBlendFactor(int engine)
{
    constexpr int kFactors[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    // Values outside the table become 1, Metal's factor one: 10 gives 5, while 11 gives 1.
    return engine >= 0 && engine <= 10 ? kFactors[engine] : 1;
}

int MetalBlendOperation(int engine)
{
    return engine >= 0 && engine <= 4 ? engine : 0;
}

int MetalDepthCompare(int engine)
{
    // Only the ordered comparisons are turned round: 2 gives 4 (greater) and 5 gives 1 (less),
    // while 3 gives 2 (equal). 0 and values out of range give 7, always.
    constexpr int kCompares[9] = {7, 0, 4, 2, 6, 1, 5, 3, 7};
    return engine >= 0 && engine <= 8 ? kCompares[engine] : 7;
}

int MetalStencilCompare(int engine)
{
    // Not reversed as depth is: 2 gives 1, Metal's less. 0 and values above 8 give 7, always.
    return engine >= 1 && engine <= 8 ? engine - 1 : 7;
}

int MetalStencilOperation(int engine)
{
    return engine >= 0 && engine <= 7 ? engine : 0;
}

int MetalVertexFormat(int engineFormat, int componentCount)
{
    // Per engine vertex format, the Metal formats of 1 to 4 components.
    constexpr int kFormats[13][4] = {
        {28, 29, 30, 31}, {0, 25, 26, 27}, {0, 7, 8, 9}, {0, 7, 8, 9}, {0, 10, 11, 12},
        {0, 19, 20, 21}, {0, 22, 23, 24}, {0, 1, 2, 3}, {0, 4, 5, 6}, {0, 13, 14, 15},
        {0, 16, 17, 18}, {36, 37, 38, 39}, {32, 33, 34, 35},
    };
    if (engineFormat < 0 || engineFormat > 12 || componentCount < 1 || componentCount > 4)
        return 0;
    // The component count starts at one, so format 0 with 3 components reads column 2 and gives
    // 30.
    return kFormats[engineFormat][componentCount - 1];
}

bool TargetFormatSetLess::operator()(const TargetFormatSet& a, const TargetFormatSet& b) const
{
    uint16_t wordsA[11], wordsB[11];
    std::memcpy(wordsA, &a, sizeof(wordsA));
    std::memcpy(wordsB, &b, sizeof(wordsB));
    // The last word, holding the sample and colour counts, decides first. Unused colour slots are
    // compared too, so they need the same filler for two sets to count as equal.
    for (int i = 10; i >= 0; --i)
        if (wordsA[i] != wordsB[i])
            return wordsA[i] < wordsB[i];
    return false;
}

size_t MetalPipelineKeyHash::operator()(const MetalPipelineKey& key) const
{
    // Hashes all 48 bytes, as operator== compares them. The fields fill the key without padding; a
    // change that adds padding could make equal keys differ.
    return static_cast<size_t>(CityHash64(&key, sizeof(key)));
}

MetalStateCaches::MetalStateCaches(std::shared_ptr<MTLDevice> device) : m_Device(std::move(device))
{
    m_TargetFormatSets.reserve(16);
}

MetalStateCaches::~MetalStateCaches() = default;

const DeviceBlendState* MetalStateCaches::CreateBlendState(const GfxBlendState& state)
{
    return Intern(m_BlendStates, state);
}

const DeviceDepthState* MetalStateCaches::CreateDepthState(const GfxDepthState& state)
{
    return Intern(m_DepthStates, state);
}

const DeviceStencilState* MetalStateCaches::CreateStencilState(const GfxStencilState& state)
{
    return Intern(m_StencilStates, state);
}

const DeviceRasterState* MetalStateCaches::CreateRasterState(const GfxRasterState& state)
{
    return Intern(m_RasterStates, state);
}

int MetalStateCaches::SelectTargetFormatSet(const TargetFormatSet& set)
{
    // While an index is current the argument is not looked at, so ResetCurrentTargetFormatSet has
    // to come first when the targets change.
    if (m_CurrentTargetFormatSet >= 0)
        return m_CurrentTargetFormatSet;
    auto found = m_TargetFormatSetMap.find(set);
    if (found == m_TargetFormatSetMap.end())
    {
        // The size before the push is the new set's position, so the map's value and the vector
        // agree. The vector points at the map's own key, which does not move.
        found = m_TargetFormatSetMap.emplace(set, static_cast<uint16_t>(m_TargetFormatSets.size())).first;
        m_TargetFormatSets.push_back(&found->first);
    }
    m_CurrentTargetFormatSet = found->second;
    return m_CurrentTargetFormatSet;
}

MTLRenderPipelineState* MetalStateCaches::GetRenderPipelineState(const MetalPipelineKey& key)
{
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second.get();
    // Tested before CreatePipeline, which uses both programs without a check.
    if (key.vertexProgram == nullptr || key.fragmentProgram == nullptr)
        return nullptr;
    std::shared_ptr<MTLRenderPipelineState> state = CreatePipeline(key);
    // Read before the move below, which leaves state empty.
    MTLRenderPipelineState* result = state.get();
    m_Pipelines.emplace(key, std::move(state));
    return result;
}

MTLRenderPipelineDescriptor MetalStateCaches::BuildPipelineDescriptor(const MetalPipelineKey& key) const
{
    MTLRenderPipelineDescriptor descriptor;
    const int setIndex = key.FormatSetIndex();
    TargetFormatSet set = {};
    // An index with no set behind it leaves all zeros: no attachments, and one sample.
    if (setIndex < static_cast<int>(m_TargetFormatSets.size()))
        set = *m_TargetFormatSets[setIndex];
    descriptor.depthAttachmentPixelFormat = set.depthFormat;
    descriptor.stencilAttachmentPixelFormat = set.stencilFormat;
    descriptor.sampleCount = set.sampleCount > 0 ? set.sampleCount : 1;
    descriptor.alphaToCoverageEnabled =
        set.sampleCount >= 2 && key.blendState != nullptr && key.blendState->sourceState.alphaToMask != 0;

    descriptor.colorAttachmentCount = set.colorCount;
    for (int i = 0; i < set.colorCount && i < 8; ++i)
    {
        MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        attachment.pixelFormat = set.colorFormats[i];
        if (attachment.pixelFormat == 0 || key.blendState == nullptr)
            continue;
        const GfxBlendState& blend = key.blendState->sourceState;
        // Without separate blending, target 0 speaks for all the attachments.
        const GfxBlendTargetState& target = blend.separateMRTBlend ? blend.targets[i] : blend.targets[0];
        if (IsOpaqueBlend(target))
            continue;
        if (!PixelFormatSupportsBlending(attachment.pixelFormat))
        {
            char line[96];
            std::snprintf(line, sizeof(line), "Metal: Blending not supported for format %d\n", attachment.pixelFormat);
            PrintMetalLine(line);
            continue;
        }
        attachment.blendingEnabled = true;
        attachment.rgbBlendOperation = MetalBlendOperation(target.colorOp);
        attachment.alphaBlendOperation = MetalBlendOperation(target.alphaOp);
        attachment.sourceRGBBlendFactor = MetalBlendFactor(target.srcColor);
        attachment.sourceAlphaBlendFactor = MetalBlendFactor(target.srcAlpha);
        attachment.destinationRGBBlendFactor = MetalBlendFactor(target.dstColor);
        attachment.destinationAlphaBlendFactor = MetalBlendFactor(target.dstAlpha);
        attachment.writeMask = target.writeMask;
    }

    // The vertex function ignores the key's remapKey; that selects the fragment function alone.
    descriptor.vertexFunction = key.vertexProgram->GetFunction(kDefaultRemapKey);
    descriptor.fragmentFunction = key.fragmentProgram->GetFunction(key.remapKey);
    descriptor.label = key.fragmentProgram->GetName();

    const uint32_t channelMask = key.ChannelMask();
    const uint32_t firstBuffer = static_cast<uint32_t>(key.FirstVertexBufferIndex());
    bool streamUsed[5] = {};
    // Stops once the channel's bit exceeds the mask: mask 5 visits channels 0 to 2 and skips 1.
    for (int channel = 0; channel < kMetalVertexChannelCount && (1u << channel) <= channelMask; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        uint32_t info = key.vertexLayout != nullptr ? key.vertexLayout->channels[channel] : 0;
        // The top byte is the component count, and zero means the layout lacks the channel. The
        // default then reads four floats at offset 0 of stream 4: with a first buffer index of 8,
        // that is buffer 12.
        if ((info >> 24) == 0)
            info = kMetalDefaultChannelInfo;
        const int32_t index = key.vertexProgram->GetInputIndex(channel);
        // The vertex program does not read this channel, so its stream is not marked as used on
        // its account.
        if (index == -1)
            continue;
        const int stream = info & 0xFF;
        MTLVertexAttributeDescriptor& attribute = descriptor.vertexDescriptor.attributes[static_cast<uint32_t>(index)];
        attribute.format = MetalVertexFormat((info >> 16) & 0xFF, info >> 24);
        attribute.offset = (info >> 8) & 0xFF;
        attribute.bufferIndex = firstBuffer + static_cast<uint32_t>(stream);
        if (stream <= 4)
            streamUsed[stream] = true;
    }
    for (int stream = 0; stream < 4; ++stream)
    {
        const uint8_t stride = key.streamStrides[stream];
        if (stride == 255 || !streamUsed[stream])
            continue;
        MTLVertexBufferLayoutDescriptor& layout = descriptor.vertexDescriptor.layouts[firstBuffer + stream];
        // Stride 0 means one element for all vertices: Metal gets stride 16 with the constant step
        // function and rate 0. A stride of 32 gives 32, per vertex, rate 1.
        layout.stride = stride == 0 ? 16 : stride;
        layout.stepFunction = stride != 0 ? 1 : 0;
        layout.stepRate = stride != 0 ? 1 : 0;
    }
    if (streamUsed[4])
        descriptor.vertexDescriptor.layouts[firstBuffer + 4] = {16, 0, 0};
    return descriptor;
}

std::shared_ptr<MTLRenderPipelineState> MetalStateCaches::CreatePipeline(const MetalPipelineKey& key)
{
    const MTLRenderPipelineDescriptor descriptor = BuildPipelineDescriptor(key);
    MTLError error;
    std::shared_ptr<MTLRenderPipelineState> state = m_Device->newRenderPipelineStateWithDescriptor(descriptor, &error);
    if (state == nullptr)
    {
        char line[1024];
        std::snprintf(line, sizeof(line), "Metal: Error creating pipeline state (%s): %s\n%s",
                      key.vertexProgram->GetName().c_str(), error.localizedDescription.c_str(),
                      error.localizedFailureReason.c_str());
        PrintMetalLine(line);
    }
    return state;
}

MTLDepthStencilState* MetalStateCaches::GetDepthStencilState(const MetalDepthStencilKey& key, bool swapStencilFaces)
{
    // swapStencilFaces is not part of the key, so it has to stay the same for the life of the
    // caches.
    auto found = m_DepthStencils.find(key);
    if (found != m_DepthStencils.end())
        return found->second.get();
    MTLDepthStencilDescriptor descriptor;
    std::optional<MTLStencilDescriptor> front, back;
    if (key.stencilState != nullptr && key.hasStencil)
    {
        const GfxStencilState& stencil = key.stencilState->sourceState;
        // A compare value of 0 leaves the face without a descriptor, so it has no stencil test.
        if (stencil.front.compare != 0)
            front = StencilDescriptor(stencil, stencil.front);
        if (stencil.back.compare != 0)
            back = StencilDescriptor(stencil, stencil.back);
    }
    // Without a depth state the zeros give the always comparison and no depth writes.
    const GfxDepthState depth = key.depthState != nullptr ? key.depthState->sourceState : GfxDepthState{0, 0};
    descriptor.depthCompareFunction = MetalDepthCompare(depth.depthFunc);
    descriptor.depthWriteEnabled = key.hasDepth && depth.depthWrite;
    // An inverted projection reverses the winding on screen, so the faces trade descriptors when
    // the caller asks for it.
    const bool swap = swapStencilFaces && key.invertProjection;
    descriptor.frontFaceStencil = swap ? back : front;
    descriptor.backFaceStencil = swap ? front : back;
    char label[32];
    std::snprintf(label, sizeof(label), "DepthState_#%i", static_cast<int>(m_DepthStencils.size()));
    descriptor.label = label;
    std::shared_ptr<MTLDepthStencilState> state = m_Device->newDepthStencilStateWithDescriptor(descriptor);
    MTLDepthStencilState* result = state.get();
    m_DepthStencils.emplace(key, std::move(state));
    return result;
}

void MetalStateCaches::ForgetProgram(const GpuProgramMetal* program)
{
    // Keys hold bare program addresses. An entry left behind could match a new program made at the
    // same address and return the old pipeline, so both stages are checked.
    std::erase_if(m_Pipelines, [program](const auto& entry) {
        return entry.first.vertexProgram == program || entry.first.fragmentProgram == program;
    });
}
