/*
 * Checks how shader parameters are parsed, laid out in a table and written into a byte buffer. A
 * GpuProgramParamTable is filled with Add calls and then finalized, which sorts its entries and
 * sets its sizes; only after that is it passed to the writers, which look up each value in
 * property sheets. The resulting buffer is read back word by word with ValuesReader, so these
 * tests fix the byte layout as well as the values. The GLSL name and block helpers and the program
 * type checks are tested on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GlslHelpers.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Reads a values buffer the way the back ends do.
struct ValuesReader
{
    // Moves on with each read and is never checked against the end, so the reads must follow the
    // layout exactly. After a full read it equals the end of the buffer.
    const uint8_t* at;

    uint32_t Word()
    {
        uint32_t word;
        // Copied out with memcpy, as the byte pointer need not be aligned for a 32-bit read.
        std::memcpy(&word, at, 4);
        at += 4;
        return word;
    }
    std::vector<float> Floats(size_t count)
    {
        std::vector<float> values(count);
        std::memcpy(values.data(), at, count * 4);
        at += count * 4;
        return values;
    }
};

// Sets the renderer while constructing, so that code which asks the current device sees OpenGL ES
// from the start.
class GlesRendererDevice : public FakeGfxDevice
{
public:
    explicit GlesRendererDevice(GfxDeviceRenderer renderer) { SetRenderer(renderer); }
};
}  // namespace

TEST(GlslHelpers, StructParamNamesParseOrReportTheirError)
{
    struct Case
    {
        const char* name;
        // True also for names that are struct parameters but malformed, such as 'foo[00].bar'. The
        // return value alone is therefore not enough; the error string has to be looked at too.
        bool isStruct;
        const char* structName;
        const char* member;
        int index;
        const char* error;
    } cases[] = {
        {"foo[0].bar", true, "foo", "bar", 0, ""},
        {"foo[3].bar", true, "foo", "bar", 3, ""},
        {"foo[00].bar", true, "", "", 0, "array index of struct parameter 'foo[00].bar' cannot be recognized"},
        {"a[1].b[2].c", true, "", "", -1, "struct parameter 'a[1].b[2].c' has nested arrays"},
        {"foo.bar", false, "", "", -1, ""},
    };
    for (const Case& c : cases)
    {
        core::string structName, member, error;
        int index = -1;
        EXPECT_EQ(c.isStruct, ParseStructParamName(c.name, structName, member, index, error)) << c.name;
        EXPECT_STREQ(c.structName, structName.c_str()) << c.name;
        EXPECT_STREQ(c.member, member.c_str()) << c.name;
        EXPECT_STREQ(c.error, error.c_str()) << c.name;
        // The index is compared only after a successful parse.
        if (c.error[0] == '\0' && c.isStruct)
        {
            EXPECT_EQ(c.index, index) << c.name;
        }
    }
}

TEST(GlslHelpers, ArrayUniformNamesAreTheZeroSuffixOrSizesAboveOne)
{
    bool suffix = false;
    // The arguments are the name, its length, the array size and an optional output that tells
    // whether the "[0]" suffix was found.
    EXPECT_TRUE(IsArrayUniformName("v[0]", 4, 1, &suffix));
    EXPECT_TRUE(suffix);
    EXPECT_FALSE(IsArrayUniformName("v", 1, 1, &suffix));
    // The flag was true from the call before, so this shows that it is written for a false answer
    // too.
    EXPECT_FALSE(suffix);
    // Without the suffix a size of 2 is enough, and the output may be null.
    EXPECT_TRUE(IsArrayUniformName("v", 1, 2, nullptr));
    // Shorter than four characters: never tested for the suffix.
    EXPECT_FALSE(IsArrayUniformName("[0]", 3, 1, &suffix));
    EXPECT_FALSE(suffix);
}

TEST(GlslHelpers, ExtractGlslBlockTakesWholeStageBlocks)
{
    struct Case
    {
        const char* source;
        const char* block;
        const char* rest;
    } cases[] = {
        // No VERTEX block: nothing taken, the rest is the source.
        {"shared\n#ifdef FRAGMENT\nf\n#endif\n", "", "shared\n#ifdef FRAGMENT\nf\n#endif\n"},
        // A longer name opens no VERTEX block.
        {"#ifdef VERTEXLIT\nx\n#endif\n", "", "#ifdef VERTEXLIT\nx\n#endif\n"},
        // Nested directives stay inside; the line break after #endif is dropped from the rest.
        {"a\n#ifdef VERTEX\nv\n#ifdef X\ny\n#endif\nw\n#endif\nb\n", "\nv\n#ifdef X\ny\n#endif\nw\n", "a\nb\n"},
        // Two blocks are joined, the text between them kept.
        {"#ifdef VERTEX\n1\n#endif\nmid\n#ifdef VERTEX\t2\n#endif\n", "\n1\n\t2\n", "mid\n"},
        // An unterminated block is not taken.
        {"#ifdef VERTEX\nv\n", "", "#ifdef VERTEX\nv\n"},
    };
    for (const Case& c : cases)
    {
        core::string rest;
        // The block starts right after the stage name, so the line break or tab behind it belongs
        // to the text: "\n1\n" and "\t2\n" join to "\n1\n\t2\n". The rest comes back through the
        // last argument.
        const core::string block = ExtractGlslBlock("VERTEX", core::string(c.source), &rest);
        EXPECT_STREQ(c.block, block.c_str()) << c.source;
        EXPECT_STREQ(c.rest, rest.c_str()) << c.source;
    }
}

TEST(GpuProgramParamTable, FinalizeSortsCountsAndSizes)
{
    GpuProgramParamTable table;
    // Collects the ids of the properties the table reads, filled by the Add calls as they go.
    PropertyIdSet ids;
    table.AddMatrixParam("_M", 0, 0, kGpuValueFloat, 4, 4, -1, -1, &ids);
    table.AddVectorParam("_V", 1, 3, kGpuValueFloat, 4, -1, -1, &ids);
    table.AddVectorParam("_F", 2, 0, kGpuValueFloat, 1, -1, -1, &ids);
    table.AddTextureParam("_Tex", 0, -1, false, 2, &ids);
    table.AddBufferParam("_Buf", 0, -1, -1, &ids);
    table.samplers.push_back({1, 2});
    // The returned index is what the next call passes to place _CBF inside this buffer; -1 in that
    // position means a loose value.
    const int cb = table.AddConstantBuffer("CB", 32, 0, kConstantBufferOrdinary, &ids);
    table.AddVectorParam("_CBF", 0, 2, kGpuValueFloat, 1, cb, -1, &ids);
    table.AddConstantBuffer("Inst", 64, 1, kConstantBufferPerInstance, &ids);
    // Built-in matrices: the object matrices are only slotted, the others listed too.
    table.AddMatrixParam("fenra_ObjectToWorld", 7, 0, kGpuValueFloat, 4, 4, -1, -1, &ids);
    table.AddMatrixParam("fenra_MatrixVP", 8, 0, kGpuValueFloat, 4, 4, -1, -1, &ids);
    table.Finalize();

    // The four loose values are _F, _V, _M and fenra_MatrixVP. Finalize puts the float before the
    // vector, although they were added the other way round, and _CBF is counted with its buffer,
    // not here.
    ASSERT_EQ(4u, table.values.size());
    EXPECT_EQ(FastPropertyName::GetID("_F"), table.values[0].nameId);
    EXPECT_EQ(FastPropertyName::GetID("_V"), table.values[1].nameId);
    EXPECT_EQ(1u, table.floatCount);
    EXPECT_EQ(1u, table.vectorCount);
    EXPECT_EQ(2u, table.matrixCount);
    // A slot holds the index the matrix was added with, 7 and 8 here; -1 marks a built-in matrix
    // the program does not use.
    EXPECT_EQ(7, table.builtinMatrices[0].index);
    EXPECT_EQ(8, table.builtinMatrices[5].index);
    EXPECT_EQ(-1, table.builtinMatrices[1].index);
    // 12 + loose (4 + 8 + 3*16+4 + 68 + 68) + CB (4 + 2*4+4) + instancing 4 + 16 + 20 + 8.
    EXPECT_EQ(12u + 200u + 16u + 4u + 16u + 20u + 8u, table.valuesSize);
    // The engine supplies this matrix itself, so its id is not among the collected ones.
    EXPECT_EQ(0u, ids.count(FastPropertyName::GetID("fenra_ObjectToWorld")));
    EXPECT_EQ(1u, ids.count(FastPropertyName::GetID("_V")));
}

TEST(GpuProgramParamTable, WritersCopyCutAndZeroFillArrays)
{
    const int shortID = FastPropertyName::GetID("_ShortArray");
    const int longID = FastPropertyName::GetID("_LongArray");
    const int missingID = FastPropertyName::GetID("_MissingVector");
    GpuProgramParamTable table;
    table.AddVectorParam("_ShortArray", 0, 3, kGpuValueFloat, 4, -1, -1, nullptr);
    table.AddVectorParam("_LongArray", 1, 2, kGpuValueFloat, 4, -1, -1, nullptr);
    table.AddVectorParam("_MissingVector", 2, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    table.Finalize();
    // The reads below walk the entries in this order, so it is pinned first.
    ASSERT_EQ(shortID, table.values[0].nameId);
    ASSERT_EQ(longID, table.values[1].nameId);
    ASSERT_EQ(missingID, table.values[2].nameId);

    ShaderPropertySheet sheet(kMemShader);
    const Vector4f two[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // Two vectors for an array of three, and below three for an array of two: one case to fill up
    // and one to cut.
    sheet.SetArrayProperty(shortID, kShaderPropertyVector, two, 2);
    const Vector4f three[3] = {{9, 9, 9, 9}, {10, 10, 10, 10}, {11, 11, 11, 11}};
    sheet.SetArrayProperty(longID, kShaderPropertyVector, three, 3);

    dynamic_array<uint8_t> full(kMemShader);
    WriteValueBuffer(table, &sheet, nullptr, nullptr, full, 0, nullptr);
    EXPECT_LE(full.size(), table.valuesSize);
    ValuesReader reader{full.data()};
    // A header has the element count in its upper 16 bits and the parameter index in the lower
    // ones: three elements at index 0 give 0x30000.
    EXPECT_EQ((3u << 16) | 0u, reader.Word());
    // The sheet has two of the three vectors; the third is written as zeros, so the entry always
    // has its full length.
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}), reader.Floats(12));
    EXPECT_EQ((2u << 16) | 1u, reader.Word());
    EXPECT_EQ((std::vector<float>{9, 9, 9, 9, 10, 10, 10, 10}), reader.Floats(8));
    // No sheet has this one. It is written all the same, as a single vector of zeros.
    EXPECT_EQ((1u << 16) | 2u, reader.Word());
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), reader.Floats(4));
    // Ends the list of values. Its count half is 0, which no real entry has here.
    EXPECT_EQ(0xFFFFu, reader.Word());
    EXPECT_EQ(0u, reader.Word());           // textures
    EXPECT_EQ(0xFFFFFFFFu, reader.Word());  // buffers
    EXPECT_EQ(0u, reader.Word());           // samplers

    dynamic_array<uint8_t> overrides(kMemShader);
    WriteSheetOverrides(table, sheet, overrides);
    ValuesReader over{overrides.data()};
    // The short array writes what the sheet has, the long one is cut, the missing one left out.
    EXPECT_EQ((2u << 16) | 0u, over.Word());
    // Only skips the 8 floats, so that the reader stands on the next header.
    over.Floats(8);
    EXPECT_EQ((2u << 16) | 1u, over.Word());
    over.Floats(8);
    EXPECT_EQ(0xFFFFu, over.Word());
    EXPECT_EQ(0u, over.Word());
    EXPECT_EQ(0xFFFFFFFFu, over.Word());
    EXPECT_EQ(0u, over.Word());
    // Nothing may follow the last word; a stray byte or a missed entry would show here.
    EXPECT_EQ(overrides.data() + overrides.size(), over.at);
}

TEST(GpuProgramParamTable, AValuesBufferWrittenInPlaceMatchesTheGrownOneAndStaysInsideItsSize)
{
    GpuProgramParamTable table;
    table.AddVectorParam("_InPlaceVector", 0, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    table.AddTextureParam("_InPlaceTex", 0, -1, false, 2, nullptr);
    // A buffer entry takes less than the size reserves for it.
    table.AddBufferParam("_InPlaceBuf", 0, -1, -1, nullptr);
    table.Finalize();
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetVector(FastPropertyName::GetID("_InPlaceVector"), Vector4f(1, 2, 3, 4), 0);

    dynamic_array<uint8_t> grown(kMemShader);
    WriteValueBuffer(table, &sheet, nullptr, nullptr, grown, 0, nullptr);
    // Four bytes more than the table asks for, filled with 0xCD, so that a write past valuesSize
    // can be seen.
    std::vector<uint8_t> block(table.valuesSize + 4, 0xCD);
    // This form writes into memory of the caller, who must provide valuesSize bytes, and returns
    // how many of them hold data.
    const size_t written = WriteValueBuffer(table, &sheet, nullptr, block.data());
    ASSERT_EQ(grown.size(), written);
    EXPECT_LT(written, size_t(table.valuesSize));
    EXPECT_EQ(0, std::memcmp(grown.data(), block.data(), written));
    // The unused bytes up to valuesSize are cleared, while the first one behind it still has its
    // fill value.
    EXPECT_EQ(0, block[written]);
    EXPECT_EQ(0, block[table.valuesSize - 1]);
    EXPECT_EQ(0xCD, block[table.valuesSize]);
}

TEST(GpuProgramParamTable, GlobalValuesAndDefaultTexturesArePatched)
{
    const int localID = FastPropertyName::GetID("_PatchLocal");
    GpuProgramParamTable table;
    table.AddVectorParam("_PatchLocal", 0, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    table.AddVectorParam("_PatchGlobal", 1, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    table.AddTextureParam("_PatchTex", 3, -1, false, 1, nullptr);
    table.Finalize();
    // Each vector is in one of the two sheets only, and the texture is in neither.
    ShaderPropertySheet local(kMemShader), global(kMemShader);
    local.SetVector(localID, {1, 1, 1, 1}, 0);
    global.SetVector(FastPropertyName::GetID("_PatchGlobal"), {2, 2, 2, 2}, 0);

    GpuProgramPatchSet patches;
    dynamic_array<uint8_t> out(kMemShader);
    bool usedDefault = false;
    // 100 is the position of this buffer in a larger one; patch offsets count from the start of
    // that larger one.
    WriteValueBuffer(table, &local, &global, &patches, out, 100, &usedDefault);
    // Only the value found in the global sheet gets a patch, as it may change later; the local one
    // is written straight into the buffer.
    ASSERT_EQ(1u, patches.values[GpuProgramPatchSet::kVector].size());
    // Header of the first entry, its 16 bytes, then the second header: the value sits at 4 + 16 + 4.
    EXPECT_EQ(100u + 24u, patches.values[GpuProgramPatchSet::kVector][0].destinationOffset);
    EXPECT_EQ(1u, patches.totals[GpuProgramPatchSet::kVector]);
    // Set because _PatchTex was found in no sheet and a default texture took its place.
    EXPECT_TRUE(usedDefault);
}

// Where each value is found is kept per (table, sheet layouts): a value
// changed in place, a property added, a layout rebuilt, a copied sheet and
// another table are all read as they are now.
TEST(GpuProgramParamTable, KeptValueSourcesFollowLayoutChangesAndNewProperties)
{
    // Built-in values come from a device: only with one are the sources kept.
    FakeGfxDevice device;
    const int aID = FastPropertyName::GetID("_KeptA");
    const int bID = FastPropertyName::GetID("_KeptB");
    GpuProgramParamTable table;
    table.AddVectorParam("_KeptA", 0, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    table.AddVectorParam("_KeptB", 1, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    table.Finalize();
    ASSERT_EQ(aID, table.values[0].nameId);
    ShaderPropertySheet local(kMemShader), global(kMemShader);
    local.SetVector(aID, {1, 1, 1, 1}, 0);
    global.SetVector(bID, {2, 2, 2, 2}, 0);
    // The first component of each entry's value.
    auto firsts = [&](const GpuProgramParamTable& written, const ShaderPropertySheet* sheet) {
        dynamic_array<uint8_t> out(kMemShader);
        WriteValueBuffer(written, sheet, &global, nullptr, out, 0, nullptr);
        ValuesReader reader{out.data()};
        std::vector<float> values;
        // Each entry in these tables is a single vector, so four floats follow each header up to
        // the end word.
        for (uint32_t header = reader.Word(); header != 0xFFFFu; header = reader.Word())
            values.push_back(reader.Floats(4)[0]);
        return values;
    };

    EXPECT_EQ((std::vector<float>{1, 2}), firsts(table, &local));
    // Only the values change, the layout does not: a kept source must lead to the value, not be a
    // copy of it.
    local.SetVector(aID, {3, 3, 3, 3}, 0);
    global.SetVector(bID, {4, 4, 4, 4}, 0);
    EXPECT_EQ((std::vector<float>{3, 4}), firsts(table, &local));
    // _KeptB is now in both sheets. The local one wins, so 5 replaces the global 4, and a source
    // kept from the call before would be wrong.
    local.SetVector(bID, {5, 5, 5, 5}, 0);
    EXPECT_EQ((std::vector<float>{3, 5}), firsts(table, &local));
    // The same names at other offsets.
    local.Clear(true);
    // Set in the opposite order to change places in the sheet. The output still follows the table:
    // _KeptA first.
    local.SetVector(bID, {6, 6, 6, 6}, 0);
    local.SetVector(aID, {7, 7, 7, 7}, 0);
    EXPECT_EQ((std::vector<float>{7, 6}), firsts(table, &local));
    ShaderPropertySheet copy(kMemShader, local);
    // The copy must not share what is kept or stored for its original, which still reads 7
    // afterwards.
    copy.SetVector(aID, {8, 8, 8, 8}, 0);
    EXPECT_EQ((std::vector<float>{8, 6}), firsts(table, &copy));
    EXPECT_EQ((std::vector<float>{7, 6}), firsts(table, &local));
    local.Clear(true);
    // With the local sheet empty, _KeptA is found nowhere and becomes 0, while _KeptB falls back
    // to the global 4. A null sheet below gives the same.
    EXPECT_EQ((std::vector<float>{0, 4}), firsts(table, &local));
    EXPECT_EQ((std::vector<float>{0, 4}), firsts(table, nullptr));

    GpuProgramParamTable other;
    other.AddVectorParam("_KeptB", 0, 0, kGpuValueFloat, 4, -1, -1, nullptr);
    other.Finalize();
    // Here _KeptB is the first entry, so sources kept for the other table would not fit. The
    // copy's 6 comes before the global 4.
    EXPECT_EQ((std::vector<float>{6}), firsts(other, &copy));
}

TEST(GpuProgram, TypeChecksAndUnrecognisedTypesOnGles)
{
    GlesRendererDevice device(kGfxRendererOpenGLES3x);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, and the reference above changes them in place; this copy restores them
    // at the end.
    const GraphicsCaps saved = caps;
    caps.supportedProgramKindCount = 1;
    caps.supportedProgramKinds[0] = 4;
    struct Case
    {
        int type;
        int check;
        bool warns;
    } cases[] = {{0, 0, true}, {3, 1, false}, {23, 1, false}, {25, 1, false}, {26, 0, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.check, CheckGpuProgramType(c.type)) << c.type;
        LogCapture log;
        GpuProgramCreateInfo info;
        // No source is given, so no type yields a program. What differs is the message: only types
        // that are not recognised, 0 and 26, log it.
        EXPECT_EQ(nullptr, CreateGpuProgramForType(c.type, nullptr, 0, info)) << c.type;
        EXPECT_EQ(c.warns, log.HasMessage("GpuProgram creation error: shader program type is unrecognised."))
            << c.type;
    }
    // Type 4 is refused although 4 is the one supported kind set above, so a type is not simply
    // looked up in that list.
    EXPECT_EQ(0, CheckGpuProgramType(4));
    caps = saved;
}
