// Internal calls of the text rendering module: FenraEngine.Font (its
// material, names and size, and its characters in the font texture),
// FenraEngine.TextGenerator (the native generator's population and results)
// and FenraEngine.GUIText's material. Characters pass as UTF-16 code units;
// enumerations and booleans as int32.

#include <cstring>

#include "Runtime/Export/TextRendering/CharacterInfo.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Utilities/UnicodeConversion.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
using TextRendering::Font;

// Connects managed Font, TextGenerator and GUIText objects to their native counterparts: each call
// resolves the managed self, converts its arguments and hands back plain values, managed objects
// or filled structs. A generator lives between two calls: Init attaches a native generator to the
// managed object, and Dispose_cpp detaches and deletes it. In between, Populate_Internal_cpp lays
// out a text, and the count, extents and list calls read what the generator then holds. The font
// calls keep no state here; a character's texture data can be read only once the character is in
// the font texture for that size and style.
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

// The managed string goes through UTF-8 and back to UTF-16, since CacheFontForText takes UTF-16
// units with an explicit count.
void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int32_t size,
                                     int32_t style)
{
    Font& font = FontOf(self);
    const core::string text = ScriptingStringToCoreString(characters);
    dynamic_array<uint16_t> units(kMemTempAlloc);
    // One unit per UTF-8 byte is always enough room: sequences of one, two or three bytes become
    // one unit and four bytes become two. For example "é€" is 2 + 3 = 5 bytes, so 5 units are
    // reserved and 2 are used. The unused tail stays uninitialized, which is why count and not the
    // buffer size is passed on.
    units.resize_uninitialized(text.size());
    int32_t count = 0;
    ConvertUTF8toUTF16(text.c_str(), static_cast<int32_t>(text.size()), units.data(), count);
    font.CacheFontForText(units.data(), count, size, style, 1.0f);
}

ScriptingBool Font_GetCharacterInfo(ScriptingObjectPtr self, char16_t character, FenraEngine::CharacterInfo* info,
                                    int32_t size, int32_t style)
{
    Font& font = FontOf(self);
    // A character that is not in the texture for this size and style answers 0 and leaves info
    // untouched, so the caller may read info only after a result of 1.
    if (!font.HasCharacterInTexture(character, size, style, nullptr, 1.0f))
        return 0;
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    // Size and style must be the same in all three font calls, or the rectangles and the advance
    // would belong to another glyph than the one just checked.
    font.GetCharacterRenderInfo(character, size, style, vert, uv, flipped, nullptr, 1.0f);
    info->index = character;
    info->size = size;
    info->style = static_cast<FenraEngine::FontStyle>(style);
    info->uv = FenraEngine::Rect(uv.x, uv.y, uv.width, uv.height);
    info->vert = FenraEngine::Rect(vert.x, vert.y, vert.width, vert.height);
    info->flipped = flipped;
    // The width is the advance, asked for separately from the vert rectangle, so the two can
    // differ.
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

using TextRendering::TextGenerator;

// Resolves the native generator that Init attached. The populate, extents, count and list calls
// come through here; Init and Dispose_cpp handle the cached pointer themselves.
TextGenerator& GeneratorOf(ScriptingObjectPtr self)
{
    return *ScriptingGetRef<TextGenerator>(ScriptingNullCheck(self));
}

void TextGenerator_Init(ScriptingObjectPtr self)
{
    // The managed object holds the only pointer kept here to the new generator. It is allocated
    // under kMemFont, and Dispose_cpp has to delete it under the same label.
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), FENRA_NEW(TextGenerator, kMemFont)());
}

void TextGenerator_Dispose_cpp(ScriptingObjectPtr self)
{
    // Reads the raw cached pointer instead of using GeneratorOf, because an empty pointer is a
    // normal state here: a second dispose, or one without Init, simply returns.
    auto* generator = static_cast<TextGenerator*>(ScriptingObjectGetCachedPtr(ScriptingNullCheck(self)));
    if (generator == nullptr)
        return;
    // Cleared before the delete, so the managed object never points at a freed generator.
    ScriptingObjectSetCachedPtr(self, nullptr);
    FENRA_DELETE(generator, kMemFont);
}

ScriptingBool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font, const ColorRGBAf* color, int32_t fontSize,
    float scaleFactor, float lineSpacing, int32_t fontStyle, int32_t richText, int32_t bestFit, int32_t bestFitMinSize,
    int32_t bestFitMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, int32_t fitExtentsToText,
    int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY, int32_t keepOverflowingLines,
    int32_t alignByGlyphBounds, uint32_t* errors)
{
    // Flags arrive as int32 and become bools by comparison with 0, while style, overflow and
    // anchor values are passed on as the integers they are.
    TextGenerator& generator = GeneratorOf(self);
    TextRendering::TextGenerationArguments arguments;
    arguments.color = ColorRGBAfToRGBA32(*color);
    arguments.fontSize = fontSize;
    arguments.scaleFactor = scaleFactor;
    arguments.lineSpacing = lineSpacing;
    arguments.fontStyle = fontStyle;
    arguments.richText = richText != 0;
    arguments.bestFit = bestFit != 0;
    arguments.bestFitMinSize = bestFitMinSize;
    arguments.bestFitMaxSize = bestFitMaxSize;
    arguments.verticalOverflow = verticalOverflow;
    arguments.horizontalOverflow = horizontalOverflow;
    arguments.fitExtentsToText = fitExtentsToText != 0;
    arguments.anchor = anchor;
    arguments.extents = Vector2f(extentsX, extentsY);
    arguments.pivot = Vector2f(pivotX, pivotY);
    arguments.keepOverflowingLines = keepOverflowingLines != 0;
    arguments.alignByGlyphBounds = alignByGlyphBounds != 0;
    // Held in a local so that the characters stay alive during Populate. Only the pointer is
    // passed, without a length, so the text ends at its first zero byte.
    const core::string utf8 = ScriptingStringToCoreString(text);
    // Starts at 0 so that errors receives a defined value even when Populate reports nothing.
    uint32_t flags = 0;
    generator.Populate(utf8.c_str(), ScriptingObjectArgument<Font>(font), arguments, flags);
    *errors = flags;
    // The return value tells whether the generator holds a result; the reason for a failure
    // travels separately through errors.
    return generator.IsPopulated() ? 1 : 0;
}

void TextGenerator_INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* extents)
{
    // Only a size is stored, so the rectangle starts at the origin: extents of 200 by 50 give (0,
    // 0, 200, 50).
    const Vector2f size = GeneratorOf(self).GetExtents();
    *extents = Rectf(0.0f, 0.0f, size.x, size.y);
}

int32_t TextGenerator_get_characterCount(ScriptingObjectPtr self)
{
    const TextGenerator& generator = GeneratorOf(self);
    // A generator that is not populated counts as empty, whatever its character array still holds.
    return generator.IsPopulated() ? int32_t(generator.GetCharacters().size()) : 0;
}

int32_t TextGenerator_get_lineCount(ScriptingObjectPtr self)
{
    const TextGenerator& generator = GeneratorOf(self);
    // Same rule as for the characters: no lines are reported until a text has been populated.
    return generator.IsPopulated() ? int32_t(generator.GetLines().size()) : 0;
}

// A managed List<T>: its items array, then its size and version.
struct ManagedList
{
    // The fields must sit where the managed list keeps them, because FillList casts the object to
    // this struct. With 8-byte pointers items is at offset 16, size at 24 and version at 28.
    uint8_t header[16];
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};

// Copies the records into the list, replacing its array only when it is too short.
template<typename T>
void FillList(ScriptingObjectPtr list, const dynamic_array<T>& records, ScriptingClassPtr recordClass)
{
    // Checked before the cast, since the code below reads and writes the list's fields directly.
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    auto* managed = reinterpret_cast<ManagedList*>(list);
    // The array length is the list's capacity. With a capacity of 8, 5 records reuse the array and
    // 12 records bring a new one of exactly 12.
    if (ScriptingArrayLength(managed->items) < int32_t(records.size()))
        managed->items = ScriptingArrayNew(recordClass, sizeof(T), int64_t(records.size()));
    // The records are copied as raw bytes, so T must have the same layout as the managed element.
    // With no records the copy is skipped, because an empty array has no element 0 to address.
    if (!records.empty())
        std::memcpy(ScriptingArrayElementAddress(managed->items, 0, sizeof(T)), records.data(), records.size() * sizeof(T));
    // Slots past the new size keep their old contents, but the list no longer counts them.
    managed->size = int32_t(records.size());
    // A managed List<T> enumerator compares this version, so a loop running over the list notices
    // that its contents were replaced.
    ++managed->version;
}

void TextGenerator_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices)
{
    // The class handed over must describe the same struct as the generator's records, since it
    // types any new array that FillList makes. The characters and lines below follow the same
    // rule.
    FillList(vertices, GeneratorOf(self).GetVertices(), GetTextRenderingScriptingClasses()->uiVertex);
}

void TextGenerator_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters)
{
    FillList(characters, GeneratorOf(self).GetCharacters(), GetTextRenderingScriptingClasses()->uiCharInfo);
}

void TextGenerator_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines)
{
    FillList(lines, GeneratorOf(self).GetLines(), GetTextRenderingScriptingClasses()->uiLineInfo);
}

// The text's material, else the built-in "Font.mat", made the text's own.
ScriptingObjectPtr GUIText_get_material(ScriptingObjectPtr self)
{
    auto& text = *ScriptingGetSelf<TextRenderingPrivate::GUIText>(self);
    Material* material = text.GetMaterial();
    // The built-in material is looked up only when the text has none. Without a resource manager,
    // material stays null and the getter answers null.
    if (material == nullptr)
        if (BuiltinResourceManager* resources = GetBuiltinResourceManager())
            material = static_cast<Material*>(resources->GetResource(Material::s_ClassTypeRecord, "Font.mat"));
    if (material == nullptr)
        return nullptr;
    Material* own = Material::GetInstantiatedMaterial(material, text, 0);
    // Stored only when the instance differs from what was passed in, so a text that already holds
    // its own material is not set again.
    if (own != material)
        text.SetMaterial(own);
    return GetOrCreateScriptingObject(own);
}
}

// Each entry pairs a class with a method, and together they spell the name of a function above;
// renaming one means renaming the other.
FENRA_INTERNAL_CALL(Font, get_material)
FENRA_INTERNAL_CALL(Font, HasCharacter)
FENRA_INTERNAL_CALL(Font, get_fontNames)
FENRA_INTERNAL_CALL(Font, RequestCharactersInTexture)
FENRA_INTERNAL_CALL(Font, GetCharacterInfo)
FENRA_INTERNAL_CALL(Font, get_dynamic)
FENRA_INTERNAL_CALL(Font, get_fontSize)
FENRA_INTERNAL_CALL(TextGenerator, Init)
FENRA_INTERNAL_CALL(TextGenerator, Dispose_cpp)
FENRA_INTERNAL_CALL(TextGenerator, INTERNAL_CALL_Populate_Internal_cpp)
FENRA_INTERNAL_CALL(TextGenerator, INTERNAL_get_rectExtents)
FENRA_INTERNAL_CALL(TextGenerator, get_characterCount)
FENRA_INTERNAL_CALL(TextGenerator, get_lineCount)
FENRA_INTERNAL_CALL(TextGenerator, GetVerticesInternal)
FENRA_INTERNAL_CALL(TextGenerator, GetCharactersInternal)
FENRA_INTERNAL_CALL(TextGenerator, GetLinesInternal)
FENRA_INTERNAL_CALL(GUIText, get_material)
