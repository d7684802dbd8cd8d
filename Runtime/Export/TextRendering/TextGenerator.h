#pragma once

// FenraEngine.TextGenerator of "FenraEngine.TextRenderingModule.dll": lays
// a string out with a settings record through its native generator, skipping
// the work when string and settings equal the last ones, and hands out the
// resulting vertices, characters and lines, copied from native code at most
// once per population each. Also the settings record and the result records.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/TextRendering/CharacterInfo.h"

namespace FenraEngine
{
class Font;

// One generated vertex, field for field the engine's.
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;
    Vector4 tangent;

    static constexpr Color32 defaultColor{255, 255, 255, 255};
    static constexpr Vector4 defaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
    static const UIVertex simpleVertex;
};

struct UICharInfo
{
    Vector2 position;
    float width;
};

struct UILineInfo
{
    int32_t firstCharIndex;
    int32_t height;
    float top;
    float leading;
};

struct TextGenerationSettings
{
    Font* font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    FontStyle fontStyle;
    int32_t anchor;
    bool alignByGlyphBounds;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    bool fitExtentsToText;
    int32_t verticalOverflow;
    int32_t horizontalOverflow;
    Vector2 extents;
    Vector2 pivot;
    bool keepOverflowingLines;

    bool Equals(TextGenerationSettings other);
    static bool CompareColors(Color left, Color right);
    static bool CompareVector2(Vector2 left, Vector2 right);
};

class TextGenerator : public orrery::Object
{
public:
    void Construct();
    void Construct(int32_t initialCapacity);
    void Finalize() override;
    void Dispose();

    bool Populate(orrery::String* text, TextGenerationSettings settings);
    // Logs the font's refused overrides with the context object.
    bool PopulateWithErrors(orrery::String* text, TextGenerationSettings settings, orrery::Object* context);
    float GetPreferredWidth(orrery::String* text, TextGenerationSettings settings);
    float GetPreferredHeight(orrery::String* text, TextGenerationSettings settings);
    void Invalidate();

    Rect get_rectExtents();
    int32_t get_characterCount();
    int32_t get_characterCountVisible();
    int32_t get_lineCount();
    orrery::List<UIVertex>* get_verts();
    orrery::List<UICharInfo>* get_characters();
    orrery::List<UILineInfo>* get_lines();
    void GetVertices(orrery::List<UIVertex>* vertices);
    void GetCharacters(orrery::List<UICharInfo>* characters);
    void GetLines(orrery::List<UILineInfo>* lines);

    void* m_Ptr;
    orrery::String* m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated;
    uint32_t m_LastError;
    orrery::List<UIVertex>* m_Verts;
    orrery::List<UICharInfo>* m_Characters;
    orrery::List<UILineInfo>* m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;

    // The error flags: 1 a size and 2 a style the font refused, 4 no font.
    uint32_t PopulateWithError(orrery::String* text, TextGenerationSettings settings);
    uint32_t PopulateAlways(orrery::String* text, TextGenerationSettings settings);
    // Size, style and best fit cleared, with warnings, unless the font is dynamic.
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);

private:
    void Init();
    void Dispose_cpp();
};
}
