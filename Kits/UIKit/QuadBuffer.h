#pragma once

// The geometry a widget draws: quads of four corners each (bottom-left,
// top-left, top-right, bottom-right), with texture coordinates and colours,
// in the widget's own space. Panels copy them into their draw calls.

#include <algorithm>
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

// Room for `count` more items at the end of a list of plain values (its count
// grows by them), for the caller to write; the fast path of building meshes.
template<class T>
T* GrowList(orrery::List<T>* list, int32_t count)
{
    const int32_t size = list->m_Size;
    const int32_t capacity = list->m_Items != nullptr ? list->m_Items->GetLength() : 0;
    if (size + count > capacity)
    {
        auto* items = orrery::ArrayOf<T>::New(std::max(size + count, std::max(capacity * 2, 16)));
        if (size > 0)
            std::copy(list->m_Items->Data(), list->m_Items->Data() + size, items->Data());
        list->m_Items = items;
    }
    list->m_Size = size + count;
    ++list->m_Version;
    return list->m_Items->Data() + size;
}

// Empties a list of plain values, keeping its items' storage.
template<class T>
void ResetList(orrery::List<T>* list)
{
    list->m_Size = 0;
    ++list->m_Version;
}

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
    // The source's quads moved by the offset; with a tint their colour is the
    // tint's, its alpha scaled by theirs (the shadow and outline effects).
    void Append(QuadBuffer* source, FenraEngine::Vector2 offset, const FenraEngine::Color32* tint = nullptr);
};
}
