#include "Runtime/Export/TextRendering/Font.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Graphics/Material.h"

namespace FenraEngine
{
namespace
{
using orrery::InternalCall;

Font::Statics& FontStatics()
{
    return *static_cast<Font::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Font>()));
}
}

void Font::FontTextureRebuildCallback::Invoke()
{
    void* arguments[] = {nullptr};
    DynamicInvoke(arguments);
}

Material* Font::get_material()
{
    static InternalCall<Material*(Font*)> s_Call("FenraEngine.Font::get_material()");
    return s_Call(this);
}

bool Font::HasCharacter(char16_t character)
{
    static InternalCall<int32_t(Font*, char16_t)> s_Call("FenraEngine.Font::HasCharacter(System.Char)");
    return s_Call(this, character) != 0;
}

orrery::ArrayOf<orrery::String*>* Font::get_fontNames()
{
    static InternalCall<orrery::ArrayOf<orrery::String*>*(Font*)> s_Call("FenraEngine.Font::get_fontNames()");
    return s_Call(this);
}

void Font::RequestCharactersInTexture(orrery::String* characters, int32_t size, FontStyle style)
{
    static InternalCall<void(Font*, orrery::String*, int32_t, FontStyle)> s_Call(
        "FenraEngine.Font::RequestCharactersInTexture(System.String,System.Int32,FenraEngine.FontStyle)");
    s_Call(this, characters, size, style);
}

bool Font::GetCharacterInfo(char16_t character, CharacterInfo* info, int32_t size, FontStyle style)
{
    static InternalCall<int32_t(Font*, char16_t, CharacterInfo*, int32_t, FontStyle)> s_Call(
        "FenraEngine.Font::GetCharacterInfo(System.Char,FenraEngine.CharacterInfo&,System.Int32,FenraEngine.FontStyle)");
    return s_Call(this, character, info, size, style) != 0;
}

bool Font::get_dynamic()
{
    static InternalCall<int32_t(Font*)> s_Call("FenraEngine.Font::get_dynamic()");
    return s_Call(this) != 0;
}

int32_t Font::get_fontSize()
{
    static InternalCall<int32_t(Font*)> s_Call("FenraEngine.Font::get_fontSize()");
    return s_Call(this);
}

void Font::add_textureRebuilt(TextureRebuiltCallback* handler)
{
    AddToDelegateField(FontStatics().textureRebuilt, handler);
}

void Font::remove_textureRebuilt(TextureRebuiltCallback* handler)
{
    RemoveFromDelegateField(FontStatics().textureRebuilt, handler);
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (TextureRebuiltCallback* handlers = FontStatics().textureRebuilt)
        handlers->Invoke(font);
    if (font != nullptr && font->fontTextureRebuildCallback != nullptr)
        font->fontTextureRebuildCallback->Invoke();
}

namespace
{
constexpr uint32_t kFontTypeFlags = orrery::kTypePublic | orrery::kTypeSealed;

// The obsolete notices of the record's stored forms.
template<const char* Message>
orrery::Object* CharacterInfoObsoleteNotice()
{
    auto* obsolete = orrery::New<orrery::ObsoleteAttribute>();
    obsolete->m_Message = orrery::String::New(Message);
    return obsolete;
}
constexpr char kUvNotice[] =
    "CharacterInfo.uv is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft instead.";
constexpr char kVertNotice[] = "CharacterInfo.vert is deprecated. Use minX, maxX, minY, maxY instead.";
constexpr char kWidthNotice[] = "CharacterInfo.width is deprecated. Use advance instead.";
constexpr char kFlippedNotice[] =
    "CharacterInfo.flipped is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft instead, which will "
    "be correct regardless of orientation.";
const orrery::AttributeDefinition kUvObsolete[] = {{&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kUvNotice>}};
const orrery::AttributeDefinition kVertObsolete[] = {
    {&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kVertNotice>}};
const orrery::AttributeDefinition kWidthObsolete[] = {
    {&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kWidthNotice>}};
const orrery::AttributeDefinition kFlippedObsolete[] = {
    {&orrery::ClassOf<orrery::ObsoleteAttribute>, &CharacterInfoObsoleteNotice<kFlippedNotice>}};

const orrery::FieldDefinition kCharacterInfoFields[] = {
    ORRERY_FIELD(CharacterInfo, index),
    ORRERY_FIELD(CharacterInfo, uv, orrery::kFieldPublic, kUvObsolete),
    ORRERY_FIELD(CharacterInfo, vert, orrery::kFieldPublic, kVertObsolete),
    ORRERY_FIELD(CharacterInfo, width, orrery::kFieldPublic, kWidthObsolete),
    ORRERY_FIELD(CharacterInfo, size),
    ORRERY_FIELD(CharacterInfo, style),
    ORRERY_FIELD(CharacterInfo, flipped, orrery::kFieldPublic, kFlippedObsolete),
};
const orrery::MethodDefinition kCharacterInfoMethods[] = {
    ORRERY_METHOD(CharacterInfo, get_advance),       ORRERY_METHOD(CharacterInfo, get_minY),
    ORRERY_METHOD(CharacterInfo, get_maxY),          ORRERY_METHOD(CharacterInfo, get_minX),
    ORRERY_METHOD(CharacterInfo, get_maxX),          ORRERY_METHOD(CharacterInfo, get_uvBottomLeft),
    ORRERY_METHOD(CharacterInfo, get_uvBottomRight), ORRERY_METHOD(CharacterInfo, get_uvTopRight),
    ORRERY_METHOD(CharacterInfo, get_uvTopLeft),
};

const orrery::FieldDefinition kFontFields[] = {ORRERY_FIELD(Font, fontTextureRebuildCallback, orrery::kFieldPrivate)};
const orrery::FieldDefinition kFontStaticFields[] = {
    ORRERY_STATIC_FIELD(Font::Statics, textureRebuilt, orrery::kFieldPrivate | orrery::kFieldStatic)};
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
};

const orrery::AssemblyDefinition kTextRenderingModuleAssembly{"FenraEngine.TextRenderingModule",
                                                              kTextRenderingModuleClasses};
}
}

void RegisterEngineTextRenderingModule()
{
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::kTextRenderingModuleAssembly), true);
    (void)s_Registered;
}
