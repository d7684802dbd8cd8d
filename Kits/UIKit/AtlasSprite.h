#pragma once

// FenraUI.AtlasSprite: a widget showing one sprite of an atlas, as:
//   0 simple: the sprite stretched over the rectangle;
//   1 sliced: nine parts, the corners at the sprite's border sizes, the edges
//     stretched along one axis and the centre along both (`fillCenter`);
//   2 tiled: the sprite repeated at its own size from the bottom-left corner,
//     the last row and column cut;
//   3 filled: a part of the sprite by `fillAmount` (0..1), growing along
//     `fillDirection`: 0 horizontal (from the left), 1 vertical (from the
//     bottom), 2 radial over a quarter turn about the bottom-left corner,
//     3 over a half turn about the bottom centre, 4 over a whole turn about
//     the centre, the radial ones counter-clockwise from the right; `invert`
//     grows it from the other end.
// Border sizes and the tile size are sprite pixels times the atlas's pixel size.

#include <cstdint>

#include "Kits/UIKit/Assets.h"
#include "Kits/UIKit/Widget.h"

namespace FenraUI
{
enum class SpriteType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class FillDirection : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

class AtlasSprite : public Widget
{
public:
    Atlas* atlas;
    orrery::String* spriteName;
    int32_t type;
    int32_t fillDirection;
    float fillAmount;
    bool invert;
    bool fillCenter;

    void Construct();

    Atlas* get_atlas() { return atlas; }
    void set_atlas(Atlas* value);
    orrery::String* get_spriteName() { return spriteName; }
    void set_spriteName(orrery::String* value);
    int32_t get_type() { return type; }
    void set_type(int32_t value);
    float get_fillAmount() { return fillAmount; }
    void set_fillAmount(float value);
    int32_t get_fillDirection() { return fillDirection; }
    void set_fillDirection(int32_t value);
    bool get_invert() { return invert; }
    void set_invert(bool value);
    // The rectangle takes the sprite's size in pixels times the atlas's pixel size.
    void MakePixelPerfect();

    FenraEngine::Material* get_material() override;

protected:
    void OnFill(QuadBuffer* buffer) override;
};
}
