/*
 * Describes the graphics and GUI classes to the Orrery runtime as constant data. The arrays in
 * graphics_tables hold method and field rows, and FENRA_GRAPHICS_CLASSES ties them to a managed
 * name, a C++ type, a parent and type attributes. The enums share one short macro, since they
 * differ only in their type. Nothing here runs by itself: the class macro expands to
 * comma-separated initializers for a list that its user builds. A new method on a listed class
 * takes a row in that class's array, while a new class also takes an entry in the macro.
 */
#pragma once

// Registration tables of the materials, shaders, textures, image conversion
// and GUI state classes, listed by the core module.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/QualitySettings.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"
#include "Runtime/Export/Graphics/ImmediateGui.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/ProceduralMaterial.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine::graphics_tables
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::MethodDefinition;

// For classes that nothing may derive from, and also for the enums and value types below, which
// are sealed in managed metadata.
inline constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
// Managed metadata has no static flag for classes. A static class is written as abstract and
// sealed together: abstract rules out instances, sealed rules out derived classes.
inline constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// The two special-name flags mark a method whose name has a meaning to the runtime, here ".ctor".
// Rows that register a constructor through ORRERY_METHOD_NAMED have to pass these flags
// themselves; the ORRERY_CONSTRUCTOR rows pass none.
inline constexpr uint32_t kConstructorFlags =
    orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;

using orrery::String;
// An overloaded name cannot be given as a bare member, because &Shader::SetGlobalFloat alone is
// ambiguous. Those rows spell the managed name as a string and pick the overload with a
// static_cast, so "SetGlobalFloat" appears twice, once for String* and once for int32_t. The casts
// use plain function pointers because these members are static. The Impl methods that do the
// engine calls have no rows.
inline constexpr MethodDefinition kShaderMethods[] = {
    ORRERY_METHOD(Shader, Find),
    ORRERY_METHOD(Shader, get_isSupported),
    ORRERY_METHOD(Shader, EnableKeyword),
    ORRERY_METHOD(Shader, DisableKeyword),
    ORRERY_METHOD(Shader, PropertyToID),
    ORRERY_METHOD_NAMED("SetGlobalFloat", static_cast<void (*)(String*, float)>(&Shader::SetGlobalFloat)),
    ORRERY_METHOD_NAMED("SetGlobalFloat", static_cast<void (*)(int32_t, float)>(&Shader::SetGlobalFloat)),
    ORRERY_METHOD_NAMED("SetGlobalVector", static_cast<void (*)(String*, Vector4)>(&Shader::SetGlobalVector)),
    ORRERY_METHOD_NAMED("SetGlobalVector", static_cast<void (*)(int32_t, Vector4)>(&Shader::SetGlobalVector)),
    ORRERY_METHOD_NAMED("SetGlobalColor", static_cast<void (*)(String*, Color)>(&Shader::SetGlobalColor)),
    ORRERY_METHOD_NAMED("SetGlobalColor", static_cast<void (*)(int32_t, Color)>(&Shader::SetGlobalColor)),
    ORRERY_METHOD_NAMED("SetGlobalTexture", static_cast<void (*)(String*, Texture*)>(&Shader::SetGlobalTexture)),
    ORRERY_METHOD_NAMED("SetGlobalTexture", static_cast<void (*)(int32_t, Texture*)>(&Shader::SetGlobalTexture)),
    ORRERY_METHOD_NAMED("GetGlobalColor", static_cast<Color (*)(String*)>(&Shader::GetGlobalColor)),
    ORRERY_METHOD_NAMED("GetGlobalColor", static_cast<Color (*)(int32_t)>(&Shader::GetGlobalColor)),
};

// The casts here are to Material::* member pointers, since the overloads are instance methods.
// Both constructors are C++ methods named Construct, registered as ".ctor" and told apart by their
// parameter, Shader* or Material*. Property accessors come in pairs, by name and by id, and a new
// one needs a row for each overload. A cast to a signature that Material does not declare fails to
// compile, so a row cannot drift from the header unnoticed.
inline constexpr MethodDefinition kMaterialMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (Material::*)(Shader*)>(&Material::Construct), kConstructorFlags),
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (Material::*)(Material*)>(&Material::Construct), kConstructorFlags),
    ORRERY_METHOD(Material, get_shader),
    ORRERY_METHOD(Material, set_shader),
    ORRERY_METHOD_NAMED("SetFloat", static_cast<void (Material::*)(String*, float)>(&Material::SetFloat)),
    ORRERY_METHOD_NAMED("SetFloat", static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat)),
    ORRERY_METHOD_NAMED("SetInt", static_cast<void (Material::*)(String*, int32_t)>(&Material::SetInt)),
    ORRERY_METHOD_NAMED("SetInt", static_cast<void (Material::*)(int32_t, int32_t)>(&Material::SetInt)),
    ORRERY_METHOD_NAMED("SetColor", static_cast<void (Material::*)(String*, Color)>(&Material::SetColor)),
    ORRERY_METHOD_NAMED("SetColor", static_cast<void (Material::*)(int32_t, Color)>(&Material::SetColor)),
    ORRERY_METHOD_NAMED("SetVector", static_cast<void (Material::*)(String*, Vector4)>(&Material::SetVector)),
    ORRERY_METHOD_NAMED("SetVector", static_cast<void (Material::*)(int32_t, Vector4)>(&Material::SetVector)),
    ORRERY_METHOD_NAMED("SetTexture", static_cast<void (Material::*)(String*, Texture*)>(&Material::SetTexture)),
    ORRERY_METHOD_NAMED("SetTexture", static_cast<void (Material::*)(int32_t, Texture*)>(&Material::SetTexture)),
    ORRERY_METHOD_NAMED("SetTextureOffset",
                        static_cast<void (Material::*)(String*, Vector2)>(&Material::SetTextureOffset)),
    ORRERY_METHOD_NAMED("SetTextureOffset",
                        static_cast<void (Material::*)(int32_t, Vector2)>(&Material::SetTextureOffset)),
    ORRERY_METHOD_NAMED("SetTextureScale",
                        static_cast<void (Material::*)(String*, Vector2)>(&Material::SetTextureScale)),
    ORRERY_METHOD_NAMED("SetTextureScale",
                        static_cast<void (Material::*)(int32_t, Vector2)>(&Material::SetTextureScale)),
    ORRERY_METHOD_NAMED("GetColor", static_cast<Color (Material::*)(String*)>(&Material::GetColor)),
    ORRERY_METHOD_NAMED("GetColor", static_cast<Color (Material::*)(int32_t)>(&Material::GetColor)),
    ORRERY_METHOD_NAMED("GetTexture", static_cast<Texture* (Material::*)(String*)>(&Material::GetTexture)),
    ORRERY_METHOD_NAMED("GetTexture", static_cast<Texture* (Material::*)(int32_t)>(&Material::GetTexture)),
    ORRERY_METHOD_NAMED("GetTextureOffset",
                        static_cast<Vector2 (Material::*)(String*)>(&Material::GetTextureOffset)),
    ORRERY_METHOD_NAMED("GetTextureOffset",
                        static_cast<Vector2 (Material::*)(int32_t)>(&Material::GetTextureOffset)),
    ORRERY_METHOD_NAMED("HasProperty", static_cast<bool (Material::*)(String*)>(&Material::HasProperty)),
    ORRERY_METHOD_NAMED("HasProperty", static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty)),
    ORRERY_METHOD(Material, get_color),
    ORRERY_METHOD(Material, set_color),
    ORRERY_METHOD(Material, get_mainTexture),
    ORRERY_METHOD(Material, set_mainTexture),
    ORRERY_METHOD(Material, get_mainTextureOffset),
    ORRERY_METHOD(Material, set_mainTextureOffset),
    ORRERY_METHOD(Material, set_mainTextureScale),
    ORRERY_METHOD(Material, get_passCount),
    ORRERY_METHOD(Material, SetPass),
    ORRERY_METHOD(Material, get_renderQueue),
    ORRERY_METHOD(Material, set_renderQueue),
    ORRERY_METHOD(Material, CopyPropertiesFromMaterial),
    ORRERY_METHOD(Material, EnableKeyword),
    ORRERY_METHOD(Material, DisableKeyword),
    ORRERY_METHOD(Material, get_shaderKeywords),
};

// The field has assembly visibility, the managed "internal". It is the same nativeBlock that
// MaterialPropertyBlock::Finalize passes to ReleaseThenFinalize.
inline constexpr FieldDefinition kPropertyBlockFields[] = {
    ORRERY_FIELD(MaterialPropertyBlock, nativeBlock, orrery::kFieldAssembly)};
// Construct has a single form here, so ORRERY_CONSTRUCTOR can name it without a cast. Finalize has
// no row: the class entry announces it through kClassHasFinalizer instead. The setters follow
// Material's scheme, one row by name and one by id for each value type.
inline constexpr MethodDefinition kPropertyBlockMethods[] = {
    ORRERY_CONSTRUCTOR(MaterialPropertyBlock, Construct),
    ORRERY_METHOD_NAMED("SetFloat",
                        static_cast<void (MaterialPropertyBlock::*)(String*, float)>(&MaterialPropertyBlock::SetFloat)),
    ORRERY_METHOD_NAMED("SetFloat",
                        static_cast<void (MaterialPropertyBlock::*)(int32_t, float)>(&MaterialPropertyBlock::SetFloat)),
    ORRERY_METHOD_NAMED("SetVector", static_cast<void (MaterialPropertyBlock::*)(String*, Vector4)>(
                                         &MaterialPropertyBlock::SetVector)),
    ORRERY_METHOD_NAMED("SetVector", static_cast<void (MaterialPropertyBlock::*)(int32_t, Vector4)>(
                                         &MaterialPropertyBlock::SetVector)),
    ORRERY_METHOD_NAMED("SetColor",
                        static_cast<void (MaterialPropertyBlock::*)(String*, Color)>(&MaterialPropertyBlock::SetColor)),
    ORRERY_METHOD_NAMED("SetColor",
                        static_cast<void (MaterialPropertyBlock::*)(int32_t, Color)>(&MaterialPropertyBlock::SetColor)),
};

// One row still needs an array, as the class entry's methods member is given a table in every
// case.
inline constexpr MethodDefinition kVariantCollectionMethods[] = {ORRERY_METHOD(ShaderVariantCollection, WarmUp)};

// The size accessors are virtual, so a call through a Texture can reach a derived class's version;
// RenderTexture registers the same four names, virtual as well. Their flags argument spells out
// kMethodPublic next to kMethodVirtual. The other rows give no flags and take the macro's default.
inline constexpr MethodDefinition kTextureMethods[] = {
    ORRERY_METHOD(Texture, get_width, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Texture, get_height, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Texture, set_width, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Texture, set_height, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(Texture, set_filterMode),
    ORRERY_METHOD(Texture, get_wrapMode),
    ORRERY_METHOD(Texture, set_wrapMode),
    ORRERY_METHOD(Texture, get_texelSize),
    ORRERY_METHOD(Texture, GetNativeTextureID),
};

using ColorArray = orrery::ArrayOf<Color>*;
// None of these names is overloaded, so the short macro form is enough. What the class inherits
// from Material is not repeated, because its entry names Material as the parent.
inline constexpr MethodDefinition kProceduralMaterialMethods[] = {
    ORRERY_METHOD(ProceduralMaterial, GetProceduralFloat),
    ORRERY_METHOD(ProceduralMaterial, SetProceduralFloat),
    ORRERY_METHOD(ProceduralMaterial, GetProceduralVector),
    ORRERY_METHOD(ProceduralMaterial, SetProceduralVector),
    ORRERY_METHOD(ProceduralMaterial, GetProceduralTexture),
    ORRERY_METHOD(ProceduralMaterial, SetProceduralTexture),
    ORRERY_METHOD(ProceduralMaterial, HasProceduralProperty),
    ORRERY_METHOD(ProceduralMaterial, RebuildTextures),
    ORRERY_METHOD(ProceduralMaterial, RebuildTexturesImmediately),
    ORRERY_METHOD(ProceduralMaterial, get_isProcessing),
    ORRERY_METHOD(ProceduralMaterial, get_substanceProcessorUsage),
    ORRERY_METHOD(ProceduralMaterial, set_substanceProcessorUsage),
};

// Three constructors share the name ".ctor" and differ in their parameter lists: size alone, size
// with format and one bool, and size with format and two bools. The commas of each list sit inside
// parentheses, so the preprocessor still sees the whole cast as one macro argument. SetPixels has
// three rows and Apply two, picked in the same way. Changing a parameter in the header means
// changing the cast here too.
inline constexpr MethodDefinition kTexture2DMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (Texture2D::*)(int32_t, int32_t)>(&Texture2D::Construct),
                        kConstructorFlags),
    ORRERY_METHOD_NAMED(".ctor",
                        static_cast<void (Texture2D::*)(int32_t, int32_t, TextureFormat, bool)>(&Texture2D::Construct),
                        kConstructorFlags),
    ORRERY_METHOD_NAMED(".ctor",
                        static_cast<void (Texture2D::*)(int32_t, int32_t, TextureFormat, bool, bool)>(
                            &Texture2D::Construct),
                        kConstructorFlags),
    ORRERY_METHOD(Texture2D, get_whiteTexture),
    ORRERY_METHOD(Texture2D, get_blackTexture),
    ORRERY_METHOD(Texture2D, SetPixel),
    ORRERY_METHOD(Texture2D, GetPixelBilinear),
    ORRERY_METHOD_NAMED("SetPixels", static_cast<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, ColorArray,
                                                                      int32_t)>(&Texture2D::SetPixels)),
    ORRERY_METHOD_NAMED("SetPixels", static_cast<void (Texture2D::*)(ColorArray)>(&Texture2D::SetPixels)),
    ORRERY_METHOD_NAMED("SetPixels", static_cast<void (Texture2D::*)(ColorArray, int32_t)>(&Texture2D::SetPixels)),
    ORRERY_METHOD_NAMED("Apply", static_cast<void (Texture2D::*)()>(&Texture2D::Apply)),
    ORRERY_METHOD_NAMED("Apply", static_cast<void (Texture2D::*)(bool, bool)>(&Texture2D::Apply)),
    ORRERY_METHOD(Texture2D, ReadPixels),
};

// Width and height are registered again with the virtual flag, matching the rows of Texture, the
// parent. The two GetTemporary rows differ by argument, four separate values or one descriptor.
// They are static, so their casts are to plain function pointers returning RenderTexture*, not to
// member pointers.
inline constexpr MethodDefinition kRenderTextureMethods[] = {
    ORRERY_CONSTRUCTOR(RenderTexture, Construct),
    ORRERY_METHOD(RenderTexture, get_width, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(RenderTexture, get_height, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(RenderTexture, set_width, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(RenderTexture, set_height, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(RenderTexture, set_depth),
    ORRERY_METHOD(RenderTexture, get_format),
    ORRERY_METHOD(RenderTexture, set_format),
    ORRERY_METHOD(RenderTexture, set_active),
    ORRERY_METHOD_NAMED("GetTemporary", static_cast<RenderTexture* (*)(int32_t, int32_t, int32_t, RenderTextureFormat)>(
                                            &RenderTexture::GetTemporary)),
    ORRERY_METHOD_NAMED("GetTemporary",
                        static_cast<RenderTexture* (*)(RenderTextureDescriptor)>(&RenderTexture::GetTemporary)),
    ORRERY_METHOD(RenderTexture, ReleaseTemporary),
};

// Rows without flags take the macro's default visibility, while depthBufferBitsIndex and flags are
// marked private. Each row names a real member of the C++ struct, so renaming a member there has
// to be followed here, and the managed field name changes with it.
inline constexpr FieldDefinition kDescriptorFields[] = {
    ORRERY_FIELD(RenderTextureDescriptor, width),
    ORRERY_FIELD(RenderTextureDescriptor, height),
    ORRERY_FIELD(RenderTextureDescriptor, msaaSamples),
    ORRERY_FIELD(RenderTextureDescriptor, volumeDepth),
    ORRERY_FIELD(RenderTextureDescriptor, bindMS),
    ORRERY_FIELD(RenderTextureDescriptor, colorFormat),
    ORRERY_FIELD(RenderTextureDescriptor, depthBufferBitsIndex, orrery::kFieldPrivate),
    ORRERY_FIELD(RenderTextureDescriptor, dimension),
    ORRERY_FIELD(RenderTextureDescriptor, shadowSamplingMode),
    ORRERY_FIELD(RenderTextureDescriptor, vrUsage),
    ORRERY_FIELD(RenderTextureDescriptor, flags, orrery::kFieldPrivate),
    ORRERY_FIELD(RenderTextureDescriptor, memoryless),
};
// The depth is reached through this accessor pair, while the field behind the descriptor's depth
// setting, depthBufferBitsIndex, is registered as private above.
inline constexpr MethodDefinition kDescriptorMethods[] = {
    ORRERY_METHOD(RenderTextureDescriptor, get_depthBufferBits),
    ORRERY_METHOD(RenderTextureDescriptor, set_depthBufferBits),
};

// The entry for this class uses kStaticClass, so no instance is ever made and no constructor row
// is needed.
inline constexpr MethodDefinition kImageConversionMethods[] = {
    ORRERY_METHOD(ImageConversion, EncodeToPNG),
    ORRERY_METHOD(ImageConversion, LoadImage),
};

// The row names a member of the nested Statics struct, not of the class. The class entry gives the
// size of that struct as staticSize, and GetStateCache casts the class's static data to it. A new
// static therefore goes into Statics, where sizeof picks up its size by itself, but its row has to
// be added here by hand.
inline constexpr FieldDefinition kStateObjectsStaticFields[] = {ORRERY_STATIC_FIELD(
    GUIStateObjects::Statics, s_StateCache, orrery::kFieldPrivate | orrery::kFieldStatic)};
// GetStateCache, the private helper that creates the dictionary, is left out: it is called from
// C++ only, by GetStateObject.
inline constexpr MethodDefinition kStateObjectsMethods[] = {ORRERY_METHOD(GUIStateObjects, GetStateObject)};
// Both methods have empty bodies in the player. The rows keep them present in the managed class,
// so layout components that call them need no special case.
inline constexpr MethodDefinition kTrackerMethods[] = {
    ORRERY_METHOD(DrivenRectTransformTracker, Add),
    ORRERY_METHOD(DrivenRectTransformTracker, Clear),
};

// Only the color space getter is registered; the ColorSpace enum has its own entry in the class
// macro.
inline constexpr MethodDefinition kQualitySettingsMethods[] = {ORRERY_METHOD(QualitySettings, get_activeColorSpace)};
}

namespace FenraEngine::graphics_tables
{
// The open group count, private in managed terms. It lives in ImmediateGui::Statics, the struct
// that ImmediateGui::GetStatics casts the class's static data to, and its entry below passes that
// struct's size as staticSize.
inline constexpr FieldDefinition kImmediateGuiStaticFields[] = {
    ORRERY_STATIC_FIELD(ImmediateGui::Statics, s_GroupDepth, orrery::kFieldPrivate | orrery::kFieldStatic)};
// Every name here has a single signature, so no casts are needed. The private GetStatics is not
// registered. PushGroup, PopGroup and get_groupDepth belong together, as all three work on
// s_GroupDepth.
inline constexpr MethodDefinition kImmediateGuiMethods[] = {
    ORRERY_METHOD(ImmediateGui, CurrentSkinBoxStyle), ORRERY_METHOD(ImmediateGui, DrawBoxWithContent),
    ORRERY_METHOD(ImmediateGui, DrawTextureInRect),   ORRERY_METHOD(ImmediateGui, get_matrix),
    ORRERY_METHOD(ImmediateGui, set_matrix),          ORRERY_METHOD(ImmediateGui, RotateMatrixAboutPoint),
    ORRERY_METHOD(ImmediateGui, PushGroup),           ORRERY_METHOD(ImmediateGui, PopGroup),
    ORRERY_METHOD(ImmediateGui, get_groupDepth)};
}

// Builds the entry for one enum. #Type turns the argument into the managed name, so the C++ enum
// must carry exactly that name: FENRA_GRAPHICS_ENUM(FilterMode) gives the name "FilterMode" with
// orrery::Enum as parent. The only field table is kEnumValueField<Type>, and there are no methods.
// The argument has to be an unqualified name, since a qualified one would end up in the string.
// The comma between entries is left to the place of use.
#define FENRA_GRAPHICS_ENUM(Type)                                                                                    \
    {.namespaceName = "FenraEngine", .name = #Type, ORRERY_CLASS(Type), .parent = &orrery::ClassOf<orrery::Enum>,      \
     .typeAttributes = graphics_tables::kSealed, .fields = orrery::kEnumValueField<Type>}

// Use it where FenraEngine names resolve: a bare Object as parent means FenraEngine::Object, while
// orrery::Object is the managed root. Parents are given as the address of ClassOf, not as a call.
// C++ requires designated members in declaration order, so flags stays before fields and methods
// before staticSize. Material and Texture leave out typeAttributes and so are not marked sealed,
// as other entries derive from them. Only ImmediateGui and GUIStateObjects have statics, and
// staticSize and staticFields go together. The last entry has no trailing comma.
#define FENRA_GRAPHICS_CLASSES                                                                                         \
    {.namespaceName = "FenraEngine", .name = "ImmediateGui", ORRERY_CLASS(ImmediateGui),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = graphics_tables::kStaticClass,                  \
         .methods = graphics_tables::kImmediateGuiMethods, .staticSize = sizeof(ImmediateGui::Statics),               \
         .staticFields = graphics_tables::kImmediateGuiStaticFields},                                                  \
        FENRA_GRAPHICS_ENUM(TextureFormat), FENRA_GRAPHICS_ENUM(FilterMode), FENRA_GRAPHICS_ENUM(TextureWrapMode),        \
        FENRA_GRAPHICS_ENUM(ColorSpace), FENRA_GRAPHICS_ENUM(ProceduralProcessorUsage),                               \
        {.namespaceName = "FenraEngine", .name = "Shader", ORRERY_CLASS(Shader), .parent = &orrery::ClassOf<Object>,  \
         .typeAttributes = graphics_tables::kSealed, .methods = graphics_tables::kShaderMethods},                      \
        {.namespaceName = "FenraEngine", .name = "Material", ORRERY_CLASS(Material),                                  \
         .parent = &orrery::ClassOf<Object>, .methods = graphics_tables::kMaterialMethods},                            \
        {.namespaceName = "FenraEngine", .name = "ProceduralMaterial", ORRERY_CLASS(ProceduralMaterial),              \
         .parent = &orrery::ClassOf<Material>, .typeAttributes = graphics_tables::kSealed,                             \
         .methods = graphics_tables::kProceduralMaterialMethods},                                                      \
        {.namespaceName = "FenraEngine", .name = "MaterialPropertyBlock", ORRERY_CLASS(MaterialPropertyBlock),        \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = graphics_tables::kSealed,                       \
         .flags = orrery::kClassHasFinalizer, .fields = graphics_tables::kPropertyBlockFields,                         \
         .methods = graphics_tables::kPropertyBlockMethods},                                                           \
        {.namespaceName = "FenraEngine", .name = "ShaderVariantCollection", ORRERY_CLASS(ShaderVariantCollection),    \
         .parent = &orrery::ClassOf<Object>, .typeAttributes = graphics_tables::kSealed,                               \
         .methods = graphics_tables::kVariantCollectionMethods},                                                       \
        {.namespaceName = "FenraEngine", .name = "Texture", ORRERY_CLASS(Texture), .parent = &orrery::ClassOf<Object>, \
         .methods = graphics_tables::kTextureMethods},                                                                 \
        {.namespaceName = "FenraEngine", .name = "Texture2D", ORRERY_CLASS(Texture2D),                                \
         .parent = &orrery::ClassOf<Texture>, .typeAttributes = graphics_tables::kSealed,                              \
         .methods = graphics_tables::kTexture2DMethods},                                                               \
        {.namespaceName = "FenraEngine", .name = "RenderTexture", ORRERY_CLASS(RenderTexture),                        \
         .parent = &orrery::ClassOf<Texture>, .methods = graphics_tables::kRenderTextureMethods},                      \
        {.namespaceName = "FenraEngine", .name = "RenderTextureDescriptor", ORRERY_CLASS(RenderTextureDescriptor),    \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = graphics_tables::kSealed,                    \
         .fields = graphics_tables::kDescriptorFields, .methods = graphics_tables::kDescriptorMethods},                \
        {.namespaceName = "FenraEngine", .name = "ImageConversion", ORRERY_CLASS(ImageConversion),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = graphics_tables::kStaticClass,                  \
         .methods = graphics_tables::kImageConversionMethods},                                                         \
        {.namespaceName = "FenraEngine", .name = "GUIStateObjects", ORRERY_CLASS(GUIStateObjects),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = graphics_tables::kStaticClass,                  \
         .methods = graphics_tables::kStateObjectsMethods, .staticSize = sizeof(GUIStateObjects::Statics),             \
         .staticFields = graphics_tables::kStateObjectsStaticFields},                                                  \
        {.namespaceName = "FenraEngine", .name = "DrivenRectTransformTracker", ORRERY_CLASS(DrivenRectTransformTracker), \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = graphics_tables::kSealed,                    \
         .methods = graphics_tables::kTrackerMethods},                                                                 \
        {.namespaceName = "FenraEngine", .name = "QualitySettings", ORRERY_CLASS(QualitySettings),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = graphics_tables::kSealed,                       \
         .methods = graphics_tables::kQualitySettingsMethods}
