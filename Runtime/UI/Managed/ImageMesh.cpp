// The image's meshes: one quad (simple), nine slices (sliced), repeated
// tiles with their borders (tiled) and partial quads of a fill (filled).
// Quad corners run bottom-left, top-left, top-right, bottom-right; rects are
// (left, bottom, right, top) in the element's local space.

#include <cmath>
#include <cstdint>
#include <string>

#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/UI/Managed/Image.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;

// Every quad appended here costs four vertices, so this limit equals 16250 quads. The tile counts
// in GenerateTiledSprite are cut down against that number.
constexpr double kMaxTiledVertices = 65000.0;

// Holds what the builders read from one sprite. The outer and inner uv rectangles are texture
// coordinates, while padding, border and size are in sprite pixels and must be divided by the
// pixels per unit before they are mixed with positions. The four-part values run left, bottom,
// right, top.
struct SpriteInputs
{
    Vector4 outer{0, 0, 0, 0};
    Vector4 inner{0, 0, 0, 0};
    Vector4 padding{0, 0, 0, 0};
    Vector4 border{0, 0, 0, 0};
    Vector2 size{0, 0};
};

// Without a sprite every field stays zero. GetDrawingRect divides by the size read here, so it
// needs a sprite with a non-zero size.
SpriteInputs ReadSprite(Sprite* sprite)
{
    SpriteInputs inputs;
    if (Object::op_Equality(sprite, nullptr))
        return inputs;
    inputs.outer = Sprites::DataUtility::GetOuterUV(sprite);
    inputs.inner = Sprites::DataUtility::GetInnerUV(sprite);
    inputs.padding = Sprites::DataUtility::GetPadding(sprite);
    inputs.border = sprite->get_border();
    inputs.size = Vector2(sprite->get_rect().m_Width, sprite->get_rect().m_Height);
    return inputs;
}

// Index i and index i + 2 are the two opposite sides of one axis: 0 and 2 are left and right, 1
// and 3 are bottom and top. The result is a reference, so callers scale the vector in place.
float& BorderComponent(Vector4& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w));
}

// Keeps the filled share of a span and of its uv range, from its far end or its near one.
void CutToFill(float& low, float& high, float& uvLow, float& uvHigh, float amount, bool fromHigh)
{
    // The uv share is computed before either uv end is overwritten. Position and uv are cut by the
    // same fraction, so the sprite is cropped and not squeezed: a span 0..200 with uv 0..1 and
    // amount 0.25 becomes 150..200 with uv 0.75..1 from the high end, or 0..50 with uv 0..0.25
    // from the low end.
    const float fill = (uvHigh - uvLow) * amount;
    if (fromHigh)
    {
        low = high - (high - low) * amount;
        uvLow = uvHigh - fill;
    }
    else
    {
        high = low + (high - low) * amount;
        uvHigh = uvLow + fill;
    }
}

// Reports only; the caller lowers the tile counts and enlarges the tiles itself. A null name is
// replaced by an empty one, so the message can still be built.
void LogTooManyTiles(Image* image)
{
    orrery::String* name = image->get_name();
    const std::string message = "Too many sprite tiles on Image \"" + (name != nullptr ? name->ToUtf8() : std::string()) +
                                "\". The tile size will be increased. To remove the limit on the number of tiles, set "
                                "the Wrap mode to Repeat in the Image Import Settings";
    Debug::LogError(orrery::String::New(message.c_str()), image);
}
}

// With no active sprite the base class builds the mesh, which keeps the sprite builders away from
// a zero sprite size. The aspect setting reaches the simple and filled builders alone; sliced and
// tiled meshes fill the whole rect.
void Image::OnPopulateMesh(VertexHelper* toFill)
{
    if (Object::op_Equality(get_activeSprite(), nullptr))
    {
        Graphic::OnPopulateMesh(toFill);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple:
        GenerateSimpleSprite(toFill, m_PreserveAspect);
        break;
    case Type::Sliced:
        GenerateSlicedSprite(toFill);
        break;
    case Type::Tiled:
        GenerateTiledSprite(toFill);
        break;
    case Type::Filled:
        GenerateFilledSprite(toFill, m_PreserveAspect);
        break;
    }
}

// Turns the sprite's padding into fractions of its size and applies them to the pixel-adjusted
// rect, so trimmed edges stay empty. With a 64 pixel wide sprite and 16 pixels of left padding,
// drawing starts a quarter of the way into the rect.
Vector4 Image::GetDrawingRect(bool shouldPreserveAspect)
{
    Sprite* sprite = get_activeSprite();
    const SpriteInputs inputs = ReadSprite(sprite);
    Rect r = GetPixelAdjustedRect();
    const int32_t w = Mathf::RoundToInt(inputs.size.x);
    const int32_t h = Mathf::RoundToInt(inputs.size.y);
    const Vector4 f(inputs.padding.x / float(w), inputs.padding.y / float(h), (float(w) - inputs.padding.z) / float(w),
                    (float(h) - inputs.padding.w) / float(h));
    // The rect is shrunk along one axis to the sprite's ratio, and the freed space is shared out
    // by the pivot. A 200x100 sprite in a 100x100 rect has ratio 2 against 1, so the height
    // becomes 50 and, with pivot.y at 0.5, the bottom edge moves up by 25.
    if (shouldPreserveAspect && inputs.size.get_sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = inputs.size.x / inputs.size.y;
        const float rectRatio = r.m_Width / r.m_Height;
        const Vector2 pivot = get_rectTransform()->get_pivot();
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * (1.0f / spriteRatio);
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    return Vector4(r.m_XMin + r.m_Width * f.x, r.m_YMin + r.m_Height * f.y, r.m_XMin + r.m_Width * f.z,
                   r.m_YMin + r.m_Height * f.w);
}

// Works on its own copy of the border and returns it, in the same units as the rect. Each axis is
// handled separately, so a narrow but tall element shrinks just its left and right borders.
Vector4 Image::GetAdjustedBorders(Vector4 border, Rect adjustedRect)
{
    const Rect original = get_rectTransform()->get_rect();
    const float adjustedSize[2] = {adjustedRect.m_Width, adjustedRect.m_Height};
    const float originalSize[2] = {original.m_Width, original.m_Height};
    for (int axis = 0; axis <= 1; ++axis)
    {
        // Pixel adjustment may have resized the rect, so the borders follow by the same ratio. An
        // original size of zero is skipped because it would be the divisor.
        if (originalSize[axis] != 0.0f)
        {
            const float ratio = adjustedSize[axis] / originalSize[axis];
            BorderComponent(border, axis) *= ratio;
            BorderComponent(border, axis + 2) *= ratio;
        }
        const float combined = BorderComponent(border, axis) + BorderComponent(border, axis + 2);
        // Borders that together exceed the rect would overlap, so both shrink in proportion until
        // they just meet. Borders of 30 and 20 in a width of 40 are scaled by 0.8 to 24 and 16,
        // leaving no middle.
        if (adjustedSize[axis] < combined && combined != 0.0f)
        {
            const float ratio = adjustedSize[axis] / combined;
            BorderComponent(border, axis) *= ratio;
            BorderComponent(border, axis + 2) *= ratio;
        }
    }
    return border;
}

void Image::GenerateSimpleSprite(VertexHelper* vh, bool preserveAspect)
{
    const Vector4 v = GetDrawingRect(preserveAspect);
    const Vector4 uv = ReadSprite(get_activeSprite()).outer;
    const Color32 color(get_color());
    // The triangles below use the fixed indices 0 to 3, so the helper must be empty before the
    // four corners are added.
    vh->Clear();
    vh->AddVert(Vector3(v.x, v.y, 0.0f), color, Vector2(uv.x, uv.y));
    vh->AddVert(Vector3(v.x, v.w, 0.0f), color, Vector2(uv.x, uv.w));
    vh->AddVert(Vector3(v.z, v.w, 0.0f), color, Vector2(uv.z, uv.w));
    vh->AddVert(Vector3(v.z, v.y, 0.0f), color, Vector2(uv.z, uv.y));
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

// Four grid lines per axis give the nine slices. Corner slices keep the border size, edge slices
// stretch along one axis and the centre along both. A sprite without a border has nothing to slice
// and is drawn as one quad, ignoring the aspect setting.
void Image::GenerateSlicedSprite(VertexHelper* toFill)
{
    if (!get_hasBorder())
    {
        GenerateSimpleSprite(toFill, false);
        return;
    }
    const SpriteInputs inputs = ReadSprite(get_activeSprite());
    const Rect rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    const Vector4 adjusted = GetAdjustedBorders(inputs.border / ppu, rect);
    const Vector4 padding = inputs.padding / ppu;
    // These arrays are shared by all images and overwritten on each call, so their contents mean
    // nothing once the mesh is built.
    orrery::ArrayOf<Vector2>& verts = *Image::SharedStatics().s_VertScratch;
    orrery::ArrayOf<Vector2>& uvs = *Image::SharedStatics().s_UVScratch;
    const Vector2 corner(rect.m_XMin, rect.m_YMin);
    verts[0] = Vector2(padding.x, padding.y) + corner;
    verts[3] = Vector2(rect.m_Width - padding.z, rect.m_Height - padding.w) + corner;
    verts[1] = Vector2(adjusted.x, adjusted.y) + corner;
    verts[2] = Vector2(rect.m_Width - adjusted.z, rect.m_Height - adjusted.w) + corner;
    uvs[0] = Vector2(inputs.outer.x, inputs.outer.y);
    uvs[1] = Vector2(inputs.inner.x, inputs.inner.y);
    uvs[2] = Vector2(inputs.inner.z, inputs.inner.w);
    uvs[3] = Vector2(inputs.outer.z, inputs.outer.w);
    const Color32 color(get_color());
    toFill->Clear();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            // The x of a corner comes from the column's entry and the y from the row's, so four
            // stored vectors cover all sixteen grid points. The uv lines are picked the same way
            // and stay matched to the positions.
            AddQuad(toFill, Vector2(verts[x].x, verts[y].y), Vector2(verts[x + 1].x, verts[y + 1].y), color,
                    Vector2(uvs[x].x, uvs[y].y), Vector2(uvs[x + 1].x, uvs[y + 1].y));
        }
}

void Image::GenerateTiledSprite(VertexHelper* toFill)
{
    Sprite* sprite = get_activeSprite();
    SpriteInputs inputs = ReadSprite(sprite);
    if (Object::op_Equality(sprite, nullptr))
        inputs.size = Vector2(100.0f, 100.0f);
    const Rect rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    // A tile is the part of the sprite inside its borders, in local units: 64 pixels with borders
    // of 8 on both sides at 1 pixel per unit give a tile of 48.
    float tileWidth = (inputs.size.x - inputs.border.x - inputs.border.z) / ppu;
    float tileHeight = (inputs.size.y - inputs.border.y - inputs.border.w) / ppu;
    const Vector4 adjusted = GetAdjustedBorders(inputs.border / ppu, rect);
    const Vector2 uvMin(inputs.inner.x, inputs.inner.y);
    const Vector2 uvMax(inputs.inner.z, inputs.inner.w);
    // These limits are measured from the rect's lower left corner, not in local space. The offset
    // is added as each quad is emitted and must not be left out of a new one.
    const float xMin = adjusted.x, xMax = rect.m_Width - adjusted.z;
    const float yMin = adjusted.y, yMax = rect.m_Height - adjusted.w;
    const Vector2 offset(rect.m_XMin, rect.m_YMin);
    const Color32 color(get_color());
    toFill->Clear();
    Vector2 clipped = uvMax;
    // Borders that use up the whole sprite leave no middle to repeat, so one tile is stretched
    // over the span. This also keeps a zero or negative size out of the divisions below.
    if (tileWidth <= 0.0f)
        tileWidth = xMax - xMin;
    if (tileHeight <= 0.0f)
        tileHeight = yMax - yMin;

    const bool border = get_hasBorder();
    // A repeating texture repeats as a whole. A sprite that has borders, is packed, has no texture
    // yet or has another wrap mode therefore needs a separate quad for each tile.
    const bool quadTiling = Object::op_Inequality(sprite, nullptr) &&
                            (border || sprite->get_packed() || Object::op_Equality(sprite->get_texture(), nullptr) ||
                             sprite->get_texture()->get_wrapMode() != TextureWrapMode::Repeat);
    if (!quadTiling)
    {
        // One quad; the texture's repeat wrap mode does the tiling.
        if (!m_FillCenter)
            return;
        // The uv range is multiplied by the number of tiles in the span. With uv 0..1, a span of
        // 250 and a tile of 100, u runs to 2.5 and the sampler draws two and a half copies.
        const Vector2 scale((xMax - xMin) / tileWidth, (yMax - yMin) / tileHeight);
        AddQuad(toFill, Vector2(xMin, yMin) + offset, Vector2(xMax, yMax) + offset, color, Vector2::Scale(uvMin, scale),
                Vector2::Scale(uvMax, scale));
        return;
    }

    // Rounding up counts the partial tile at the far end: a span of 250 with tiles of 100 gives 3,
    // and the third is clipped when it is emitted.
    int64_t nTilesW = int64_t(std::ceil((xMax - xMin) / tileWidth));
    int64_t nTilesH = int64_t(std::ceil((yMax - yMin) / tileHeight));
    if (m_FillCenter)
    {
        // A border adds one column or row on each side, hence the 2 on both counts. With a border,
        // 126 by 126 tiles make 128 * 128 * 4 = 65536 vertices, which is over the limit.
        const double vertices = border ? double(nTilesW + 2) * double(nTilesH + 2) * 4.0 : double(nTilesW * nTilesH) * 4.0;
        if (vertices > kMaxTiledVertices)
        {
            LogTooManyTiles(this);
            const double ratio = border ? double(nTilesW + 2) / double(nTilesH + 2) : double(nTilesW) / double(nTilesH);
            // The two targets multiply to 16250 quads. For 300 by 300 tiles with a border both are
            // about 127.5; taking off the two border lines and rounding down leaves 125, so 127 *
            // 127 * 4 = 64516 vertices fit.
            double targetW = std::sqrt(16250.0 / ratio);
            double targetH = targetW * ratio;
            if (border)
            {
                targetW -= 2.0;
                targetH -= 2.0;
            }
            nTilesW = int64_t(std::floor(targetW));
            nTilesH = int64_t(std::floor(targetH));
            // Fewer tiles must still cover the same span, so the tile size is derived again from
            // the new count. The loops below rely on count and size agreeing.
            tileWidth = (xMax - xMin) / float(nTilesW);
            tileHeight = (yMax - yMin) / float(nTilesH);
        }
    }
    else if (border)
    {
        // Without the centre just the frame is drawn: two rows of nTilesW, two columns of nTilesH
        // and four corners, which is 2 * (W + H + 2) quads.
        const double vertices = double(nTilesW + nTilesH + 2) * 2.0 * 4.0;
        if (vertices > kMaxTiledVertices)
        {
            LogTooManyTiles(this);
            const double ratio = double(nTilesW) / double(nTilesH);
            // Setting aside four corner quads leaves 16246 of the 16250, so the two counts may add
            // up to 8123. For 6000 by 6000 tiles the target is 4061.5, rounded down to 4061 each,
            // giving 64992 vertices.
            const double target = 16246.0 / (2.0 * (1.0 + ratio));
            nTilesW = int64_t(std::floor(target));
            nTilesH = int64_t(std::floor(target * ratio));
            tileWidth = (xMax - xMin) / float(nTilesW);
            tileHeight = (yMax - yMin) / float(nTilesH);
        }
    }
    else
        return;

    if (m_FillCenter)
        for (int64_t j = 0; j < nTilesH; ++j)
        {
            const float y1 = yMin + float(j) * tileHeight;
            float y2 = yMin + float(j + 1) * tileHeight;
            if (y2 > yMax)
            {
                // The cut uv must be computed before y2 is clamped, since it needs the full tile
                // height. A tile from 200 to 300 cut at 250 keeps half of its uv range.
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            // The last tile of the previous row may have left the u end cut, so each row starts
            // again from the full width. The v end needs no such reset, because the cut belongs to
            // the top row.
            clipped.x = uvMax.x;
            for (int64_t i = 0; i < nTilesW; ++i)
            {
                const float x1 = xMin + float(i) * tileWidth;
                float x2 = xMin + float(i + 1) * tileWidth;
                if (x2 > xMax)
                {
                    clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                AddQuad(toFill, Vector2(x1, y1) + offset, Vector2(x2, y2) + offset, color, uvMin, clipped);
            }
        }
    if (!border)
        return;

    // The centre loops can leave both uv ends cut. Without this reset the side strips would start
    // with a shortened v range, and the top and bottom strips with a shortened u range.
    clipped = uvMax;
    for (int64_t j = 0; j < nTilesH; ++j)
    {
        const float y1 = yMin + float(j) * tileHeight;
        float y2 = yMin + float(j + 1) * tileHeight;
        if (y2 > yMax)
        {
            clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
            y2 = yMax;
        }
        // The left and right strips use the same row limits as the centre, so their seams line up.
        // Across the strip the uv runs between the outer and inner edges; along it the inner range
        // repeats.
        AddQuad(toFill, Vector2(0.0f, y1) + offset, Vector2(xMin, y2) + offset, color, Vector2(inputs.outer.x, uvMin.y),
                Vector2(uvMin.x, clipped.y));
        AddQuad(toFill, Vector2(xMax, y1) + offset, Vector2(rect.m_Width, y2) + offset, color, Vector2(uvMax.x, uvMin.y),
                Vector2(inputs.outer.z, clipped.y));
    }
    clipped = uvMax;
    for (int64_t i = 0; i < nTilesW; ++i)
    {
        const float x1 = xMin + float(i) * tileWidth;
        float x2 = xMin + float(i + 1) * tileWidth;
        if (x2 > xMax)
        {
            clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
            x2 = xMax;
        }
        // The bottom and top strips repeat in columns in the same way, with the last column
        // clipped in u alone.
        AddQuad(toFill, Vector2(x1, 0.0f) + offset, Vector2(x2, yMin) + offset, color, Vector2(uvMin.x, inputs.outer.y),
                Vector2(clipped.x, uvMin.y));
        AddQuad(toFill, Vector2(x1, yMax) + offset, Vector2(x2, rect.m_Height) + offset, color, Vector2(uvMin.x, uvMax.y),
                Vector2(clipped.x, inputs.outer.w));
    }
    // The corners are drawn once each and not repeated, at the size GetAdjustedBorders gave them.
    AddQuad(toFill, Vector2(0.0f, 0.0f) + offset, Vector2(xMin, yMin) + offset, color, Vector2(inputs.outer.x, inputs.outer.y),
            Vector2(uvMin.x, uvMin.y));
    AddQuad(toFill, Vector2(xMax, 0.0f) + offset, Vector2(rect.m_Width, yMin) + offset, color, Vector2(uvMax.x, inputs.outer.y),
            Vector2(inputs.outer.z, uvMin.y));
    AddQuad(toFill, Vector2(0.0f, yMax) + offset, Vector2(xMin, rect.m_Height) + offset, color, Vector2(inputs.outer.x, uvMax.y),
            Vector2(uvMin.x, inputs.outer.w));
    AddQuad(toFill, Vector2(xMax, yMax) + offset, Vector2(rect.m_Width, rect.m_Height) + offset, color,
            Vector2(uvMax.x, uvMax.y), Vector2(inputs.outer.z, inputs.outer.w));
}

void Image::GenerateFilledSprite(VertexHelper* toFill, bool preserveAspect)
{
    // Clearing comes before the early return, so a fill amount below 0.001 yields an empty mesh
    // instead of keeping earlier geometry.
    toFill->Clear();
    if (m_FillAmount < 0.001f)
        return;
    Vector4 v = GetDrawingRect(preserveAspect);
    const Vector4 outer = ReadSprite(get_activeSprite()).outer;
    const Color32 color(get_color());
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    if (m_FillMethod == FillMethod::Horizontal)
        CutToFill(v.x, v.z, tx0, tx1, m_FillAmount, m_FillOrigin == 1);
    else if (m_FillMethod == FillMethod::Vertical)
        CutToFill(v.y, v.w, ty0, ty1, m_FillAmount, m_FillOrigin == 1);
    // Shared scratch arrays again. The uvs are held as Vector3 so that the same cutting routine
    // can work on positions and uvs.
    orrery::ArrayOf<Vector3>* xy = Image::SharedStatics().s_Xy;
    orrery::ArrayOf<Vector3>* uv = Image::SharedStatics().s_Uv;
    (*xy)[0] = Vector3(v.x, v.y, 0.0f);
    (*xy)[1] = Vector3(v.x, v.w, 0.0f);
    (*xy)[2] = Vector3(v.z, v.w, 0.0f);
    (*xy)[3] = Vector3(v.z, v.y, 0.0f);
    (*uv)[0] = Vector3(tx0, ty0, 0.0f);
    (*uv)[1] = Vector3(tx0, ty1, 0.0f);
    (*uv)[2] = Vector3(tx1, ty1, 0.0f);
    (*uv)[3] = Vector3(tx1, ty0, 0.0f);
    // A straight fill was already cropped above, and a full radial one needs no cut, so both go
    // out as a single quad.
    if (m_FillAmount >= 1.0f || m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        AddQuad(toFill, xy, color, uv);
        return;
    }
    // A sub-quad of the drawing rect and its uv range, by fractions of each.
    const auto setSubQuad = [&](float fx0, float fx1, float fy0, float fy1) {
        (*xy)[0].x = (*xy)[1].x = Mathf::Lerp(v.x, v.z, fx0);
        (*xy)[2].x = (*xy)[3].x = Mathf::Lerp(v.x, v.z, fx1);
        (*xy)[0].y = (*xy)[3].y = Mathf::Lerp(v.y, v.w, fy0);
        (*xy)[1].y = (*xy)[2].y = Mathf::Lerp(v.y, v.w, fy1);
        (*uv)[0].x = (*uv)[1].x = Mathf::Lerp(tx0, tx1, fx0);
        (*uv)[2].x = (*uv)[3].x = Mathf::Lerp(tx0, tx1, fx1);
        (*uv)[0].y = (*uv)[3].y = Mathf::Lerp(ty0, ty1, fy0);
        (*uv)[1].y = (*uv)[2].y = Mathf::Lerp(ty0, ty1, fy1);
    };
    if (m_FillMethod == FillMethod::Radial90)
    {
        // The origin is used directly as the index of the pivot corner: 0 bottom-left, 1 top-left,
        // 2 top-right, 3 bottom-right.
        if (RadialCut(xy, uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
            AddQuad(toFill, xy, color, uv);
        return;
    }
    if (m_FillMethod == FillMethod::Radial180)
    {
        // The rect is split into two halves, each swept through a quarter turn around the middle
        // of one edge. Origins 0 to 3 put that pivot at the bottom, left, top and right. For
        // origin 0, side 0 is the left half with corner 3 and side 1 the right half with corner 0,
        // both at the bottom centre.
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t even = m_FillOrigin > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (m_FillOrigin == 0 || m_FillOrigin == 2)
            {
                fy0 = 0.0f;
                fy1 = 1.0f;
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fx0 = 0.0f;
                fx1 = 1.0f;
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            setSubQuad(fx0, fx1, fy0, fy1);
            // Each half covers 0.5 of the amount, and the direction decides which one fills first.
            // Clockwise at 0.75, side 0 gets 1.5, clamped to 1, and side 1 gets 0.5;
            // counterclockwise the two are swapped.
            const float value = m_FillClockwise ? m_FillAmount * 2.0f - float(side) : m_FillAmount * 2.0f - float(1 - side);
            if (RadialCut(xy, uv, Mathf::Clamp01(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                AddQuad(toFill, xy, color, uv);
        }
        return;
    }
    if (m_FillMethod == FillMethod::Radial360)
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f, fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
            setSubQuad(fx0, fx1, fy0, fy1);
            // The origin shifts which quarter comes first in the sweep, while the pivot corner + 2
            // is the quarter's inner corner, at the centre of the rect. Clockwise at 0.6 the total
            // is 2.4, so q 0 and 1 are full, q 2 gets 0.4 and q 3 is skipped.
            const int32_t q = (corner + m_FillOrigin) % 4;
            const float value = m_FillClockwise ? m_FillAmount * 4.0f - float(q) : m_FillAmount * 4.0f - float(3 - q);
            if (RadialCut(xy, uv, Mathf::Clamp01(value), m_FillClockwise, (corner + 2) % 4))
                AddQuad(toFill, xy, color, uv);
        }
}

void Image::AddQuad(VertexHelper* vertexHelper, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
{
    // Indices are counted from the vertices already present, so quads can be appended one after
    // another. Nothing is cleared here; the caller does that once at the start.
    const int32_t start = vertexHelper->get_currentVertCount();
    vertexHelper->AddVert(Vector3(posMin.x, posMin.y, 0.0f), color, Vector2(uvMin.x, uvMin.y));
    vertexHelper->AddVert(Vector3(posMin.x, posMax.y, 0.0f), color, Vector2(uvMin.x, uvMax.y));
    vertexHelper->AddVert(Vector3(posMax.x, posMax.y, 0.0f), color, Vector2(uvMax.x, uvMax.y));
    vertexHelper->AddVert(Vector3(posMax.x, posMin.y, 0.0f), color, Vector2(uvMax.x, uvMin.y));
    vertexHelper->AddTriangle(start, start + 1, start + 2);
    vertexHelper->AddTriangle(start + 2, start + 3, start);
}

void Image::AddQuad(VertexHelper* vertexHelper, orrery::ArrayOf<Vector3>* quadPositions, Color32 color,
                    orrery::ArrayOf<Vector3>* quadUVs)
{
    const int32_t start = vertexHelper->get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i)
        vertexHelper->AddVert((*quadPositions)[i], color, Vector2((*quadUVs)[i].x, (*quadUVs)[i].y));
    vertexHelper->AddTriangle(start, start + 1, start + 2);
    vertexHelper->AddTriangle(start + 2, start + 3, start);
}

// Cuts positions and uvs in place, so the arrays must be refilled before the next quad. The fill
// is a share of a quarter turn around the given corner, and callers pass the clockwise flag as
// invert.
bool Image::RadialCut(orrery::ArrayOf<Vector3>* xy, orrery::ArrayOf<Vector3>* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // Neighbouring corners are mirror images, so the same turning direction sweeps from the
    // horizontal edge at one and from the vertical edge at the next.
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    // The angle is measured from the horizontal edge at the pivot. A normal cut keeps the part
    // between that edge and the ray, an inverted one the part beyond it, so an inverted fill of
    // 0.25 puts the ray at 0.75 of the quarter turn.
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float cos = Mathf::Cos(angle);
    const float sin = Mathf::Sin(angle);
    // Both arrays get the same cut in fractions of their own extent, which keeps the texture in
    // place. The ray follows the quad's proportions: half a fill meets the opposite corner even in
    // a 200x100 quad.
    RadialCut(xy, cos, sin, invert, corner);
    RadialCut(uv, cos, sin, invert, corner);
    return true;
}

void Image::RadialCut(orrery::ArrayOf<Vector3>* xy, float cos, float sin, bool invert, int32_t corner)
{
    orrery::ArrayOf<Vector3>& c = *xy;
    // i0 is the pivot and i2 the corner opposite. At even corners i1 is the vertical neighbour and
    // i3 the horizontal one; at odd corners they trade places, which is why the two cases are
    // written separately.
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        // Dividing by the larger of the two extends the ray to the quad's edge. Here it leaves
        // through the far horizontal edge; an inverted cut then pulls the opposite corner and the
        // horizontal neighbour back to that point, collapsing the quad to a triangle.
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                c[i1].x = Mathf::Lerp(c[i0].x, c[i2].x, cos);
                c[i2].x = c[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                c[i2].y = Mathf::Lerp(c[i0].y, c[i2].y, sin);
                c[i3].y = c[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        // This reads the axis of the opposite corner that the branch above left alone, so the full
        // extent is still available.
        if (!invert)
            c[i3].x = Mathf::Lerp(c[i0].x, c[i2].x, cos);
        else
            c[i1].y = Mathf::Lerp(c[i0].y, c[i2].y, sin);
        return;
    }
    if (cos > sin)
    {
        // Worked case for corner 0, not inverted, fill 0.25: the angle is 22.5 degrees and sin /
        // cos is about 0.414. Corners 1 and 2 drop to 0.414 of the height, and the last step moves
        // corner 1 to the right edge, leaving a wedge along the bottom.
        sin /= cos;
        cos = 1.0f;
        if (!invert)
        {
            c[i1].y = Mathf::Lerp(c[i0].y, c[i2].y, sin);
            c[i2].y = c[i1].y;
        }
    }
    else if (sin > cos)
    {
        cos /= sin;
        sin = 1.0f;
        if (invert)
        {
            c[i2].x = Mathf::Lerp(c[i0].x, c[i2].x, cos);
            c[i3].x = c[i2].x;
        }
    }
    else
    {
        // At exactly 45 degrees the ray hits the opposite corner, so the neighbour moved below
        // lands on it and half of the quad remains.
        cos = 1.0f;
        sin = 1.0f;
    }
    if (invert)
        c[i3].y = Mathf::Lerp(c[i0].y, c[i2].y, sin);
    else
        c[i1].x = Mathf::Lerp(c[i0].x, c[i2].x, cos);
}
}
