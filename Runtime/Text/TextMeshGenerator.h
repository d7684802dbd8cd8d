#pragma once

// The cache of laid-out texts as meshes: GUI text and GUIText ask every frame
// for the same strings with the same settings and get the same generator
// back, laid out once, until it has not been asked for during more than 5
// frames. A generator also answers cursor queries for text editing. The
// returned generator and its mesh are valid for the current frame. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Mesh;

namespace TextRendering
{
class Font;

// Anchors: row x 3 + column (rows upper, middle, lower; columns left, centre, right).
inline constexpr int32_t kAnyAnchor = 9;
// Alignment that follows the anchor's column.
inline constexpr int32_t kAlignFromAnchor = 3;
// Hidden and not saved.
inline constexpr uint32_t kTextMeshHideFlags = 61;
inline constexpr uint32_t kMaxTextMeshVertices = 65532;

struct TextMeshKey
{
    int32_t font = 0;
    int32_t anchor = 0;
    int32_t alignment = 0;
    float wrapWidth = 0.0f;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool pixelCorrect = true;
    bool richText = true;
    int32_t fontSize = 0;
    float pixelScale = 1.0f;
    int32_t fontStyle = 0;
    ColorRGBA32 color{255, 255, 255, 255};
};

class TextMeshGenerator
{
public:
    // font null: the built-in "Arial.ttf"; null when neither is there.
    static TextMeshGenerator* Get(const uint16_t* text, int32_t length, Font* font, int32_t anchor, int32_t alignment,
                                  bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t fontSize, float wrapWidth,
                                  float tabSize, float lineSpacing, float pixelScale, int32_t fontStyle);
    // Destroys the generators unused for more than 5 frames.
    static void GarbageCollect();
    // Destroys every generator.
    static void Flush();
    static size_t GetCacheSize();

    // Where the block's origin goes inside rect, by the anchor; rounded when pixel correct.
    Vector2f GetTextOffset(const Rectf& rect) const;
    Vector2f GetRoundedTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int32_t index) const;
    int32_t GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;

    // Null before the first generation and once the mesh object is gone.
    Mesh* GetMesh() const;
    const Rectf& GetTextRect() const { return m_TextRect; }
    const TextMeshKey& GetKey() const { return m_Key; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }

    TextMeshGenerator(const TextMeshKey& key, const uint16_t* text, int32_t length);
    ~TextMeshGenerator();
    TextMeshGenerator(const TextMeshGenerator&) = delete;
    TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

private:
    bool Matches(const TextMeshKey& key, const uint16_t* text, int32_t length) const;
    void Generate();

    TextMeshKey m_Key;
    dynamic_array<uint16_t> m_Text;
    int32_t m_MeshID = 0;
    Rectf m_TextRect{0, 0, 0, 0};
    dynamic_array<Vector2f> m_CursorPositions;
    int32_t m_LastUsedFrame = 0;
};
}
