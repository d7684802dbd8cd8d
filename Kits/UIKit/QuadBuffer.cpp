/*
 * Builds quads as three parallel lists in which one index means the same corner in each. AddQuad
 * and Append grow all three lists by the same amount and Clear empties them together, so QuadCount
 * can judge by the positions alone. Clear keeps the storage, which lets a buffer be refilled
 * without allocating until it outgrows its largest size.
 */
#include "Kits/UIKit/QuadBuffer.h"

namespace FenraUI
{
using FenraEngine::Color32;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

QuadBuffer* QuadBuffer::New()
{
    auto* buffer = orrery::New<QuadBuffer>();
    buffer->positions = orrery::List<Vector3>::New();
    buffer->uvs = orrery::List<Vector2>::New();
    buffer->colors = orrery::List<Color32>::New();
    return buffer;
}

void QuadBuffer::Clear()
{
    ResetList(positions);
    ResetList(uvs);
    ResetList(colors);
}

void QuadBuffer::AddQuad(const Rectangle& place, const Rectangle& texture, Color32 color)
{
    // The pointer from GrowList holds only until the same list grows again, because growth may
    // move the items to a new array.
    Vector3* p = GrowList(positions, 4);
    p[0] = Vector3(place.x0, place.y0, 0.0f);
    p[1] = Vector3(place.x0, place.y1, 0.0f);
    p[2] = Vector3(place.x1, place.y1, 0.0f);
    p[3] = Vector3(place.x1, place.y0, 0.0f);
    Vector2* uv = GrowList(uvs, 4);
    uv[0] = Vector2(texture.x0, texture.y0);
    uv[1] = Vector2(texture.x0, texture.y1);
    uv[2] = Vector2(texture.x1, texture.y1);
    uv[3] = Vector2(texture.x1, texture.y0);
    std::fill_n(GrowList(colors, 4), 4, color);
}

void QuadBuffer::Append(QuadBuffer* source, Vector2 offset, const Color32* tint)
{
    const int32_t count = source->positions->get_Count();
    if (count == 0)
        return;
    Vector3* p = GrowList(positions, count);
    const Vector3* from = source->positions->begin();
    for (int32_t i = 0; i < count; ++i)
        p[i] = Vector3(from[i].x + offset.x, from[i].y + offset.y, from[i].z);
    std::copy_n(source->uvs->begin(), count, GrowList(uvs, count));
    Color32* c = GrowList(colors, count);
    const Color32* sourceColors = source->colors->begin();
    // A tint replaces the colour but multiplies the alphas in whole numbers, rounding down: tint
    // alpha 128 over a corner's 128 gives 128 * 128 / 255 = 64.
    if (tint == nullptr)
        std::copy_n(sourceColors, count, c);
    else
        for (int32_t i = 0; i < count; ++i)
            c[i] = Color32(tint->r, tint->g, tint->b, static_cast<uint8_t>(tint->a * sourceColors[i].a / 255));
}
}
