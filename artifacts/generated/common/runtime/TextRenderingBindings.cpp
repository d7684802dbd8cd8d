// Internal calls of FenraEngine.Font: its material, names and size, and its
// characters in the font texture. Characters pass as UTF-16 code units;
// enumerations and booleans as int32.

#include "Runtime/Export/TextRendering/CharacterInfo.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/UnicodeConversion.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
using TextRendering::Font;

Font& FontOf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Font>(self);
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    return InstanceIDToScriptingObject(FontOf(self).GetMaterial());
}

ScriptingBool Font_HasCharacter(ScriptingObjectPtr self, char16_t character)
{
    return FontOf(self).HasCharacter(character) ? 1 : 0;
}

ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self)
{
    return ScriptingStringArrayFromStrings(FontOf(self).GetFontNames());
}

void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int32_t size,
                                     int32_t style)
{
    Font& font = FontOf(self);
    const core::string text = ScriptingStringToCoreString(characters);
    dynamic_array<uint16_t> units(kMemTempAlloc);
    units.resize_uninitialized(text.size());
    int32_t count = 0;
    ConvertUTF8toUTF16(text.c_str(), static_cast<int32_t>(text.size()), units.data(), count);
    font.CacheFontForText(units.data(), count, size, style, 1.0f);
}

ScriptingBool Font_GetCharacterInfo(ScriptingObjectPtr self, char16_t character, FenraEngine::CharacterInfo* info,
                                    int32_t size, int32_t style)
{
    Font& font = FontOf(self);
    if (!font.HasCharacterInTexture(character, size, style, nullptr, 1.0f))
        return 0;
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(character, size, style, vert, uv, flipped, nullptr, 1.0f);
    info->index = character;
    info->size = size;
    info->style = static_cast<FenraEngine::FontStyle>(style);
    info->uv = FenraEngine::Rect(uv.x, uv.y, uv.width, uv.height);
    info->vert = FenraEngine::Rect(vert.x, vert.y, vert.width, vert.height);
    info->flipped = flipped;
    info->width = font.GetCharacterAdvance(character, size, style, nullptr, 1.0f);
    return 1;
}

ScriptingBool Font_get_dynamic(ScriptingObjectPtr self)
{
    return FontOf(self).IsDynamic() ? 1 : 0;
}

int32_t Font_get_fontSize(ScriptingObjectPtr self)
{
    return FontOf(self).GetFontSize();
}
}

FENRA_INTERNAL_CALL(Font, get_material)
FENRA_INTERNAL_CALL(Font, HasCharacter)
FENRA_INTERNAL_CALL(Font, get_fontNames)
FENRA_INTERNAL_CALL(Font, RequestCharactersInTexture)
FENRA_INTERNAL_CALL(Font, GetCharacterInfo)
FENRA_INTERNAL_CALL(Font, get_dynamic)
FENRA_INTERNAL_CALL(Font, get_fontSize)
