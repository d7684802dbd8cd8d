/*
 * Draws and measures styled GUI contents, and runs the label and button controls on top of that.
 * The Draw that takes a control id derives hover, active and focus and hands them to the other
 * Draw, which picks a style state, paints the background and then the content over it. Text for
 * painting and for measuring comes from GenerateText, so both follow the same wrapping, font and
 * scale rules. GUIState supplies the tints, the enabled flag, the mouse and the visible rect. The
 * button takes its control id before it looks at the event type, and both controls draw on repaint
 * only.
 */
#include "Runtime/IMGUI/GUIStyleDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIEvents.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/ITextRendering.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"

namespace
{
using TextRendering::Font;
using TextRendering::TextMeshGenerator;

constexpr int32_t kButtonHint = 2001146706;
// Image positions: 0 puts the image left of the text, 1 above it, 2 shows the image only, 3 the
// text only. The switches below use the bare numbers, so they must change together with these
// names.
constexpr int32_t kImageOnly = 2;
constexpr int32_t kTextOnly = 3;
constexpr int32_t kImageLeft = 0;

// The left and top edges count as inside, the right and bottom ones do not, so a point on the
// border of two touching rects belongs to one of them. A rect at x 10 with width 20 holds 10 but
// not 30.
bool ContainsPoint(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// An id that resolves to nothing or to an object that is no texture gives null, which callers
// treat as having no image.
Texture* ResolveTexture(int32_t instanceID)
{
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && object->IsDerivedFrom(Texture::s_ClassTypeRecord) ? static_cast<Texture*>(object)
                                                                                   : nullptr;
}

// Stricter than ResolveTexture: only a Texture2D counts here. GetStyleState relies on this test to
// decide which states may be shown.
bool HasBackground(const GUIStyleState& state)
{
    Object* object = ResolvePPtr(state.m_Background);
    return object != nullptr && object->IsDerivedFrom(Texture2D::s_ClassTypeRecord);
}

// The size in texels before any scaling; zero means no image, and callers test for that before
// they divide by it.
Vector2f ImageSize(const GUIContent& content)
{
    const Texture* image = ResolveTexture(content.image);
    return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()))
                            : Vector2f(0.0f, 0.0f);
}

// The size can turn negative when the padding is larger than the rect. With left 6 and right 4, a
// width of 100 becomes 90 and x moves by 6.
Rectf MinusPadding(const Rectf& r, const RectOffset& padding)
{
    return Rectf(r.x + float(padding.left), r.y + float(padding.top), r.width - float(padding.left + padding.right),
                 r.height - float(padding.top + padding.bottom));
}

// Used on scale factors: an image shrinks to fit but is not enlarged, and a negative space gives 0
// instead of a mirrored size.
float ClampUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// Disabled controls fade by halving alpha only, after all tints are multiplied in: 0.8 becomes
// 0.4.
ColorRGBAf DisabledAware(ColorRGBAf color, const GUIState& state)
{
    if (state.enabled == 0)
        color.a *= 0.5f;
    return color;
}

// A laid-out text for the rect: null without text, font or text module.
TextMeshGenerator* GenerateText(const GUIStyle& style, const GUIState& state, const Rectf& rect,
                                const GUIContent& content, const ColorRGBAf& color)
{
    ITextRendering* text = GetITextRendering();
    Font* font = GUIStyleDrawing::GetCurrentFont(style);
    if (text == nullptr || font == nullptr || content.text.empty())
        return nullptr;
    // The rect comes in with its padding still on, so callers must not subtract it first.
    const Rectf contentRect = SnapRectToPixels(MinusPadding(rect, style.m_Padding));
    // Stays 0 for a style that does not wrap.
    float wrapWidth = 0.0f;
    if (style.m_WordWrap != 0)
    {
        if (style.m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        const Vector2f image = ImageSize(content);
        // An image beside the text takes its scaled width from the line. With a content rect of
        // 200 by 20 and an image of 40 by 40, k is 0.5, the image needs 20 and the text wraps at
        // 180.
        if (style.m_ImagePosition == kImageLeft && image.x > 0.0f && image.y > 0.0f)
        {
            const float k = ClampUnit(std::min(contentRect.height / image.y, contentRect.width / image.x));
            wrapWidth -= std::floor(image.x * k + 0.5f);
        }
    }
    // The text is laid out for the real pixel density and the GUI scale together; CalcMinMaxWidth
    // sets the clip scale to 1 to take the second factor out.
    const float pixelScale = state.pixelsPerPoint * state.clipState.scale;
    return text->GetTextMeshGenerator(reinterpret_cast<const uint16_t*>(content.text.data()),
                                      int32_t(content.text.size()), *font, style.m_Alignment,
                                      TextRendering::kAlignFromAnchor, style.m_RichText != 0, true,
                                      ColorRGBAfToRGBA32(color), style.m_FontSize, wrapWidth, 16.0f, 1.0f, pixelScale,
                                      style.m_FontStyle);
}

void DrawText(const GUIStyle& style, const Rectf& textRect, TextMeshGenerator& generator)
{
    Material* material = GetGUIClipTextMaterial();
    Font* font = GUIStyleDrawing::GetCurrentFont(style);
    Mesh* mesh = generator.GetMesh();
    if (material == nullptr || font == nullptr || mesh == nullptr || mesh->GetVertexCount() == 0 ||
        gGlobalPassApplyContext == nullptr)
        return;
    // The text colour, with its tints, was already given to the generator, so the material stays
    // white to avoid tinting twice.
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    material->SetTexture(FastPropertyName::GetID("_MainTex"), ResolveTexture(font->GetTexture()));
    GfxDevice& device = GetGfxDevice();
    // Puts the device's matrices back when the function ends, since the view matrix is replaced
    // below to move the mesh to its place.
    DeviceMatricesScope savedMatrices(device);
    // Snapped so that the glyphs land on whole pixels.
    const Vector2f offset = SnapPointToPixels(generator.GetTextOffset(textRect));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A negative result means the pass cannot be drawn and is skipped; otherwise it tells
        // which vertex channels the pass reads, cut down to those a text mesh has.
        const int channels = material->SetPass(pass, *gGlobalPassApplyContext, 0, false);
        if (channels >= 0)
            DrawMeshImmediate(*mesh, uint32_t(channels) & TextRendering::kTextVertexChannels);
    }
}

void DrawBackground(const GUIStyle& style, GUIState& state, const Rectf& r, const GUIStyleState& shown)
{
    // Set before the texture test, so the clip rect is the visible one even for a style without a
    // background. DrawContent counts on this when it returns early.
    SetGUIClipRect(state.clipState.visibleRect);
    Texture* background = ResolveTexture(shown.m_Background);
    if (background == nullptr)
        return;
    const ColorRGBAf color = DisabledAware(state.color * state.backgroundColor, state);
    const RectOffset& overflow = style.m_Overflow;
    // Overflow enlarges the background only; the content is still laid out in r. With 3 on the
    // left and 3 on the right, a rect 100 wide is painted 106 wide, starting 3 further left.
    const Rectf outer(r.x - float(overflow.left), r.y - float(overflow.top),
                      r.width + float(overflow.left + overflow.right), r.height + float(overflow.top + overflow.bottom));
    GUITextureBorders borders;
    borders.left = style.m_Border.left;
    borders.right = style.m_Border.right;
    borders.top = style.m_Border.top;
    borders.bottom = style.m_Border.bottom;
    DrawGUITexture(outer, background, borders, 1.0f, ColorRGBAfToRGBA32(color), GetGUIClipMaterial(), -1);
}

void DrawContent(const GUIStyle& style, GUIState& state, const Rectf& r, const GUIContent& content,
                 const GUIStyleState& shown)
{
    // Text takes the style state's own colour times the tints; the image takes the tints alone.
    // The background colour enters neither.
    const ColorRGBAf textColor = DisabledAware(shown.m_TextColor * state.color * state.contentColor, state);
    const ColorRGBAf imageColor = DisabledAware(state.color * state.contentColor, state);
    TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (style.m_ImagePosition != kImageOnly && !content.text.empty())
    {
        // Passes r and not the padded rect, because GenerateText takes the padding off itself.
        // Without a generator the text size stays zero and the layout gives the text no rect.
        generator = GenerateText(style, state, r, content, textColor);
        if (generator != nullptr)
            textSize = Vector2f(generator->GetTextRect().width, generator->GetTextRect().height);
    }
    Texture* image = style.m_ImagePosition != kTextOnly ? ResolveTexture(content.image) : nullptr;
    const Vector2f imageSize =
        image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0.0f, 0.0f);
    const Rectf contentRect = MinusPadding(r, style.m_Padding);
    GUIStyleDrawing::ContentRects rects = GUIStyleDrawing::CalcContentRects(
        contentRect, imageSize, textSize, style.m_ImagePosition, style.m_Alignment, style.m_ContentOffset);
    // Snapped after the layout, because centring can leave the text at a fraction of a pixel.
    rects.text = SnapRectToPixels(rects.text);
    const Rectf& visible = state.clipState.visibleRect;
    // Clips only when the style asks for it and the content is larger than its rect, so content
    // that fits keeps the plain visible rect.
    const bool clipped = style.m_TextClipping != 0 &&
                         (contentRect.width < rects.totalWidth || contentRect.height < rects.totalHeight);
    if (clipped)
    {
        // The clip area moves along with the content offset, then is cut to the visible rect. An
        // area from 10 to 110 in a view from 50 to 300 leaves 50 to 110.
        const Rectf moved(contentRect.x + style.m_ContentOffset.x, contentRect.y + style.m_ContentOffset.y,
                          contentRect.width, contentRect.height);
        const float x0 = std::max(moved.x, visible.x), y0 = std::max(moved.y, visible.y);
        const float x1 = std::min(moved.x + moved.width, visible.x + visible.width);
        const float y1 = std::min(moved.y + moved.height, visible.y + visible.height);
        const Rectf clip(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
        // Nothing would show. The clip rect is still the visible one from DrawBackground, so there
        // is nothing to put back.
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        SetGUIClipRect(clip);
    }
    else
    {
        SetGUIClipRect(visible);
    }
    if (generator != nullptr && rects.text.width != 0.0f)
        DrawText(style, rects.text, *generator);
    if (image != nullptr && rects.image.width != 0.0f)
        DrawGUITexture(rects.image, image, ColorRGBAfToRGBA32(imageColor), GetGUIClipMaterial(), -1);
    // Later drawing must not inherit the narrower clip.
    if (clipped)
        SetGUIClipRect(visible);
}

// The text's size as laid out for a rect (colour white).
Vector2f MeasureText(const GUIStyle& style, const GUIState& state, const Rectf& rect, const GUIContent& content)
{
    TextMeshGenerator* generator = GenerateText(style, state, rect, content, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // Missing text, font and text module all measure as zero, so callers need not tell them apart.
    return generator != nullptr ? Vector2f(generator->GetTextRect().width, generator->GetTextRect().height)
                                : Vector2f(0.0f, 0.0f);
}
}

namespace GUIStyleDrawing
{
Font* GetCurrentFont(const GUIStyle& style)
{
    for (int32_t id : {style.m_Font, GetGUIStyleDefaultFont()})
    {
        Object* object = ResolvePPtr(id);
        // The type test lets an id that names some other object fall through to the next
        // candidate, and in the end to the built-in font.
        if (object != nullptr && object->IsDerivedFrom(Font::s_ClassTypeRecord))
            return static_cast<Font*>(object);
    }
    return GetDefaultGUIFont();
}

// Picks by priority: active over focus, focus over hover, and disabled over them all. Apart from
// the plain normal state, a state is shown only if it has a background, so a text colour set on a
// state without one has no effect. The result points into the style and lives as long as it does.
const GUIStyleState& GetStyleState(const GUIStyle& style, const GUIState& state, bool hover, bool active, bool on,
                                   bool focus)
{
    const int first = on ? 4 : 0;
    const GUIStyleState& normal = style.m_States[first];
    const GUIStyleState& hovered = style.m_States[first + 1];
    const GUIStyleState& activeState = style.m_States[first + 2];
    const GUIStyleState& focused = style.m_States[first + 3];
    const GUIStyleState* chosen = hover && HasBackground(hovered) ? &hovered : nullptr;
    // Focus borrows the hover look when the style has no focused background, even with the mouse
    // elsewhere.
    if (focus)
    {
        if (HasBackground(focused))
            chosen = &focused;
        else if (HasBackground(hovered))
            chosen = &hovered;
    }
    // Active needs hover too, so a held button whose hover the caller has masked does not look
    // pressed.
    if (hover && active && HasBackground(activeState))
        chosen = &activeState;
    const bool disabled = state.enabled == 0;
    if (disabled)
        chosen = &style.m_States[0];
    if (!on)
        return chosen != nullptr && HasBackground(*chosen) ? *chosen : style.m_States[0];
    // An "on" control falls back to the "on" normal state first and to the plain normal one last.
    // If only states 0 and 4 have backgrounds, a hovered "on" control shows 4. A disabled one also
    // lands on 4, though the disabled branch above chose 0.
    if (chosen == nullptr || !HasBackground(*chosen) || disabled)
        chosen = &normal;
    return HasBackground(*chosen) ? *chosen : style.m_States[0];
}

void Draw(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
          bool isActive, bool on, bool hasKeyboardFocus)
{
    Rectf r = rect;
    // A fixed size replaces the caller's, and 0 means not fixed. This comes before the snapping,
    // so the final size is the one that is snapped.
    if (style.m_FixedWidth != 0.0f)
        r.width = style.m_FixedWidth;
    if (style.m_FixedHeight != 0.0f)
        r.height = style.m_FixedHeight;
    r = SnapRectToPixels(r);
    // A window over the mouse takes the hover away from the controls behind it, and the active
    // look with it.
    const GUIStyleState& shown =
        GetStyleState(style, state, isHover && state.shared->mouseOverArea, isActive, on, hasKeyboardFocus);
    DrawBackground(style, state, r, shown);
    DrawContent(style, state, r, content, shown);
}

void Draw(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID,
          bool on)
{
    const int32_t hot = state.shared->hotControl;
    // Tests the caller's rect, before a fixed size or snapping changes it.
    const bool inside = ContainsPoint(rect, state.Event().mousePosition);
    bool isHover = false, tooltipEligible = false;
    if (inside && state.clipState.mouseInside)
    {
        state.mouseUsed = true;
        // While some control is hot, only that control may look hovered. With control 7 held down,
        // moving over control 9 leaves 9 plain; with hot 0, whichever is under the mouse lights
        // up.
        isHover = controlID == hot || hot == 0;
        tooltipEligible = true;
    }
    const bool enabled = state.enabled != 0;
    // CallWindow clears keyboardFocusActive for a window without focus, so its controls do not
    // look focused even when the id matches.
    const bool hasKeyboardFocus = controlID == state.keyboardControl && enabled && state.keyboardFocusActive != 0;
    // A button dragged off stays hot but stops looking pressed until the mouse returns.
    const bool isActive = controlID == hot && inside && enabled;
    Draw(style, state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (!content.tooltip.empty())
    {
        // The hot control keeps its tooltip even after the mouse has left it.
        if (controlID == hot || tooltipEligible)
            state.SetMouseTooltip(content.tooltip);
        if (hasKeyboardFocus)
            state.SetKeyboardTooltip(content.tooltip);
    }
}

// Works in two steps: the image is scaled to the space the text leaves and the size of the block
// is summed up, then the block is aligned in the rect and its parts placed inside. With a rect of
// 100 by 20, an image of 32 by 32 and a text 40 wide, k is 0.625, the image 20 by 20 and the block
// 60 wide; centred, it starts 20 in.
ContentRects CalcContentRects(const Rectf& c, const Vector2f& imageSize, const Vector2f& textSize,
                              int32_t imagePosition, int32_t alignment, const Vector2f& offset)
{
    ContentRects result;
    float iw = imageSize.x, ih = imageSize.y;
    const float tw = textSize.x, th = textSize.y;
    // Changes iw and ih in place and rounds to whole units, so the totals and rects below use the
    // scaled size.
    const auto fit = [&](float k) {
        iw = std::floor(iw * k + 0.5f);
        ih = std::floor(ih * k + 0.5f);
    };
    switch (imagePosition)
    {
        case 0:
            if (iw > 0.0f)
                fit(ClampUnit(std::min(c.height / ih, (c.width - tw) / iw)));
            result.totalWidth = iw + tw;
            result.totalHeight = std::max(ih, th);
            break;
        case 1:
            if (iw > 0.0f)
                fit(ClampUnit(std::min(c.width / iw, (c.height - th) / ih)));
            result.totalWidth = std::max(iw, tw);
            result.totalHeight = ih + th;
            break;
        case 2:
            if (iw > 0.0f)
                fit(std::min({c.height / ih, c.width / iw, 1.0f}));
            result.totalWidth = iw;
            result.totalHeight = ih;
            break;
        case 3:
            result.totalWidth = tw;
            result.totalHeight = th;
            break;
        // An unknown image position gives empty rects and zero totals, so nothing is drawn.
        default:
            return result;
    }
    // Alignments run in rows of three from the top left: 5 gives v 0.5 and u 1, the middle right.
    // Values outside 0 to 8 are placed at the top left.
    static constexpr float kVertical[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    static constexpr float kHorizontal[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    const bool known = alignment >= 0 && alignment <= 8;
    const float v = known ? kVertical[alignment] : 0.0f, u = known ? kHorizontal[alignment] : 0.0f;
    // The space left over may be negative, and then a centred block sticks out evenly: 140 in a
    // width of 100 starts 20 to the left.
    const float x0 = offset.x + c.x + u * (c.width - result.totalWidth);
    const float y0 = offset.y + c.y + v * (c.height - result.totalHeight);
    switch (imagePosition)
    {
        case 0:
            if (iw > 0.0f)
                result.image = Rectf(x0, y0 + (result.totalHeight - ih) * 0.5f, iw, ih);
            // One unit separates the text from the image. It is not part of totalWidth, so it
            // shifts the text without moving the block.
            if (tw > 0.0f)
                result.text = Rectf(iw > 0.0f ? x0 + iw + 1.0f : x0, y0 + (result.totalHeight - th) * 0.5f, tw, th);
            break;
        case 1:
            // The centred image is rounded to a whole x here; the text is left as it is because
            // DrawContent snaps it.
            if (iw > 0.0f)
                result.image = Rectf(std::floor(x0 + (result.totalWidth - iw) * 0.5f + 0.5f), y0, iw, ih);
            if (tw > 0.0f)
                result.text = Rectf(x0 + (result.totalWidth - tw) * 0.5f, y0 + ih, tw, th);
            break;
        case 2:
            if (iw > 0.0f)
                result.image = Rectf(std::floor(x0 + (result.totalWidth - iw) * 0.5f + 0.5f), y0, iw, ih);
            break;
        default:
            if (tw > 0.0f)
                result.text = Rectf(x0, y0, tw, th);
            break;
    }
    return result;
}

Vector2f CalcSize(const GUIStyle& style, const GUIContent& content, const Vector2f& constraints)
{
    // With both sides fixed the content does not matter, so the text layout is skipped.
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    const GUIState& state = GetGUIState();
    const int32_t position = style.m_ImagePosition;
    const Vector2f text = !content.text.empty() && position != kImageOnly
                              ? MeasureText(style, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content)
                              : Vector2f(0.0f, 0.0f);
    const Vector2f image = position != kTextOnly ? ImageSize(content) : Vector2f(0.0f, 0.0f);
    const float maxW = constraints.x, maxH = constraints.y;
    float tw = text.x, th = text.y, iw = image.x, ih = image.y;
    Vector2f size(0.0f, 0.0f);
    switch (position)
    {
        case 0:
        {
            if (iw > 0.0f)
            {
                bool widthLimit = false;
                if (maxH > 0.0f && ih > maxH)
                {
                    // When both limits are exceeded, the tighter one decides. An image of 100 by
                    // 50 without text under limits of 60 by 40 has ratios 0.6 and 0.8, so the
                    // width wins and the result is 60 by 30.
                    if (maxW > 0.0f && tw + iw > maxW && maxW / iw <= maxH / ih)
                        widthLimit = true;
                    else
                    {
                        // The width has to be computed first, while ih still holds the unscaled
                        // height.
                        iw = iw * maxH / ih;
                        ih = maxH;
                    }
                }
                else if (maxW > 0.0f && tw + iw > maxW)
                {
                    widthLimit = true;
                }
                if (widthLimit)
                {
                    const float newWidth = maxW - tw;
                    // Likewise the height is scaled before iw is overwritten.
                    ih *= newWidth / iw;
                    iw = newWidth;
                }
            }
            size = Vector2f(tw + iw, std::max(th, ih));
            break;
        }
        case 1:
        {
            if (ih > 0.0f)
            {
                if (maxH > 0.0f && th + ih > maxH)
                {
                    if (maxW > 0.0f && iw > maxW && maxW / iw <= maxH / ih)
                    {
                        ih *= maxW / iw;
                        iw = maxW;
                    }
                    else
                    {
                        // The image gets the height the text leaves. An image of 64 by 64 over
                        // text 16 high with a limit of 48 becomes 32 by 32.
                        iw = iw * (maxH - th) / ih;
                        ih = maxH - th;
                    }
                }
                else if (maxW > 0.0f && tw > maxW)
                {
                    ih *= maxW / iw;
                    iw = maxW;
                }
            }
            size = Vector2f(std::max(tw, iw), th + ih);
            break;
        }
        case 2: size = Vector2f(iw, ih); break;
        case 3: size = Vector2f(tw, th); break;
        default: break;
    }
    // Empty content still gets the height of one line, so a control does not collapse when its
    // text is cleared.
    if (position != kImageOnly && content.image == 0 && content.text.empty())
        size.y = GetLineHeight(style);
    // Padding is added after the constraints were applied, so the result can exceed them by that
    // much.
    size.x += float(style.m_Padding.left + style.m_Padding.right);
    size.y += float(style.m_Padding.top + style.m_Padding.bottom);
    // A fixed side is the outer size: it replaces the sum with the padding in it.
    if (style.m_FixedWidth != 0.0f)
        size.x = style.m_FixedWidth;
    if (style.m_FixedHeight != 0.0f)
        size.y = style.m_FixedHeight;
    return size;
}

float CalcHeight(const GUIStyle& style, const GUIContent& content, float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    const float ih = ImageSize(content).y;
    // The width includes the padding, which GenerateText removes before wrapping. The height of
    // 1000 only enters the scale of an image beside the text.
    const float th = MeasureText(style, GetGUIState(), Rectf(0.0f, 0.0f, width, 1000.0f), content).y;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
        case 0: height = std::max(ih, th); break;
        case 1: height = ih + th; break;
        case 2: height = ih; break;
        case 3: height = th; break;
        default: break;
    }
    return height + float(style.m_Padding.top + style.m_Padding.bottom);
}

void CalcMinMaxWidth(const GUIStyle& style, const GUIContent& content, float& minWidth, float& maxWidth)
{
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    // Unwrapped, at pixels per point only.
    GUIState& state = GetGUIState();
    // Works on a copy, so the caller's style keeps its wrap flag.
    GUIStyle unwrapped = style;
    unwrapped.m_WordWrap = 0;
    // The scale belongs to the shared state and must be put back before anything else uses it.
    const float savedScale = state.clipState.scale;
    state.clipState.scale = 1.0f;
    const float w = MeasureText(unwrapped, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content).x;
    state.clipState.scale = savedScale;
    maxWidth = w;
    // A wrapping style may shrink to 32 but does not ask for more than its text needs: a text 200
    // wide gives 32 to 200, one 20 wide gives 20 for both.
    minWidth = style.m_WordWrap != 0 ? std::min(w, 32.0f) : w;
    const float iw = ImageSize(content).x;
    if (iw > 0.0f)
    {
        switch (style.m_ImagePosition)
        {
            // An image alone cannot wrap, so both limits are its width.
            case 2: minWidth = maxWidth = iw; break;
            case 1:
                minWidth = std::max(iw, minWidth);
                maxWidth = std::max(iw, maxWidth);
                break;
            case 0:
                minWidth += iw;
                maxWidth += iw;
                break;
            default: break;
        }
    }
    minWidth += float(style.m_Padding.left + style.m_Padding.right);
    maxWidth += float(style.m_Padding.left + style.m_Padding.right);
}

float GetLineHeight(const GUIStyle& style)
{
    const Font* font = GetCurrentFont(style);
    if (font == nullptr)
        return 0.0f;
    const int32_t size = style.m_FontSize;
    // Scales the font's line spacing to the style's size, capped at 500. A font of size 16 with
    // spacing 18 gives 36 at size 32. A size of 0 on either side means the font's own spacing,
    // which also keeps the division from a zero.
    if (size != 0 && font->GetFontSize() != 0)
        return float(std::min(size, 500)) * font->GetLineSpacing() / float(font->GetFontSize());
    return font->GetLineSpacing();
}
}

void DoLabelControl(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& state = GetGUIState();
    if (state.Event().type != kInputEventRepaint)
        return;
    // With all flags off this shows the normal state, so a label does not react to the mouse.
    GUIStyleDrawing::Draw(style, state, rect, content, false, false, false, false);
    const Vector2f mouse = state.Event().mousePosition;
    // The mouse must also be within the visible rect, so a label scrolled out of view shows no
    // tooltip.
    if (!content.tooltip.empty() && ContainsPoint(rect, mouse) && ContainsPoint(state.clipState.visibleRect, mouse))
        state.SetMouseTooltip(content.tooltip);
}

bool DoButtonControl(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& state = GetGUIState();
    // Taken for each event, even ones ignored below, because ids stay stable only while the calls
    // come in the same order. The shared hint makes order and rect tell buttons apart.
    const int32_t id = state.GetControlID(kButtonHint, kGUIFocusNative, &rect);
    InputEvent& event = state.Event();
    const bool inside = ContainsPoint(rect, event.mousePosition);
    switch (GetEventTypeForControl(state, event, id))
    {
        case kInputEventMouseDown:
            if (!inside)
                return false;
            // Being hot ties the following drag and release to this button, wherever the mouse
            // goes.
            SetHotControl(id);
            UseEvent(event);
            return false;
        case kInputEventMouseUp:
            if (state.shared->hotControl != id)
                return false;
            // Given up before the inside test, so a release outside cancels the click without
            // leaving the button hot.
            SetHotControl(0);
            UseEvent(event);
            if (!inside)
                return false;
            state.changed = true;
            return true;
        case kInputEventMouseDrag:
            if (state.shared->hotControl == id)
                UseEvent(event);
            return false;
        case kInputEventKeyDown:
            // Character 32 is the space key; it clicks only the button that has keyboard focus.
            if (event.character != 32 || state.keyboardControl != id)
                return false;
            UseEvent(event);
            state.changed = true;
            return true;
        case kInputEventRepaint:
            GUIStyleDrawing::Draw(style, state, rect, content, id, false);
            return false;
        default: return false;
    }
}
