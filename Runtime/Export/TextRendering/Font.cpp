/*
 * Forwards the font members to the engine through internal calls and raises the texture-rebuilt
 * callbacks. Each call object is a local static, so it is set up on first use and kept. The
 * managed signature in its string and the C++ types beside it describe the same function and have
 * to change together. Subscribers sit in one static delegate field shared by all fonts.
 */
#include "Runtime/Export/TextRendering/Font.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Graphics/Material.h"

namespace FenraEngine
{
namespace
{
using orrery::InternalCall;

// Returns a reference into the storage the runtime keeps for the class, so adding or removing a
// handler changes the real field and not a copy.
Font::Statics& FontStatics()
{
    return *static_cast<Font::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Font>()));
}
}

void Font::FontTextureRebuildCallback::Invoke()
{
    // The delegate is invoked with one argument, and that argument is null.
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
    // The native side answers with a 32-bit integer, so any nonzero value counts as true.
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
    // The field is null while nobody is subscribed. These handlers run before the font's own
    // callback and are called even when the font is null.
    if (TextureRebuiltCallback* handlers = FontStatics().textureRebuilt)
        handlers->Invoke(font);
    if (font != nullptr && font->fontTextureRebuildCallback != nullptr)
        font->fontTextureRebuildCallback->Invoke();
}
}
