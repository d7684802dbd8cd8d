/*
 * Lays text out through engine calls and keeps the results for reading back. Populate and
 * PopulateWithErrors both go through PopulateWithError, which returns the last error again when
 * text and settings are unchanged and otherwise calls PopulateAlways. That method validates the
 * settings, runs the native layout and marks the cached vertices, characters and lines as stale.
 * The getters then fetch each list on first use. Construct has to run first, since it makes the
 * lists and the native object, and Dispose or Finalize releases that object.
 */
#include "Runtime/Export/TextRendering/TextGenerator.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/NativeHandle.h"
#include "Runtime/Export/TextRendering/Font.h"

namespace FenraEngine
{
namespace
{
using orrery::InternalCall;
using orrery::String;

// Error codes are bits: 1 and 2 can occur together as 3, and 0 means success. This one is set in
// PopulateAlways, without calling the engine, when there is no font.
constexpr uint32_t kNoFontError = 4;
constexpr uint32_t kSizeRefused = 1;
constexpr uint32_t kStyleRefused = 2;
constexpr int32_t kDefaultCapacity = 50;
constexpr int32_t kInitialLineCapacity = 20;

// Needs a font that is not null, since it calls straight through the pointer.
String* FontName(Font* font)
{
    return font->get_name();
}

String* Joined(const char* head, String* name, const char* tail)
{
    return String::New((std::string(head) + name->ToUtf8() + tail).c_str());
}
}

// A vertex at the origin with its normal towards negative z, for callers that fill in only some of
// the fields.
const UIVertex UIVertex::simpleVertex{Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f), UIVertex::defaultColor,
                                      Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f),
                                      UIVertex::defaultTangent};

bool TextGenerationSettings::CompareColors(Color left, Color right)
{
    return Mathf::Approximately(left.r, right.r) && Mathf::Approximately(left.g, right.g) &&
           Mathf::Approximately(left.b, right.b) && Mathf::Approximately(left.a, right.a);
}

bool TextGenerationSettings::CompareVector2(Vector2 left, Vector2 right)
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

// Decides whether an earlier layout may be reused. Floating-point fields are compared
// approximately, the others exactly. A field added to the settings has to be compared here too, or
// changing it alone would keep the old layout.
bool TextGenerationSettings::Equals(TextGenerationSettings other)
{
    return CompareColors(color, other.color) && fontSize == other.fontSize &&
           Mathf::Approximately(scaleFactor, other.scaleFactor) && bestFitMinSize == other.bestFitMinSize &&
           bestFitMaxSize == other.bestFitMaxSize && Mathf::Approximately(lineSpacing, other.lineSpacing) &&
           fontStyle == other.fontStyle && richText == other.richText && anchor == other.anchor &&
           alignByGlyphBounds == other.alignByGlyphBounds && bestFit == other.bestFit &&
           fitExtentsToText == other.fitExtentsToText && horizontalOverflow == other.horizontalOverflow &&
           verticalOverflow == other.verticalOverflow && CompareVector2(extents, other.extents) &&
           CompareVector2(pivot, other.pivot) && keepOverflowingLines == other.keepOverflowingLines &&
           Object::op_Equality(font, other.font);
}

void TextGenerator::Construct()
{
    Construct(kDefaultCapacity);
}

void TextGenerator::Construct(int32_t initialCapacity)
{
    // Four vertices for each character, plus one character more than asked for: the default of 50
    // gives 51 * 4 = 204 vertices and 51 characters.
    m_Verts = orrery::List<UIVertex>::New((initialCapacity + 1) * 4);
    m_Characters = orrery::List<UICharInfo>::New(initialCapacity + 1);
    m_Lines = orrery::List<UILineInfo>::New(kInitialLineCapacity);
    Init();
}

void TextGenerator::Init()
{
    // The call object is a function-local static, so it is built on first use and shared by all
    // generators. The other engine calls here follow the same pattern.
    static InternalCall<void(TextGenerator*)> s_Call("FenraEngine.TextGenerator::Init()");
    s_Call(this);
}

void TextGenerator::Dispose_cpp()
{
    static InternalCall<void(TextGenerator*)> s_Call("FenraEngine.TextGenerator::Dispose_cpp()");
    s_Call(this);
}

void TextGenerator::Dispose()
{
    Dispose_cpp();
}

void TextGenerator::Finalize()
{
    // Uses the same release as Dispose, with m_Ptr handed over so that the helper can work on the
    // native pointer.
    ReleaseThenFinalize(*this, m_Ptr, [this] { Dispose_cpp(); });
}

bool TextGenerator::Populate(String* text, TextGenerationSettings settings)
{
    return PopulateWithError(text, settings) == 0;
}

bool TextGenerator::PopulateWithErrors(String* text, TextGenerationSettings settings, orrery::Object* context)
{
    const uint32_t error = PopulateWithError(text, settings);
    if (error == 0)
        return true;
    // A context that is null or not an engine object becomes null here, and the errors are then
    // logged without one.
    auto* contextObject = dynamic_cast<FenraEngine::Object*>(context);
    // Tested separately from the style bit, so an error of 3 logs both messages. A missing font
    // has code 4, which returns false without logging.
    if ((error & kSizeRefused) != 0)
        Debug::LogError(Joined("Font '", FontName(settings.font), "' is not dynamic, which is required to override its size"),
                        contextObject);
    if ((error & kStyleRefused) != 0)
        Debug::LogError(Joined("Font '", FontName(settings.font), "' is not dynamic, which is required to override its style"),
                        contextObject);
    return false;
}

uint32_t TextGenerator::PopulateWithError(String* text, TextGenerationSettings settings)
{
    // m_HasGenerated is tested first, so the stored text and settings count only after a
    // population. A failed population is remembered as well: repeating it returns the same error
    // without another attempt.
    if (m_HasGenerated && String::Equal(text, m_LastString) && m_LastSettings.Equals(settings))
        return m_LastError;
    return PopulateAlways(text, settings);
}

TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    // get_dynamic is called only if the font exists. A missing font goes on below, where its
    // overrides are reset without a warning, since the messages need its name.
    const bool exists = FenraEngine::Object::op_Implicit(settings.font);
    if (exists && settings.font->get_dynamic())
        return settings;
    // A font that is not dynamic has only its own size and style. For example, size 20 in bold
    // becomes size 0 and Normal, after one warning for both.
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        if (exists)
            Debug::LogWarning(Joined("Font size and style overrides are only supported for dynamic fonts. Font '",
                                     FontName(settings.font), "' is not dynamic."),
                              settings.font);
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.bestFit)
    {
        if (exists)
            Debug::LogWarning(Joined("BestFit is only supported for dynamic fonts. Font '", FontName(settings.font),
                                     "' is not dynamic."),
                              settings.font);
        settings.bestFit = false;
    }
    return settings;
}

uint32_t TextGenerator::PopulateAlways(String* text, TextGenerationSettings settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // The caller's settings are stored, not the validated ones. If size 20 were stored as the
    // corrected 0, the next equal request for 20 would look different, lay out again and repeat
    // the warning.
    m_LastSettings = settings;
    const TextGenerationSettings valid = ValidatedSettings(settings);
    uint32_t error = 0;
    if (!FenraEngine::Object::op_Implicit(valid.font))
        error = kNoFontError;
    else
    {
        // Bools travel as 32-bit integers, the colour by pointer, and extents and pivot as
        // separate floats. Vertical overflow comes before horizontal; both are integers, so the
        // compiler would not notice a swap.
        static InternalCall<int32_t(TextGenerator*, String*, Font*, Color*, int32_t, float, float, int32_t, int32_t,
                                    int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float, float, float,
                                    float, int32_t, int32_t, uint32_t*)>
            s_Call("FenraEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(FenraEngine.TextGenerator,System.String,"
                   "FenraEngine.Font,FenraEngine.Color&,System.Int32,System.Single,System.Single,System.Int32,"
                   "System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"
                   "System.Int32,System.Single,System.Single,System.Single,System.Single,System.Boolean,System.Boolean,"
                   "System.UInt32&)");
        // A copy that can be modified, because the call takes a non-const pointer and the
        // validated settings are const.
        Color color = valid.color;
        s_Call(this, text, valid.font, &color, valid.fontSize, valid.scaleFactor, valid.lineSpacing,
               static_cast<int32_t>(valid.fontStyle), valid.richText, valid.bestFit, valid.bestFitMinSize,
               valid.bestFitMaxSize, valid.verticalOverflow, valid.horizontalOverflow, valid.fitExtentsToText,
               valid.anchor, valid.extents.x, valid.extents.y, valid.pivot.x, valid.pivot.y,
               valid.keepOverflowingLines, valid.alignByGlyphBounds, &error);
    }
    m_LastError = error;
    return error;
}

// Measures by doing a real population, so it replaces the generator's current text and results.
// Code that still needs the previous layout has to populate again afterwards.
float TextGenerator::GetPreferredWidth(String* text, TextGenerationSettings settings)
{
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.fitExtentsToText = true;
    Populate(text, settings);
    return get_rectExtents().m_Width;
}

// Leaves horizontalOverflow as the caller set it, unlike the width measurement, because the height
// depends on how lines are broken within the extents.
float TextGenerator::GetPreferredHeight(String* text, TextGenerationSettings settings)
{
    settings.verticalOverflow = 1;
    settings.fitExtentsToText = true;
    Populate(text, settings);
    return get_rectExtents().m_Height;
}

// Only forces the next population to lay out again. Results already fetched stay readable until
// then.
void TextGenerator::Invalidate()
{
    m_HasGenerated = false;
}

Rect TextGenerator::get_rectExtents()
{
    static InternalCall<void(TextGenerator*, Rect*)> s_Call(
        "FenraEngine.TextGenerator::INTERNAL_get_rectExtents(FenraEngine.Rect&)");
    Rect extents;
    s_Call(this, &extents);
    return extents;
}

int32_t TextGenerator::get_characterCount()
{
    static InternalCall<int32_t(TextGenerator*)> s_Call("FenraEngine.TextGenerator::get_characterCount()");
    return s_Call(this);
}

// Leaves out the extra character at the end: "Hello" counts 6 and gives 5. Before any population
// the count is 0, so this returns -1.
int32_t TextGenerator::get_characterCountVisible()
{
    return get_characterCount() - 1;
}

int32_t TextGenerator::get_lineCount()
{
    static InternalCall<int32_t(TextGenerator*)> s_Call("FenraEngine.TextGenerator::get_lineCount()");
    return s_Call(this);
}

// Asks the engine on every call and leaves m_CachedVerts alone, so filling a caller's list does
// not affect what get_verts returns.
void TextGenerator::GetVertices(orrery::List<UIVertex>* vertices)
{
    static InternalCall<void(TextGenerator*, orrery::Object*)> s_Call(
        "FenraEngine.TextGenerator::GetVerticesInternal(System.Object)");
    s_Call(this, vertices);
}

void TextGenerator::GetCharacters(orrery::List<UICharInfo>* characters)
{
    static InternalCall<void(TextGenerator*, orrery::Object*)> s_Call(
        "FenraEngine.TextGenerator::GetCharactersInternal(System.Object)");
    s_Call(this, characters);
}

void TextGenerator::GetLines(orrery::List<UILineInfo>* lines)
{
    static InternalCall<void(TextGenerator*, orrery::Object*)> s_Call(
        "FenraEngine.TextGenerator::GetLinesInternal(System.Object)");
    s_Call(this, lines);
}

// Returns the generator's own list, which is refilled in place after a later population; a caller
// that wants to keep the values has to copy them.
orrery::List<UIVertex>* TextGenerator::get_verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        // Set only after the fetch, so that an exception from the engine call leaves the list
        // marked as stale.
        m_CachedVerts = true;
    }
    return m_Verts;
}

orrery::List<UICharInfo>* TextGenerator::get_characters()
{
    // Each list has its own flag, so reading the characters does not also fetch vertices or lines.
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

orrery::List<UILineInfo>* TextGenerator::get_lines()
{
    // The flag is cleared by every new layout, even one that failed for want of a font, so the
    // next read asks the engine again.
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}
}
