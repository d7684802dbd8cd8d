/*
 * Turns an atlas sprite into textured quads for its widget. The setters store a value and mark the
 * widget changed; OnFill then finds the sprite in the resolved atlas, works out its place and its
 * texture rectangle, and emits quads according to the sprite type. Sliced sprites cut both axes
 * with SliceAxis, and radial fills go through AddRadial and AddWedge, which work in the unit
 * square so that one point gives both position and texture coordinate.
 */
#include "Kits/UIKit/AtlasSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace FenraUI
{
using FenraEngine::Color32;
using FenraEngine::Vector2;

namespace
{
struct Corner
{
    float x, y;
};

// A point of the unit square of a rectangle, as its place and its texture coordinate.
struct UnitSquare
{
    Rectangle place;
    Rectangle texture;
    Corner Place(Corner unit) const
    {
        return {place.x0 + (place.x1 - place.x0) * unit.x, place.y0 + (place.y1 - place.y0) * unit.y};
    }
    Corner Texture(Corner unit) const
    {
        return {texture.x0 + (texture.x1 - texture.x0) * unit.x, texture.y0 + (texture.y1 - texture.y0) * unit.y};
    }
};

// Where the ray from the origin at the angle (degrees, 0..90) leaves the unit square.
Corner RayExit(float degrees)
{
    // Each half keeps the tangent between 0 and 1: 30 degrees leaves at (1, 0.577) and 60 degrees
    // at (0.577, 1). Measuring the upper half from 90 avoids the tangent growing without bound.
    if (degrees <= 45.0f)
        return {1.0f, std::tan(degrees * std::numbers::pi_v<float> / 180.0f)};
    return {std::tan((90.0f - degrees) * std::numbers::pi_v<float> / 180.0f), 1.0f};
}

// One quarter of a radial fill: a frame of the unit square (origin and the
// axes that local angles 0 and 90 point along), and the global angles it spans.
struct Quarter
{
    // The axes carry length as well as direction: an axis of 0.5 squeezes the local unit square
    // into half of the sprite.
    Corner origin, xAxis, yAxis;
    float first;
};

void AddWedge(QuadBuffer& buffer, const UnitSquare& square, const Quarter& quarter, float from, float to, Color32 color)
{
    // Cuts the filled range down to this quarter's own 0 to 90 degrees. A range of 0 to 135 gives
    // the quarter that starts at 90 a local 0 to 45, and the one that starts at 180 an empty
    // wedge, which is dropped.
    const float lo = std::clamp(from - quarter.first, 0.0f, 90.0f);
    const float hi = std::clamp(to - quarter.first, 0.0f, 90.0f);
    if (hi <= lo)
        return;
    // The wedge as a fan of up to four local points: the origin, the two exits and the far corner between them.
    Corner local[4] = {{0.0f, 0.0f}, RayExit(lo), RayExit(hi), RayExit(hi)};
    // A wedge that crosses the diagonal has to take in the far corner, or its outer edge would cut
    // straight across it. From 0 to 90 the points become (0,0), (1,0), (1,1), (0,1), the full
    // square. Otherwise the third point repeats the fourth, and the second triangle has no area
    // but keeps the count at four.
    if (lo < 45.0f && hi > 45.0f)
        local[2] = {1.0f, 1.0f};
    Corner unit[4];
    for (int i = 0; i < 4; ++i)
        unit[i] = {quarter.origin.x + quarter.xAxis.x * local[i].x + quarter.yAxis.x * local[i].y,
                   quarter.origin.y + quarter.xAxis.y * local[i].x + quarter.yAxis.y * local[i].y};
    // The buffer's quads are fans 0-1-2, 2-3-0 of its corners in order.
    for (const Corner& point : unit)
    {
        // One unit point is mapped through both rectangles, so the picture stays still while the
        // fill sweeps over it. Positions, texture coordinates and colors are parallel lists and
        // must grow together.
        const Corner place = square.Place(point);
        const Corner texture = square.Texture(point);
        buffer.positions->Add(FenraEngine::Vector3(place.x, place.y, 0.0f));
        buffer.uvs->Add(Vector2(texture.x, texture.y));
        buffer.colors->Add(color);
    }
}

void AddRadial(QuadBuffer& buffer, const UnitSquare& square, FillDirection direction, float amount, bool invert,
               Color32 color)
{
    // Angles run counter-clockwise from the right edge, around the bottom left corner for 90, the
    // middle of the bottom edge for 180 and the centre for 360. They are measured in each
    // quarter's stretched frame, so 45 degrees points at that quarter's far corner even when the
    // sprite is not square.
    static constexpr Quarter kQuarter90[] = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, 0.0f}};
    static constexpr Quarter kHalves180[] = {{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 1.0f}, 0.0f},
                                             {{0.5f, 0.0f}, {0.0f, 1.0f}, {-0.5f, 0.0f}, 90.0f}};
    static constexpr Quarter kQuarters360[] = {{{0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}, 0.0f},
                                               {{0.5f, 0.5f}, {0.0f, 0.5f}, {-0.5f, 0.0f}, 90.0f},
                                               {{0.5f, 0.5f}, {-0.5f, 0.0f}, {0.0f, -0.5f}, 180.0f},
                                               {{0.5f, 0.5f}, {0.0f, -0.5f}, {0.5f, 0.0f}, 270.0f}};
    std::span<const Quarter> quarters = direction == FillDirection::Radial90    ? std::span<const Quarter>(kQuarter90)
                                        : direction == FillDirection::Radial180 ? std::span<const Quarter>(kHalves180)
                                                                                : std::span<const Quarter>(kQuarters360);
    const float range = 90.0f * static_cast<float>(quarters.size());
    // An inverted fill keeps the end of the sweep and not its start: an amount of 0.25 over 360
    // degrees covers 270 to 360 when inverted and 0 to 90 otherwise.
    const float from = invert ? range * (1.0f - amount) : 0.0f;
    const float to = invert ? range : range * amount;
    for (const Quarter& quarter : quarters)
        AddWedge(buffer, square, quarter, from, to, color);
}

// Three cuts of one axis for a sliced sprite: the borders shrink together when they do not fit.
void SliceAxis(float p0, float p1, float border0, float border1, float t0, float t1, float texel0, float texel1,
               float place[4], float texture[4])
{
    const float size = p1 - p0;
    const float borders = border0 + border1;
    // Borders of 20 and 30 on a size of 40 scale by 0.8 to 16 and 24, so both inner cuts meet at
    // 16 and the middle is empty. The test for borders above zero keeps the division from having a
    // zero divisor. The texture cuts are not scaled, so a squeezed border still shows its whole
    // picture.
    const float scale = borders > size && borders > 0.0f ? size / borders : 1.0f;
    place[0] = p0;
    place[1] = p0 + border0 * scale;
    place[2] = p1 - border1 * scale;
    place[3] = p1;
    texture[0] = t0;
    texture[1] = t0 + texel0;
    texture[2] = t1 - texel1;
    texture[3] = t1;
}
}

void AtlasSprite::Construct()
{
    Widget::Construct();
    // With a full amount as the default, a sprite switched to the filled type shows whole until an
    // amount is set.
    fillAmount = 1.0f;
    fillCenter = true;
}

void AtlasSprite::set_atlas(Atlas* value)
{
    if (value == atlas)
        return;
    atlas = value;
    MarkChanged();
}

void AtlasSprite::set_spriteName(orrery::String* value)
{
    spriteName = value;
    MarkChanged();
}

void AtlasSprite::set_type(int32_t value)
{
    if (value == type)
        return;
    type = value;
    MarkChanged();
}

void AtlasSprite::set_fillAmount(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on a full sprite counts as no change
    // and causes no rebuild.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == fillAmount)
        return;
    fillAmount = value;
    MarkChanged();
}

void AtlasSprite::set_fillDirection(int32_t value)
{
    if (value == fillDirection)
        return;
    fillDirection = value;
    MarkChanged();
}

void AtlasSprite::set_invert(bool value)
{
    if (value == invert)
        return;
    invert = value;
    MarkChanged();
}

FenraEngine::Material* AtlasSprite::get_material()
{
    return FenraEngine::Object::op_Implicit(atlas) ? atlas->get_spriteMaterial() : nullptr;
}

void AtlasSprite::MakePixelPerfect()
{
    if (!FenraEngine::Object::op_Implicit(atlas))
        return;
    if (const SpriteEntry* sprite = atlas->FindSprite(spriteName))
    {
        // The pixel size comes from the resolved atlas because FindSprite searched that one too. A
        // width of 33 at 0.5 gives 16.5, which lround turns into 17.
        const float pixel = atlas->Resolve()->pixelSize;
        SetDimensions(static_cast<int32_t>(std::lround(sprite->width * pixel)),
                      static_cast<int32_t>(std::lround(sprite->height * pixel)));
    }
}

void AtlasSprite::OnFill(QuadBuffer* buffer)
{
    const SpriteEntry* sprite = atlas->FindSprite(spriteName);
    Atlas* drawn = atlas->Resolve();
    // Nothing to draw leaves the buffer untouched. The texture size test also protects the
    // divisions below.
    if (sprite == nullptr || drawn->textureWidth <= 0 || drawn->textureHeight <= 0 || width <= 0 || height <= 0)
        return;
    const float texW = static_cast<float>(drawn->textureWidth), texH = static_cast<float>(drawn->textureHeight);
    const float pixel = drawn->pixelSize > 0.0f ? drawn->pixelSize : 1.0f;
    const Rectangle place = LocalRectangle();
    // Pixels become fractions of the texture: x 64 and width 32 in a texture 256 wide give 0.25 to
    // 0.375.
    const Rectangle texture{sprite->x / texW, sprite->y / texH, (sprite->x + sprite->width) / texW,
                            (sprite->y + sprite->height) / texH};
    const Color32 drawnColor = DrawnColor();

    switch (static_cast<SpriteType>(type))
    {
    case SpriteType::Sliced:
    {
        float xs[4], us[4], ys[4], vs[4];
        SliceAxis(place.x0, place.x1, sprite->borderLeft * pixel, sprite->borderRight * pixel, texture.x0, texture.x1,
                  sprite->borderLeft / texW, sprite->borderRight / texW, xs, us);
        SliceAxis(place.y0, place.y1, sprite->borderBottom * pixel, sprite->borderTop * pixel, texture.y0, texture.y1,
                  sprite->borderBottom / texH, sprite->borderTop / texH, ys, vs);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // Leaves out the centre on request, and cells without area, such as those of a
                // zero border or of a middle that the borders have used up.
                if ((row == 1 && column == 1 && !fillCenter) || xs[column] >= xs[column + 1] || ys[row] >= ys[row + 1])
                    continue;
                buffer->AddQuad({xs[column], ys[row], xs[column + 1], ys[row + 1]},
                                {us[column], vs[row], us[column + 1], vs[row + 1]}, drawnColor);
            }
        break;
    }
    case SpriteType::Tiled:
    {
        const float tileW = sprite->width * pixel, tileH = sprite->height * pixel;
        if (tileW <= 0.0f || tileH <= 0.0f)
            break;
        // Tiles start at the lower left and the last ones are cut. At width 100 with tiles of 32
        // the fourth starts at 96, is 4 wide and shows 4/32, or 0.125, of the sprite's width.
        for (float y = place.y0; y < place.y1; y += tileH)
            for (float x = place.x0; x < place.x1; x += tileW)
            {
                const float x1 = std::min(x + tileW, place.x1), y1 = std::min(y + tileH, place.y1);
                const float u1 = texture.x0 + (texture.x1 - texture.x0) * (x1 - x) / tileW;
                const float v1 = texture.y0 + (texture.y1 - texture.y0) * (y1 - y) / tileH;
                buffer->AddQuad({x, y, x1, y1}, {texture.x0, texture.y0, u1, v1}, drawnColor);
            }
        break;
    }
    case SpriteType::Filled:
    {
        const auto direction = static_cast<FillDirection>(fillDirection);
        if (fillAmount <= 0.0f)
            break;
        if (direction == FillDirection::Horizontal || direction == FillDirection::Vertical)
        {
            Rectangle p = place, t = texture;
            const bool across = direction == FillDirection::Horizontal;
            // These references pick the edge of the copies that moves, while the fixed edge is
            // read from the originals. From 0 to 200 with an amount of 0.25, the right edge moves
            // to 50, or inverted the left edge moves to 150. Place and texture shrink alike, so
            // the picture is cut and not squeezed.
            float& pEnd = across ? (invert ? p.x0 : p.x1) : (invert ? p.y0 : p.y1);
            float& tEnd = across ? (invert ? t.x0 : t.x1) : (invert ? t.y0 : t.y1);
            const float pStart = across ? (invert ? place.x1 : place.x0) : (invert ? place.y1 : place.y0);
            const float tStart = across ? (invert ? texture.x1 : texture.x0) : (invert ? texture.y1 : texture.y0);
            pEnd = pStart + (pEnd - pStart) * fillAmount;
            tEnd = tStart + (tEnd - tStart) * fillAmount;
            buffer->AddQuad(p, t, drawnColor);
        }
        else
            AddRadial(*buffer, UnitSquare{place, texture}, direction, fillAmount, invert, drawnColor);
        break;
    }
    // The type is stored as a plain integer, so values that match no case are drawn as one quad
    // too.
    case SpriteType::Simple:
    default:
        buffer->AddQuad(place, texture, drawnColor);
        break;
    }
}
}
