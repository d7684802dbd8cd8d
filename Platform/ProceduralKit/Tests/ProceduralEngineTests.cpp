// The linker and render handles: renumbered UIDs, shuffled outputs computed
// as the graph evaluates, fixed inputs, and the cache kept within the budget.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ProceduralKit/ProceduralEngine.h"
#include "Platform/ProceduralKit/ProceduralGraph.h"

namespace
{
const char kPackage[] = R"({"graphs": [{"name": "Rock",
  "inputs": [{"name": "$outputsize", "uid": 1, "type": 8, "default": [3, 2]},
             {"name": "grain", "uid": 2, "type": 0, "default": [0.5]}],
  "nodes": [{"id": "n", "kind": "noise", "scale": 4, "octaves": 2, "seed": 7},
            {"id": "l", "kind": "levels", "source": "n", "low": 0.1, "high": "grain"}],
  "outputs": [{"name": "diffuse", "uid": 10, "usage": 0, "node": "l"}]}]})";

struct Collision
{
    int kind;
    uint32_t oldUID;
    uint32_t newUID;
};

void* RecordCollision(void* userData, int kind, uint32_t oldUID, uint32_t newUID)
{
    static_cast<std::vector<Collision>*>(userData)->push_back({kind, oldUID, newUID});
    return userData;
}

struct Outputs
{
    std::vector<uint32_t> uids;
    std::vector<prockit::OutputDescriptor> descriptors;
    std::vector<std::vector<uint8_t>> levelZero;
};

void* Allocate(size_t size, size_t alignment)
{
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void KeepOutput(void* userData, uint32_t uid, void* pixels, const prockit::OutputDescriptor& descriptor)
{
    auto& outputs = *static_cast<Outputs*>(userData);
    outputs.uids.push_back(uid);
    outputs.descriptors.push_back(descriptor);
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    outputs.levelZero.emplace_back(bytes, bytes + size_t(descriptor.width) * descriptor.height * 4);
    std::free(pixels);
}

prockit::ShuffleDescription Identity(uint32_t source)
{
    prockit::ShuffleDescription description;
    for (int c = 0; c < 4; ++c)
        description.channels[c] = {source, c, 0, 1};
    return description;
}

class ProceduralEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(prockit::LinkerCreateContext(&context, prockit::kLinkerVersion, prockit::kLinkerFormat), 0);
        ASSERT_EQ(prockit::LinkerSetContextCallback(context, prockit::kLinkerCallbackUIDCollision, &RecordCollision,
                                                    &collisions),
                  0);
        ASSERT_EQ(prockit::LinkerCreateHandle(&linker, context), 0);
        renderContext.allocate = &Allocate;
        renderContext.output = &KeepOutput;
        renderContext.userData = &outputs;
    }
    void TearDown() override
    {
        prockit::RenderReleaseHandle(handle);
        prockit::LinkerReleaseHandle(linker);
        prockit::LinkerReleaseContext(context);
    }
    void Push(const std::string& package = kPackage)
    {
        ASSERT_EQ(prockit::LinkerPushAssembly(linker, package.data(), package.size()), 0);
    }
    uint32_t AddOutput(uint32_t source, int mipCount)
    {
        uint32_t uid = 0;
        EXPECT_EQ(prockit::LinkerAddShuffledOutput(linker, &uid, 0, mipCount, 2, Identity(source)), 0);
        EXPECT_EQ(prockit::LinkerSelectOutputs(linker, prockit::kSelectOne, uid), 0);
        return uid;
    }
    void LinkAndInit()
    {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        ASSERT_EQ(prockit::LinkerLink(linker, &bytes, &size), 0);
        ASSERT_EQ(prockit::RenderHandleInit(&handle, &renderContext, bytes, size), 0);
    }
    std::vector<uint8_t> Expected(int width, int height, float grain)
    {
        prockit::Package package;
        std::string error;
        EXPECT_TRUE(prockit::ParsePackage(kPackage, sizeof(kPackage) - 1, package, error)) << error;
        prockit::InputValues values;
        values.values = {{float(width), float(height), 0, 0}, {grain, 0, 0, 0}};
        std::vector<prockit::OutputImage> images;
        EXPECT_TRUE(prockit::Evaluate(package.graphs[0], values, width, height, {10}, images, error)) << error;
        return images.empty() ? std::vector<uint8_t>() : images[0].pixels;
    }

    std::vector<Collision> collisions;
    Outputs outputs;
    prockit::LinkerContext* context = nullptr;
    prockit::LinkerHandle* linker = nullptr;
    prockit::RenderContext renderContext;
    prockit::RenderHandle* handle = nullptr;
};
}

TEST_F(ProceduralEngineTest, ASecondInstanceOfAPackageIsRenumberedAndReported)
{
    Push();
    EXPECT_TRUE(collisions.empty());
    Push();
    ASSERT_EQ(collisions.size(), 3u);
    EXPECT_EQ(collisions[0].kind, prockit::kCollisionInput);
    EXPECT_EQ(collisions[0].oldUID, 1u);
    EXPECT_EQ(collisions[2].kind, prockit::kCollisionOutput);
    EXPECT_EQ(collisions[2].oldUID, 10u);
    const uint32_t second = collisions[2].newUID;
    EXPECT_NE(second, 10u);

    AddOutput(10, 1);
    AddOutput(second, 1);
    LinkAndInit();
    prockit::InputDescription description;
    uint32_t inputs = 0;
    while (prockit::RenderGetInputDescription(handle, inputs, &description) == 0)
        ++inputs;
    EXPECT_EQ(inputs, 4u) << "each instance keeps its own inputs";
}

TEST_F(ProceduralEngineTest, AShuffledOutputIsTheGraphsOutputAtItsSizeWithItsMipChain)
{
    Push();
    const uint32_t uid = AddOutput(10, 0);
    LinkAndInit();
    ASSERT_EQ(prockit::RenderRequestOutputs(handle, prockit::kRenderRequest, &uid, 1), 0);
    ASSERT_EQ(prockit::RenderCompute(handle), 0);
    ASSERT_EQ(outputs.uids.size(), 1u);
    EXPECT_EQ(outputs.descriptors[0].width, 8);
    EXPECT_EQ(outputs.descriptors[0].height, 4);
    EXPECT_EQ(outputs.descriptors[0].mipCount, 0) << "a full chain";
    EXPECT_EQ(outputs.levelZero[0], Expected(8, 4, 0.5f));

    const float grain[4] = {0.9f, 0, 0, 0};
    const int32_t size[4] = {2, 2, 0, 0};
    ASSERT_EQ(prockit::RenderSetInput(handle, 0, 1, 0, grain), 0);
    ASSERT_EQ(prockit::RenderSetInput(handle, 0, 0, 8, size), 0);
    ASSERT_EQ(prockit::RenderRequestOutputs(handle, prockit::kRenderRequest, &uid, 1), 0);
    ASSERT_EQ(prockit::RenderCompute(handle), 0);
    ASSERT_EQ(outputs.uids.size(), 2u);
    EXPECT_EQ(outputs.levelZero[1], Expected(4, 4, 0.9f));

    ASSERT_EQ(prockit::RenderCompute(handle), 0);
    EXPECT_EQ(outputs.uids.size(), 2u) << "nothing requested, nothing computed";
}

TEST_F(ProceduralEngineTest, AFixedInputIsNoLongerAnInputAndHoldsItsValue)
{
    Push();
    const int32_t size[4] = {1, 1, 0, 0};
    ASSERT_EQ(prockit::LinkerFixInput(linker, 1, size), 0);
    EXPECT_NE(prockit::LinkerFixInput(linker, 99, size), 0);
    const uint32_t uid = AddOutput(10, 1);
    LinkAndInit();
    prockit::InputDescription description;
    ASSERT_EQ(prockit::RenderGetInputDescription(handle, 0, &description), 0);
    EXPECT_EQ(description.uid, 2u);
    EXPECT_NE(prockit::RenderGetInputDescription(handle, 1, &description), 0);
    ASSERT_EQ(prockit::RenderRequestOutputs(handle, prockit::kRenderRequest, &uid, 1), 0);
    ASSERT_EQ(prockit::RenderCompute(handle), 0);
    ASSERT_EQ(outputs.descriptors.size(), 1u);
    EXPECT_EQ(outputs.descriptors[0].width, 2);
    EXPECT_EQ(outputs.descriptors[0].mipCount, 1);
}

TEST_F(ProceduralEngineTest, EvaluatedOutputsAreKeptOnlyWithinTheBudget)
{
    Push();
    const uint32_t uid = AddOutput(10, 1);
    LinkAndInit();
    prockit::RenderResources resources;
    resources.memoryBudget = 64ull << 20;
    ASSERT_EQ(prockit::RenderSetResources(handle, resources), 0);
    ASSERT_EQ(prockit::RenderRequestOutputs(handle, prockit::kRenderRequest, &uid, 1), 0);
    ASSERT_EQ(prockit::RenderCompute(handle), 0);
    EXPECT_EQ(prockit::RenderGetCachedBytes(handle), 8u * 4 * 4) << "kept for the next generation";

    resources.memoryBudget = 1;
    ASSERT_EQ(prockit::RenderSetResources(handle, resources), 0);
    EXPECT_EQ(prockit::RenderGetCachedBytes(handle), 0u) << "an idle handle keeps nothing";
}

namespace
{
// An image input's source: its texels, or a failure.
struct ImageSource
{
    std::vector<uint8_t> texels;
    int width = 0;
    bool fail = false;
};

// The outputs, and the sources the image callback was asked for.
struct ImageCalls
{
    Outputs outputs;
    std::vector<const void*> asked;
};

int AnswerImage(void* userData, const void* source, prockit::InputImage* image)
{
    static_cast<ImageCalls*>(userData)->asked.push_back(source);
    const auto& answer = *static_cast<const ImageSource*>(source);
    if (answer.fail)
        return 1;
    *image = prockit::InputImage{answer.width, 1, answer.texels.data()};
    return 0;
}

void KeepOutputOfImages(void* userData, uint32_t uid, void* pixels, const prockit::OutputDescriptor& descriptor)
{
    KeepOutput(&static_cast<ImageCalls*>(userData)->outputs, uid, pixels, descriptor);
}
}

TEST_F(ProceduralEngineTest, AnImageInputIsAskedOfTheCallbackForItsSourceAndComputedAnewWhenSetAgain)
{
    Push(R"({"graphs": [{"name": "Picture",
      "inputs": [{"name": "$outputsize", "uid": 1, "type": 8, "default": [1, 0]},
                 {"name": "picture", "uid": 2, "type": 5}, {"name": "grain", "uid": 3}],
      "nodes": [{"id": "i", "kind": "image", "input": "picture"}],
      "outputs": [{"name": "raw", "uid": 10, "node": "i"}]}]})");
    const uint32_t uid = AddOutput(10, 1);
    ImageSource red{{255, 0, 0, 255, 255, 0, 0, 255}, 2};
    ImageSource green{{0, 255, 0, 255}, 1};
    ImageCalls calls;
    renderContext.image = &AnswerImage;
    renderContext.output = &KeepOutputOfImages;
    renderContext.userData = &calls;
    LinkAndInit();
    // Inputs: the size, the picture, the grain.
    constexpr uint32_t kPicture = 1;
    const auto compute = [&]
    {
        calls = ImageCalls{};
        EXPECT_EQ(prockit::RenderRequestOutputs(handle, prockit::kRenderRequest, &uid, 1), 0);
        return prockit::RenderCompute(handle);
    };

    ASSERT_EQ(prockit::RenderSetInput(handle, 0, kPicture, 5, &red), 0);
    ASSERT_EQ(compute(), 0);
    ASSERT_EQ(calls.outputs.levelZero.size(), 1u);
    EXPECT_EQ(calls.outputs.levelZero[0], red.texels);
    EXPECT_EQ(calls.asked, std::vector<const void*>{&red});

    ASSERT_EQ(prockit::RenderSetInput(handle, 0, kPicture, 5, &green), 0);
    ASSERT_EQ(compute(), 0);
    ASSERT_EQ(calls.outputs.levelZero.size(), 1u);
    EXPECT_EQ(calls.outputs.levelZero[0], (std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255}))
        << "scaled to the size";

    green.fail = true;
    ASSERT_EQ(prockit::RenderSetInput(handle, 0, kPicture, 5, &green), 0);
    EXPECT_NE(compute(), 0) << "a source the callback cannot give fails the computation";
    EXPECT_TRUE(calls.outputs.levelZero.empty());

    const float grain[4] = {1, 0, 0, 0};
    EXPECT_NE(prockit::RenderSetInput(handle, 0, kPicture, 0, grain), 0) << "numbers on an image input";
    EXPECT_NE(prockit::RenderSetInput(handle, 0, kPicture + 1, 5, &red), 0) << "an image on a number input";
}

TEST_F(ProceduralEngineTest, BadCallsAreRefusedWithAStatus)
{
    prockit::LinkerContext* other = nullptr;
    EXPECT_NE(prockit::LinkerCreateContext(&other, 1, prockit::kLinkerFormat), 0);
    EXPECT_NE(prockit::LinkerPushAssembly(linker, "{\"graphs\": 3}", 13), 0);
    uint32_t uid = 0;
    EXPECT_NE(prockit::LinkerAddShuffledOutput(linker, &uid, 0, 1, 2, Identity(10)), 0) << "no such output yet";
    const uint8_t bytes[] = "{\"instances\": [{\"package\": 5}]}";
    EXPECT_NE(prockit::RenderHandleInit(&handle, &renderContext, bytes, sizeof(bytes) - 1), 0);
    EXPECT_EQ(handle, nullptr);
}
