// The popup page's geometry, in the UI kit's virtual units with the origin at
// the screen centre: the box sized around its texts, the anchor point (a
// screen position or a world target's projection), the box kept inside the
// screen and the tail turned and shrunk to keep pointing at the anchor.

#include <algorithm>
#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/UI/PopupPage.h"
#include "Game/UI/SafeAreaLayout.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;

// How one tail side steers Place: the side's directions, tail angles in degrees and sign, so the
// same arithmetic serves all four sides.
struct TailSideRow
{
    int32_t backgroundPivot;
    // Unit step from the anchor into the box: a left tail has the box on its right, so +x.
    Vector3 towardsBox;
    // Axis of the box edge that carries the tail; the box can slide along it while the tail stays
    // at the anchor.
    Vector3 across;
    // Tail angles: in its usual place, moved to the opposite side of the box, and moved to the
    // negative or positive end of the across axis.
    float straight, beyond, pushedNegative, pushedPositive;
    // Opposite in sign to towardsBox, so Place's -(sigma * q) measures the anchor in the direction
    // of the box: q.x for a left tail, -q.x for a right one.
    float sigma;
};

// By tail side: left, right, top, bottom.
constexpr TailSideRow kTailSides[] = {
    {int32_t(FenraUI::Pivot::Left), {1, 0, 0}, {0, 1, 0}, 180, 0, -90, 90, -1},
    {int32_t(FenraUI::Pivot::Right), {-1, 0, 0}, {0, 1, 0}, 0, 180, -90, 90, 1},
    {int32_t(FenraUI::Pivot::Top), {0, -1, 0}, {1, 0, 0}, 90, -90, 180, 0, 1},
    {int32_t(FenraUI::Pivot::Bottom), {0, 1, 0}, {1, 0, 0}, -90, 90, 180, 0, -1},
};

// A side outside 0 to 3 gets the left row; Place counts such a side as sideways too, and the two
// must agree.
const TailSideRow& SideRow(int32_t side)
{
    return kTailSides[side >= 0 && side < 4 ? side : 0];
}

Vector3 Scaled(Vector3 v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

// Drops the fraction towards zero: 3.7 becomes 3 and -3.7 becomes -3.
Vector3 Truncated(Vector3 v)
{
    return {std::trunc(v.x), std::trunc(v.y), std::trunc(v.z)};
}

// A corner relative to the widget's own origin, so callers add the widget's position. A missing or
// short corner array gives zero.
Vector3 Corner(FenraUI::Widget* widget, int index)
{
    orrery::ArrayOf<Vector3>* corners = widget->get_localCorners();
    return corners != nullptr && corners->GetLength() > index ? (*corners)[index] : Vector3::get_zero();
}

constexpr int kBottomLeft = 0;
constexpr int kTopLeft = 1;
constexpr int kTopRight = 2;
constexpr int32_t kAlignLeft = 1;
constexpr int32_t kAlignCentre = 2;
}

// Sizes the background from the texts and icon. Place reads the resulting width, height and
// corners, so after a content change this has to run first. An early return leaves layoutDirty as
// it was.
void PopupPage::ResizeBox()
{
    if (data == nullptr || !Live(background) || !Live(title))
        return;
    const FenraEngine::Vector2 pageInset = GetInset();
    const int32_t insetX = int32_t(pageInset.x);
    const int32_t insetY = int32_t(pageInset.y);
    background->set_rawPivot(SideRow(data->tailSide).backgroundPivot);
    // The cap is written back into the PopupData, so later reads of maxWidth see the reduced
    // value: a half width of 300.7 allows at most 600.
    data->maxWidth = std::min(data->maxWidth, 2 * int32_t(availableHalf.x));
    int32_t width = data->maxWidth;
    const bool withIcon = data->showIcon && Live(icon);
    if (withIcon)
        width += icon->get_width() + insetX;
    // The title wraps inside the text column, without the icon's share of the width.
    title->set_width(data->maxWidth - 2 * insetX);
    title->ProcessText();
    const FenraEngine::Vector4 region = title->get_drawingDimensions();
    // Text height plus an inset above and below. With an inset of 20, a title 30 high gives 70; a
    // body 25 high adds 25 + 10, making 105, which the rounding below turns into 106.
    int32_t height = int32_t(region.w - region.y) + 2 * insetY;
    const bool bodyShown = Live(body) && body->text != nullptr && body->text->GetLength() > 0;
    if (bodyShown)
        height += int32_t(body->get_printedSize().y) + insetY / 2;
    else if (data->kind == PopupData::kWithButton)
        height += insetY / 2 + 50;
    // The icon sets a minimum height, so a short text can't leave it sticking out of the box.
    if (withIcon && height <= icon->get_height() + 2 * insetY)
        height = icon->get_height() + 2 * insetY;
    // Even sizes keep half the width and half the height whole, which Place relies on when it
    // compares pushes with truncated halves.
    height += height % 2;
    width += width % 2;
    background->SetDimensions(width, height);
    layoutDirty = false;
}

// Needs data to be set, and targetCamera already chosen, because a target on the UI camera isn't
// faded. GetAnchorPoint sees to both before it calls this.
void PopupPage::UpdateEdgeFade(float targetX)
{
    UIPages* pages = UIPages::get_Instance();
    const bool onUiCamera = Live(pages) && targetCamera == pages->uiCamera;
    CameraController* camera = CameraController::get_Instance();
    TerrainManager* terrain = TerrainManager::get_Instance();
    const float zoneLength = Live(terrain) ? terrain->GetZoneLength() : 0.0f;
    // Without a camera or a zone length there is no edge to fade over.
    if (!data->fadeAtViewEdge || onUiCamera || GameController::GetStatics().state != GameController::kPlaying ||
        !Live(camera) || zoneLength <= 0.0f)
    {
        set_EdgeFade(1.0f);
        return;
    }
    // With a zone length of 50, a view edge value of 10 gives 0.8 and a value of 50 gives 0. At 0
    // or less root is switched off, and nothing here switches it on again.
    set_EdgeFade(1.0f - CameraController::GetViewEdge(false, targetX) / zoneLength);
    if (edgeFade <= 0.0f && hideAtViewEdge && Live(root))
        root->SetActive(false);
}

// Finds the point the tail aims at. A missing target, a missing camera or another anchor mode
// leaves it at the screen centre. In world mode it also refreshes the edge fade, so calling it has
// a side effect.
FenraEngine::Vector3 PopupPage::GetAnchorPoint()
{
    const float hx = halfScreen.x;
    const float hy = halfScreen.y;
    Vector3 anchor = Vector3::get_zero();
    if (data != nullptr && data->anchorMode == PopupData::kScreenAnchor)
    {
        // Corners and edge middles clockwise from the bottom left, then the centre. Slot 4 is the
        // top right, (hx, hy); an index out of range takes slot 8, the centre.
        constexpr float kRing[9][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {0, 0}};
        const int32_t slot = data->screenAnchor >= 0 && data->screenAnchor < 9 ? data->screenAnchor : 8;
        anchor = {kRing[slot][0] * hx, kRing[slot][1] * hy, 0.0f};
    }
    else if (data != nullptr && data->anchorMode == PopupData::kWorldAnchor && Live(data->target))
    {
        const Vector3 world = data->target->get_position() + data->worldOffset;
        // The camera is kept between calls and looked up again only once it is no longer live.
        if (!Live(targetCamera))
            targetCamera = GetCamera();
        UIPages* pages = UIPages::get_Instance();
        if (Live(targetCamera))
        {
            const Vector3 screen = targetCamera->WorldToScreenPoint(world);
            const float scale = Live(pages) ? pages->uiScale : 1.0f;
            // Pixels from the bottom left become virtual units from the centre: with uiScale 0.5
            // and half sizes 480 and 270, pixel (1440, 810) becomes (240, 135) before screenOffset
            // is added.
            anchor = Vector3{screen.x * scale - hx, screen.y * scale - hy, 0.0f} + data->screenOffset;
            // On the UI camera the anchor lies inside the interface the safe-area layout shrank.
            SafeAreaLayout* safeArea = SafeAreaLayout::get_Instance();
            if (Live(pages) && targetCamera == pages->uiCamera && Live(safeArea))
                anchor = anchor / safeArea->GetHorizontalInsetFactor();
        }
        UpdateEdgeFade(world.x);
    }
    if (data != nullptr && data->roundToPixels)
        anchor = Truncated(anchor);
    return anchor;
}

// Places page, box, tail and contents for an anchor. The page sits at the anchor, box and tail are
// local to it, and a box that would leave the available area is pushed back while the tail changes
// side or shrinks to suit.
void PopupPage::Place(FenraEngine::Vector3 anchor)
{
    if (data == nullptr || !Live(background))
        return;
    const TailSideRow& row = SideRow(data->tailSide);
    const bool sideways = data->tailSide == kTailLeft || data->tailSide == kTailRight || data->tailSide < 0 ||
                          data->tailSide > 3;
    const float w = float(background->get_width());
    const float h = float(background->get_height());
    UIPages* pages = UIPages::get_Instance();
    const bool whole = Live(pages) && pages->IsWholeMultipleHeight();
    // The extra unit moves the tail one unit into the box, so the two overlap while the page
    // animates or the screen height is no whole multiple.
    const float tailLength = float(tailWidth) + (isAnimating || !whole ? 1.0f : 0.0f);
    const float along = sideways ? w / 2.0f : h / 2.0f;
    const float acrossHalf = sideways ? h / 2.0f : w / 2.0f;

    const Vector3 q = anchor + Scaled(row.towardsBox, std::trunc(data->tailOffset));
    // Only the page position is clamped. q keeps the unclamped anchor, which the tail needs below
    // to tell how far off screen the target is.
    const Vector3 placed = {std::clamp(std::trunc(q.x), -halfScreen.x, halfScreen.x),
                            std::clamp(q.y, -halfScreen.y, halfScreen.y), std::trunc(q.z)};
    const Vector3 boxOffset = Truncated(Scaled(row.towardsBox, float(tailWidth)));
    const Vector3 bl = Corner(background, kBottomLeft) + placed + boxOffset;
    const Vector3 tr = Corner(background, kTopRight) + placed + boxOffset;
    const float ax = availableHalf.x;
    const float ay = availableHalf.y;
    // Signed overshoot past the available area, negative at the left or bottom. With a half width
    // of 460, a right edge at 500 gives 40 and the box moves 40 left. If both edges overshoot, the
    // left or bottom one decides.
    const float kx = bl.x < -ax ? bl.x + ax : (tr.x > ax ? tr.x - ax : 0.0f);
    const float ky = bl.y < -ay ? bl.y + ay : (tr.y > ay ? tr.y - ay : 0.0f);
    const Vector3 box = boxOffset - Vector3{kx, ky, 0.0f};
    const float k = sideways ? ky : kx;
    // The tail follows the box's push only along its pointing axis. Across it, the tail stays at
    // the anchor while the box slides past.
    const Vector3 tailBase = Scaled(row.towardsBox, tailLength) - (sideways ? Vector3{kx, 0, 0} : Vector3{0, ky, 0});

    const float limit = sideways ? ax : ay;
    const float far = sideways ? ax - w : ay - h;
    const float lim = acrossHalf - 1.5f * tailLength;
    const float u = sideways ? std::fabs(box.y) : std::fabs(box.x);
    const float g = -(row.sigma * (sideways ? q.x : q.y));

    float angle = row.straight;
    Vector3 tailPosition = tailBase;
    float shrink = 1.0f;
    // While the push is at most half the box's side, the anchor still lies beside that side and
    // the tail can stay on it.
    if (std::fabs(k) <= std::trunc(acrossHalf))
    {
        // Near a corner the tail shrinks to nothing over its own length: with a half side of 60
        // and a tail of 20, the limit is 30, an offset of 40 gives 0.5 and one of 50 gives 0.
        if (std::trunc(lim) < u)
            shrink = std::clamp(1.0f - (u - std::trunc(lim)) / tailLength, 0.0f, 1.0f);
        const float farTail = far - tailLength;
        if (limit < g)
        {
            // The anchor is past the screen edge on the box's far side, so the tail crosses the
            // whole box and grows with the distance: 100 units beyond gives 0.7.
            angle = row.beyond;
            tailPosition = tailBase + Scaled(row.towardsBox, along * 2.0f);
            shrink = (g - limit) * 0.007f * shrink;
        }
        else if (g > farTail)
        {
            // Here the box is being pushed back over its anchor, so the tail fades out: 10 units
            // gives 0.7, and from about 33 units it is gone.
            shrink = ((g - farTail) * -0.03f + 1.0f) * shrink;
        }
    }
    else
    {
        // The anchor has passed the end of the box's side, so the tail moves to the middle of that
        // end. With a half side of 60, a push of -85 puts it at the negative end at (85 - 60) *
        // 0.02 = 0.5.
        angle = k < 0.0f ? row.pushedNegative : row.pushedPositive;
        tailPosition = k < 0.0f ? box - Scaled(row.across, acrossHalf) : box + Scaled(row.across, acrossHalf);
        tailPosition = tailPosition + Scaled(row.towardsBox, along);
        shrink = (std::fabs(k) - acrossHalf) * 0.02f;
    }
    // The factors above can leave the range: a far push gives more than 1, a box well over its
    // anchor less than 0, which would flip the tail.
    shrink = std::clamp(shrink, 0.0f, 1.0f);
    if (Live(tailTransform))
    {
        tailTransform->set_localEulerAngles({0.0f, 0.0f, angle});
        tailTransform->set_localScale(Scaled(Vector3::get_one(), shrink));
    }

    const FenraEngine::Vector2 pageInset = GetInset();
    const Vector3 insetStep = {pageInset.x, -pageInset.y, 0.0f};
    const Vector3 boxTopLeft = Corner(background, kTopLeft) + box;
    Vector3 titlePosition = boxTopLeft + insetStep;
    const bool bodyShown = Live(body) && body->text != nullptr && body->text->GetLength() > 0;
    const bool withIcon = data->showIcon && Live(icon);
    if (Live(title))
    {
        const Vector3 underTitle = Corner(title, kBottomLeft) + titlePosition +
                                   Vector3{float(title->get_width()) / 2.0f, 0.0f, 0.0f};
        // The button's centre lies half an inset plus 25 under the title, the middle of the 50
        // units ResizeBox reserved for it.
        if (!bodyShown && data->kind == PopupData::kWithButton && Live(button))
            button->get_transform()->set_localPosition(underTitle - Vector3{0.0f, pageInset.y * 0.5f + 25.0f, 0.0f});
        // This position is for the bottom pivot set further down for pages without an icon; with
        // an icon it is replaced by a top-left one.
        if (bodyShown)
            bodyTransform->set_localPosition(
                underTitle - Vector3{0.0f, pageInset.y * 0.5f + std::trunc(body->get_printedSize().y), 0.0f});
    }
    if (Live(iconObject))
        iconObject->SetActive(withIcon);
    if (withIcon)
    {
        if (Live(iconTransform))
            iconTransform->set_localPosition(boxTopLeft + insetStep);
        // Moves the title right of the icon; the body below starts from this shifted position, so
        // the shift has to come first.
        titlePosition.x += float(icon->get_width()) + pageInset.x;
        if (Live(title))
            title->set_alignment(kAlignLeft);
        if (Live(body))
        {
            body->set_alignment(kAlignLeft);
            body->set_pivot(int32_t(FenraUI::Pivot::TopLeft));
            if (Live(title))
                bodyTransform->set_localPosition(
                    titlePosition - Vector3{0.0f, float(title->get_height()) + pageInset.y * 0.5f, 0.0f});
        }
    }
    else
    {
        if (Live(body))
        {
            body->set_pivot(int32_t(FenraUI::Pivot::Bottom));
            body->set_alignment(kAlignCentre);
        }
        if (Live(title))
            title->set_alignment(kAlignCentre);
    }
    if (Live(titleTransform))
        titleTransform->set_localPosition(titlePosition);
    pageTransform->set_localPosition(placed);
    if (Live(tailTransform))
        tailTransform->set_localPosition(tailPosition);
    background->get_transform()->set_localPosition(box);
    positionDirty = false;
}

// Run this after Place, since it undoes both positions: a page at (100, 50) with its box at (20,
// 0) needs the centre (-120, -50).
void PopupPage::UpdateCollider()
{
    if (!Live(backgroundCollider) || !Live(backgroundTransform))
        return;
    // The whole screen with 5% to spare on each side, around the screen centre.
    const Vector3 offset = backgroundTransform->get_localPosition() + pageTransform->get_localPosition();
    backgroundCollider->center = {-offset.x, -offset.y, 0.0f};
    backgroundCollider->size = {halfScreen.x * 2.1f, halfScreen.y * 2.1f, 0.0f};
}
}
