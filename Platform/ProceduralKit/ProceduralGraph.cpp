/*
 * Turns a package's JSON text into graphs and computes their outputs as RGBA8 images. ParsePackage
 * goes through ParseGraph, ParseInput and ParseNode, with one table of node kinds giving the keys,
 * defaults and modes they accept. A node may only name a source that was read before it, so node
 * array order is already a valid evaluation order. Evaluate leans on that, computing the nodes a
 * requested output needs from first to last as float layers and rounding the final layer to bytes.
 * The node methods find parameters by position in that table, so both change together.
 */
#include "Platform/ProceduralKit/ProceduralGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Runtime/Utilities/JsonParse.h"

namespace prockit
{
namespace
{
// A fallback written with fewer than four numbers is filled with zeros, so {4} is (4, 0, 0, 0).
struct ParameterForm
{
    const char* key;
    float fallback[4];
};

// The form of each node kind: the keys of its sources, of its parameters
// (with their values when absent) and of its mode with the mode names.
struct KindForm
{
    const char* name;
    NodeKind kind;
    std::vector<const char*> sources;
    std::vector<ParameterForm> parameters;
    const char* modeKey;
    std::vector<const char*> modes;
};

// ParseNode stores sources, parameters and mode in the order of these lists, and Evaluation reads
// them by number: for levels, Value(node, 2) is gamma; for blend, mode 3 is subtract. Reordering
// an entry without its method gives wrong pixels and no error. The image fallback is never used,
// because an image node must name an image input.
const std::vector<KindForm>& KindForms()
{
    static const std::vector<KindForm> forms = {
        {"noise", NodeKind::Noise, {}, {{"scale", {4}}, {"octaves", {1}}, {"seed", {0}}}, nullptr, {}},
        {"gradient", NodeKind::Gradient, {}, {{"from", {0, 0, 0, 1}}, {"to", {1, 1, 1, 1}}}, "direction",
         {"horizontal", "vertical"}},
        {"blend", NodeKind::Blend, {"a", "b"}, {{"opacity", {1}}}, "mode", {"mix", "multiply", "add", "subtract"}},
        {"levels", NodeKind::Levels, {"source"}, {{"low", {0}}, {"high", {1}}, {"gamma", {1}}}, nullptr, {}},
        {"blur", NodeKind::Blur, {"source"}, {{"radius", {1}}}, nullptr, {}},
        {"normal", NodeKind::NormalFromHeight, {"source"}, {{"strength", {1}}}, nullptr, {}},
        {"image", NodeKind::Image, {}, {{"input", {0}}}, nullptr, {}},
    };
    return forms;
}

// Components that are not given keep what the caller put in out, which is how defaults survive: a
// gradient "to" of 0.5 becomes (0.5, 1, 1, 1). On false, out may be partly overwritten.
bool ReadNumbers(const rapidjson::Value& value, float (&out)[4])
{
    if (value.IsNumber())
    {
        out[0] = value.GetFloat();
        return true;
    }
    if (!value.IsArray() || value.Size() == 0 || value.Size() > 4)
        return false;
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
    {
        if (!value[i].IsNumber())
            return false;
        out[i] = value[i].GetFloat();
    }
    return true;
}

// Folds a non-object, an absent key and a value that is no string into the empty string, which
// callers treat as missing.
std::string GetString(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return std::string();
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : std::string();
}

bool ParseInput(const rapidjson::Value& value, GraphInput& input)
{
    if (!value.IsObject())
        return false;
    input.name = GetString(value, "name");
    const auto uid = value.FindMember("uid");
    if (input.name.empty() || uid == value.MemberEnd() || !uid->value.IsUint())
        return false;
    input.uid = uid->value.GetUint();
    if (const auto type = value.FindMember("type"); type != value.MemberEnd())
    {
        if (!type->value.IsInt())
            return false;
        input.type = type->value.GetInt();
    }
    for (const auto& [key, target] : {std::pair{"minimum", &input.minimum}, std::pair{"maximum", &input.maximum}})
    {
        if (const auto member = value.FindMember(key); member != value.MemberEnd())
        {
            if (!member->value.IsNumber())
                return false;
            *target = member->value.GetFloat();
        }
    }
    if (const auto defaults = value.FindMember("default"); defaults != value.MemberEnd())
        return ReadNumbers(defaults->value, input.defaults);
    return true;
}

// The index of each node read so far, by id.
using NodeIndices = std::unordered_map<std::string, int>;

// Appends one node, or returns false with the reason in error. graph.inputs must already be
// complete, as parameter names are resolved against it. The node's own id enters indices last, so
// naming itself or a later node fails and no cycle can get through.
bool ParseNode(const rapidjson::Value& value, Graph& graph, NodeIndices& indices, std::string& error)
{
    if (!value.IsObject())
    {
        error = "a node is not an object";
        return false;
    }
    GraphNode node;
    node.id = GetString(value, "id");
    const std::string kindName = GetString(value, "kind");
    const auto& forms = KindForms();
    const auto form = std::find_if(forms.begin(), forms.end(), [&](const KindForm& s) { return kindName == s.name; });
    if (node.id.empty() || form == forms.end())
    {
        error = "node \"" + node.id + "\" has no id or an unknown kind \"" + kindName + "\"";
        return false;
    }
    node.kind = form->kind;
    for (const char* key : form->sources)
    {
        const auto found = indices.find(GetString(value, key));
        if (found == indices.end())
        {
            error = "node \"" + node.id + "\": \"" + key + "\" names no earlier node";
            return false;
        }
        node.sources.push_back(found->second);
    }
    for (const ParameterForm& parameterForm : form->parameters)
    {
        Parameter parameter;
        std::copy(parameterForm.fallback, parameterForm.fallback + 4, parameter.constant);
        const auto member = value.FindMember(parameterForm.key);
        if (member != value.MemberEnd())
        {
            // A string is taken as an input's name even when it looks like a number: "8" is
            // refused unless an input is called that.
            if (member->value.IsString())
                parameter.input = graph.FindInput(member->value.GetString());
            if (member->value.IsString() ? parameter.input < 0 : !ReadNumbers(member->value, parameter.constant))
            {
                error = "node \"" + node.id + "\": \"" + parameterForm.key + "\" is no number and names no input";
                return false;
            }
        }
        // Only an image node reads an image input, and it reads nothing else.
        const bool readsImage = parameter.input >= 0 && graph.inputs[size_t(parameter.input)].type == kImageInputType;
        // An image node without its "input" key still has index -1 here and is refused, so Image
        // can use the index without testing for -1.
        if (readsImage != (node.kind == NodeKind::Image))
        {
            error = "node \"" + node.id + "\": \"" + parameterForm.key + "\" " +
                    (readsImage ? "names an image input" : "names no image input");
            return false;
        }
        node.parameters.push_back(parameter);
    }
    if (form->modeKey != nullptr)
    {
        // An absent mode comes back empty and selects the first one in the table, such as mix for
        // blend.
        const std::string mode = GetString(value, form->modeKey);
        const auto found = std::find(form->modes.begin(), form->modes.end(), mode);
        if (!mode.empty() && found == form->modes.end())
        {
            error = "node \"" + node.id + "\": unknown " + form->modeKey + " \"" + mode + "\"";
            return false;
        }
        node.mode = mode.empty() ? 0 : int(found - form->modes.begin());
    }
    // A source names the first node of its id.
    indices.emplace(node.id, int(graph.nodes.size()));
    graph.nodes.push_back(std::move(node));
    return true;
}

// Inputs are read before nodes and nodes before outputs, since each step looks up names from the
// one before. On false, graph is left partly filled and the caller drops it.
bool ParseGraph(const rapidjson::Value& value, Graph& graph, std::string& error)
{
    graph.name = GetString(value, "name");
    if (!value.IsObject() || graph.name.empty())
    {
        error = "a graph has no name";
        return false;
    }
    const auto arrayOf = [&](const char* key) -> const rapidjson::Value*
    {
        const auto member = value.FindMember(key);
        return member != value.MemberEnd() && member->value.IsArray() ? &member->value : nullptr;
    };
    const rapidjson::Value* inputs = arrayOf("inputs");
    const rapidjson::Value* nodes = arrayOf("nodes");
    const rapidjson::Value* outputs = arrayOf("outputs");
    if (nodes == nullptr || outputs == nullptr)
    {
        error = "graph \"" + graph.name + "\" lacks its nodes or outputs";
        return false;
    }
    if (inputs != nullptr)
    {
        for (const rapidjson::Value& item : inputs->GetArray())
        {
            GraphInput input;
            if (!ParseInput(item, input))
            {
                error = "graph \"" + graph.name + "\": an input lacks its name or uid, or has a value of another type";
                return false;
            }
            graph.inputs.push_back(std::move(input));
        }
    }
    if (nodes->Size() > kMostGraphNodes)
    {
        error = "graph \"" + graph.name + "\" has " + std::to_string(nodes->Size()) + " nodes, more than " +
                std::to_string(kMostGraphNodes);
        return false;
    }
    NodeIndices indices;
    for (const rapidjson::Value& item : nodes->GetArray())
    {
        if (!ParseNode(item, graph, indices, error))
        {
            error = "graph \"" + graph.name + "\": " + error;
            return false;
        }
    }
    for (const rapidjson::Value& item : outputs->GetArray())
    {
        GraphOutput output;
        output.name = item.IsObject() ? GetString(item, "name") : std::string();
        const std::string nodeID = item.IsObject() ? GetString(item, "node") : std::string();
        const auto node = std::find_if(graph.nodes.begin(), graph.nodes.end(),
                                       [&](const GraphNode& each) { return each.id == nodeID; });
        const rapidjson::Value* uid = item.IsObject() && item.HasMember("uid") ? &item["uid"] : nullptr;
        // An item that is no object has an empty name and stops here, before FindMember, which
        // needs an object, is called on it.
        if (output.name.empty() || node == graph.nodes.end() || uid == nullptr || !uid->IsUint())
        {
            error = "graph \"" + graph.name + "\": output \"" + output.name + "\" lacks its uid or names no node";
            return false;
        }
        output.uid = uid->GetUint();
        output.node = int(node - graph.nodes.begin());
        if (const auto usage = item.FindMember("usage"); usage != item.MemberEnd() && usage->value.IsInt())
            output.usage = usage->value.GetInt();
        graph.outputs.push_back(std::move(output));
    }
    return true;
}

// Linear RGBA, one float a channel.
using Layer = std::vector<float>;

// Mixes a lattice point and a seed into a repeatable value from 0 to 1. Unsigned products wrap on
// overflow by definition, and the low 24 bits are kept because a float holds integers of that size
// exactly.
float Hash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffff) / float(0xffffff);
}

float Smooth(float t)
{
    return t * t * (3 - 2 * t);
}

// Value noise that tiles: the lattice has `cells` cells across each side.
float TiledValueNoise(float u, float v, int cells, uint32_t seed)
{
    // With 4 cells and u = 0.9, x is 3.6: the left column is 3, the right column 4 wraps to 0, and
    // the weight is Smooth(0.6) = 0.648. That wrap makes the right edge continue into the left
    // one.
    const float x = u * float(cells);
    const float y = v * float(cells);
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const float fx = Smooth(x - float(x0));
    const float fy = Smooth(y - float(y0));
    const auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// The working state of one Evaluate call at a fixed size. Graph and inputs are held by reference,
// so both must outlive it, as must the pixels the input images point to.
class Evaluation
{
public:
    Evaluation(const Graph& graph, const InputValues& inputs, int width, int height)
        : m_Graph(graph), m_Inputs(inputs), m_Width(width), m_Height(height), m_Layers(graph.nodes.size())
    {
    }

    // The node's layer, computed with the layers it needs, in node order
    // (sources are earlier nodes), without recursion.
    const Layer& Node(int index)
    {
        const size_t last = size_t(index);
        if (!m_Layers[last].empty())
            return m_Layers[last];
        // The walk runs downwards because sources have lower indices: when node i is reached, the
        // needed nodes that read it have already marked it. Finished layers are not followed
        // further, so a second output computes only what is new.
        std::vector<bool> needed(last + 1, false);
        needed[last] = true;
        for (size_t i = last + 1; i-- > 0;)
            if (needed[i] && m_Layers[i].empty())
                for (int source : m_Graph.nodes[i].sources)
                    needed[size_t(source)] = true;
        // Ascending order finishes sources first, so the Node calls inside Blend, Levels, Blur and
        // Normal return at once and do not nest. The references they hold also rely on m_Layers
        // never being resized.
        for (size_t i = 0; i <= last; ++i)
            if (needed[i] && m_Layers[i].empty())
                m_Layers[i] = Compute(m_Graph.nodes[i]);
        return m_Layers[last];
    }

private:
    // The choice is made per component: a constant, else the value set for the input, else its
    // default. An input set to two numbers but read as a colour takes blue and alpha from its
    // defaults.
    float Value(const GraphNode& node, int parameter, int component = 0) const
    {
        const Parameter& p = node.parameters[size_t(parameter)];
        if (p.input < 0)
            return p.constant[component];
        const size_t index = size_t(p.input);
        if (index < m_Inputs.values.size() && size_t(component) < m_Inputs.values[index].size())
            return m_Inputs.values[index][size_t(component)];
        return m_Graph.inputs[index].defaults[component];
    }

    size_t Pixels() const { return size_t(m_Width) * size_t(m_Height); }

    // Starting from zeros lets Image return early and leave transparent black. The result is never
    // empty, since Evaluate refuses sides below 1, and Node depends on that to recognise computed
    // layers.
    Layer Compute(const GraphNode& node)
    {
        Layer out(Pixels() * 4, 0.0f);
        switch (node.kind)
        {
        case NodeKind::Noise: Noise(node, out); break;
        case NodeKind::Gradient: Gradient(node, out); break;
        case NodeKind::Blend: Blend(node, out); break;
        case NodeKind::Levels: Levels(node, out); break;
        case NodeKind::Blur: Blur(node, out); break;
        case NodeKind::NormalFromHeight: Normal(node, out); break;
        case NodeKind::Image: Image(node, out); break;
        }
        return out;
    }

    void Noise(const GraphNode& node, Layer& out) const
    {
        // Scale and octaves are cut to whole numbers, so a scale of 4.7 gives 4 cells. At least
        // one of each keeps the modulo in TiledValueNoise and the division by weight away from
        // zero.
        const int cells = std::clamp(int(Value(node, 0)), 1, 1024);
        const int octaves = std::clamp(int(Value(node, 1)), 1, 8);
        const uint32_t seed = uint32_t(int(Value(node, 2)));
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const float u = (float(x) + 0.5f) / float(m_Width);
                const float v = (float(y) + 0.5f) / float(m_Height);
                float sum = 0, weight = 0, amplitude = 1;
                for (int o = 0; o < octaves; ++o, amplitude *= 0.5f)
                {
                    // Doubling a whole cell count keeps every octave tiling, and the shifted seed
                    // gives each another lattice. Three octaves weigh 1 + 0.5 + 0.25 = 1.75;
                    // dividing by that brings the sum back to 0 to 1.
                    sum += amplitude * TiledValueNoise(u, v, cells << o, seed + uint32_t(o));
                    weight += amplitude;
                }
                float* pixel = &out[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
                pixel[0] = pixel[1] = pixel[2] = sum / weight;
                pixel[3] = 1;
            }
    }

    void Gradient(const GraphNode& node, Layer& out) const
    {
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const int along = node.mode == 0 ? x : y;
                const int extent = node.mode == 0 ? m_Width : m_Height;
                // Dividing by extent - 1 puts the first pixel on "from" and the last on "to": at
                // width 5, x = 1 gives 0.25. A side of one pixel would divide by zero, so it takes
                // "from".
                const float t = extent > 1 ? float(along) / float(extent - 1) : 0.0f;
                float* pixel = &out[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
                for (int c = 0; c < 4; ++c)
                    pixel[c] = Value(node, 0, c) + (Value(node, 1, c) - Value(node, 0, c)) * t;
            }
    }

    void Blend(const GraphNode& node, Layer& out)
    {
        const Layer& a = Node(node.sources[0]);
        const Layer& b = Node(node.sources[1]);
        const float opacity = std::clamp(Value(node, 0), 0.0f, 1.0f);
        for (size_t i = 0; i < out.size(); ++i)
        {
            // Mode 0 keeps b itself as the target. Multiplying 0.8 by 0.5 gives 0.4, and opacity
            // 0.5 goes half way there from a, to 0.6. Alpha follows the same formula, so
            // subtracting one opaque layer from another at full opacity leaves alpha 0.
            float mixed = b[i];
            if (node.mode == 1)
                mixed = a[i] * b[i];
            else if (node.mode == 2)
                mixed = a[i] + b[i];
            else if (node.mode == 3)
                mixed = a[i] - b[i];
            out[i] = std::clamp(a[i] + (mixed - a[i]) * opacity, 0.0f, 1.0f);
        }
    }

    void Levels(const GraphNode& node, Layer& out)
    {
        const Layer& source = Node(node.sources[0]);
        const float low = Value(node, 0);
        const float high = Value(node, 1);
        const float gamma = std::max(Value(node, 2), 0.01f);
        // The floor avoids a division by zero; when high is not above low, the result is nearly a
        // hard step at low.
        const float range = std::max(high - low, 1e-6f);
        // Every fourth float is alpha and passes unchanged. With low 0.2, high 0.6 and gamma 2, a
        // source of 0.4 becomes 0.5, then its square root, about 0.707.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = i % 4 == 3 ? source[i] : std::pow(std::clamp((source[i] - low) / range, 0.0f, 1.0f), 1.0f / gamma);
    }

    // A box blur of the radius in pixels, each axis in turn; edges wrap.
    void Blur(const GraphNode& node, Layer& out)
    {
        const Layer& source = Node(node.sources[0]);
        const int radius = std::clamp(int(Value(node, 0)), 0, 64);
        // The second pass reads neighbouring rows of the first result, so that result needs its
        // own buffer. At radius 64 two passes read 2 x 129 = 258 texels a pixel, where a square
        // window would read 16641.
        Layer across(source.size());
        const float scale = 1.0f / float(2 * radius + 1);
        const auto pass = [&](const Layer& from, Layer& to, bool horizontal)
        {
            for (int y = 0; y < m_Height; ++y)
                for (int x = 0; x < m_Width; ++x)
                    for (int c = 0; c < 4; ++c)
                    {
                        float sum = 0;
                        for (int k = -radius; k <= radius; ++k)
                        {
                            // In C++ % keeps the sign of its left side, hence the added width and
                            // second %: at width 8, -1 becomes 7.
                            const int sx = horizontal ? ((x + k) % m_Width + m_Width) % m_Width : x;
                            const int sy = horizontal ? y : ((y + k) % m_Height + m_Height) % m_Height;
                            sum += from[(size_t(sy) * size_t(m_Width) + size_t(sx)) * 4 + size_t(c)];
                        }
                        to[(size_t(y) * size_t(m_Width) + size_t(x)) * 4 + size_t(c)] = sum * scale;
                    }
        };
        pass(source, across, true);
        pass(across, out, false);
    }

    // A tangent-space normal from the red channel's slopes (central
    // differences, edges wrap), encoded as 0.5 + 0.5 n.
    void Normal(const GraphNode& node, Layer& out)
    {
        const Layer& height = Node(node.sources[0]);
        const float strength = Value(node, 0);
        const auto at = [&](int x, int y)
        {
            x = (x % m_Width + m_Width) % m_Width;
            y = (y % m_Height + m_Height) % m_Height;
            return height[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
        };
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                // Slopes are per pixel, so a larger output flattens the same smooth heights at
                // equal strength. Neighbours of 0.2 and 0.6 with strength 5 give dx = 0.4 x 0.5 x
                // 5 = 1; with dy = 0 the pixel is about (0.146, 0.5, 0.854).
                const float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * strength;
                const float dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * strength;
                const float length = std::sqrt(dx * dx + dy * dy + 1);
                float* pixel = &out[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
                pixel[0] = 0.5f - 0.5f * dx / length;
                pixel[1] = 0.5f - 0.5f * dy / length;
                pixel[2] = 0.5f + 0.5f / length;
                pixel[3] = 1;
            }
    }

    // The input's image scaled to the output size (bilinear between texel
    // centres, edges clamped) and kept upright: its rows come from the top,
    // the output's from the bottom. Transparent black without an image.
    void Image(const GraphNode& node, Layer& out) const
    {
        const size_t index = size_t(node.parameters[0].input);
        if (index >= m_Inputs.images.size())
            return;
        const InputImage& image = m_Inputs.images[index];
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return;
        const auto texel = [&](int x, int y, int c)
        {
            x = std::clamp(x, 0, image.width - 1);
            // Clamping comes before the flip, so the neighbours x0 + 1 and y0 + 1 stay inside the
            // pixels at the borders.
            y = image.height - 1 - std::clamp(y, 0, image.height - 1);
            return float(image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(c)]) / 255.0f;
        };
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                // The half-pixel offsets line up centres, so equal sizes land on whole texels.
                // Scaling width 4 to 8, x = 0 gives -0.25: x0 is -1, fx is 0.75, and both texels
                // clamp to column 0.
                const float sx = (float(x) + 0.5f) * float(image.width) / float(m_Width) - 0.5f;
                const float sy = (float(y) + 0.5f) * float(image.height) / float(m_Height) - 0.5f;
                const int x0 = int(std::floor(sx));
                const int y0 = int(std::floor(sy));
                const float fx = sx - float(x0);
                const float fy = sy - float(y0);
                float* pixel = &out[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
                for (int c = 0; c < 4; ++c)
                {
                    const float top = texel(x0, y0, c) + (texel(x0 + 1, y0, c) - texel(x0, y0, c)) * fx;
                    const float bottom = texel(x0, y0 + 1, c) + (texel(x0 + 1, y0 + 1, c) - texel(x0, y0 + 1, c)) * fx;
                    pixel[c] = top + (bottom - top) * fy;
                }
            }
    }

    const Graph& m_Graph;
    const InputValues& m_Inputs;
    int m_Width;
    int m_Height;
    // Indexed like Graph::nodes; an empty layer is not computed yet. Layers stay until the
    // evaluation ends so that outputs can share them, and at 4096 x 4096 each takes 256 MiB with
    // 4-byte floats.
    std::vector<Layer> m_Layers;
};
}

// The first input wins when names repeat. ParseNode stores the index, so inputs must not be
// reordered afterwards.
int Graph::FindInput(const std::string& inputName) const
{
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (inputs[i].name == inputName)
            return int(i);
    }
    return -1;
}

// Null when no output has the UID. The pointer leads into outputs and goes stale when that vector
// reallocates.
const GraphOutput* Graph::FindOutput(uint32_t uid) const
{
    for (const GraphOutput& output : outputs)
    {
        if (output.uid == uid)
            return &output;
    }
    return nullptr;
}

const Graph* Package::FindGraph(const std::string& graphName) const
{
    for (const Graph& graph : graphs)
    {
        if (graph.name == graphName)
            return &graph;
    }
    return nullptr;
}

bool ParsePackage(const char* text, size_t size, Package& package, std::string& error)
{
    rapidjson::Document document;
    const JsonParseResult parsed = ParseJson(document, text, size);
    if (parsed.Failed())
    {
        error = DescribeJsonParseFailure(parsed, text, size);
        return false;
    }
    const rapidjson::Value* graphs = document.IsObject() && document.HasMember("graphs") ? &document["graphs"] : nullptr;
    if (graphs == nullptr || !graphs->IsArray())
    {
        error = "the package has no \"graphs\" array";
        return false;
    }
    // Graphs gather in a local package that is moved over at the end, so a failure in the third
    // graph leaves the caller's package as it was.
    Package read;
    for (const rapidjson::Value& item : graphs->GetArray())
    {
        Graph graph;
        if (!ParseGraph(item, graph, error))
            return false;
        read.graphs.push_back(std::move(graph));
    }
    package = std::move(read);
    return true;
}

// Images come in the order of graph.outputs, not of outputUIDs, and a UID the graph lacks is
// skipped without an error, so match results by their uid. A bad size is refused before images is
// cleared.
bool Evaluate(const Graph& graph, const InputValues& inputs, int width, int height,
              const std::vector<uint32_t>& outputUIDs, std::vector<OutputImage>& images, std::string& error)
{
    constexpr int kMaximumSide = 4096;
    if (width < 1 || height < 1 || width > kMaximumSide || height > kMaximumSide)
    {
        error = "graph \"" + graph.name + "\": size " + std::to_string(width) + " x " + std::to_string(height) +
                " is outside 1 to 4096";
        return false;
    }
    Evaluation evaluation(graph, inputs, width, height);
    images.clear();
    for (const GraphOutput& output : graph.outputs)
    {
        if (!outputUIDs.empty() && std::find(outputUIDs.begin(), outputUIDs.end(), output.uid) == outputUIDs.end())
            continue;
        const Layer& layer = evaluation.Node(output.node);
        OutputImage image;
        image.uid = output.uid;
        image.width = width;
        image.height = height;
        image.pixels.resize(layer.size());
        // Layers may leave 0 to 1, as a gradient between larger numbers does, so the clamp must
        // precede the byte conversion. A value of 0.5 becomes 127.5, which lround takes to 128.
        for (size_t i = 0; i < layer.size(); ++i)
            image.pixels[i] = uint8_t(std::lround(std::clamp(layer[i], 0.0f, 1.0f) * 255.0f));
        images.push_back(std::move(image));
    }
    return true;
}
}
