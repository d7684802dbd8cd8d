#pragma once

// The procedural texture engine's graphs: a package (JSON, built by the data
// builder) holds named graphs, each with inputs, nodes (noise, gradient,
// blend, levels, blur, normal from height, image) and outputs naming a node.
//
//     {"graphs": [{"name": "Rock",
//       "inputs": [{"name": "grain", "uid": 1, "type": 0, "default": [0.5], "minimum": 0, "maximum": 1}],
//       "nodes": [{"id": "n", "kind": "noise", "scale": 8, "octaves": 3, "seed": "$randomseed"},
//                 {"id": "l", "kind": "levels", "source": "n", "low": 0.2, "high": "grain"}],
//       "outputs": [{"name": "height", "uid": 10, "usage": 3, "node": "l"}]}]}
//
// A node parameter is a number, an array of numbers, or the name of an input
// whose value it takes. An image node reads an image input (type 5):
//
//     {"id": "i", "kind": "image", "input": "pattern"}
//
// Parsing checks every reference; evaluation is a pure function of the graph,
// the input values and images and the size, safe on any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ProceduralKit/ProceduralEngine.h"

namespace prockit
{
inline constexpr int kImageInputType = 5;
// A graph of more nodes is refused when parsed.
inline constexpr unsigned kMostGraphNodes = 4096;

enum class NodeKind
{
    Noise,
    Gradient,
    Blend,
    Levels,
    Blur,
    NormalFromHeight,
    Image,
};

// A node parameter: constant components, or an input's value.
struct Parameter
{
    float constant[4] = {0, 0, 0, 0};
    // Index into Graph::inputs; -1 for a constant.
    int input = -1;
};

struct GraphInput
{
    std::string name;
    uint32_t uid = 0;
    // The engine's input types: 0-3 float to float4, 4 integer, 5 image, 8-10 integer2 to integer4.
    int type = 0;
    float defaults[4] = {0, 0, 0, 0};
    float minimum = 0;
    float maximum = 1;
};

struct GraphNode
{
    NodeKind kind = NodeKind::Noise;
    std::string id;
    // Earlier nodes (indices) this node reads, in the kind's order.
    std::vector<int> sources;
    // Named parameters in the kind's order (see ProceduralGraph.cpp).
    std::vector<Parameter> parameters;
    // Blend mode or gradient direction.
    int mode = 0;
};

struct GraphOutput
{
    std::string name;
    uint32_t uid = 0;
    int usage = 0;
    int node = 0;
};

struct Graph
{
    std::string name;
    std::vector<GraphInput> inputs;
    // In evaluation order: a node reads only earlier ones.
    std::vector<GraphNode> nodes;
    std::vector<GraphOutput> outputs;

    int FindInput(const std::string& inputName) const;
    const GraphOutput* FindOutput(uint32_t uid) const;
};

struct Package
{
    std::vector<Graph> graphs;

    const Graph* FindGraph(const std::string& graphName) const;
};

// Fills the package; false with the reason (naming the graph and node) when the text does not fit the format.
bool ParsePackage(const char* text, size_t size, Package& package, std::string& error);

// Input values by input index; an input without a value takes its default.
// Images by input index; an image node without one reads transparent black.
struct InputValues
{
    std::vector<std::vector<float>> values;
    std::vector<InputImage> images;
};

// One output's pixels: RGBA, 8 bits a channel, rows from the bottom as textures keep them.
struct OutputImage
{
    uint32_t uid = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Evaluates the outputs whose UIDs are listed (every output when the list is
// empty) at width x height (each 1 to 4096). False with the reason on a bad size.
bool Evaluate(const Graph& graph, const InputValues& inputs, int width, int height,
              const std::vector<uint32_t>& outputUIDs, std::vector<OutputImage>& images, std::string& error);
}
