/*
 * Builds quad geometry in three parallel lists, where one index means one corner in all of them.
 * New creates the lists, and the other methods use them without a null check. Clear, AddQuad and
 * Append change all three together, so their lengths stay equal and a multiple of four.
 */
#include "Platform/UIKit/QuadBuffer.h"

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
    positions->Clear();
    uvs->Clear();
    colors->Clear();
}

void QuadBuffer::AddQuad(const Rectangle& place, const Rectangle& texture, Color32 color)
{
    positions->Add(Vector3(place.x0, place.y0, 0.0f));
    positions->Add(Vector3(place.x0, place.y1, 0.0f));
    positions->Add(Vector3(place.x1, place.y1, 0.0f));
    positions->Add(Vector3(place.x1, place.y0, 0.0f));
    // Same corner order as the positions above, so each texture corner lands on its matching
    // corner of the place.
    uvs->Add(Vector2(texture.x0, texture.y0));
    uvs->Add(Vector2(texture.x0, texture.y1));
    uvs->Add(Vector2(texture.x1, texture.y1));
    uvs->Add(Vector2(texture.x1, texture.y0));
    for (int i = 0; i < 4; ++i)
        colors->Add(color);
}

void QuadBuffer::Offset(int32_t firstQuad, Vector2 offset)
{
    // With four corners to a quad, a firstQuad of 2 starts at corner 8; one at or past QuadCount()
    // moves nothing.
    for (int32_t i = firstQuad * 4; i < positions->get_Count(); ++i)
    {
        Vector3& corner = positions->get_Item(i);
        corner.x += offset.x;
        corner.y += offset.y;
    }
}

void QuadBuffer::Append(QuadBuffer* source, Vector2 offset, const Color32* tint)
{
    // The count is read again on each pass, so the source has to be a different buffer from this
    // one.
    for (int32_t i = 0; i < source->positions->get_Count(); ++i)
    {
        const Vector3 corner = source->positions->get_Item(i);
        positions->Add(Vector3(corner.x + offset.x, corner.y + offset.y, corner.z));
        uvs->Add(source->uvs->get_Item(i));
        const Color32 color = source->colors->get_Item(i);
        // The bytes widen to int before the product: alphas of 128 and 128 give 16384 / 255 = 64,
        // and a tint alpha of 255 keeps the source's alpha.
        colors->Add(tint == nullptr ? color
                                    : Color32(tint->r, tint->g, tint->b, static_cast<uint8_t>(tint->a * color.a / 255)));
    }
}
}
