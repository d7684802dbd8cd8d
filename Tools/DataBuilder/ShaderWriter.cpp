/*
 * Builds a shader's serialized stream from a JSON description and the GLSL files its passes name.
 * WriteShaderFromSource takes the program entries off the JSON, reads the rest into the shader's
 * parsed form and turns each variant into sub-programs whose code goes into one shared blob list;
 * WriteShaderStream then writes the parsed form and the compressed list. Sub-programs refer to
 * blobs by position, so the list may only be appended to before it is packed. Variant texts are
 * queued in ShaderVariantChecks on the way and reach glslangValidator only when Run is called, so
 * a written stream does not mean that its GLSL has passed.
 */
#include "Tools/DataBuilder/ShaderWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


#include "Runtime/GfxDevice/GlslHelpers.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Materials/KeywordText.h"
#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/Shaders/Runtime/ProgramBlobWriter.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tools/DataBuilder/ContentEncoder.h"
#include "Tools/DataBuilder/ContentJson.h"
#include "Tools/DataBuilder/GlslIncludes.h"
#include "Tools/DataBuilder/MetalShaderSource.h"
#include "Tools/DataBuilder/SourceFiles.h"

// Passed to posix_spawnp so that the validator inherits this process's environment.
extern char** environ;

namespace
{
constexpr uint32_t kBlobVersion = 201708220;
constexpr int32_t kGlslES3ProgramType = 4;
constexpr uint32_t kGlesShaderPlatform = 9;
constexpr uint32_t kMetalShaderPlatform = 14;
constexpr int32_t kMetalVertexProgramType = 23;
constexpr int32_t kMetalFragmentProgramType = 24;
// Bits 1 and 2 stand for the entries of m_Programs with the same indices, vertex and fragment.
constexpr uint32_t kVertexAndFragmentSlots = (1u << 1) | (1u << 2);

// A pass's program as its source gives it.
struct PassProgram
{
    // Positions in "m_SubShaders" and its "m_Passes". They hold for the JSON and for the parsed
    // form read from it, since passes lose members but are never removed.
    size_t subShader;
    size_t pass;
    std::string glsl;
    std::vector<std::string> variants;
};

// Takes "glsl" and "variants" off every pass, so that the rest is the parsed form.
bool TakePassPrograms(rapidjson::Value& parsedForm, std::vector<PassProgram>& programs, core::string& error)
{
    if (!parsedForm.IsObject() || !parsedForm.HasMember("m_SubShaders") || !parsedForm["m_SubShaders"].IsArray())
    {
        error = "expected the parsed form with its \"m_SubShaders\"";
        return false;
    }
    rapidjson::Value& subShaders = parsedForm["m_SubShaders"];
    for (rapidjson::SizeType s = 0; s < subShaders.Size(); ++s)
    {
        if (!subShaders[s].IsObject() || !subShaders[s].HasMember("m_Passes") || !subShaders[s]["m_Passes"].IsArray())
            continue;
        rapidjson::Value& passes = subShaders[s]["m_Passes"];
        for (rapidjson::SizeType p = 0; p < passes.Size(); ++p)
        {
            rapidjson::Value& pass = passes[p];
            // A pass without "glsl" is left as it is, including any "variants" it has.
            if (!pass.IsObject() || !pass.HasMember("glsl"))
                continue;
            const core::string where = FormatString("m_SubShaders[%u].m_Passes[%u]", s, p);
            PassProgram program{s, p, {}, {}};
            if (!pass["glsl"].IsString())
            {
                error = FormatString("field \"%s.glsl\": expected a file name", where.c_str());
                return false;
            }
            program.glsl = pass["glsl"].GetString();
            if (pass.HasMember("variants"))
            {
                const rapidjson::Value& variants = pass["variants"];
                if (!variants.IsArray())
                {
                    error = FormatString("field \"%s.variants\": expected an array of keyword texts", where.c_str());
                    return false;
                }
                for (const rapidjson::Value& variant : variants.GetArray())
                {
                    if (!variant.IsString())
                    {
                        error = FormatString("field \"%s.variants\": expected an array of keyword texts", where.c_str());
                        return false;
                    }
                    program.variants.emplace_back(variant.GetString());
                }
                pass.RemoveMember("variants");
            }
            // A missing or empty "variants" still yields one variant, with an empty keyword text,
            // so each pass with a program gets at least one.
            if (program.variants.empty())
                program.variants.emplace_back();
            // The name was copied into program before this, because the JSON string goes away with
            // its member.
            pass.RemoveMember("glsl");
            programs.push_back(std::move(program));
        }
    }
    return true;
}

// Encodes the parsed form's fields by its type tree and reads them into the record.
bool ReadParsedForm(const rapidjson::Value& fields, SerializedShader& parsedForm, core::string& error)
{
    // One default record supplies both the type tree and the default bytes, so the encoder gets a
    // layout and values that agree.
    SerializedShader defaults;
    TypeTree tree(kMemTypeTree);
    {
        TypeTreeBuildTransfer build(tree);
        build.BeginTransfer("Base", SerializedShader::GetTypeString(), &defaults, kNoTransferMetaFlags);
        defaults.TransferTypeTree(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> defaultBytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(defaultBytes);
        StreamWriteTransfer write;
        write.GetCachedWriter().InitWrite(sink);
        defaults.TransferStreamWrite(write);
        write.GetCachedWriter().CompleteWriting();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The parsed form holds no references.
    std::vector<ContentReference> references;
    if (!EncodeContentFields(tree, defaultBytes, fields, 0, bytes, references, error))
        return false;
    MemoryCacheReader source(bytes);
    StreamReadTransfer read(kNoTransferInstructionFlags, kMemTempAlloc);
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    parsedForm.TransferStreamRead(read);
    // The read has to stop exactly at the last byte. Bytes left over, or a read past the end, mean
    // that the encoded layout and the record's reader differ.
    const bool whole = !read.GetCachedReader().HasFailed() && read.GetCachedReader().GetPosition() == bytes.size();
    read.GetCachedReader().End();
    if (!whole)
        error = "the parsed form did not read back the fields it was given";
    return whole;
}

// The line of the text at a byte offset, from 1.
int LineAt(const std::string& text, size_t offset)
{
    // Counts the newlines before the offset: in "a\nb" offset 0 gives 1 and offset 2 gives 2. An
    // offset past the end gives the last line.
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

// One text for both stages: shared text, then the stage blocks, nothing after the first block.
bool CheckTextLayout(const std::string& glslName, const std::string& text, core::string& error)
{
    // VariantText inserts its defines after the first line, and GLSL allows no define ahead of
    // "#version", so that line has to come first.
    if (text.rfind("#version", 0) != 0)
    {
        error = FormatString("%s:1: the text must begin with its \"#version\" line", glslName.c_str());
        return false;
    }
    const core::string source(text.c_str());
    core::string rest;
    core::string withoutVertex;
    const bool hasVertex = !ExtractGlslBlock("VERTEX", source, &withoutVertex).empty();
    // The fragment block is searched in what the vertex block left behind, so rest ends up as the
    // text without both blocks, whichever came first.
    const bool hasFragment = !ExtractGlslBlock("FRAGMENT", withoutVertex, &rest).empty();
    if (!hasVertex || !hasFragment)
    {
        error = FormatString("%s:1: the text needs an \"#ifdef VERTEX\" and an \"#ifdef FRAGMENT\" block",
                             glslName.c_str());
        return false;
    }
    const size_t vertexAt = text.find("#ifdef VERTEX");
    const size_t fragmentAt = text.find("#ifdef FRAGMENT");
    const size_t firstBlock = std::min(vertexAt, fragmentAt);
    // The rest keeps the text before the first block as it was.
    for (size_t i = firstBlock; i < rest.size(); ++i)
    {
        // From firstBlock on, rest holds what stood between or after the blocks, and only white
        // space is accepted there.
        if (rest[i] != ' ' && rest[i] != '\t' && rest[i] != '\n' && rest[i] != '\r')
        {
            // The leftover is looked up in the full text to name its line. When a block stood in
            // the middle of it, as with shared text between the two blocks and a newline at the
            // end, it does not occur in one piece and the first block's line is named instead.
            const size_t offset = text.find(rest.c_str() + i, firstBlock);
            error = FormatString("%s:%d: shared text after the first stage block", glslName.c_str(),
                                 LineAt(text, offset == std::string::npos ? firstBlock : offset));
            return false;
        }
    }
    return true;
}

// The variant's text: a "#define" per keyword after "#version", then a "#line"
// so that compiler messages name the lines of the file.
std::string VariantText(const std::string& text, const ShaderKeywordSet& keywords)
{
    const size_t versionEnd = text.find('\n');
    std::string result = text.substr(0, versionEnd == std::string::npos ? text.size() : versionEnd + 1);
    // Without this newline the first define would be joined to the "#version" line.
    if (versionEnd == std::string::npos)
        result += '\n';
    dynamic_array<core::string> names(kMemTempAlloc);
    KeywordSetToNames(keywords, names);
    for (const core::string& name : names)
        result += FormatString("#define %s 1\n", name.c_str()).c_str();
    result += "#line 2\n";
    if (versionEnd != std::string::npos)
        result += text.substr(versionEnd + 1);
    return result;
}

// Runs glslangValidator on the files as one stage, each checked on its own;
// its output in `output`, true in `passed` when it found no error. False when
// it could not be run.
bool RunValidator(const std::vector<std::string>& paths, const char* stage, std::string& output, bool& passed)
{
    // The result tells whether the tool ran and passed tells what it found, so a caller can keep a
    // missing tool apart from bad GLSL.
    passed = false;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams share one pipe, so messages are caught whichever stream the tool prints
    // them to.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string stageFlag = stage;
    std::vector<char*> argv = {const_cast<char*>("glslangValidator"), const_cast<char*>("-S"), stageFlag.data()};
    // argv only borrows these pointers; paths must stay unchanged until the spawn call returns.
    for (const std::string& path : paths)
        argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "glslangValidator", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to close its copy of the write end before reading. While it is open, read
    // never reports the end of the output and the loop below would not finish.
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        return false;
    }
    char buffer[4096];
    ssize_t got;
    // The output is drained before the child is waited for: a child that fills the pipe blocks
    // until someone reads, and waiting first could leave both processes stuck. A read interrupted
    // by a signal is tried again.
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // The shell's "not found" status: the tool is missing.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return false;
    // A validator ended by a signal counts as run but not passed.
    passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

// The validator's output split by file: it prints each file's name, then
// that file's messages.
std::vector<std::string> OutputPerFile(const std::string& output, const std::vector<std::string>& paths)
{
    // Section i belongs to paths[i] and stays empty when the tool printed nothing for that file.
    std::vector<std::string> sections(paths.size());
    std::string* section = nullptr;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        // Only a line equal to a whole path starts a new section; a message that merely mentions a
        // path stays in the current one. Lines ahead of the first name are dropped.
        const auto path = std::find(paths.begin(), paths.end(), line);
        if (path != paths.end())
            section = &sections[size_t(path - paths.begin())];
        else if (section != nullptr)
            *section += line + "\n";
    }
    return sections;
}

// A file's "ERROR: 0:12: ..." lines as "<where>:12: <stage> stage: ..." lines
// (where: the GLSL file of the source string, 0 here, after its owner); empty when it has none.
core::string ValidatorErrors(const std::string& output, const std::function<core::string(size_t)>& where,
                             const char* stage)
{
    core::string errors;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.rfind("ERROR: ", 0) != 0)
            continue;
        // The search starts after the 7 characters of "ERROR: ". In "ERROR: 0:12: 'x' : undeclared
        // identifier" the colons are found at 8 and 11, the number between them is 12, and the
        // text after the second one becomes the message.
        const size_t colon = line.find(':', 7);
        const size_t lineEnd = colon == std::string::npos ? std::string::npos : line.find(':', colon + 1);
        // A summary such as "ERROR: 2 compilation errors." has no such pair of colons and is
        // passed over here.
        if (colon == std::string::npos || lineEnd == std::string::npos)
            continue;
        const std::string number = line.substr(colon + 1, lineEnd - colon - 1);
        const char* digits = number.c_str();
        char* parsedEnd = nullptr;
        const long lineNumber = std::strtol(digits, &parsedEnd, 10);
        if (parsedEnd == digits)
            continue;
        // strtol stops at the first colon, which leaves the source string's number; anything that
        // is not a number reads as 0.
        const long source = std::strtol(line.c_str() + 7, nullptr, 10);
        if (!errors.empty())
            errors += "\n";
        errors += FormatString("%s:%ld: %s stage:%s", where(source < 0 ? 0 : size_t(source)).c_str(), lineNumber, stage,
                               line.substr(lineEnd + 1).c_str());
    }
    return errors;
}

// Texts that passed the check in this process: a rebuild checks only new ones.
std::unordered_set<std::string>& ValidatedTexts()
{
    // Keyed by the full variant text, so an edit to the GLSL or a change of keywords makes a new
    // entry. Run adds a text only after both of its stages have passed.
    static std::unordered_set<std::string> s_Texts;
    return s_Texts;
}

// The variant's text as one stage: its define before the "#line" that follows
// the keyword defines, so that messages keep the file's line numbers.
std::string StageText(const std::string& variantText, const char* define)
{
    std::string text = variantText;
    const size_t line = text.find("#line 2\n");
    // The two stage texts of a variant differ in this define alone, which decides whether the
    // VERTEX or the FRAGMENT block is compiled.
    text.insert(line == std::string::npos ? 0 : line, FormatString("#define %s 1\n", define).c_str());
    return text;
}

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers opening and
    // writing.
    return static_cast<bool>(out);
}
// Writes the low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void AppendWord(dynamic_array<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The unpacked program data: blob count, offset and length pairs, the blobs.
dynamic_array<uint8_t> PackBlobs(const std::vector<dynamic_array<uint8_t>>& blobs)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    AppendWord(data, static_cast<uint32_t>(blobs.size()));
    // Offsets count from the start of the unpacked data, past the count and the pairs. Two blobs
    // of 10 and 6 bytes have a header of 4 + 16 = 20 bytes, so they start at 20 and 30.
    uint32_t offset = 4 + 8 * static_cast<uint32_t>(blobs.size());
    for (const dynamic_array<uint8_t>& blob : blobs)
    {
        AppendWord(data, offset);
        AppendWord(data, static_cast<uint32_t>(blob.size()));
        offset += static_cast<uint32_t>(blob.size());
    }
    for (const dynamic_array<uint8_t>& blob : blobs)
        data.insert(data.end(), blob.begin(), blob.end());
    return data;
}

// The Metal device's sub-programs of a variant, each with its blob; a
// variant without a Metal form has none, and the device leaves it out.
void AddMetalVariant(SerializedPass& pass, const std::string& variantText, const ShaderKeywordSet& keywords,
                     std::vector<dynamic_array<uint8_t>>& blobs)
{
    MetalShaderVariant metal;
    core::string reason;
    // This is not an error for the build: the reason is dropped and the pass keeps its GLSL
    // sub-programs.
    if (!MakeMetalShaderVariant(variantText, metal, reason))
        return;
    struct Stage
    {
        SerializedSubProgram* program;
        int32_t type;
        const char* entryPoint;
        int slot;
    } stages[2] = {{&metal.vertex, kMetalVertexProgramType, "vertex", 1},
                   {&metal.fragment, kMetalFragmentProgramType, "fragment", 2}};
    for (const Stage& stage : stages)
    {
        SerializedSubProgram& program = *stage.program;
        program.m_GpuProgramType = stage.type;
        program.m_KeywordSet = keywords;
        // Only the vertex stage reads mesh attributes. Their channels come from the GLSL vertex
        // block and are added to those the record already has.
        if (stage.slot == 1)
            program.m_Channels.m_SourceMap |= static_cast<int32_t>(GlslAttributeChannelMask(
                ExtractGlslBlock("VERTEX", core::string(variantText.c_str()), nullptr)));
        // Both stages carry the same Metal source and differ in the entry point named with it.
        program.m_ProgramCode = MetalProgramCode(metal.source, stage.entryPoint);
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        WriteProgramBlob(program, kBlobVersion, blob);
        // The blob holds the code from here on, so the record is emptied before it is copied into
        // the pass.
        program.m_ProgramCode.clear_dealloc();
        // The index is taken before the push, when the list's size is the position the blob is
        // about to get.
        program.m_BlobIndex = static_cast<uint32_t>(blobs.size());
        blobs.push_back(std::move(blob));
        pass.m_Programs[stage.slot].m_SubPrograms.push_back(program);
    }
}

// One variant of a pass: its vertex blob and the sub-programs of both stages.
void AddVariant(SerializedPass& pass, const std::string& text, const std::vector<std::string>& sources,
                const std::string& keywordText, ShaderVariantChecks& checks, std::vector<dynamic_array<uint8_t>>& blobs)
{
    // The keywords are parsed from their text and turned back into names by VariantText, so the
    // defines follow the parsed set and not the spelling or order in the JSON.
    ShaderKeywordSet keywords;
    KeywordSetFromText(core::string(keywordText.c_str()), keywords);
    const std::string variantText = VariantText(text, keywords);
    checks.Add(variantText, sources);

    SerializedSubProgram vertex;
    vertex.m_GpuProgramType = kGlslES3ProgramType;
    vertex.m_KeywordSet = keywords;
    core::string vertexBlock = ExtractGlslBlock("VERTEX", core::string(variantText.c_str()), nullptr);
    vertex.m_Channels.m_SourceMap = static_cast<int32_t>(GlslAttributeChannelMask(vertexBlock));
    // The code is the whole variant text with both stage blocks, not the vertex block alone.
    vertex.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(variantText.data()),
                                reinterpret_cast<const uint8_t*>(variantText.data()) + variantText.size());
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    WriteProgramBlob(vertex, kBlobVersion, blob);
    vertex.m_ProgramCode.clear_dealloc();
    vertex.m_BlobIndex = static_cast<uint32_t>(blobs.size());
    blobs.push_back(std::move(blob));

    // The fragment record gets a type and keywords but no code or blob index of its own, because
    // the vertex blob already holds the text of both stages.
    SerializedSubProgram fragment;
    fragment.m_GpuProgramType = kGlslES3ProgramType;
    fragment.m_KeywordSet = keywords;
    pass.m_Programs[1].m_SubPrograms.push_back(vertex);
    pass.m_Programs[2].m_SubPrograms.push_back(fragment);
    pass.m_ProgramMask |= kVertexAndFragmentSlots;
    // The Metal sub-programs join the same slots and the same blob list, and are told apart from
    // the GLSL ones by their program type.
    AddMetalVariant(pass, variantText, keywords, blobs);
    // One instancing variant is enough to set the flag for the pass; later variants do not clear
    // it.
    if (keywords.IsEnabled(ShaderKeywordRegistry::Register("INSTANCING_ON")))
        pass.m_HasInstancingVariant = true;
}

// The object's stream: its NamedObject part, the parsed form, the program
// data stored for platform 9, no dependencies and "m_ShaderIsBaked" true.
bool WriteShaderStream(Shader& shader, const std::vector<dynamic_array<uint8_t>>& blobs, dynamic_array<uint8_t>& bytes,
                       core::string& error)
{
    const dynamic_array<uint8_t> data = PackBlobs(blobs);
    Lz4Compressor compressor;
    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    // The buffer starts at the compressor's upper bound. compressedSize goes in as that capacity
    // and comes back as the length used, to which the buffer is then cut.
    compressed.resize_uninitialized(static_cast<size_t>(compressor.GetMaxCompressedSize(static_cast<int32_t>(data.size()))));
    uint64_t compressedSize = compressed.size();
    if (!compressor.Compress(data.data(), data.size(), compressed.data(), compressedSize))
    {
        error = "the program data could not be compressed";
        return false;
    }
    // This has to happen before the lengths are recorded below, since they are taken from the
    // buffer's size.
    compressed.resize_uninitialized(static_cast<size_t>(compressedSize));

    dynamic_array<uint32_t> platforms(kMemTempAlloc);
    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    dynamic_array<uint32_t> compressedLengths(kMemTempAlloc);
    dynamic_array<uint32_t> decompressedLengths(kMemTempAlloc);
    // Both devices read the one blob list: each takes the sub-programs of its program types.
    for (const uint32_t platform : {kGlesShaderPlatform, kMetalShaderPlatform})
    {
        platforms.push_back(platform);
        // Both platform entries start at 0 with equal lengths, so the compressed bytes are stored
        // once and the two ranges coincide.
        offsets.push_back(0);
        compressedLengths.push_back(static_cast<uint32_t>(compressed.size()));
        decompressedLengths.push_back(static_cast<uint32_t>(data.size()));
    }
    dynamic_array<PPtr<Shader>> dependencies(kMemTempAlloc);
    bool baked = true;

    bytes.clear();
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    // The order of the calls from here on is the layout of the stream. A reader takes the fields
    // in the same sequence, so none can be moved, added or dropped on this side alone.
    shader.NamedObject::TransferStreamWrite(write);
    TransferRecordField(*shader.GetParsedForm(), "m_ParsedForm", write);
    TransferVectorField(platforms, "platforms", write);
    TransferVectorField(offsets, "offsets", write);
    TransferVectorField(compressedLengths, "compressedLengths", write);
    TransferVectorField(decompressedLengths, "decompressedLengths", write);
    TransferVectorField(compressed, "compressedBlob", write);
    TransferVectorField(dependencies, "m_Dependencies", write);
    write.Transfer(baked, "m_ShaderIsBaked", kAlignBytesFlag);
    if (!write.GetCachedWriter().CompleteWriting())
    {
        error = "the shader's stream could not be written";
        return false;
    }
    return true;
}
}  // namespace

// Gives "owner: file", or the file alone when there is no owner. A source number past the list
// falls back to the first name, so sources must hold at least one.
core::string ShaderVariantChecks::OwnedName(const Pending& pending, size_t source)
{
    const std::string& name = pending.sources[source < pending.sources.size() ? source : 0];
    return pending.owner.empty() ? core::string(name.c_str()) : FormatString("%s: %s", pending.owner.c_str(), name.c_str());
}

// Queues a text unless it has already passed or is waiting. A text shared by several shaders is
// checked once, and its errors appear under the owner that queued it first.
void ShaderVariantChecks::Add(const std::string& text, const std::vector<std::string>& sources)
{
    if (ValidatedTexts().count(text) != 0)
        return;
    for (const Pending& pending : m_Pending)
        if (pending.text == text)
            return;
    m_Pending.push_back({text, sources, m_Owner});
}

bool ShaderVariantChecks::Run(core::string& error)
{
    // The queue is emptied before anything can fail, so texts from a failed run must be added
    // again to be checked. The clear is needed because a moved-from vector has no promised
    // content.
    const std::vector<Pending> pending = std::move(m_Pending);
    m_Pending.clear();
    if (pending.empty())
        return true;
    // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real folder name.
    char folder[] = "/tmp/fenra-shaders-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        error = "a temporary folder for glslangValidator cannot be made";
        return false;
    }
    struct Stage
    {
        const char* flag;
        const char* define;
        const char* name;
    };
    std::vector<bool> failed(pending.size(), false);
    // Once this is false the remaining work is skipped, but the loops still reach the removal of
    // files and folder.
    bool ran = true;
    for (const Stage& stage : {Stage{"vert", "VERTEX", "vertex"}, Stage{"frag", "FRAGMENT", "fragment"}})
    {
        std::vector<std::string> paths;
        for (size_t i = 0; i < pending.size() && ran; ++i)
        {
            // The path is noted before the file is written, so a file that was only partly written
            // is deleted as well. Position i in paths matches position i in pending, which the
            // split output relies on.
            paths.push_back(FormatString("%s/%zu.%s", folder, i, stage.flag).c_str());
            if (!WriteWholeFile(paths.back(), StageText(pending[i].text, stage.define)))
            {
                error = "a temporary file for glslangValidator cannot be written";
                ran = false;
            }
        }
        std::string output;
        bool passed = false;
        if (ran && !RunValidator(paths, stage.flag, output, passed))
        {
            error = "glslangValidator cannot be run (Debian package glslang-tools)";
            ran = false;
        }
        const std::vector<std::string> sections = OutputPerFile(output, paths);
        bool named = false;
        for (size_t i = 0; i < pending.size() && ran; ++i)
        {
            // Each error names the file and owner of its own text, found through the source number
            // in the validator's line.
            const core::string stageErrors = ValidatorErrors(
                sections[i], [&](size_t source) { return OwnedName(pending[i], source); }, stage.name);
            if (stageErrors.empty())
                continue;
            failed[i] = named = true;
            error += FormatString("%s%s", error.empty() ? "" : "\n", stageErrors.c_str());
        }
        // A failure that names no file's line fails every text, with what the validator said.
        if (ran && !passed && !named)
        {
            std::fill(failed.begin(), failed.end(), true);
            error += FormatString("%s%s:1: %s stage: %s", error.empty() ? "" : "\n", OwnedName(pending[0]).c_str(),
                                  stage.name, output.c_str());
        }
        // The files go after each stage, also after a failure, because rmdir removes only an empty
        // folder.
        for (const std::string& path : paths)
            unlink(path.c_str());
    }
    rmdir(folder);
    if (!ran)
        return false;
    // Texts that passed are remembered even when others failed, so the next run checks only those
    // that failed or are new.
    for (size_t i = 0; i < pending.size(); ++i)
        if (!failed[i])
            ValidatedTexts().insert(pending[i].text);
    // error must be empty on entry, since any text already in it makes the result false.
    return error.empty();
}

bool WriteShaderFromSource(const char* contentFolder, const char* shaderSource, Shader& shader,
                           ShaderVariantChecks& checks, dynamic_array<uint8_t>& bytes, core::string& error)
{
    namespace fs = std::filesystem;
    const fs::path sourcePath = fs::path(contentFolder) / shaderSource;
    std::string json;
    if (!ReadSourceFile(sourcePath, json))
    {
        error = FormatString("%s: cannot be read", shaderSource);
        return false;
    }
    rapidjson::Document document;
    std::string parseError;
    if (!ParseContentJson(json.data(), json.size(), document, parseError))
    {
        error = FormatString("%s: %s", shaderSource, parseError.c_str());
        return false;
    }
    std::vector<PassProgram> programs;
    core::string reason;
    SerializedShader* parsedForm = shader.GetParsedForm();
    // The order matters: "glsl" and "variants" are not part of the parsed form and have to be
    // taken off before the rest is encoded by its type tree.
    if (parsedForm == nullptr || !TakePassPrograms(document, programs, reason) ||
        !ReadParsedForm(document, *parsedForm, reason))
    {
        error = FormatString("%s: %s", shaderSource, parsedForm == nullptr ? "the shader has no parsed form" : reason.c_str());
        return false;
    }

    std::vector<dynamic_array<uint8_t>> blobs;
    for (const PassProgram& program : programs)
    {
        // A GLSL name is relative to the folder of the shader's JSON: "b.glsl" named in
        // "Shaders/a.json" is read from "Shaders/b.glsl" in the content folder.
        const std::string glslName = (fs::path(shaderSource).parent_path() / program.glsl).generic_string();
        std::string text;
        if (!ReadSourceFile(fs::path(contentFolder) / glslName, text))
        {
            error = FormatString("%s: cannot be read", glslName.c_str());
            return false;
        }
        std::vector<std::string> sources;
        // The layout is checked on the file's own text, before includes are expanded, so the line
        // it reports is a line of that file.
        if (!CheckTextLayout(glslName, text, error) || !ExpandGlslIncludes(contentFolder, glslName, text, sources, error))
            return false;
        SerializedPass& pass = parsedForm->m_SubShaders[program.subShader].m_Passes[program.pass];
        for (const std::string& variant : program.variants)
            AddVariant(pass, text, sources, variant, checks, blobs);
    }
    // Comes last because the parsed form is written with the blob indices and program masks that
    // the loop fills in.
    return WriteShaderStream(shader, blobs, bytes, error);
}
