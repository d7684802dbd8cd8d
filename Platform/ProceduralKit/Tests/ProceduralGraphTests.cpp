// The procedural engine's package format and its nodes' pixels.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/ProceduralKit/ProceduralGraph.h"

namespace
{
// A failed parse is recorded with its error text but does not stop the caller, which then goes on
// with whatever the package holds.
prockit::Package Parse(const std::string& text)
{
    prockit::Package package;
    std::string error;
    EXPECT_TRUE(prockit::ParsePackage(text.data(), text.size(), package, error)) << error;
    return package;
}

// Passes an empty list of output uids, which asks for all the graph's outputs. With no inputs
// given, the graph falls back on the defaults in its package, such as 1 for "mix" in the rock
// graph.
std::vector<prockit::OutputImage> EvaluateAll(const prockit::Graph& graph, int width, int height,
                                      const prockit::InputValues& inputs = {})
{
    std::vector<prockit::OutputImage> images;
    std::string error;
    EXPECT_TRUE(prockit::Evaluate(graph, inputs, width, height, {}, images, error)) << error;
    return images;
}

// Pixels are rows of four bytes: red, green, blue, alpha. In an image 5 wide, x 2 and y 1 start at
// byte (5 + 2) * 4 = 28. The pointer leads into the image's own storage, so the image must outlive
// it, and x and y must lie inside.
const uint8_t* Pixel(const prockit::OutputImage& image, int x, int y)
{
    return &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

// One graph that reaches five node kinds. Nodes are listed after the ones they read, as the parser
// demands, and "l" feeds both the blur and the normal. The blend's opacity is not a number but the
// name of the input "mix".
const char* kRock = R"({"graphs": [{"name": "Rock",
  "inputs": [{"name": "mix", "uid": 1, "type": 0, "default": [1]}],
  "nodes": [{"id": "g", "kind": "gradient", "from": [0, 0, 0, 1], "to": [1, 0.5, 0, 1]},
            {"id": "white", "kind": "gradient", "from": [1, 1, 1, 1], "to": [1, 1, 1, 1], "direction": "vertical"},
            {"id": "b", "kind": "blend", "a": "g", "b": "white", "mode": "multiply", "opacity": "mix"},
            {"id": "l", "kind": "levels", "source": "b", "low": 0.5, "high": 1},
            {"id": "blur", "kind": "blur", "source": "l", "radius": 1},
            {"id": "n", "kind": "normal", "source": "l", "strength": 4}],
  "outputs": [{"name": "diffuse", "uid": 10, "usage": 1, "node": "b"},
              {"name": "levels", "uid": 11, "node": "l"},
              {"name": "blurred", "uid": 12, "node": "blur"},
              {"name": "normal", "uid": 13, "usage": 2, "node": "n"}]}]})";
}

TEST(ProceduralGraph, GradientBlendLevelsBlurAndNormalGiveTheirPixels)
{
    const prockit::Package package = Parse(kRock);
    const prockit::Graph* rock = package.FindGraph("Rock");
    ASSERT_NE(rock, nullptr);
    const auto images = EvaluateAll(*rock, 5, 3);
    // An assertion that stops the test, because the lines below index all four images, which come
    // in the order of the graph's outputs.
    ASSERT_EQ(images.size(), 4u);
    // The gradient runs across: x / 4 of (1, 0.5, 0), times white.
    EXPECT_EQ(Pixel(images[0], 0, 0)[0], 0);
    // The middle of five columns is 2 / 4 = 0.5, and 127.5 rounds up to 128.
    EXPECT_EQ(Pixel(images[0], 2, 1)[0], 128);
    EXPECT_EQ(Pixel(images[0], 4, 2)[0], 255);
    EXPECT_EQ(Pixel(images[0], 4, 2)[1], 128);
    EXPECT_EQ(Pixel(images[0], 4, 2)[3], 255);
    // Levels from 0.5: red 0.75 becomes 0.5, alpha stays.
    EXPECT_EQ(Pixel(images[1], 3, 0)[0], 128);
    // Red 0.25 lies below the low end: (0.25 - 0.5) / 0.5 is negative and is clamped to 0.
    EXPECT_EQ(Pixel(images[1], 1, 0)[0], 0);
    EXPECT_EQ(Pixel(images[1], 1, 0)[3], 255);
    // The blur wraps: at x 0 it averages x 4 (1), 0 and 1 (0).
    EXPECT_EQ(Pixel(images[2], 0, 1)[0], 85);
    // Rows are uniform: the normal leans in x only, flat where the slope is 0.
    EXPECT_EQ(Pixel(images[3], 1, 1)[1], 128);
    // 128 stands for a component of 0. The levels at x 0 and x 2 are both 0, so there is no slope
    // at x 1.
    EXPECT_EQ(Pixel(images[3], 1, 1)[0], 128);
    // The levels rise from 0 at x 2 to 1 at x 4, so the normal at x 3 leans back towards lower x
    // and its red falls under 128.
    EXPECT_LT(Pixel(images[3], 3, 1)[0], 128);
}

TEST(ProceduralGraph, InputsDriveParametersAndOutputsCanBeChosen)
{
    const prockit::Package package = Parse(kRock);
    const prockit::Graph& rock = package.graphs[0];
    prockit::InputValues inputs;
    // The graph has one input, so this single entry sets "mix", and through it the blend's
    // opacity, to 0 in place of the default 1.
    inputs.values.push_back({0.0f});
    std::vector<prockit::OutputImage> images;
    std::string error;
    // The list names the uid of "diffuse", so one image comes back although the graph has four
    // outputs.
    ASSERT_TRUE(prockit::Evaluate(rock, inputs, 5, 1, {10}, images, error));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].uid, 10u);
    EXPECT_EQ(Pixel(images[0], 4, 0)[1], 128) << "opacity 0 keeps the first source";
}

TEST(ProceduralGraph, NoiseIsDeterministicTilesAndChangesWithTheSeed)
{
    // The input has no default, and the noise node takes its seed from it by name.
    const prockit::Package package = Parse(R"({"graphs": [{"name": "N",
      "inputs": [{"name": "$randomseed", "uid": 2, "type": 4}],
      "nodes": [{"id": "n", "kind": "noise", "scale": 4, "octaves": 3, "seed": "$randomseed"}],
      "outputs": [{"name": "height", "uid": 20, "node": "n"}]}]})");
    const auto first = EvaluateAll(package.graphs[0], 16, 16);
    const auto again = EvaluateAll(package.graphs[0], 16, 16);
    EXPECT_EQ(first[0].pixels, again[0].pixels);
    prockit::InputValues seeded;
    // Input values are lists of floats, even for a seed.
    seeded.values.push_back({5.0f});
    EXPECT_NE(EvaluateAll(package.graphs[0], 16, 16, seeded)[0].pixels, first[0].pixels);
    // Opposite edges meet: the last column is close to the first.
    int largest = 0;
    // Compares column 15 with column 0 in each row, since these become neighbours when the image
    // is repeated.
    for (int y = 0; y < 16; ++y)
        largest = std::max(largest, std::abs(int(Pixel(first[0], 15, y)[0]) - int(Pixel(first[0], 0, y)[0])));
    // Neighbouring columns may still differ, so the bound is a quarter of the value range and not
    // zero.
    EXPECT_LT(largest, 64);
}

TEST(ProceduralGraph, AnImageNodeScalesItsInputsImageAndReadsBlackWithoutOne)
{
    // The image node refers to its input through "input", and the input must be of type 5. The
    // levels node doubles what it reads and shows that the picture reaches later nodes.
    const prockit::Package package = Parse(R"({"graphs": [{"name": "Picture",
      "inputs": [{"name": "picture", "uid": 1, "type": 5}],
      "nodes": [{"id": "i", "kind": "image", "input": "picture"},
                {"id": "l", "kind": "levels", "source": "i", "low": 0, "high": 0.5}],
      "outputs": [{"name": "raw", "uid": 10, "node": "i"}, {"name": "bright", "uid": 11, "node": "l"}]}]})");
    const prockit::Graph& graph = package.graphs[0];
    // Two texels in a row: red on the left, half blue on the right.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 0, 128, 255};
    prockit::InputValues inputs;
    // Width, height and a pointer to the texels; the array stays in scope for both evaluations
    // that use it.
    inputs.images = {prockit::InputImage{2, 1, texels}};

    const std::vector<prockit::OutputImage> same = EvaluateAll(graph, 2, 1, inputs);
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[0].pixels, std::vector<uint8_t>(std::begin(texels), std::end(texels))) << "an equal size copies";
    // Blue 128 is just over 0.5, the high end of the levels, so it is clamped to full.
    EXPECT_EQ(Pixel(same[1], 1, 0)[2], 255) << "later nodes read the image";

    // Four across: the outer texels keep the edge colours, the inner ones blend a quarter of the way.
    const std::vector<prockit::OutputImage> wide = EvaluateAll(graph, 4, 2, inputs);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(Pixel(wide[0], 0, 1)[0], 255);
    // Column 1 of four has its centre at (1 + 0.5) * 2 / 4 - 0.5 = 0.25 in the source, which
    // leaves three quarters of the red: 255 * 0.75 = 191.
    EXPECT_EQ(Pixel(wide[0], 1, 0)[0], 191);
    // Column 2 lands at 0.75, so it takes three quarters of the blue: 128 * 0.75 = 96.
    EXPECT_EQ(Pixel(wide[0], 2, 0)[2], 96);
    EXPECT_EQ(Pixel(wide[0], 3, 1)[2], 128);

    const std::vector<prockit::OutputImage> none = EvaluateAll(graph, 2, 2);
    ASSERT_EQ(none.size(), 2u);
    // Two by two pixels of four bytes make 16 zeros, so alpha is 0 as well as the colour.
    EXPECT_EQ(none[0].pixels, std::vector<uint8_t>(16, 0));
}

TEST(ProceduralGraph, MalformedPackagesAndSizesAreRefusedWithTheirReason)
{
    // A package text and a part of the error it must give.
    struct Case
    {
        const char* text;
        const char* reason;
    };
    // The cases cover broken JSON, missing fields, unknown words and names that lead nowhere. A
    // node may read only nodes listed before it, which rules out cycles. Image inputs and number
    // inputs cannot stand in for one another: "grain" has no image type, and "picture" cannot
    // drive "scale".
    const Case cases[] = {
        {"{", "line 1"},
        {R"({"graphs": 3})", "no \"graphs\" array"},
        {"[1]", "no \"graphs\" array"},
        {R"({"graphs": [{"name": "G", "nodes": [], "outputs": [3]}]})", "lacks its uid or names no node"},
        {R"({"graphs": [{"nodes": [], "outputs": []}]})", "has no name"},
        {R"({"graphs": [{"name": "G", "nodes": [{"id": "x", "kind": "swirl"}], "outputs": []}]})", "unknown kind"},
        {R"({"graphs": [{"name": "G", "nodes": [{"id": "l", "kind": "levels", "source": "later"}], "outputs": []}]})",
         "names no earlier node"},
        {R"({"graphs": [{"name": "G", "nodes": [{"id": "n", "kind": "noise", "scale": "nothing"}], "outputs": []}]})",
         "names no input"},
        {R"({"graphs": [{"name": "G", "nodes": [{"id": "n", "kind": "noise"}], "outputs": [{"name": "o", "node": "n"}]}]})",
         "lacks its uid"},
        {R"({"graphs": [{"name": "G", "nodes": [{"id": "b", "kind": "gradient", "direction": "diagonal"}], "outputs": []}]})",
         "unknown direction"},
        {R"({"graphs": [{"name": "G", "inputs": [{"name": "grain", "uid": 1}],
             "nodes": [{"id": "i", "kind": "image", "input": "grain"}], "outputs": []}]})",
         "\"input\" names no image input"},
        {R"({"graphs": [{"name": "G", "nodes": [{"id": "i", "kind": "image"}], "outputs": []}]})",
         "\"input\" names no image input"},
        {R"({"graphs": [{"name": "G", "inputs": [{"name": "picture", "uid": 1, "type": 5}],
             "nodes": [{"id": "n", "kind": "noise", "scale": "picture"}], "outputs": []}]})",
         "\"scale\" names an image input"},
    };
    for (const Case& c : cases)
    {
        // Names the failing text, since all cases share the same checks.
        SCOPED_TRACE(c.text);
        // The package starts with one graph, so a refused parse that cleared or filled it would
        // show in the count.
        prockit::Package package;
        package.graphs.emplace_back();
        std::string error;
        EXPECT_FALSE(prockit::ParsePackage(c.text, std::strlen(c.text), package, error));
        // Searches for a part only, so the rest of the message is free to change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(package.graphs.size(), 1u) << "a refused package changes nothing";
    }

    const prockit::Package package = Parse(kRock);
    std::vector<prockit::OutputImage> images;
    std::string error;
    // Each pair breaks one limit in one dimension: a width below 1, then a height above 4096.
    for (const auto& [width, height] : {std::pair{0, 4}, std::pair{4, 5000}})
    {
        EXPECT_FALSE(prockit::Evaluate(package.graphs[0], {}, width, height, {}, images, error));
        EXPECT_NE(error.find("outside 1 to 4096"), std::string::npos) << error;
    }
}

namespace
{
// A chain of levels nodes after one gradient, the output at its end.
std::string LevelsChain(unsigned nodes)
{
    // The gradient gives no colours or direction and so relies on the node's defaults.
    std::string text = R"({"graphs": [{"name": "Chain", "nodes": [{"id": "n0", "kind": "gradient"})";
    // Each node reads the one just before it: for 3 nodes the chain is n0, n1, n2 and the output
    // names n2. The count must be at least 1.
    for (unsigned i = 1; i < nodes; ++i)
        text += R"(, {"id": "n)" + std::to_string(i) + R"(", "kind": "levels", "source": "n)" + std::to_string(i - 1) + "\"}";
    return text + R"(], "outputs": [{"name": "o", "uid": 1, "node": "n)" + std::to_string(nodes - 1) + "\"}]}]}";
}
}

// The longest chain allowed evaluates without recursion (a worker's stack is
// small); a longer one is refused as it is parsed.
TEST(ProceduralGraph, AChainAtTheNodeLimitEvaluatesAndALongerOneIsRefused)
{
    const prockit::Package package = Parse(LevelsChain(prockit::kMostGraphNodes));
    const std::vector<prockit::OutputImage> images = EvaluateAll(package.graphs[0], 2, 1);
    ASSERT_EQ(images.size(), 1u);
    // Column 1 of two is the gradient's far end. The levels nodes set no range, and their defaults
    // leave the value as it is.
    EXPECT_EQ(Pixel(images[0], 1, 0)[0], 255) << "the gradient passes the chain unchanged";

    const std::string longer = LevelsChain(prockit::kMostGraphNodes + 1);
    prockit::Package refused;
    std::string error;
    EXPECT_FALSE(prockit::ParsePackage(longer.data(), longer.size(), refused, error));
    // The count in the message ties the limit to 4096: one node more makes 4097.
    EXPECT_NE(error.find("graph \"Chain\" has 4097 nodes, more than 4096"), std::string::npos) << error;
}
