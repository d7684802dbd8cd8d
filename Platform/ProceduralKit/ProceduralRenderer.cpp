#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <set>

#include "Platform/ProceduralKit/ProceduralLinkedProgram.h"

namespace prockit
{
namespace
{
enum RenderStatus : int
{
    kRenderOk = 0,
    kRenderBadArgument = 1,
    kRenderBadBinary = 2,
    kRenderUnknownInput = 3,
    kRenderUnsupportedType = 4,
    kRenderUnknownOutput = 5,
    kRenderOutOfMemory = 6,
    kRenderEvaluationFailed = 7,
};

constexpr uint64_t kDefaultMemoryBudget = 64ull << 20;
constexpr int kDefaultSideLog2 = 8;
constexpr int kLargestSideLog2 = 12;

// Where a graph output of the binary comes from.
struct GraphOutputSource
{
    size_t instance = 0;
    size_t graph = 0;
    uint32_t packageUID = 0;
};

// One handle input: a graph input that no fixed value replaced.
struct HandleInput
{
    size_t instance = 0;
    size_t graph = 0;
    size_t index = 0;
    InputDescription description;
    float values[4] = {0, 0, 0, 0};
    // An image input's source and the number of the set that gave it, so
    // that outputs of an image set anew are computed anew.
    const void* image = nullptr;
    uint64_t imageSet = 0;
};

struct CachedImage
{
    std::string key;
    OutputImage image;
};

int ComponentKind(int internalType)
{
    if (internalType >= 0 && internalType <= 3)
        return 1;
    if (internalType == 4 || (internalType >= 8 && internalType <= 10))
        return 2;
    return 0;
}

int FullChainLength(int width, int height)
{
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

// The next level: each texel the mean of the up to four it covers.
void Downsample(const uint8_t* source, int width, int height, uint8_t* target)
{
    const int targetWidth = std::max(width / 2, 1);
    const int targetHeight = std::max(height / 2, 1);
    for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                int count = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                    {
                        const int sx = std::min(x * 2 + dx, width - 1);
                        const int sy = std::min(y * 2 + dy, height - 1);
                        sum += source[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)];
                        ++count;
                    }
                target[(size_t(y) * size_t(targetWidth) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + count / 2) / count);
            }
}
}

struct RenderHandle
{
    RenderContext* context = nullptr;
    LinkedProgram program;
    std::map<uint32_t, GraphOutputSource> graphOutputs;
    std::vector<HandleInput> inputs;
    std::set<uint32_t> requested;
    std::list<CachedImage> cache;
    size_t cachedBytes = 0;
    uint64_t memoryBudget = kDefaultMemoryBudget;
    int processorSlots = 32;
    uint64_t imageSets = 0;

    const HandleInput* FindInput(size_t instance, size_t graph, size_t index) const
    {
        for (const HandleInput& each : inputs)
        {
            if (each.instance == instance && each.graph == graph && each.index == index)
                return &each;
        }
        return nullptr;
    }

    // The value of a graph input: fixed, set on the handle, or its default.
    std::vector<float> InputValue(size_t instance, size_t graph, size_t index) const
    {
        const LinkedInstance& linked = program.instances[instance];
        const GraphInput& input = linked.package.graphs[graph].inputs[index];
        const auto fixed = program.fixedInputs.find(linked.inputUIDs[graph][index]);
        if (fixed != program.fixedInputs.end())
            return {float(fixed->second[0]), float(fixed->second[1]), float(fixed->second[2]), float(fixed->second[3])};
        if (const HandleInput* each = FindInput(instance, graph, index))
            return {each->values[0], each->values[1], each->values[2], each->values[3]};
        return {input.defaults[0], input.defaults[1], input.defaults[2], input.defaults[3]};
    }

    void Evict()
    {
        while (cachedBytes > memoryBudget && !cache.empty())
        {
            cachedBytes -= cache.back().image.pixels.size();
            cache.pop_back();
        }
    }

    // A graph output at the graph's "$outputsize" (log2 of each side), from the cache when it is there.
    const OutputImage* Evaluate(const GraphOutputSource& source)
    {
        const Graph& graph = program.instances[source.instance].package.graphs[source.graph];
        InputValues values;
        values.images.resize(graph.inputs.size());
        int sizeLog2[2] = {kDefaultSideLog2, kDefaultSideLog2};
        std::string key = std::to_string(source.instance) + "/" + std::to_string(source.graph) + "/" +
                          std::to_string(source.packageUID);
        for (size_t i = 0; i < graph.inputs.size(); ++i)
        {
            values.values.push_back(InputValue(source.instance, source.graph, i));
            if (graph.inputs[i].name == "$outputsize")
                for (int side = 0; side < 2; ++side)
                    sizeLog2[side] = std::clamp(int(values.values.back()[size_t(side)]), 0, kLargestSideLog2);
            for (float value : values.values.back())
                key += "/" + std::to_string(value);
            if (const HandleInput* input = FindInput(source.instance, source.graph, i))
                key += "/image" + std::to_string(input->imageSet);
        }
        for (auto it = cache.begin(); it != cache.end(); ++it)
        {
            if (it->key == key)
            {
                cache.splice(cache.begin(), cache, it);
                return &cache.front().image;
            }
        }
        // Images are asked for only when the graph computes.
        for (size_t i = 0; i < graph.inputs.size(); ++i)
        {
            const HandleInput* input = FindInput(source.instance, source.graph, i);
            if (graph.inputs[i].type != kImageInputType || input == nullptr || input->image == nullptr)
                continue;
            if (context->image == nullptr || context->image(context->userData, input->image, &values.images[i]) != 0)
                return nullptr;
        }
        std::vector<OutputImage> images;
        std::string error;
        if (!prockit::Evaluate(graph, values, 1 << sizeLog2[0], 1 << sizeLog2[1], {source.packageUID}, images,
                               error) ||
            images.size() != 1)
            return nullptr;
        cache.push_front(CachedImage{key, std::move(images[0])});
        cachedBytes += cache.front().image.pixels.size();
        return &cache.front().image;
    }

    int ComputeOutput(const ShuffledOutput& output)
    {
        const OutputImage* channels[4] = {};
        for (int c = 0; c < 4; ++c)
        {
            const auto source = graphOutputs.find(output.description.channels[c].sourceUID);
            if (source == graphOutputs.end())
                return kRenderUnknownOutput;
            channels[c] = Evaluate(source->second);
            if (channels[c] == nullptr)
                return kRenderEvaluationFailed;
        }
        // Every channel reads the first channel's size.
        const int width = channels[0]->width;
        const int height = channels[0]->height;
        for (const OutputImage* channel : channels)
        {
            if (channel->width != width || channel->height != height)
                return kRenderEvaluationFailed;
        }
        const int levels = output.mipCount > 0 ? std::min(output.mipCount, FullChainLength(width, height))
                                               : FullChainLength(width, height);
        size_t bytes = 0;
        for (int level = 0; level < levels; ++level)
            bytes += size_t(std::max(width >> level, 1)) * size_t(std::max(height >> level, 1)) * 4;
        auto* pixels = static_cast<uint8_t*>(context->allocate(bytes, 16));
        if (pixels == nullptr)
            return kRenderOutOfMemory;
        const size_t texels = size_t(width) * size_t(height);
        for (size_t i = 0; i < texels; ++i)
            for (int c = 0; c < 4; ++c)
            {
                const ShuffleChannel& channel = output.description.channels[c];
                float value = float(channels[c]->pixels[i * 4 + size_t(channel.sourceChannel)]) / 255.0f;
                if (output.description.remap == 1)
                    value = channel.low + value * (channel.high - channel.low);
                pixels[i * 4 + size_t(c)] = uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            }
        uint8_t* level = pixels;
        for (int i = 1, w = width, h = height; i < levels; ++i)
        {
            uint8_t* next = level + size_t(w) * size_t(h) * 4;
            Downsample(level, w, h, next);
            level = next;
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
        OutputDescriptor descriptor;
        descriptor.width = uint16_t(width);
        descriptor.height = uint16_t(height);
        descriptor.mipCount = uint8_t(output.mipCount > 0 ? levels : 0);
        context->output(context->userData, output.uid, pixels, descriptor);
        return kRenderOk;
    }
};

int RenderHandleInit(RenderHandle** handle, RenderContext* context, const uint8_t* bytes, size_t size)
{
    if (handle == nullptr || context == nullptr || context->allocate == nullptr || context->output == nullptr)
        return kRenderBadArgument;
    auto* made = new RenderHandle;
    if (!ReadLinkedProgram(bytes, size, made->program))
    {
        delete made;
        return kRenderBadBinary;
    }
    made->context = context;
    for (size_t i = 0; i < made->program.instances.size(); ++i)
    {
        const LinkedInstance& instance = made->program.instances[i];
        for (size_t g = 0; g < instance.package.graphs.size(); ++g)
        {
            const Graph& graph = instance.package.graphs[g];
            for (size_t o = 0; o < graph.outputs.size(); ++o)
                made->graphOutputs[instance.outputUIDs[g][o]] = GraphOutputSource{i, g, graph.outputs[o].uid};
            for (size_t n = 0; n < graph.inputs.size(); ++n)
            {
                const uint32_t uid = instance.inputUIDs[g][n];
                if (made->program.fixedInputs.count(uid) != 0)
                    continue;
                HandleInput input;
                input.instance = i;
                input.graph = g;
                input.index = n;
                input.description = InputDescription{uid, graph.inputs[n].type};
                std::memcpy(input.values, graph.inputs[n].defaults, sizeof(input.values));
                made->inputs.push_back(input);
            }
        }
    }
    *handle = made;
    return kRenderOk;
}

void RenderReleaseHandle(RenderHandle* handle)
{
    delete handle;
}

int RenderGetInputDescription(RenderHandle* handle, uint32_t index, InputDescription* description)
{
    if (handle == nullptr || description == nullptr || index >= handle->inputs.size())
        return kRenderUnknownInput;
    *description = handle->inputs[index].description;
    return kRenderOk;
}

int RenderSetInput(RenderHandle* handle, uint32_t flags, uint32_t index, int internalType, const void* value)
{
    if (handle == nullptr || index >= handle->inputs.size())
        return kRenderUnknownInput;
    HandleInput& input = handle->inputs[index];
    if (internalType == kImageInputType || input.description.type == kImageInputType)
    {
        if (internalType != input.description.type)
            return kRenderUnsupportedType;
        if ((flags & kRenderHint) == 0)
        {
            input.image = value;
            input.imageSet = ++handle->imageSets;
        }
        return kRenderOk;
    }
    const int kind = ComponentKind(internalType);
    if (kind == 0 || ComponentKind(input.description.type) == 0)
        return kRenderUnsupportedType;
    if ((flags & kRenderHint) != 0)
        return kRenderOk;
    if (value == nullptr)
        return kRenderBadArgument;
    for (int c = 0; c < 4; ++c)
    {
        if (kind == 1)
            input.values[c] = static_cast<const float*>(value)[c];
        else
            input.values[c] = float(static_cast<const int32_t*>(value)[c]);
    }
    return kRenderOk;
}

int RenderRequestOutputs(RenderHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count)
{
    if (handle == nullptr || (count != 0 && uids == nullptr))
        return kRenderBadArgument;
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto& outputs = handle->program.outputs;
        if (std::none_of(outputs.begin(), outputs.end(), [&](const ShuffledOutput& o) { return o.uid == uids[i]; }))
            return kRenderUnknownOutput;
    }
    if (flags == kRenderRequestHint)
        return kRenderOk;
    if (flags != kRenderRequest)
        return kRenderBadArgument;
    handle->requested.insert(uids, uids + count);
    return kRenderOk;
}

int RenderCompute(RenderHandle* handle)
{
    if (handle == nullptr)
        return kRenderBadArgument;
    int status = kRenderOk;
    for (const ShuffledOutput& output : handle->program.outputs)
    {
        if (handle->requested.count(output.uid) == 0)
            continue;
        const int result = handle->ComputeOutput(output);
        if (result != kRenderOk && status == kRenderOk)
            status = result;
    }
    handle->requested.clear();
    handle->Evict();
    return status;
}

int RenderEndBatch(RenderHandle* handle)
{
    if (handle == nullptr)
        return kRenderBadArgument;
    handle->requested.clear();
    return kRenderOk;
}

int RenderSetResources(RenderHandle* handle, const RenderResources& resources)
{
    if (handle == nullptr)
        return kRenderBadArgument;
    handle->processorSlots = int(std::count(std::begin(resources.processorSlots), std::end(resources.processorSlots), 9));
    handle->memoryBudget = resources.memoryBudget;
    handle->Evict();
    return kRenderOk;
}

size_t RenderGetCachedBytes(const RenderHandle* handle)
{
    return handle != nullptr ? handle->cachedBytes : 0;
}

int RenderGetProcessorSlotsInUse(const RenderHandle* handle)
{
    return handle != nullptr ? handle->processorSlots : 0;
}
}
