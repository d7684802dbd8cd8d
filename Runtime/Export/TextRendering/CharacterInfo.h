#pragma once

// FenraEngine.CharacterInfo: one glyph of a dynamic font, filled by the
// font's native character query in this layout: where its pixels lie in the
// font texture and where its quad stands relative to the pen position.

#include <cstdint>

#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// FenraEngine.FontStyle.
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

struct CharacterInfo
{
    int32_t index;
    // Obsolete: the four uv corner properties.
    Rect uv;
    // Obsolete: minX, maxX, minY, maxY. Its height runs downwards.
    Rect vert;
    // Obsolete: advance.
    float width;
    int32_t size;
    FontStyle style;
    // The glyph is stored rotated in the texture. Obsolete: the uv corner properties.
    bool flipped;

    // Integers truncated toward zero.
    int32_t get_advance() const { return int32_t(width); }
    int32_t get_minY() const { return int32_t(vert.m_YMin + vert.m_Height); }
    int32_t get_maxY() const { return int32_t(vert.m_YMin); }
    int32_t get_minX() const { return int32_t(vert.m_XMin); }
    int32_t get_maxX() const { return int32_t(vert.m_XMin + vert.m_Width); }

    Vector2 get_uvBottomLeft() const { return {uv.m_XMin, uv.m_YMin}; }
    Vector2 get_uvBottomRight() const
    {
        return flipped ? Vector2(uv.m_XMin, uv.m_YMin + uv.m_Height) : Vector2(uv.m_XMin + uv.m_Width, uv.m_YMin);
    }
    Vector2 get_uvTopRight() const { return {uv.m_XMin + uv.m_Width, uv.m_YMin + uv.m_Height}; }
    Vector2 get_uvTopLeft() const
    {
        return flipped ? Vector2(uv.m_XMin + uv.m_Width, uv.m_YMin) : Vector2(uv.m_XMin, uv.m_YMin + uv.m_Height);
    }
};
}
