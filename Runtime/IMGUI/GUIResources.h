#pragma once

// What all immediate-mode GUI drawing shares: the four GUI materials and
// the clip texture that masks drawing outside the current clip rectangle
// (both made on first request, dropped at clean-up), the current GUI clip
// rectangle, and the built-in default font and skin. Main thread only.

#include <cstdint>

#include "Runtime/Math/Rect.h"

class Material;
class Texture2D;
class Object;
namespace TextRendering
{
class Font;
}

Material* GetGUIBlitMaterial();
Material* GetGUIClipMaterial();
Material* GetGUIClipTextMaterial();
Material* GetGUIRoundedRectMaterial();
// Made with the first material; null without a device.
Texture2D* GetGUIClipTexture();

// Maps GUI coordinates to the clip texture's opaque interior inside the rectangle.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();

// The built-in "Arial.ttf", or null (logged each time it is missing).
TextRendering::Font* GetDefaultGUIFont();
// The built-in skin object, or null.
Object* GetDefaultGUISkin();

// The font styles fall back to (the managed skin's font), 0 for none.
void SetGUIStyleDefaultFont(int32_t fontInstanceID);
int32_t GetGUIStyleDefaultFont();

// Drops the materials, the texture and the cached references.
void ReleaseGUIResources();
