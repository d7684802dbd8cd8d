/*
 * Checks the lookups between built-in shader parameter names and their places in the vector,
 * matrix, texture and object matrix tables, in both directions, and the start values of the
 * parameter block. Find and ArraySize pick the lookup function from a table value, so one list of
 * cases can run over the four tables. The places are written out as literal numbers, so moving a
 * parameter in the tables makes these tests fail. The lookups share tables that must be built
 * before the first test runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
enum class Table
{
    Vector,
    Matrix,
    Texture,
    ObjectMatrix,
};

// Returns what the chosen table's lookup returns. The final return is reached only by a value
// outside the enumeration.
bool Find(Table table, const char* name, int* index)
{
    switch (table)
    {
        case Table::Vector: return FindBuiltinVector(name, index);
        case Table::Matrix: return FindBuiltinMatrix(name, index);
        case Table::Texture: return FindBuiltinTexture(name, index);
        case Table::ObjectMatrix: return FindBuiltinObjectMatrix(name, index);
    }
    return false;
}

// Tables other than Vector go to the matrix sizes, so texture and object matrix cases must carry
// array size 0, which skips this call.
int ArraySize(Table table, int index)
{
    return table == Table::Vector ? GetBuiltinVectorArraySize(index) : GetBuiltinMatrixArraySize(index);
}
}

// The runtime set-up of the tests builds the tables (through the property name registry).
TEST(BuiltinShaderParams, NamesAliasesAndArrayNamesFindTheirPlaces)
{
    struct LookupCase
    {
        Table table;
        const char* name;
        int index;
        int arraySize;  // 0: not checked
    };
    // An array's bare name and its element 0 share a place, and the size belongs to that place
    // alone: fenra_LightColor and fenra_LightColor0 give place 0 with size 8, fenra_LightColor1
    // place 1 with size 1. Older names lead to the same places: _World2Shadow3 is 9, the fourth of
    // the 4 matrices that start at 6.
    const LookupCase cases[] = {
        {Table::Vector, "fenra_LightColor", 0, 8},
        {Table::Vector, "fenra_LightColor0", 0, 8},
        {Table::Vector, "fenra_LightColor1", 1, 1},
        {Table::Vector, "glstate_light2_position", 10, 1},
        {Table::Vector, "glstate_light3_spotDirection", 19, 1},
        {Table::Vector, "_ProjectionParams", 38, 1},
        {Table::Vector, "_Time", 74, 1},
        {Table::Vector, "fenra_CameraWorldClipPlanes", 88, 6},
        {Table::Vector, "fenra_MotionVectorsParams", 116, 1},
        {Table::Matrix, "_World2Shadow3", 9, 1},
        {Table::Matrix, "fenra_WorldToShadow", 6, 4},
        {Table::Matrix, "_LightMatrix0", 15, 1},
        {Table::Matrix, "fenra_MatrixNonJitteredVP", 21, 1},
        {Table::Texture, "white", 0, 0},
        {Table::Texture, "fenra_ProbeVolumeSH", 22, 0},
        {Table::ObjectMatrix, "_Object2World", 0, 0},
        {Table::ObjectMatrix, "fenra_MatrixVP", 5, 0},
    };
    for (const LookupCase& test : cases)
    {
        // No place is -1, so a lookup that reports success without writing the index is caught.
        int index = -1;
        ASSERT_TRUE(Find(test.table, test.name, &index)) << test.name;
        EXPECT_EQ(test.index, index) << test.name;
        if (test.arraySize != 0)
        {
            EXPECT_EQ(test.arraySize, ArraySize(test.table, index)) << test.name;
        }
    }
    // The index pointer is optional: a caller may ask only whether the name exists.
    EXPECT_TRUE(FindBuiltinVector("_Time", nullptr));
}

TEST(BuiltinShaderParams, NamesOutsideTheirTableAreNotFound)
{
    // One variable serves all the failing lookups and is compared once at the end, so a failed
    // lookup has to leave the caller's index untouched. Names are case-sensitive, and an empty or
    // null name counts as not found.
    int index = -1;
    EXPECT_FALSE(FindBuiltinMatrix("_Object2World", &index));
    EXPECT_FALSE(FindBuiltinVector("_Object2World", &index));
    EXPECT_FALSE(FindBuiltinVector("Fenra_LightColor0", &index));
    EXPECT_FALSE(FindBuiltinVector("fenra_lightcolor0", &index));
    EXPECT_FALSE(FindBuiltinTexture("White", &index));
    EXPECT_FALSE(FindBuiltinVector("", &index));
    EXPECT_FALSE(FindBuiltinVector(nullptr, &index));
    EXPECT_EQ(-1, index);
}

TEST(BuiltinShaderParams, PlacesGiveTheirPrimaryNameAndOutsidePlacesNone)
{
    // Place 10 was also found under glstate_light2_position above; the way back yields the primary
    // name, not the alias.
    EXPECT_STREQ("fenra_LightPosition2", GetBuiltinVectorName(10));
    EXPECT_STREQ("fenra_MotionVectorsParams", GetBuiltinVectorName(116));
    EXPECT_STREQ("fenra_WorldToShadow0", GetBuiltinMatrixName(6));
    EXPECT_STREQ("fenra_ProbeVolumeSH", GetBuiltinTextureName(22));
    // 117 is the first place past the last vector, 116; negative and very large places must be
    // caught too.
    for (int index : {117, -1, 1 << 30})
        EXPECT_STREQ("<noninit>", GetBuiltinVectorName(index)) << index;
    // The matrices end at place 21, so 22 is the first one outside. A place outside has size 0,
    // where a valid single parameter has 1.
    for (int index : {22, -1})
    {
        EXPECT_STREQ("<noninit>", GetBuiltinMatrixName(index)) << index;
        EXPECT_EQ(0, GetBuiltinMatrixArraySize(index)) << index;
    }
    for (int index : {23, -5})
        EXPECT_STREQ("<noninit>", GetBuiltinTextureName(index)) << index;
    EXPECT_EQ(0, GetBuiltinVectorArraySize(117));
    EXPECT_EQ(0, GetBuiltinVectorArraySize(-1));
}

TEST(BuiltinShaderParams, ValuesStartZeroButForLightPositionsAndTextureRecords)
{
    BuiltinParamValues values;
    EXPECT_EQ(0, values.changed);
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        // The light positions take places 8 to 15, light 2 being place 10. They start with x at 1
        // and w at 0, while the other vectors start with both at 0.
        bool lightPosition = i >= 8 && i <= 15;
        EXPECT_EQ(lightPosition ? 1.0f : 0.0f, values.vectors[i].x) << i;
        EXPECT_EQ(0.0f, values.vectors[i].w) << i;
    }
    for (const Matrix4x4f& matrix : values.matrices)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(0.0f, matrix[i]);
    for (const BuiltinTextureRecord& texture : values.textures)
    {
        EXPECT_EQ(0, texture.textureID);
        // A texture record does not start as plain zeros, so clearing the memory of the whole
        // block would not give these values.
        const int expected[5] = {0, 1, 0, 0, -1};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(expected[i], texture.values[i]);
    }
}
