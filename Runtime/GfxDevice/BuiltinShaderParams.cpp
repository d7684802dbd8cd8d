/*
 * Maps built-in shader value names to their places in BuiltinParamValues and back.
 * BuildBuiltinParamNames turns the constant tables of primary names, aliases and array names into
 * four lists sorted by strcmp and publishes them through s_Names; the Find functions binary-search
 * those lists, and the array-size getters read counts stored beside them. Before that build and
 * after DestroyBuiltinParamNames, searches fail and sizes are 0, while place-to-name lookups still
 * work because they read the constant tables directly.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"

namespace
{
// A name's position here is its index in BuiltinParamValues::vectors, so inserting or moving an
// entry shifts the places after it. The numbers in kVectorAliases and kVectorArrayNames and the
// BuiltinVectorParam constants must then move too: _ProjectionParams is entry 38 and _Time entry
// 74, as that enum says.
constexpr const char* kVectorNames[] = {
    "fenra_LightColor0", "fenra_LightColor1", "fenra_LightColor2", "fenra_LightColor3", "fenra_LightColor4",
    "fenra_LightColor5", "fenra_LightColor6", "fenra_LightColor7", "fenra_LightPosition0", "fenra_LightPosition1",
    "fenra_LightPosition2", "fenra_LightPosition3", "fenra_LightPosition4", "fenra_LightPosition5",
    "fenra_LightPosition6", "fenra_LightPosition7", "fenra_SpotDirection0", "fenra_SpotDirection1",
    "fenra_SpotDirection2", "fenra_SpotDirection3", "fenra_SpotDirection4", "fenra_SpotDirection5",
    "fenra_SpotDirection6", "fenra_SpotDirection7", "fenra_LightAtten0", "fenra_LightAtten1", "fenra_LightAtten2",
    "fenra_LightAtten3", "fenra_LightAtten4", "fenra_LightAtten5", "fenra_LightAtten6", "fenra_LightAtten7",
    "fenra_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "fenra_WorldTransformParams", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "fenra_OrthoParams", "_LightPositionRange", "_LightProjectionParams", "fenra_Ambient", "fenra_LightmapFade",
    "fenra_OcclusionMaskSelector", "fenra_ProbesOcclusion", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2",
    "_ShadowOffsets3", "_LightShadowData", "fenra_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "fenra_ShadowSplitSpheres0", "fenra_ShadowSplitSpheres1", "fenra_ShadowSplitSpheres2",
    "fenra_ShadowSplitSpheres3", "fenra_ShadowSplitSqRadii", "fenra_ShadowCascadeScales",
    "fenra_ShadowFadeCenterAndType", "fenra_ShadowColor", "fenra_LODFade", "fenra_LightmapST",
    "fenra_DynamicLightmapST", "fenra_SHAr", "fenra_SHAg", "fenra_SHAb", "fenra_SHBr", "fenra_SHBg", "fenra_SHBb",
    "fenra_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime", "fenra_DeltaTime", "fenra_4LightPosX0",
    "fenra_4LightPosY0", "fenra_4LightPosZ0", "fenra_4LightAtten0", "fenra_FogStart", "fenra_FogEnd",
    "fenra_FogDensity", "fenra_FogColor", "fenra_FogParams", "fenra_CameraWorldClipPlanes0",
    "fenra_CameraWorldClipPlanes1", "fenra_CameraWorldClipPlanes2", "fenra_CameraWorldClipPlanes3",
    "fenra_CameraWorldClipPlanes4", "fenra_CameraWorldClipPlanes5", "fenra_AmbientSky", "fenra_AmbientEquator",
    "fenra_AmbientGround", "fenra_IndirectSpecColor", "fenra_SpecCube0_HDR", "fenra_SpecCube0_BoxMax",
    "fenra_SpecCube0_BoxMin", "fenra_SpecCube0_ProbePosition", "fenra_SpecCube1_HDR", "fenra_SpecCube1_BoxMax",
    "fenra_SpecCube1_BoxMin", "fenra_SpecCube1_ProbePosition", "fenra_BillboardNormal", "fenra_BillboardTangent",
    "fenra_BillboardCameraParams", "fenra_ProbeVolumeMin", "fenra_ProbeVolumeSizeInv", "fenra_ProbeVolumeParams",
    "fenra_StereoEyeIndex", "fenra_LightIndicesOffsetAndCount", "fenra_4LightIndices0", "fenra_4LightIndices1",
    "fenra_MotionVectorsParams",
};
// The first four entries must stay in step with BuiltinMatrixParam, and fenra_WorldToShadow0 to 3
// must stay together at 6 to 9, because the array name in kMatrixArrayNames starts at 6 with count
// 4.
constexpr const char* kMatrixNames[] = {
    "glstate_matrix_projection", "fenra_MatrixV", "fenra_MatrixInvV", "fenra_MatrixVP", "fenra_WorldToCamera",
    "fenra_CameraToWorld", "fenra_WorldToShadow0", "fenra_WorldToShadow1", "fenra_WorldToShadow2",
    "fenra_WorldToShadow3", "fenra_LightmapMatrix", "fenra_Projector", "fenra_ProjectorDistance",
    "fenra_ProjectorClip", "fenra_GUIClipTextureMatrix", "fenra_WorldToLight", "fenra_CameraProjection",
    "fenra_CameraInvProjection", "fenra_ProbeVolumeWorldToObject", "fenra_MatrixPreviousM",
    "fenra_MatrixPreviousVP", "fenra_MatrixNonJitteredVP",
};
// Spelling variants are separate places here, not aliases: gray is 3 and grey is 4, each with its
// own record.
constexpr const char* kTextureNames[] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "blackCube", "lightmap",
    "fenra_Lightmap", "fenra_LightmapInd", "fenra_ShadowMask", "fenra_DynamicLightmap",
    "fenra_DynamicDirectionality", "fenra_DynamicNormal", "_DitherMaskLOD", "_DitherMaskLOD2D",
    "fenra_RandomRotation16", "fenra_NHxRoughness", "fenra_SpecCube0", "fenra_SpecCube1", "fenra_ProbeVolumeSH",
};
// This table has its own numbering although some names also occur in kMatrixNames: fenra_MatrixV
// is 2 here but 1 there, so an index from one table must not be used with the other.
constexpr const char* kObjectMatrixNames[] = {"fenra_ObjectToWorld", "fenra_WorldToObject", "fenra_MatrixV",
                                              "fenra_MatrixInvV",    "glstate_matrix_projection", "fenra_MatrixVP"};
// Checks only the number of names: two swapped entries still compile and silently exchange their
// places.
static_assert(std::size(kVectorNames) == kBuiltinVectorCount && std::size(kMatrixNames) == kBuiltinMatrixCount &&
              std::size(kTextureNames) == kBuiltinTextureCount &&
              std::size(kObjectMatrixNames) == kBuiltinObjectMatrixCount);

// Keeps only the pointer, which works because the names are string literals that live as long as
// the program.
struct NameEntry
{
    const char* name;
    int index;
};

// A further name for a place, and for array names the element count stored there.
struct AliasEntry
{
    const char* name;
    int index;
    int arraySize;
};

constexpr AliasEntry kObjectMatrixAliases[] = {{"_Object2World", 0, 1}, {"_World2Object", 1, 1}};

// Each alias lands on the primary entry of the same light: glstate_light2_position gives 10, which
// is fenra_LightPosition2 (8 + 2).
constexpr AliasEntry kVectorAliases[] = {
    {"glstate_light0_diffuse", 0, 1}, {"glstate_light1_diffuse", 1, 1},
    {"glstate_light2_diffuse", 2, 1}, {"glstate_light3_diffuse", 3, 1},
    {"glstate_light0_position", 8, 1}, {"glstate_light1_position", 9, 1},
    {"glstate_light2_position", 10, 1}, {"glstate_light3_position", 11, 1},
    {"glstate_light0_attenuation", 24, 1}, {"glstate_light1_attenuation", 25, 1},
    {"glstate_light2_attenuation", 26, 1}, {"glstate_light3_attenuation", 27, 1},
    {"glstate_light0_spotDirection", 16, 1}, {"glstate_light1_spotDirection", 17, 1},
    {"glstate_light2_spotDirection", 18, 1}, {"glstate_light3_spotDirection", 19, 1},
};
// Here index is the first entry of a run and arraySize its length, so fenra_CameraWorldClipPlanes
// covers places 88 to 93. The run must be consecutive in kVectorNames.
constexpr AliasEntry kVectorArrayNames[] = {
    {"fenra_LightColor", 0, 8}, {"fenra_LightPosition", 8, 8}, {"fenra_SpotDirection", 16, 8},
    {"fenra_LightAtten", 24, 8}, {"_ShadowOffsets", 48, 4}, {"fenra_ShadowSplitSpheres", 56, 4},
    {"fenra_CameraWorldClipPlanes", 88, 6},
};

constexpr AliasEntry kMatrixAliases[] = {
    {"_World2Shadow", 6, 1}, {"_World2Shadow0", 6, 1}, {"_World2Shadow1", 7, 1}, {"_World2Shadow2", 8, 1},
    {"_World2Shadow3", 9, 1}, {"fenra_World2Shadow", 6, 1}, {"fenra_World2Shadow0", 6, 1},
    {"fenra_World2Shadow1", 7, 1}, {"fenra_World2Shadow2", 8, 1}, {"fenra_World2Shadow3", 9, 1},
    {"_WorldToCamera", 4, 1}, {"_CameraToWorld", 5, 1}, {"_GUIClipTextureMatrix", 14, 1},
    {"_LightMatrix0", 15, 1}, {"_Projector", 11, 1}, {"_ProjectorDistance", 12, 1}, {"_ProjectorClip", 13, 1},
};
constexpr AliasEntry kMatrixArrayNames[] = {{"fenra_WorldToShadow", 6, 4}};

constexpr const char* kNoName = "<noninit>";

using NameList = dynamic_array<NameEntry>;

struct BuiltinParamNames
{
    NameList objectMatrices{kMemGfxDevice};
    NameList vectors{kMemGfxDevice};
    NameList matrices{kMemGfxDevice};
    NameList textures{kMemGfxDevice};
    uint16_t vectorArraySizes[kBuiltinVectorCount];
    uint16_t matrixArraySizes[kBuiltinMatrixCount];
};

BuiltinParamNames* s_Names = nullptr;

// Must order names by the same strcmp rule as SortByName, or std::lower_bound could miss names
// that are in the list.
bool NameLess(const NameEntry& entry, const char* name)
{
    return std::strcmp(entry.name, name) < 0;
}

template<size_t Count>
void AddPrimaryNames(NameList& list, const char* const (&names)[Count])
{
    for (size_t i = 0; i < Count; ++i)
        list.push_back({names[i], static_cast<int>(i)});
}

// Adds the aliases; with a size table, each sets the element count at its place.
template<size_t Count>
void AddAliases(NameList& list, const AliasEntry (&aliases)[Count], uint16_t* arraySizes = nullptr)
{
    for (const AliasEntry& alias : aliases)
    {
        list.push_back({alias.name, alias.index});
        // Without a size table the arraySize field is ignored. That matters for plain aliases:
        // glstate_light0_diffuse shares place 0 with the array name fenra_LightColor, and storing
        // its 1 after the array names would overwrite the 8.
        if (arraySizes != nullptr)
            arraySizes[alias.index] = static_cast<uint16_t>(alias.arraySize);
    }
}

// Has to run after the last name is added, since an appended entry would break the order the
// search relies on. Equal names would end up in no fixed order, so a name may occur only once per
// list.
void SortByName(NameList& list)
{
    std::sort(list.begin(), list.end(),
              [](const NameEntry& a, const NameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
}

bool FindInList(const NameList* list, const char* name, int* index)
{
    if (list == nullptr || name == nullptr)
        return false;
    // The search yields the first entry not less than the name, which for an unknown name is
    // merely its insertion point; hence the end test and then the exact comparison. Among the
    // vectors, fenra_SH lands on fenra_SHAb and is refused.
    const NameEntry* found = std::lower_bound(list->begin(), list->end(), name, &NameLess);
    if (found == list->end() || std::strcmp(found->name, name) != 0)
        return false;
    // A miss returns earlier and leaves the caller's index unchanged, so the result has to be
    // tested before the index is used.
    if (index != nullptr)
        *index = found->index;
    return true;
}

template<size_t Count>
const char* NameAt(const char* const (&names)[Count], int index)
{
    // Valid indexes run from 0 to Count - 1: for the matrices, 21 gives fenra_MatrixNonJitteredVP
    // and 22 gives kNoName.
    return index >= 0 && static_cast<size_t>(index) < Count ? names[index] : kNoName;
}
}

BuiltinParamValues::BuiltinParamValues()
{
    // Clears the whole block, the changed flag included, after the member constructors have run;
    // the non-zero defaults below therefore have to follow it.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (int light = 0; light < 8; ++light)
        vectors[kShaderVecLightPosition0 + light].x = 1.0f;
    for (BuiltinTextureRecord& texture : textures)
        texture = {0, {0, 1, 0, 0, -1}};
}

void BuildBuiltinParamNames()
{
    if (s_Names != nullptr)
        return;
    BuiltinParamNames* names = FENRA_NEW(BuiltinParamNames, kMemGfxDevice)();

    AddPrimaryNames(names->objectMatrices, kObjectMatrixNames);
    AddAliases(names->objectMatrices, kObjectMatrixAliases);
    SortByName(names->objectMatrices);

    // A place counts as one element until an array name says otherwise, so the fill must come
    // before AddAliases. Afterwards place 48 holds 4, while 49 to 51 still hold 1.
    std::fill(std::begin(names->vectorArraySizes), std::end(names->vectorArraySizes), uint16_t{1});
    AddPrimaryNames(names->vectors, kVectorNames);
    AddAliases(names->vectors, kVectorAliases);
    AddAliases(names->vectors, kVectorArrayNames, names->vectorArraySizes);
    SortByName(names->vectors);

    std::fill(std::begin(names->matrixArraySizes), std::end(names->matrixArraySizes), uint16_t{1});
    AddPrimaryNames(names->matrices, kMatrixNames);
    AddAliases(names->matrices, kMatrixAliases);
    AddAliases(names->matrices, kMatrixArrayNames, names->matrixArraySizes);
    SortByName(names->matrices);

    AddPrimaryNames(names->textures, kTextureNames);
    SortByName(names->textures);
    // Assigned only once all four lists are sorted, because the lookups take a non-null pointer to
    // mean complete tables.
    s_Names = names;
}

void DestroyBuiltinParamNames()
{
    FENRA_DELETE(s_Names, kMemGfxDevice);
    // Clearing the pointer returns the lookups to their not-built answers and lets
    // BuildBuiltinParamNames build again.
    s_Names = nullptr;
}

bool FindBuiltinObjectMatrix(const char* name, int* index)
{
    return FindInList(s_Names != nullptr ? &s_Names->objectMatrices : nullptr, name, index);
}

bool FindBuiltinVector(const char* name, int* index)
{
    return FindInList(s_Names != nullptr ? &s_Names->vectors : nullptr, name, index);
}

bool FindBuiltinMatrix(const char* name, int* index)
{
    return FindInList(s_Names != nullptr ? &s_Names->matrices : nullptr, name, index);
}

bool FindBuiltinTexture(const char* name, int* index)
{
    return FindInList(s_Names != nullptr ? &s_Names->textures : nullptr, name, index);
}

int GetBuiltinVectorArraySize(int index)
{
    if (s_Names == nullptr || index < 0 || index >= kBuiltinVectorCount)
        return 0;
    // The size belongs to the place, not to the name used to find it: fenra_LightColor0 and
    // fenra_LightColor both give index 0, whose size is 8.
    return s_Names->vectorArraySizes[index];
}

int GetBuiltinMatrixArraySize(int index)
{
    if (s_Names == nullptr || index < 0 || index >= kBuiltinMatrixCount)
        return 0;
    return s_Names->matrixArraySizes[index];
}

const char* GetBuiltinVectorName(int index)
{
    return NameAt(kVectorNames, index);
}

const char* GetBuiltinMatrixName(int index)
{
    // The way back gives the primary name, not the alias searched for: _World2Shadow1 is found at
    // 7, and 7 yields fenra_WorldToShadow1.
    return NameAt(kMatrixNames, index);
}

const char* GetBuiltinTextureName(int index)
{
    return NameAt(kTextureNames, index);
}
