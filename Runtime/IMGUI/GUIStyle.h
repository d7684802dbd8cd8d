#pragma once

// The native record of a GUI style, behind the managed GUIStyle (whose first
// field points to it). Fields in their stored order; copying copies the style.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

// How a style draws in one state: references are instance ids of engine objects.
struct GUIStyleState
{
    int32_t m_Background = 0;  // a texture
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};
};

struct GUIStyle
{
    static constexpr int kStateCount = 8;

    core::string m_Name;
    // Normal, hover, active, focused, then the same four for the "on" look.
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    int32_t m_Font = 0;  // a font
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    uint8_t m_WordWrap = 0;
    uint8_t m_RichText = 1;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    uint8_t m_StretchWidth = 1;
    uint8_t m_StretchHeight = 0;
};
