#pragma once

// The geometry a widget draws: quads of four corners each (bottom-left,
// top-left, top-right, bottom-right), with texture coordinates and colours,
// in the widget's own space. Panels copy them into their draw calls.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraUI
{
// An axis-aligned rectangle: x0, y0 the bottom-left corner, x1, y1 the top-right.
struct Rectangle
{
    float x0, y0, x1, y1;
};

class QuadBuffer : public orrery::Object
{
public:
    orrery::List<FenraEngine::Vector3>* positions;
    orrery::List<FenraEngine::Vector2>* uvs;
    orrery::List<FenraEngine::Color32>* colors;

    static QuadBuffer* New();
    int32_t QuadCount() const { return positions->get_Count() / 4; }
    void Clear();
    // A quad over the rectangle with the texture rectangle stretched over it.
    void AddQuad(const Rectangle& place, const Rectangle& texture, FenraEngine::Color32 color);
    // Every corner of the quads from `first` on moved by the offset.
    void Offset(int32_t firstQuad, FenraEngine::Vector2 offset);
    // The source's quads moved by the offset; with a tint their colour is the
    // tint's, its alpha scaled by theirs (the shadow and outline effects).
    void Append(QuadBuffer* source, FenraEngine::Vector2 offset, const FenraEngine::Color32* tint = nullptr);
};
}
