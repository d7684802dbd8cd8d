// The classes of "FenraEngine.TextRenderingModule.dll": the font with its
// character record and style, the text generator with its settings and
// result records, and GUIText (declared with the other GUI elements).

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/TextRendering/Font.h"
#include "Runtime/Export/TextRendering/TextGenerator.h"

namespace FenraEngine
{
namespace
{
// Used by each class in the table below except the delegate nested in Font, which takes the nested
// visibility flag instead. Despite the name it is not limited to Font.
constexpr uint32_t kFontTypeFlags = orrery::kTypePublic | orrery::kTypeSealed;

// The obsolete notices of the record's stored forms.
template<const char* Message>
orrery::Object* CharacterInfoObsoleteNotice()
{
    // The message is a template argument, so each notice becomes a function of its own that takes
    // no parameters, and its plain address can stand in an attribute table. A new attribute object
    // and a new string are made on each call; nothing is cached here.
    auto* obsolete = orrery::New<orrery::ObsoleteAttribute>();
    obsolete->m_Message = orrery::String::New(Message);
    return obsolete;
}
// The notices are named arrays because a string literal cannot be passed directly as a const char*
// template argument. An array at namespace scope has a fixed address and can.
constexpr char kUvNotice[] =
    "CharacterInfo.uv is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft instead.";
constexpr char kVertNotice[] = "CharacterInfo.vert is deprecated. Use minX, maxX, minY, maxY instead.";
constexpr char kWidthNotice[] = "CharacterInfo.width is deprecated. Use advance instead.";
constexpr char kFlippedNotice[] =
    "CharacterInfo.flipped is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft instead, which will "
    "be correct regardless of orientation.";
// Each entry pairs a class resolver with a factory. Both are function addresses, so building the
// table neither looks up the attribute class nor creates the attribute; that waits until something
// calls them.
const orrery::AttributeDefinition kUvObsolete[] = {{&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kUvNotice>}};
const orrery::AttributeDefinition kVertObsolete[] = {
    {&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kVertNotice>}};
const orrery::AttributeDefinition kWidthObsolete[] = {
    {&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kWidthNotice>}};
const orrery::AttributeDefinition kFlippedObsolete[] = {
    {&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kFlippedNotice>}};

// Four of the seven fields carry a notice: uv, vert, width and flipped. Their flags are spelled
// out because the attribute table is the macro argument that follows the flags.
const orrery::FieldDefinition kCharacterInfoFields[] = {
    ORRERY_FIELD(CharacterInfo, index),
    ORRERY_FIELD(CharacterInfo, uv, orrery::kFieldPublic, kUvObsolete),
    ORRERY_FIELD(CharacterInfo, vert, orrery::kFieldPublic, kVertObsolete),
    ORRERY_FIELD(CharacterInfo, width, orrery::kFieldPublic, kWidthObsolete),
    ORRERY_FIELD(CharacterInfo, size),
    ORRERY_FIELD(CharacterInfo, style),
    ORRERY_FIELD(CharacterInfo, flipped, orrery::kFieldPublic, kFlippedObsolete),
};
// The getters the notices send callers to: get_advance replaces width, the min and max getters
// replace vert, and the four corner getters replace both uv and flipped. Renaming one means
// changing the notice text as well.
const orrery::MethodDefinition kCharacterInfoMethods[] = {
    ORRERY_METHOD(CharacterInfo, get_advance),       ORRERY_METHOD(CharacterInfo, get_minY),
    ORRERY_METHOD(CharacterInfo, get_maxY),          ORRERY_METHOD(CharacterInfo, get_minX),
    ORRERY_METHOD(CharacterInfo, get_maxX),          ORRERY_METHOD(CharacterInfo, get_uvBottomLeft),
    ORRERY_METHOD(CharacterInfo, get_uvBottomRight), ORRERY_METHOD(CharacterInfo, get_uvTopRight),
    ORRERY_METHOD(CharacterInfo, get_uvTopLeft),
};

const orrery::FieldDefinition kFontFields[] = {ORRERY_FIELD(Font, fontTextureRebuildCallback, orrery::kFieldPrivate)};
// Described against Font::Statics, not Font, because the statics live in a block of their own. The
// class definition passes sizeof(Font::Statics) as its size, so the size follows when a static is
// added there, but the row here has to be added by hand.
const orrery::FieldDefinition kFontStaticFields[] = {
    ORRERY_STATIC_FIELD(Font::Statics, textureRebuilt, orrery::kFieldPrivate | orrery::kFieldStatic)};
// The field textureRebuilt is registered as private, so add_textureRebuilt and
// remove_textureRebuilt are the registered way to subscribe. InvokeTextureRebuilt_Internal is
// listed too, but marked private.
const orrery::MethodDefinition kFontMethods[] = {
    ORRERY_METHOD(Font, get_material),
    ORRERY_METHOD(Font, HasCharacter),
    ORRERY_METHOD(Font, get_fontNames),
    ORRERY_METHOD(Font, RequestCharactersInTexture),
    ORRERY_METHOD(Font, GetCharacterInfo),
    ORRERY_METHOD(Font, get_dynamic),
    ORRERY_METHOD(Font, get_fontSize),
    ORRERY_METHOD(Font, add_textureRebuilt),
    ORRERY_METHOD(Font, remove_textureRebuilt),
    ORRERY_METHOD(Font, InvokeTextureRebuilt_Internal, orrery::kMethodPrivate),
};


// Only the eight instance fields have rows. The struct's static members defaultColor,
// defaultTangent and simpleVertex are not part of the table, and the class definition names no
// static fields.
const orrery::FieldDefinition kUIVertexFields[] = {
    ORRERY_FIELD(UIVertex, position), ORRERY_FIELD(UIVertex, normal), ORRERY_FIELD(UIVertex, color),
    ORRERY_FIELD(UIVertex, uv0),      ORRERY_FIELD(UIVertex, uv1),    ORRERY_FIELD(UIVertex, uv2),
    ORRERY_FIELD(UIVertex, uv3),      ORRERY_FIELD(UIVertex, tangent),
};
const orrery::FieldDefinition kUICharInfoFields[] = {ORRERY_FIELD(UICharInfo, position), ORRERY_FIELD(UICharInfo, width)};
const orrery::FieldDefinition kUILineInfoFields[] = {ORRERY_FIELD(UILineInfo, firstCharIndex),
                                                     ORRERY_FIELD(UILineInfo, height), ORRERY_FIELD(UILineInfo, top),
                                                     ORRERY_FIELD(UILineInfo, leading)};
// Rows follow the order of the struct's members. anchor, verticalOverflow and horizontalOverflow
// are plain int32_t in the struct, while fontStyle keeps its enum type.
const orrery::FieldDefinition kSettingsFields[] = {
    ORRERY_FIELD(TextGenerationSettings, font),
    ORRERY_FIELD(TextGenerationSettings, color),
    ORRERY_FIELD(TextGenerationSettings, fontSize),
    ORRERY_FIELD(TextGenerationSettings, lineSpacing),
    ORRERY_FIELD(TextGenerationSettings, richText),
    ORRERY_FIELD(TextGenerationSettings, scaleFactor),
    ORRERY_FIELD(TextGenerationSettings, fontStyle),
    ORRERY_FIELD(TextGenerationSettings, anchor),
    ORRERY_FIELD(TextGenerationSettings, alignByGlyphBounds),
    ORRERY_FIELD(TextGenerationSettings, bestFit),
    ORRERY_FIELD(TextGenerationSettings, bestFitMinSize),
    ORRERY_FIELD(TextGenerationSettings, bestFitMaxSize),
    ORRERY_FIELD(TextGenerationSettings, fitExtentsToText),
    ORRERY_FIELD(TextGenerationSettings, verticalOverflow),
    ORRERY_FIELD(TextGenerationSettings, horizontalOverflow),
    ORRERY_FIELD(TextGenerationSettings, extents),
    ORRERY_FIELD(TextGenerationSettings, pivot),
    ORRERY_FIELD(TextGenerationSettings, keepOverflowingLines),
};
// The two comparison helpers are public in the C++ struct but registered as private. The access
// that is registered comes from the flag given here, not from the C++ access specifier.
const orrery::MethodDefinition kSettingsMethods[] = {
    ORRERY_METHOD(TextGenerationSettings, Equals),
    ORRERY_METHOD(TextGenerationSettings, CompareColors, orrery::kMethodPrivate),
    ORRERY_METHOD(TextGenerationSettings, CompareVector2, orrery::kMethodPrivate),
};
// m_Ptr is registered with assembly access and the other fields as private, although all of them
// are public members in C++.
const orrery::FieldDefinition kTextGeneratorFields[] = {
    ORRERY_FIELD(TextGenerator, m_Ptr, orrery::kFieldAssembly),
    ORRERY_FIELD(TextGenerator, m_LastString, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_LastSettings, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_HasGenerated, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_LastError, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_Verts, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_Characters, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_Lines, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_CachedVerts, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_CachedCharacters, orrery::kFieldPrivate),
    ORRERY_FIELD(TextGenerator, m_CachedLines, orrery::kFieldPrivate),
};
// Constructors in CLI metadata are named ".ctor" and carry both special-name flags; ordinary
// methods do not need them.
constexpr uint32_t kConstructorFlags = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// Construct has two overloads, so its bare address would be ambiguous; each cast selects one by
// signature. Both rows share the name ".ctor" and differ only in their parameters. Finalize has no
// row here: the class definition announces it through kClassHasFinalizer.
const orrery::MethodDefinition kTextGeneratorMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (TextGenerator::*)()>(&TextGenerator::Construct), kConstructorFlags),
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (TextGenerator::*)(int32_t)>(&TextGenerator::Construct),
                        kConstructorFlags),
    ORRERY_METHOD(TextGenerator, Dispose),
    ORRERY_METHOD(TextGenerator, Populate),
    ORRERY_METHOD(TextGenerator, PopulateWithErrors),
    ORRERY_METHOD(TextGenerator, PopulateWithError, orrery::kMethodPrivate),
    ORRERY_METHOD(TextGenerator, PopulateAlways, orrery::kMethodPrivate),
    ORRERY_METHOD(TextGenerator, ValidatedSettings, orrery::kMethodPrivate),
    ORRERY_METHOD(TextGenerator, GetPreferredWidth),
    ORRERY_METHOD(TextGenerator, GetPreferredHeight),
    ORRERY_METHOD(TextGenerator, Invalidate),
    ORRERY_METHOD(TextGenerator, get_rectExtents),
    ORRERY_METHOD(TextGenerator, get_characterCount),
    ORRERY_METHOD(TextGenerator, get_characterCountVisible),
    ORRERY_METHOD(TextGenerator, get_lineCount),
    ORRERY_METHOD(TextGenerator, get_verts),
    ORRERY_METHOD(TextGenerator, get_characters),
    ORRERY_METHOD(TextGenerator, get_lines),
    ORRERY_METHOD(TextGenerator, GetVertices),
    ORRERY_METHOD(TextGenerator, GetCharacters),
    ORRERY_METHOD(TextGenerator, GetLines),
};
// Interfaces are listed as resolver functions, like parents, so IDisposable is not looked up while
// the table is being built. The Dispose row above is the method that goes with it.
const orrery::ClassResolver kDisposable[] = {&orrery::ClassOf<orrery::IDisposable>};
const orrery::MethodDefinition kGUITextMethods[] = {ORRERY_METHOD(GUIText, get_material)};

// Designated initializers must follow the member order of ClassDefinition, so a new entry such as
// .flags has to go in its proper place or the row will not compile. Parents and enclosing classes
// are given as resolvers, which lets a row refer to a class without resolving it yet; the callback
// delegate names Font this way. Note the two bases: the unqualified Object above Font is
// FenraEngine's, while TextGenerator derives directly from orrery::Object.
const orrery::ClassDefinition kTextRenderingModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "FontStyle", ORRERY_CLASS(FontStyle), .parent = &orrery::ClassOf<orrery::Enum>,
     .typeAttributes = kFontTypeFlags, .fields = orrery::kEnumValueField<FontStyle>},
    {.namespaceName = "FenraEngine", .name = "CharacterInfo", ORRERY_CLASS(CharacterInfo),
     .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = kFontTypeFlags, .fields = kCharacterInfoFields,
     .methods = kCharacterInfoMethods},
    {.namespaceName = "FenraEngine", .name = "Font", ORRERY_CLASS(Font), .parent = &orrery::ClassOf<Object>,
     .typeAttributes = kFontTypeFlags, .fields = kFontFields, .methods = kFontMethods, .staticSize = sizeof(Font::Statics),
     .staticFields = kFontStaticFields},
    {.namespaceName = "FenraEngine", .name = "FontTextureRebuildCallback", ORRERY_CLASS(Font::FontTextureRebuildCallback),
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<Font>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine", .name = "UIVertex", ORRERY_CLASS(UIVertex), .parent = &orrery::ClassOf<orrery::ValueType>,
     .typeAttributes = kFontTypeFlags, .fields = kUIVertexFields},
    {.namespaceName = "FenraEngine", .name = "UICharInfo", ORRERY_CLASS(UICharInfo), .parent = &orrery::ClassOf<orrery::ValueType>,
     .typeAttributes = kFontTypeFlags, .fields = kUICharInfoFields},
    {.namespaceName = "FenraEngine", .name = "UILineInfo", ORRERY_CLASS(UILineInfo), .parent = &orrery::ClassOf<orrery::ValueType>,
     .typeAttributes = kFontTypeFlags, .fields = kUILineInfoFields},
    {.namespaceName = "FenraEngine", .name = "TextGenerationSettings", ORRERY_CLASS(TextGenerationSettings),
     .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = kFontTypeFlags, .fields = kSettingsFields,
     .methods = kSettingsMethods},
    {.namespaceName = "FenraEngine", .name = "TextGenerator", ORRERY_CLASS(TextGenerator), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = kFontTypeFlags, .flags = orrery::kClassHasFinalizer, .fields = kTextGeneratorFields,
     .methods = kTextGeneratorMethods, .interfaces = kDisposable},
    {.namespaceName = "FenraEngine", .name = "GUIText", ORRERY_CLASS(GUIText), .parent = &orrery::ClassOf<GUIElement>,
     .typeAttributes = kFontTypeFlags, .methods = kGUITextMethods},
};

// The name is given without the .dll suffix. Both this definition and the tables it refers to have
// static storage, so their addresses stay valid for the whole run.
const orrery::AssemblyDefinition kTextRenderingModuleAssembly{"FenraEngine.TextRenderingModule",
                                                              kTextRenderingModuleClasses};
}
}

// Defined outside the namespaces, so callers declare it at global scope. The tables have internal
// linkage, which makes this function the way into them from other translation units.
void RegisterEngineTextRenderingModule()
{
    // The comma expression drops whatever RegisterAssembly yields and gives true, so the call can
    // serve as the initializer of a local static. The language runs that initializer once, with
    // concurrent first callers waiting for it, so repeated calls do not register the assembly
    // again. The cast to void only silences the unused-variable warning.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::kTextRenderingModuleAssembly), true);
    (void)s_Registered;
}
