/*
 * Replaces "#include" lines in a GLSL text by the files they name, depth first, and adds "#line"
 * directives so that compiler messages still point at the right file and line. ExpandGlslIncludes
 * starts the work and swaps the caller's text only on success. Expand walks one file line by line
 * and calls itself for each include, appending everything to one result. The levels share one
 * Expansion: the list of source names, whose positions are the numbers in the "#line" directives,
 * and the stack of open files that reveals cycles.
 */
#include "Tools/DataBuilder/GlslIncludes.h"

#include <algorithm>
#include <filesystem>

#include "Runtime/Utilities/StringFormat.h"
#include "Tools/DataBuilder/SourceFiles.h"

namespace
{
namespace fs = std::filesystem;

constexpr const char* kShaderFolder = "Shaders";
constexpr const char* kIncludeDirective = "#include";

// Shared by all levels of the recursion. The references are the caller's own objects, so the
// source names and the error text reach the caller without being copied back.
struct Expansion
{
    const std::string& contentFolder;
    std::vector<std::string>& sources;
    // The files being expanded, outermost first: an include of one of them is a cycle.
    std::vector<std::string> open;
    core::string& error;
};

// The line without leading blanks.
std::string_view Trimmed(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// The quoted name of an include line, or false with the reason.
bool IncludedName(std::string_view directive, std::string& name, const char*& reason)
{
    std::string_view rest = Trimmed(directive.substr(std::char_traits<char>::length(kIncludeDirective)));
    // For `"A.glsl"` the closing quote is at 7 and the name is the 6 characters from 1. An empty
    // name (close is 1) and anything but blanks after the closing quote, even a comment, are
    // refused.
    const size_t close = rest.size() > 1 && rest[0] == '"' ? rest.find('"', 1) : std::string_view::npos;
    if (close == std::string_view::npos || !Trimmed(rest.substr(close + 1)).empty() || close == 1)
    {
        reason = "expected #include \"Name.glsl\"";
        return false;
    }
    name = std::string(rest.substr(1, close - 1));
    const fs::path path(name);
    // A ".." is refused anywhere in the path, also where the path as a whole would stay inside the
    // folder.
    const bool climbs = std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
    if (path.is_absolute() || climbs)
    {
        reason = "an include names a file inside the shader folder";
        return false;
    }
    return true;
}

// "#if" is compared as a prefix, so it covers "#ifdef" and "#ifndef" too.
bool IsConditional(std::string_view line)
{
    const std::string_view directive = Trimmed(line);
    for (const char* word : {"#if", "#elif", "#else", "#endif"})
        if (directive.rfind(word, 0) == 0)
            return true;
    return false;
}

// Gives a file its number on first use and the same number afterwards, so a file included twice
// appears twice in the text under one source number. The root is asked for first and gets 0.
size_t SourceIndex(std::vector<std::string>& sources, const std::string& glslName)
{
    const auto found = std::find(sources.begin(), sources.end(), glslName);
    if (found != sources.end())
        return size_t(found - sources.begin());
    sources.push_back(glslName);
    return sources.size() - 1;
}

// Appends to `result`, which already holds the text of the outer levels. On failure it returns at
// once and leaves `open` and `result` half done, as the whole expansion is then given up.
bool Expand(Expansion& expansion, const std::string& glslName, const std::string& text, std::string& result)
{
    const size_t source = SourceIndex(expansion.sources, glslName);
    expansion.open.push_back(glslName);
    int lineNumber = 0;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        const bool lastLine = end == std::string::npos;
        end = lastLine ? text.size() : end;
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (Trimmed(line).rfind(kIncludeDirective, 0) != 0)
        {
            // Every line gets a line end, also a last one that had none; ExpandGlslIncludes takes
            // that one off again.
            result.append(line);
            result += '\n';
            // A stage compiles with the other stage's block skipped, and a skipped block's "#line" with it: the
            // numbering is set again after every conditional directive.
            if (expansion.sources.size() > 1 && IsConditional(line))
                result += FormatString("#line %d %zu\n", lineNumber + 1, source).c_str();
            continue;
        }
        std::string name;
        const char* reason = nullptr;
        if (!IncludedName(Trimmed(line), name, reason))
        {
            expansion.error = FormatString("%s:%d: %s", glslName.c_str(), lineNumber, reason);
            return false;
        }
        // The name gets the same form as the root's, "Shaders/...", since cycles and source
        // numbers are found by comparing these strings.
        const std::string includedName = (fs::path(kShaderFolder) / name).generic_string();
        if (std::find(expansion.open.begin(), expansion.open.end(), includedName) != expansion.open.end())
        {
            expansion.error = FormatString("%s:%d: \"%s\" is included in a cycle", glslName.c_str(), lineNumber,
                                           includedName.c_str());
            return false;
        }
        std::string included;
        if (!ReadSourceFile(fs::path(expansion.contentFolder) / includedName, included))
        {
            expansion.error = FormatString("%s:%d: the included \"%s\" cannot be read", glslName.c_str(), lineNumber,
                                           includedName.c_str());
            return false;
        }
        // GLSL accepts "#version" only ahead of the other code, and an included text lands behind
        // the includer's lines.
        if (included.rfind("#version", 0) == 0)
        {
            expansion.error = FormatString("%s:1: an included text has no \"#version\" line", includedName.c_str());
            return false;
        }
        result += FormatString("#line 1 %zu\n", SourceIndex(expansion.sources, includedName)).c_str();
        if (!Expand(expansion, includedName, included, result))
            return false;
        result += FormatString("#line %d %zu\n", lineNumber + 1, source).c_str();
    }
    // Only files still being expanded count as a cycle; once closed, this one may be included
    // again by a sibling.
    expansion.open.pop_back();
    return true;
}
}  // namespace

bool ExpandGlslIncludes(const std::string& contentFolder, const std::string& glslName, std::string& text,
                        std::vector<std::string>& sources, core::string& error)
{
    sources.clear();
    // A quick way out that leaves the text untouched. The word inside a comment merely leads to
    // the full walk, which changes nothing when no line begins with it.
    if (text.find(kIncludeDirective) == std::string::npos)
    {
        sources.push_back(glslName);
        return true;
    }
    Expansion expansion{contentFolder, sources, {}, error};
    std::string result;
    if (!Expand(expansion, glslName, text, result))
        return false;
    // The text's own last line keeps its end as it was.
    if (!text.empty() && text.back() != '\n')
        result.pop_back();
    text = std::move(result);
    return true;
}
