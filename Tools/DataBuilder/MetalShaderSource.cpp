/*
 * Turns the GLSL text of one shader variant into a "#version 450" source with explicit sets,
 * bindings and locations, and records the matching parameters for each stage.
 * MakeMetalShaderVariant has ActiveLines resolve the conditionals once per stage, then runs
 * TranslateStage on the vertex lines and after them on the fragment lines. That order matters: the
 * vertex pass fills the varyings that fragment inputs look up, and both passes share one sampler
 * numbering. The recorded offsets follow std140 and must agree with the declarations written out,
 * or values land in the wrong place. MetalProgramCode packs a source and its entry point's name
 * into one byte array.
 */
#include "Tools/DataBuilder/MetalShaderSource.h"

#include <algorithm>
#include <cctype>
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
// The vertex input at location n is bound to channel target 12 + n, so the third input, at
// location 2, gets 14.
constexpr int kTexcoordTargetFirst = 12;
constexpr const char* kInstanceArraySizeName = "FENRA_RUNTIME_INSTANCING_ARRAY_SIZE";
// An instance array holds as many elements as fit in this many bytes: the
// device does not size instance arrays at run time.
constexpr uint32_t kInstanceArrayBytes = 16384;
// Random-write targets bind at slots 0 to 7.
constexpr int kRandomWriteSlots = 8;

// Carriage returns go too: the "." in the directive patterns does not match one, so a directive
// with a CRLF line end would otherwise be missed.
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
    // The value counts only when ok is true, which needs the whole text consumed: "defined(A) ==
    // 1" parses its first part and then fails on the rest.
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
    // Consumes the token if it comes next; otherwise the cursor moves past blanks at most, so the
    // caller can try another token. At the end of the text the comparison sees an empty rest and
    // fails.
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
        // The new operand stands on the left so that it is parsed in any case. With value first, a
        // true value would short-circuit And() and leave the cursor in front of unread text.
        while (Take("||"))
            value = And() || value;
        return value;
    }
    bool And()
    {
        bool value = Unary();
        // Parses the right operand first for the same reason as Or. Or calls And for its operands,
        // which makes "&&" bind tighter than "||".
        while (Take("&&"))
            value = Unary() && value;
        return value;
    }
    bool Unary()
    {
        // The negation covers just the next operand: "!defined(A) && defined(B)" negates the first
        // test alone.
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
            // Both "defined X" and "defined(X)" are accepted; the closing parenthesis is demanded
            // only after an opening one.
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
        // Numbers, comparisons and bare macro names end here, so a condition that cannot be
        // decided from the defined names is refused, not guessed.
        m_Ok = false;
        return false;
    }

    const std::string& m_Text;
    const std::set<std::string>& m_Defined;
    size_t m_At = 0;
    // Once false it stays false, as later steps can only clear it; parsing goes on but the result
    // is void.
    bool m_Ok = true;
};

// The lines of the text for one stage (its define set), conditionals evaluated and dropped.
bool ActiveLines(const std::string& text, const char* stage, std::vector<std::string>& lines, core::string& error)
{
    // The Metal device stores depth reversed (1 near, 0 far): shaders that read
    // stored depth test FENRA_REVERSED_Z.
    // Instance arrays take this form's fixed size (kInstanceArrayBytes), not the marker's default.
    std::set<std::string> defined = {stage, "FENRA_REVERSED_Z", kInstanceArraySizeName};
    // One open conditional. The field taken records that a branch of the chain has already held,
    // which keeps the later #elif and #else branches off; parentActive keeps them all off inside a
    // skipped region.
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
    // Looking at the innermost level is enough, because a level is made active only when its
    // parent is.
    auto active = [&levels] { return levels.empty() || levels.back().active; };
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        const std::string trimmed = Trim(line);
        std::smatch match;
        // Dropped because MakeMetalShaderVariant puts a single version line ahead of both stages.
        if (trimmed.rfind("#version", 0) == 0)
            continue;
        if (std::regex_match(trimmed, match, kIfdef))
        {
            const bool test = defined.count(match[2]) != 0;
            const bool value = match[1] == "ifdef" ? test : !test;
            // The new level is not on the stack yet, so both calls of active() still describe the
            // enclosing region.
            levels.push_back({active(), active() && value, value});
            continue;
        }
        if (std::regex_match(trimmed, match, kIf))
        {
            bool ok = false;
            // The object keeps a reference to the temporary string made from the match, so it has
            // to be evaluated within this same expression. Conditions in skipped regions are
            // evaluated too, and one that cannot be decided fails the variant even there.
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
                // For the VERTEX stage, "#if defined(VERTEX)" sets taken, so a following "#elif"
                // stays inactive whatever its own condition says.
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
        // Stands after the conditional directives, which must be followed in skipped regions as
        // well to keep the nesting right.
        if (!active())
            continue;
        // Definitions count from here on for later conditionals, and only when their own region is
        // active. The line itself is kept as well, since the shader's code may use the macro.
        if (std::regex_match(trimmed, match, kDefine))
            defined.insert(match[1]);
        if (std::regex_match(trimmed, match, kUndef))
            defined.erase(match[1]);
        lines.push_back(line);
    }
    return true;
}

// A built-in type's std140 size and alignment in bytes, with the component count and type code
// that its parameter record carries.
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
    // A vec3 takes 12 bytes but aligns to 16, so a float declared after one fills its last four
    // bytes: "vec3 a; float b;" puts b at offset 12. A bool takes 4 bytes.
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

// Sampler types not named here, sampler2D among them, count as two-dimensional.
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

// Gives -1 for a name outside the attribute table; TranslateStage then still assigns a location
// but binds no channel.
int ChannelOfAttribute(const std::string& name)
{
    for (const GlslAttributeName& attribute : kGlslAttributeNames)
        if (name == attribute.name)
            return attribute.channel;
    return -1;
}

std::string ReplaceWord(std::string text, const std::string& word, const std::string& with)
{
    // The plain search spares most lines the building of a regular expression. The word goes into
    // the pattern unescaped, so it must be a plain identifier; the boundaries leave longer names
    // containing it alone.
    if (text.find(word) == std::string::npos)
        return text;
    return std::regex_replace(text, std::regex("\\b" + word + "\\b"), with);
}

// RoundUp(20, 16) is 35 / 16 * 16 = 32, and 32 stays 32. The multiple must not be zero.
uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// One member of a struct or uniform block: "type name;" or "type name[size];".
struct BlockMember
{
    std::string precision;
    std::string type;
    std::string name;
    std::string arraySize;
};

// Takes a single declaration on a line of its own. Comma-separated names, a second array dimension
// or a trailing comment do not match, and the callers report the line as an error. Absent parts
// come back as empty strings.
bool ParseMember(const std::string& line, BlockMember& member)
{
    static const std::regex kMember(
        R"(^\s*(?:(lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*(?:\[\s*(\w+)\s*\])?\s*;\s*$)");
    std::smatch match;
    if (!std::regex_match(line, match, kMember))
        return false;
    member = {match[1], match[2], match[3], match[4]};
    return true;
}

// A struct's std140 layout: its members with their offsets, its size and alignment.
struct StructLayout
{
    std::vector<std::pair<BlockMember, uint32_t>> members;
    uint32_t size = 0;
    // std140 raises a struct's alignment to at least that of a vec4, and no type in the layout
    // table needs more, so 16 holds whatever the members are.
    uint32_t alignment = 16;
};
using StructLayouts = std::map<std::string, StructLayout>;

// The lines from the one at `at` up to the closing "};" (or "} name;"), the
// opening brace on the first line or its own; false when no brace closes it.
bool GatherBody(const std::vector<std::string>& lines, size_t& at, std::vector<std::string>& body)
{
    static const std::regex kClose(R"(^\s*\}\s*\w*\s*;\s*$)");
    bool opened = lines[at].find('{') != std::string::npos;
    // On success the index is left on the closing line, so the caller's loop resumes after it and
    // the line can be passed on to TranslateBlock.
    for (++at; at < lines.size(); ++at)
    {
        const std::string trimmed = Trim(lines[at]);
        if (!opened)
        {
            // When the brace is not on the first line, the very next line has to be the brace
            // alone; even a blank line between them is refused.
            if (trimmed != "{")
                return false;
            opened = true;
            continue;
        }
        if (std::regex_match(lines[at], kClose))
            return true;
        if (!trimmed.empty())
            body.push_back(lines[at]);
    }
    return false;
}

// The std140 size and alignment of one element of the member's type.
bool ElementLayout(const std::string& type, const StructLayouts& structs, uint32_t& size, uint32_t& alignment)
{
    UniformLayout layout;
    if (LayoutOf(type, layout))
    {
        size = layout.size;
        alignment = layout.alignment;
        return true;
    }
    // A struct is found here only after its declaration has been read, so it must stand above the
    // block that uses it.
    auto found = structs.find(type);
    if (found == structs.end())
        return false;
    size = found->second.size;
    alignment = found->second.alignment;
    return true;
}

// The element count of an array member: a number, the instance array size
// (as many elements of the stride as fit in kInstanceArrayBytes), else 0 (refused).
uint32_t ArrayCount(const std::string& size, uint32_t stride)
{
    // A stride of 64 bytes gives 16384 / 64 = 256 elements. The maximum keeps one element for a
    // struct larger than the whole budget, as 0 would mean a refused size.
    if (size == kInstanceArraySizeName)
        return std::max<uint32_t>(1, kInstanceArrayBytes / stride);
    // Names of other constants or macros are not resolved and end as 0, as does a literal size of
    // 0.
    if (!size.empty() && std::all_of(size.begin(), size.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return static_cast<uint32_t>(std::stoul(size));
    return 0;
}

// Lays the members out from offset 0 by std140's rules: arrays and structs
// on 16-byte boundaries, array elements 16-byte strided. Counts: each member's element count (1 for no array).
bool LayOutMembers(const std::vector<BlockMember>& members, const StructLayouts& structs,
                   std::vector<std::pair<BlockMember, uint32_t>>& placed, std::vector<uint32_t>& counts,
                   uint32_t& end, uint32_t& alignment, core::string& error)
{
    end = 0;
    alignment = 4;
    for (const BlockMember& member : members)
    {
        uint32_t size = 0, memberAlignment = 0;
        if (!ElementLayout(member.type, structs, size, memberAlignment))
        {
            error = FormatString("the block member \"%s\" is of a type (%s) this device's form cannot place",
                                 member.name.c_str(), member.type.c_str());
            return false;
        }
        uint32_t count = 1;
        if (!member.arraySize.empty())
        {
            // Applies to arrays of small types as well: "float w[3]" has its stride raised from 4
            // to 16 and takes 48 bytes. After a vec3 and a float, which end at 16, it covers
            // offsets 16 to 64.
            memberAlignment = RoundUp(memberAlignment, 16);
            size = RoundUp(size, 16);
            count = ArrayCount(member.arraySize, size);
            if (count == 0)
            {
                error = FormatString("the array size of \"%s\" (%s) is not a number", member.name.c_str(),
                                     member.arraySize.c_str());
                return false;
            }
        }
        // The offset is aligned before the member is placed and advanced afterwards. The final end
        // is left unrounded, so the callers round it to 16 themselves.
        end = RoundUp(end, memberAlignment);
        placed.emplace_back(member, end);
        // Kept in step with placed, so that counts[i] belongs to placed[i]; TranslateBlock relies
        // on it.
        counts.push_back(count);
        end += size * count;
        alignment = std::max(alignment, memberAlignment);
    }
    return true;
}

// Records a value as a matrix or vector parameter whose index is its byte offset within the
// enclosing buffer or struct. It is a template so that the vector list of a buffer and that of a
// struct parameter can both be passed.
template<typename Owner>
void AddValueParameter(Owner& vectors, dynamic_array<MatrixParameter>& matrices, const BlockMember& member,
                       uint32_t offset, int32_t arraySize)
{
    UniformLayout layout;
    LayoutOf(member.type, layout);
    if (layout.matrix)
    {
        MatrixParameter& matrix = matrices.emplace_back();
        matrix.m_Name = member.name.c_str();
        matrix.m_Index = static_cast<int32_t>(offset);
        matrix.m_ArraySize = arraySize;
        matrix.m_Type = layout.valueType;
        matrix.m_RowCount = 4;
        return;
    }
    VectorParameter& vector = vectors.emplace_back();
    vector.m_Name = member.name.c_str();
    vector.m_Index = static_cast<int32_t>(offset);
    vector.m_ArraySize = arraySize;
    vector.m_Type = layout.valueType;
    vector.m_Dim = static_cast<int8_t>(layout.dimension);
}

// A uniform block (its closing line kept, with any instance name) as a constant buffer of the stage's set at the binding,
// its members as parameters (struct arrays as struct parameters).
bool TranslateBlock(const std::string& name, const std::vector<std::string>& body, const std::string& closing,
                    const StructLayouts& structs, int set, int binding, SerializedSubProgram& program, std::vector<std::string>& out,
                    core::string& error)
{
    std::vector<BlockMember> members;
    for (const std::string& line : body)
    {
        BlockMember member;
        if (!ParseMember(line, member))
        {
            error = FormatString("the line \"%s\" of the block %s is not a member", Trim(line).c_str(), name.c_str());
            return false;
        }
        members.push_back(member);
    }
    std::vector<std::pair<BlockMember, uint32_t>> placed;
    std::vector<uint32_t> counts;
    uint32_t end = 0, alignment = 0;
    if (!LayOutMembers(members, structs, placed, counts, end, alignment, error))
        return false;

    // Added after the last step that can fail, so a refused block leaves no half-filled buffer in
    // the program.
    ConstantBuffer& buffer = program.m_ConstantBuffers.emplace_back();
    buffer.m_Name = name.c_str();
    buffer.m_Size = static_cast<int32_t>(RoundUp(end, 16));
    out.push_back(FormatString("layout(std140, set = %d, binding = %d) uniform %s", set, binding, name.c_str()).c_str());
    out.push_back("{");
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const BlockMember& member = placed[i].first;
        const uint32_t offset = placed[i].second;
        // An array size of 0 marks a member that is no array, although its count is 1; "float
        // a[1]" is recorded with 1.
        const int32_t arraySize = member.arraySize.empty() ? 0 : static_cast<int32_t>(counts[i]);
        std::string declaration = "    " + (member.precision.empty() ? "" : member.precision + " ") + member.type +
                                  " " + member.name;
        // The resolved count is written in place of the size's name, so that the shader declares
        // exactly the elements the buffer was sized for.
        if (!member.arraySize.empty())
            declaration += "[" + std::to_string(counts[i]) + "]";
        out.push_back(declaration + ";");
        auto structure = structs.find(member.type);
        if (structure == structs.end())
        {
            AddValueParameter(buffer.m_VectorParams, buffer.m_MatrixParams, member, offset, arraySize);
            continue;
        }
        StructParameter& parameter = buffer.m_StructParams.emplace_back();
        parameter.m_Name = member.name.c_str();
        parameter.m_Index = static_cast<int32_t>(offset);
        parameter.m_ArraySize = arraySize;
        parameter.m_StructSize = static_cast<int32_t>(structure->second.size);
        // These offsets count from the start of one struct element; the parameter's own index
        // gives where the first element lies in the buffer.
        for (const auto& [field, fieldOffset] : structure->second.members)
            AddValueParameter(parameter.m_VectorMembers, parameter.m_MatrixMembers, field, fieldOffset,
                              field.arraySize.empty() ? 0 : static_cast<int32_t>(ArrayCount(field.arraySize, 16)));
    }
    // Written back as it stood because it may carry an instance name, as in "} props;", through
    // which the shader's code reaches the members.
    out.push_back(closing);
    BufferBinding& bindingRecord = program.m_ConstantBufferBindings.emplace_back();
    bindingRecord.m_Name = name.c_str();
    bindingRecord.m_Index = binding;
    return true;
}

// The samplers' bindings, shared by both stages.
using SamplerBindings = std::map<std::string, int>;

// Rewrites a stage line by line: recognised declarations receive a set, binding or location and
// are recorded in the program, and the remaining lines pass through. The patterns match whole
// lines, so a uniform, input or output must stand alone on its line, without a trailing comment,
// to be recognised.
bool TranslateStage(const std::vector<std::string>& lines, bool isVertex, std::map<std::string, int>& varyings,
                    SamplerBindings& samplers, SerializedSubProgram& program, std::string& out, core::string& error)
{
    static const std::regex kUniform(R"(^\s*uniform\s+(?:(lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*;\s*$)");
    // A layout qualifier in front of a block is matched but not kept, since TranslateBlock writes
    // its own.
    static const std::regex kBlock(R"(^\s*(?:layout\s*\([^)]*\)\s*)?uniform\s+(\w+)\s*(\{\s*)?$)");
    static const std::regex kImage(
        R"(^(\s*)layout\s*\(([^)]*)\)(\s*(?:\w+\s+)*uniform\s+(?:\w+\s+)*[iu]?image\w+\s+\w+\s*;\s*)$)");
    static const std::regex kStorage(R"(^(\s*)layout\s*\(([^)]*)\)(\s*(?:\w+\s+)*buffer\s+\w+.*)$)");
    static const std::regex kStruct(R"(^\s*struct\s+(\w+)\s*(\{\s*)?$)");
    static const std::regex kInOut(
        R"(^\s*((?:(?:flat|smooth|noperspective|centroid)\s+)*)(in|out)\s+(?:(lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*;\s*$)");
    const char* blockName = isVertex ? "VGlobals" : "FGlobals";
    // The uniform buffers of the vertex stage go to set 0 and those of the fragment stage to set
    // 1. Samplers share set 2, storage buffers use set 3 and images set 4.
    const int set = isVertex ? 0 : 1;

    std::string members;
    ConstantBuffer globals;
    globals.m_Name = blockName;
    uint32_t offset = 0;
    // Where in body the loose uniforms' block will go. The slot is reserved at the first loose
    // uniform, so the block precedes the code that follows it, and is filled after the loop once
    // the members are known. Without loose uniforms it stays npos and no block is written.
    size_t blockLine = std::string::npos;
    std::vector<std::string> body;
    int nextInput = 0, nextOutput = 0;
    // Binding 0 is the loose uniforms' block; uniform blocks follow it.
    int nextBlockBinding = 1;
    StructLayouts structs;
    for (size_t at = 0; at < lines.size(); ++at)
    {
        const std::string& line = lines[at];
        std::smatch match;
        if (std::regex_match(line, match, kStruct) || std::regex_match(line, match, kBlock))
        {
            // Repeated without the match object, which still holds the name captured by whichever
            // pattern matched.
            const bool isStruct = std::regex_match(line, kStruct);
            const std::string name = match[1];
            // GatherBody moves the index on to the closing line, so the opening line is remembered
            // for copying the struct's text below.
            const size_t first = at;
            std::vector<std::string> memberLines;
            if (!GatherBody(lines, at, memberLines))
            {
                error = FormatString("the %s %s has no closing \"};\"", isStruct ? "struct" : "block", name.c_str());
                return false;
            }
            if (!isStruct)
            {
                if (!TranslateBlock(name, memberLines, lines[at], structs, set, nextBlockBinding++, program, body, error))
                    return false;
                continue;
            }
            std::vector<BlockMember> members;
            for (const std::string& memberLine : memberLines)
            {
                BlockMember member;
                if (!ParseMember(memberLine, member))
                {
                    error = FormatString("the line \"%s\" of the struct %s is not a member", Trim(memberLine).c_str(),
                                         name.c_str());
                    return false;
                }
                members.push_back(member);
            }
            StructLayout layout;
            std::vector<uint32_t> counts;
            uint32_t alignment = 0;
            if (!LayOutMembers(members, structs, layout.members, counts, layout.size, alignment, error))
                return false;
            // Rounded so that the size also serves as the array stride: a vec4 and a float end at
            // 20, and the next element starts at 32.
            layout.size = RoundUp(layout.size, 16);
            structs[name] = layout;
            body.insert(body.end(), lines.begin() + static_cast<std::ptrdiff_t>(first),
                        lines.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            continue;
        }
        if (std::regex_match(line, match, kUniform))
        {
            const std::string precision = match[1];
            const std::string type = match[2];
            const std::string name = match[3];
            if (type.rfind("sampler", 0) == 0)
            {
                auto found = samplers.find(name);
                // A sampler seen before, in this stage or the vertex stage, keeps its number; a
                // new one takes the current count. If the vertex stage declares A and the fragment
                // stage declares B and then A, they get A = 0 and B = 1.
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
            // Aligns the running offset to the type: a vec4 after a single float goes from 4 to (4
            // + 15) / 16 * 16 = 16. The members' text must be appended in this same order, because
            // std140 derives the shader's offsets from the order of declaration.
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
            // Only the first loose uniform reserves the slot; later ones just extend the members.
            if (blockLine == std::string::npos)
            {
                blockLine = body.size();
                body.emplace_back();
            }
            continue;
        }
        if (std::regex_match(line, match, kImage))
        {
            // Random-write textures: the storage-image set, binding n for slot n.
            std::smatch binding;
            // Copied into a named string because the match below refers into it and is read after
            // the search.
            const std::string qualifiers = match[2];
            if (!std::regex_search(qualifiers, binding, std::regex(R"(\bbinding\s*=\s*(\d+))")) ||
                std::stoi(binding[1]) >= kRandomWriteSlots)
            {
                error = FormatString("the image \"%s\" needs a binding below %d", Trim(line).c_str(), kRandomWriteSlots);
                return false;
            }
            // The set is appended to the existing qualifiers so that an image format among them
            // survives: "layout(rgba8, binding = 1)" becomes "layout(rgba8, binding = 1, set =
            // 4)".
            body.push_back(std::string(match[1]) + "layout(" + qualifiers + ", set = 4)" + std::string(match[3]));
            continue;
        }
        if (std::regex_match(line, match, kStorage))
        {
            // Random-write buffers: the fragment stage's storage set, binding n for slot n.
            std::smatch binding;
            const std::string qualifiers = match[2];
            // The number is converted only when the search has found one, since the conversion
            // would throw on an empty match.
            const bool bound = std::regex_search(qualifiers, binding, std::regex(R"(\bbinding\s*=\s*(\d+))")) &&
                               std::stoi(binding[1]) < kRandomWriteSlots;
            if (isVertex || !bound)
            {
                error = FormatString("the storage buffer \"%s\" needs the fragment stage and a binding below %d",
                                     Trim(line).c_str(), kRandomWriteSlots);
                return false;
            }
            body.push_back(std::string(match[1]) + "layout(" + qualifiers + ", set = 3)" + std::string(match[3]));
            continue;
        }
        if (std::regex_match(line, match, kInOut))
        {
            // Keeps its trailing blank and is written back unchanged; integer varyings need their
            // "flat".
            const std::string qualifiers = match[1];
            const bool input = match[2] == "in";
            const std::string precision = match[3];
            const std::string type = match[4];
            const std::string name = match[5];
            int location = 0;
            if (isVertex && input)
            {
                location = nextInput++;
                // Locations follow the order of declaration, and the channel binding ties each one
                // to the mesh data of the attribute with that name.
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
                // Stages are linked by name, not by order: if the vertex stage writes uv at 0 and
                // color at 1, a fragment stage that declares color first still reads location 1.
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
        // GLSL with descriptor sets follows Vulkan's dialect, where the vertex and instance
        // built-ins go by these names.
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
        // Appended after the uniform blocks although it has binding 0, so a buffer's place in this
        // list does not tell its binding; the binding records do.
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
    // Filled by the vertex pass and read by the fragment pass.
    std::map<std::string, int> varyings;
    SamplerBindings samplers;
    std::string vertex, fragment;
    // The "||" guarantees that the vertex stage runs first and that the fragment stage is skipped
    // when it fails. After a failure the variant may already hold some parameters, while its
    // source is left unset.
    if (!TranslateStage(vertexLines, true, varyings, samplers, variant.vertex, vertex, error) ||
        !TranslateStage(fragmentLines, false, varyings, samplers, variant.fragment, fragment, error))
        return false;
    // Both stages travel in one text, so whoever compiles it defines VERTEX or FRAGMENT to pick
    // one.
    variant.source = "#version 450\n#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n";
    return true;
}

dynamic_array<uint8_t> MetalProgramCode(const std::string& source, const char* entryPoint)
{
    dynamic_array<uint8_t> code(kMemShader);
    // The code starts with this offset in four bytes, then the entry point's name with its
    // terminating zero, then the source. For an entry point "main" the offset is 4 + 4 + 1 = 9.
    const uint32_t sourceOffset = static_cast<uint32_t>(4 + std::strlen(entryPoint) + 1);
    // Written lowest byte first by shifting, so the result does not depend on the byte order of
    // the building machine.
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(sourceOffset >> (8 * i)));
    code.insert(code.end(), reinterpret_cast<const uint8_t*>(entryPoint),
                reinterpret_cast<const uint8_t*>(entryPoint) + std::strlen(entryPoint) + 1);
    // No terminating zero follows: the source runs to the end of the code, so its length comes
    // from the array's size.
    code.insert(code.end(), reinterpret_cast<const uint8_t*>(source.data()),
                reinterpret_cast<const uint8_t*>(source.data()) + source.size());
    return code;
}
