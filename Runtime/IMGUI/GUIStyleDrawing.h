#pragma once

// How a GUI style draws and measures a content: the state it shows for the
// interaction, its background nine-sliced over the rect, its text and image
// laid out inside the padding and clipped to what can be seen; and the two
// controls made natively, the label and the button. Main thread only.

#include <cstdint>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/GUIStyle.h"

struct GUIState;
namespace TextRendering
{
class Font;
class TextMeshGenerator;
}

namespace GUIStyleDrawing
{
// Hover, active, on and focus decided by the caller.
void Draw(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
          bool isActive, bool on, bool hasKeyboardFocus);
// Hover, active and focus from the control id.
void Draw(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID,
          bool on);
// Constraints of 0 are none.
Vector2f CalcSize(const GUIStyle& style, const GUIContent& content, const Vector2f& constraints);
float CalcHeight(const GUIStyle& style, const GUIContent& content, float width);
void CalcMinMaxWidth(const GUIStyle& style, const GUIContent& content, float& minWidth, float& maxWidth);
float GetLineHeight(const GUIStyle& style);
// The style's font, else the styles' default font, else the built-in one; null when none resolves.
TextRendering::Font* GetCurrentFont(const GUIStyle& style);
// The state shown for the interaction.
const GUIStyleState& GetStyleState(const GUIStyle& style, const GUIState& state, bool hover, bool active, bool on,
                                   bool focus);

struct ContentRects
{
    Rectf image{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf text{0.0f, 0.0f, 0.0f, 0.0f};
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
};
// The image and text of a content placed in the content rect by image position and alignment.
ContentRects CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize,
                              int32_t imagePosition, int32_t alignment, const Vector2f& offset);
}

// The label: drawn on repaint only, with the content's tooltip under the mouse.
void DoLabelControl(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// The button: true in the event that clicks it (released over it, or space with keyboard focus).
bool DoButtonControl(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
