#include "Tools/DataBuilder/MetalShaderSource.h"

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "Runtime/GfxDevice/GlslHelpers.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kTexcoordTargetFirst = 12;

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Evaluates "defined(X)", "!", "&&", "||" and parentheses over the defined names.
class DefinedExpression
{
public:
    DefinedExpression(const std::string& text, const std::set<std::string>& defined) : m_Text(text), m_Defined(defined) {}
    bool Evaluate(bool& ok)
    {
        const bool value = Or();
        Skip();
        ok = m_Ok && m_At == m_Text.size();
        return value;
    }

private:
    void Skip()
    {
        while (m_At < m_Text.size() && (m_Text[m_At] == ' ' || m_Text[m_At] == '\t'))
            ++m_At;
    }
    bool Take(const char* token)
    {
        Skip();
        if (m_Text.compare(m_At, std::strlen(token), token) != 0)
            return false;
        m_At += std::strlen(token);
        return true;
    }
    bool Or()
    {
        bool value = And();
        while (Take("||"))
            value = And() || value;
        return value;
    }
    bool And()
    {
        bool value = Unary();
        while (Take("&&"))
            value = Unary() && value;
        return value;
    }
    bool Unary()
    {
        if (Take("!"))
            return !Unary();
        if (Take("("))
        {
            const bool value = Or();
            m_Ok = m_Ok && Take(")");
            return value;
        }
        if (Take("defined"))
        {
            const bool parenthesised = Take("(");
            Skip();
            const size_t start = m_At;
            while (m_At < m_Text.size() && (std::isalnum(static_cast<unsigned char>(m_Text[m_At])) || m_Text[m_At] == '_'))
                ++m_At;
            const std::string name = m_Text.substr(start, m_At - start);
            if (parenthesised)
                m_Ok = m_Ok && Take(")");
            m_Ok = m_Ok && !name.empty();
            return m_Defined.count(name) != 0;
        }
        m_Ok = false;
        return false;
    }

    const std::string& m_Text;
    const std::set<std::string>& m_Defined;
    size_t m_At = 0;
    bool m_Ok = true;
};

// The lines of the text for one stage (its define set), conditionals evaluated and dropped.
bool ActiveLines(const std::string& text, const char* stage, std::vector<std::string>& lines, core::string& error)
{
    // The Metal device stores depth reversed (1 near, 0 far): shaders that read
    // stored depth test FENRA_REVERSED_Z.
    std::set<std::string> defined = {stage, "FENRA_REVERSED_Z"};
    struct Level
    {
        bool parentActive;
        bool active;
        bool taken;
    };
    static const std::regex kIfdef(R"(#\s*(ifdef|ifndef)\s+(\w+).*)");
    static const std::regex kIf(R"(#\s*(if|elif)\s+(.*))");
    static const std::regex kElse(R"(#\s*else\b.*)");
    static const std::regex kEndif(R"(#\s*endif\b.*)");
    static const std::regex kDefine(R"(#\s*define\s+(\w+).*)");
    static const std::regex kUndef(R"(#\s*undef\s+(\w+).*)");
    std::vector<Level> levels;
    auto active = [&levels] { return levels.empty() || levels.back().active; };
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        const std::string trimmed = Trim(line);
        std::smatch match;
        if (trimmed.rfind("#version", 0) == 0)
            continue;
        if (std::regex_match(trimmed, match, kIfdef))
        {
            const bool test = defined.count(match[2]) != 0;
            const bool value = match[1] == "ifdef" ? test : !test;
            levels.push_back({active(), active() && value, value});
            continue;
        }
        if (std::regex_match(trimmed, match, kIf))
        {
            bool ok = false;
            const bool value = DefinedExpression(match[2], defined).Evaluate(ok);
            if (!ok)
            {
                error = FormatString("the condition \"%s\" tests more than defined names", trimmed.c_str());
                return false;
            }
            if (match[1] == "if")
                levels.push_back({active(), active() && value, value});
            else if (!levels.empty())
            {
                Level& level = levels.back();
                level.active = level.parentActive && !level.taken && value;
                level.taken = level.taken || value;
            }
            continue;
        }
        if (std::regex_match(trimmed, kElse))
        {
            if (!levels.empty())
            {
                Level& level = levels.back();
                level.active = level.parentActive && !level.taken;
                level.taken = true;
            }
            continue;
        }
        if (std::regex_match(trimmed, kEndif))
        {
            if (!levels.empty())
                levels.pop_back();
            continue;
        }
        if (!active())
            continue;
        if (std::regex_match(trimmed, match, kDefine))
            defined.insert(match[1]);
        if (std::regex_match(trimmed, match, kUndef))
            defined.erase(match[1]);
        lines.push_back(line);
    }
    return true;
}

struct UniformLayout
{
    uint32_t size;
    uint32_t alignment;
    int dimension;
    bool matrix;
    int valueType;
};

bool LayoutOf(const std::string& type, UniformLayout& layout)
{
    static const std::map<std::string, UniformLayout> kLayouts = {
        {"float", {4, 4, 1, false, 0}},  {"vec2", {8, 8, 2, false, 0}},   {"vec3", {12, 16, 3, false, 0}},
        {"vec4", {16, 16, 4, false, 0}}, {"int", {4, 4, 1, false, 1}},    {"ivec2", {8, 8, 2, false, 1}},
        {"ivec3", {12, 16, 3, false, 1}}, {"ivec4", {16, 16, 4, false, 1}}, {"uint", {4, 4, 1, false, 5}},
        {"bool", {4, 4, 1, false, 2}},   {"mat4", {64, 16, 4, true, 0}},
    };
    auto found = kLayouts.find(type);
    if (found == kLayouts.end())
        return false;
    layout = found->second;
    return true;
}

int TextureDimension(const std::string& type)
{
    if (type == "samplerCube")
        return 4;
    if (type == "sampler2DArray")
        return 5;
    if (type == "sampler3D")
        return 3;
    return 2;
}

int ChannelOfAttribute(const std::string& name)
{
    for (const GlslAttributeName& attribute : kGlslAttributeNames)
        if (name == attribute.name)
            return attribute.channel;
    return -1;
}

std::string ReplaceWord(std::string text, const std::string& word, const std::string& with)
{
    if (text.find(word) == std::string::npos)
        return text;
    return std::regex_replace(text, std::regex("\\b" + word + "\\b"), with);
}

// The samplers' bindings, shared by both stages.
using SamplerBindings = std::map<std::string, int>;

bool TranslateStage(const std::vector<std::string>& lines, bool isVertex, std::map<std::string, int>& varyings,
                    SamplerBindings& samplers, SerializedSubProgram& program, std::string& out, core::string& error)
{
    static const std::regex kUniform(R"(^\s*uniform\s+(?:(lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*;\s*$)");
    static const std::regex kBlock(R"(^\s*(layout\s*\([^)]*\)\s*)?uniform\s+\w+\s*(\{.*)?$)");
    static const std::regex kInOut(
        R"(^\s*((?:(?:flat|smooth|noperspective|centroid)\s+)*)(in|out)\s+(?:(lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*;\s*$)");
    const char* blockName = isVertex ? "VGlobals" : "FGlobals";
    const int set = isVertex ? 0 : 1;

    std::string members;
    ConstantBuffer globals;
    globals.m_Name = blockName;
    uint32_t offset = 0;
    size_t blockLine = std::string::npos;
    std::vector<std::string> body;
    int nextInput = 0, nextOutput = 0;
    for (const std::string& line : lines)
    {
        std::smatch match;
        if (std::regex_match(line, match, kUniform))
        {
            const std::string precision = match[1];
            const std::string type = match[2];
            const std::string name = match[3];
            if (type.rfind("sampler", 0) == 0)
            {
                auto found = samplers.find(name);
                const int binding = found != samplers.end() ? found->second : static_cast<int>(samplers.size());
                samplers.emplace(name, binding);
                body.push_back(FormatString("layout(set = 2, binding = %d) uniform %s%s %s;", binding,
                                            precision.empty() ? "" : (precision + " ").c_str(), type.c_str(),
                                            name.c_str())
                                   .c_str());
                TextureParameter texture;
                texture.m_Name = name.c_str();
                texture.m_Index = binding;
                texture.m_SamplerIndex = binding;
                texture.m_Dim = TextureDimension(type);
                program.m_TextureParams.push_back(texture);
                continue;
            }
            UniformLayout layout;
            if (!LayoutOf(type, layout))
            {
                error = FormatString("the uniform \"%s\" is of a type (%s) this device's form cannot place",
                                     name.c_str(), type.c_str());
                return false;
            }
            offset = (offset + layout.alignment - 1) / layout.alignment * layout.alignment;
            members += FormatString("    %s%s %s;\n", precision.empty() ? "" : (precision + " ").c_str(), type.c_str(),
                                    name.c_str())
                           .c_str();
            if (layout.matrix)
            {
                MatrixParameter matrix;
                matrix.m_Name = name.c_str();
                matrix.m_Index = static_cast<int32_t>(offset);
                matrix.m_Type = layout.valueType;
                matrix.m_RowCount = 4;
                globals.m_MatrixParams.push_back(matrix);
            }
            else
            {
                VectorParameter vector;
                vector.m_Name = name.c_str();
                vector.m_Index = static_cast<int32_t>(offset);
                vector.m_Type = layout.valueType;
                vector.m_Dim = static_cast<int8_t>(layout.dimension);
                globals.m_VectorParams.push_back(vector);
            }
            offset += layout.size;
            if (blockLine == std::string::npos)
            {
                blockLine = body.size();
                body.emplace_back();
            }
            continue;
        }
        if (std::regex_match(line, kBlock))
        {
            error = "uniform blocks have no form on this device yet";
            return false;
        }
        if (std::regex_match(line, match, kInOut))
        {
            const std::string qualifiers = match[1];
            const bool input = match[2] == "in";
            const std::string precision = match[3];
            const std::string type = match[4];
            const std::string name = match[5];
            int location = 0;
            if (isVertex && input)
            {
                location = nextInput++;
                const int channel = ChannelOfAttribute(name);
                if (channel >= 0)
                    program.m_Channels.Bind(channel, kTexcoordTargetFirst + location);
            }
            else if (isVertex)
            {
                location = nextOutput++;
                varyings[name] = location;
            }
            else if (input)
            {
                auto found = varyings.find(name);
                if (found == varyings.end())
                {
                    error = FormatString("the fragment input \"%s\" has no vertex output", name.c_str());
                    return false;
                }
                location = found->second;
            }
            else
                location = nextOutput++;
            body.push_back(FormatString("layout(location = %d) %s%s %s%s %s;", location, qualifiers.c_str(),
                                        input ? "in" : "out", precision.empty() ? "" : (precision + " ").c_str(),
                                        type.c_str(), name.c_str())
                               .c_str());
            continue;
        }
        std::string translated = ReplaceWord(line, "gl_VertexID", "gl_VertexIndex");
        translated = ReplaceWord(translated, "gl_InstanceID", "gl_InstanceIndex");
        body.push_back(translated);
    }
    if (blockLine != std::string::npos)
    {
        body[blockLine] = FormatString("layout(std140, set = %d, binding = 0) uniform %s\n{\n%s};", set, blockName,
                                       members.c_str())
                              .c_str();
        globals.m_Size = static_cast<int32_t>((offset + 15) / 16 * 16);
        program.m_ConstantBuffers.push_back(globals);
        BufferBinding binding;
        binding.m_Name = blockName;
        binding.m_Index = 0;
        program.m_ConstantBufferBindings.push_back(binding);
    }
    for (const std::string& line : body)
        out += line + "\n";
    return true;
}
}

bool MakeMetalShaderVariant(const std::string& variantText, MetalShaderVariant& variant, core::string& error)
{
    std::vector<std::string> vertexLines, fragmentLines;
    if (!ActiveLines(variantText, "VERTEX", vertexLines, error) ||
        !ActiveLines(variantText, "FRAGMENT", fragmentLines, error))
        return false;
    std::map<std::string, int> varyings;
    SamplerBindings samplers;
    std::string vertex, fragment;
    if (!TranslateStage(vertexLines, true, varyings, samplers, variant.vertex, vertex, error) ||
        !TranslateStage(fragmentLines, false, varyings, samplers, variant.fragment, fragment, error))
        return false;
    variant.source = "#version 450\n#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n";
    return true;
}

dynamic_array<uint8_t> MetalProgramCode(const std::string& source, const char* entryPoint)
{
    dynamic_array<uint8_t> code(kMemShader);
    const uint32_t sourceOffset = static_cast<uint32_t>(4 + std::strlen(entryPoint) + 1);
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(sourceOffset >> (8 * i)));
    code.insert(code.end(), reinterpret_cast<const uint8_t*>(entryPoint),
                reinterpret_cast<const uint8_t*>(entryPoint) + std::strlen(entryPoint) + 1);
    code.insert(code.end(), reinterpret_cast<const uint8_t*>(source.data()),
                reinterpret_cast<const uint8_t*>(source.data()) + source.size());
    return code;
}
