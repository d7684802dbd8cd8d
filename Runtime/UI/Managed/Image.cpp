/*
 * Gives a sprite-based graphic its texture, material, preferred size and alpha hit test. These all
 * start from get_activeSprite, so an override sprite takes precedence over the plain one
 * throughout. The setters mark the graphic dirty only when the stored value really changes. Images
 * whose sprite has no texture yet wait in a static list, filled by the sprite setters and
 * OnEnable. When an atlas is registered, RebindTrackedImages redraws the images it can serve and
 * takes them off the list, while OnDisable removes an image that was tracked.
 */
#include "Runtime/UI/Managed/Image.h"

#include <array>
#include <string>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/UI/Managed/ManagedStatics.h"
#include "Runtime/UI/Managed/SetPropertyUtility.h"

namespace FenraEngine::UI
{
using FenraEngine::Object;

Image::Statics& Image::SharedStatics()
{
    Image::Statics& statics = StaticsOf<Image>();
    // The list is created last and is the one tested, so once it exists the scratch arrays exist
    // as well.
    if (statics.s_TrackedTexturelessImages == nullptr)
    {
        statics.s_VertScratch = orrery::ArrayOf<Vector2>::New(4);
        statics.s_UVScratch = orrery::ArrayOf<Vector2>::New(4);
        statics.s_Xy = orrery::ArrayOf<Vector3>::New(4);
        statics.s_Uv = orrery::ArrayOf<Vector3>::New(4);
        statics.s_TrackedTexturelessImages = orrery::List<Image*>::New();
    }
    return statics;
}

namespace
{
U2D::SpriteAtlasManager::AtlasCallback* RebindHandler()
{
    // The method is found by its name and its single SpriteAtlas parameter, so renaming
    // RebindTrackedImages means changing this string too. It is static, hence the null target of
    // the delegate.
    const orrery::Method* rebind =
        orrery::FindMethodWithFlags(orrery::ClassOf<Image>(), "RebindTrackedImages", orrery::kBindingStatic | orrery::kBindingPublic,
                                    std::array<orrery::Class*, 1>{orrery::ClassOf<U2D::SpriteAtlas>()});
    return static_cast<U2D::SpriteAtlasManager::AtlasCallback*>(
        orrery::CreateDelegate(orrery::ClassOf<U2D::SpriteAtlasManager::AtlasCallback>(), nullptr, rebind));
}

constexpr const char* kUnreadableTexturePrefix = "Image hit test could not read the sprite's texture: ";
constexpr const char* kUnreadableTextureSuffix =
    " Make the texture readable, or set alphaHitTestMinimumThreshold to 0 to skip the test.";
}

void Image::Construct()
{
    m_Type = Type::Simple;
    m_PreserveAspect = false;
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    m_AlphaHitTestMinimumThreshold = 0.0f;
    m_Tracked = false;
    MaskableGraphic::Construct();
    // Set after the base Construct so that this value stands whatever the base assigns.
    useLegacyMeshGeneration = false;
}

Sprite* Image::get_activeSprite()
{
    // Clearing the override brings m_Sprite back without setting it again.
    return Object::op_Inequality(m_OverrideSprite, nullptr) ? m_OverrideSprite : m_Sprite;
}

void Image::set_sprite(Sprite* value)
{
    // An unchanged sprite returns here, which avoids a needless rebuild and a second entry in the
    // tracking list.
    if (!SetPropertyUtility::SetClass(m_Sprite, value))
        return;
    // A new sprite can change the preferred size, the mesh and the material, so marking the
    // vertices alone would not be enough.
    SetAllDirty();
    TrackSprite();
}

void Image::set_overrideSprite(Sprite* value)
{
    if (!SetPropertyUtility::SetClass(m_OverrideSprite, value))
        return;
    SetAllDirty();
    TrackSprite();
}

void Image::set_type(Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        MarkVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (SetPropertyUtility::SetStruct(m_PreserveAspect, value))
        MarkVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillCenter, value))
        MarkVerticesDirty();
}

void Image::set_fillMethod(FillMethod value)
{
    if (!SetPropertyUtility::SetStruct(m_FillMethod, value))
        return;
    MarkVerticesDirty();
    // The valid origins depend on the method: 3 fits a radial fill but not Horizontal or Vertical,
    // which take only 0 and 1. Zero is valid for all of them.
    m_FillOrigin = 0;
}

void Image::set_fillAmount(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on an image already at 1 changes
    // nothing and marks nothing.
    if (SetPropertyUtility::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        MarkVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillClockwise, value))
        MarkVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        MarkVerticesDirty();
}

Texture* Image::get_mainTexture()
{
    Sprite* sprite = get_activeSprite();
    if (Object::op_Equality(sprite, nullptr))
    {
        // Without a sprite, the material's own texture is preferred to the base graphic's.
        if (Object::op_Inequality(get_material(), nullptr) && Object::op_Inequality(get_material()->get_mainTexture(), nullptr))
            return get_material()->get_mainTexture();
        return Graphic::get_mainTexture();
    }
    return sprite->get_texture();
}

bool Image::get_hasBorder()
{
    Sprite* sprite = get_activeSprite();
    if (Object::op_Equality(sprite, nullptr))
        return false;
    // The squared length of the four border widths is above zero as soon as one of them is not
    // zero.
    return Vector4::SqrMagnitude(sprite->get_border()) > 0.0f;
}

float Image::get_pixelsPerUnit()
{
    float spritePixelsPerUnit = 100.0f;
    if (Object::op_Implicit(get_activeSprite()))
        spritePixelsPerUnit = get_activeSprite()->get_pixelsPerUnit();
    float referencePixelsPerUnit = 100.0f;
    if (Object::op_Implicit(get_canvas()))
        referencePixelsPerUnit = get_canvas()->get_referencePixelsPerUnit();
    // Sprite pixels per canvas unit: a sprite at 200 on a canvas with a reference of 100 gives 2,
    // so 64 sprite pixels cover 32 units. A missing sprite or canvas counts as 100.
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

Material* Image::get_material()
{
    // An explicitly assigned material wins, even for a sprite whose alpha sits in a separate
    // texture.
    if (Object::op_Inequality(m_Material, nullptr))
        return m_Material;
    Sprite* sprite = get_activeSprite();
    if (Object::op_Implicit(sprite) && Object::op_Inequality(sprite->get_associatedAlphaSplitTexture(), nullptr))
        return get_defaultETC1GraphicMaterial();
    return get_defaultMaterial();
}

Material* Image::get_defaultETC1GraphicMaterial()
{
    // Bound by reference, so the assignment below fills the static and later calls reuse the
    // material.
    Material*& material = StaticsOf<Image>().s_ETC1DefaultUI;
    if (Object::op_Equality(material, nullptr))
        material = Canvas::GetETC1SupportedCanvasMaterial();
    return material;
}

void Image::UpdateMaterial()
{
    Graphic::UpdateMaterial();
    if (!IsActive())
        return;
    Sprite* sprite = get_activeSprite();
    if (Object::op_Equality(sprite, nullptr))
    {
        // Removes an alpha texture that an earlier sprite may have left on the renderer.
        get_canvasRenderer()->SetAlphaTexture(nullptr);
        return;
    }
    Texture2D* alpha = sprite->get_associatedAlphaSplitTexture();
    if (Object::op_Inequality(alpha, nullptr))
        get_canvasRenderer()->SetAlphaTexture(alpha);
}

void Image::SetNativeSize()
{
    Sprite* sprite = get_activeSprite();
    if (Object::op_Equality(sprite, nullptr))
        return;
    const Rect spriteRect = sprite->get_rect();
    const float width = spriteRect.m_Width / get_pixelsPerUnit();
    const float height = spriteRect.m_Height / get_pixelsPerUnit();
    RectTransform* rect = get_rectTransform();
    // Bringing both anchors to one point makes sizeDelta the size itself. With stretched anchors
    // it would be added to the span between them.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(width, height));
    SetAllDirty();
}

void Image::OnAfterDeserialize()
{
    // Brings loaded data back into range. Horizontal with origin 2 becomes 0, a radial method
    // keeps 3, and 4 becomes 0 for any method.
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp(m_FillAmount, 0.0f, 1.0f);
}

float Image::get_preferredWidth()
{
    Sprite* sprite = get_activeSprite();
    if (Object::op_Equality(sprite, nullptr))
        return 0.0f;
    // Sliced and tiled images can shrink to the sprite's minimum size, so they ask for that rather
    // than the full sprite rect.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().m_Width / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    Sprite* sprite = get_activeSprite();
    if (Object::op_Equality(sprite, nullptr))
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().m_Height / get_pixelsPerUnit();
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera)
{
    // A threshold of zero or less accepts every point without reading the texture. Above 1 no
    // alpha value can reach it, so every point is refused.
    const float threshold = m_AlphaHitTestMinimumThreshold;
    if (threshold <= 0.0f)
        return true;
    if (threshold > 1.0f)
        return false;
    Sprite* sprite = get_activeSprite();
    if (Object::op_Equality(sprite, nullptr))
        return true;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToRectLocalPoint(get_rectTransform(), screenPoint, eventCamera, &local))
        return false;
    const Rect rect = GetPixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is measured from the pivot; this moves its origin to the rect's lower left
    // corner. With a width of 200 and a pivot of 0.5, x = -100 becomes 0 and 50 becomes 150.
    local.x += pivot.x * rect.m_Width;
    local.y += pivot.y * rect.m_Height;
    local = MapToSpritePixel(local, rect);
    const Rect textureRect = sprite->get_textureRect();
    Texture2D* texture = sprite->get_texture();
    // Goes from a pixel within the sprite to a fraction of the whole texture. With the sprite at x
    // = 64, 32 wide, in a texture of 256, a local x of 8 gives 72 / 256 = 0.28125.
    const float u = Mathf::Lerp(textureRect.m_XMin, textureRect.m_XMin + textureRect.m_Width, local.x / textureRect.m_Width) /
                    float(texture->get_width());
    const float v = Mathf::Lerp(textureRect.m_YMin, textureRect.m_YMin + textureRect.m_Height, local.y / textureRect.m_Height) /
                    float(texture->get_height());
    try
    {
        return texture->GetPixelBilinear(u, v).a >= threshold;
    }
    catch (const orrery::ManagedException& failure)
    {
        // Only engine exceptions are taken as an unreadable texture; others pass on to the caller.
        if (!orrery::ClassDerivesFrom(failure.Get()->GetClass(), orrery::ClassOf<FenraException>(), false))
            throw;
        orrery::String* reason = failure.Get()->get_Message();
        const std::string message =
            kUnreadableTexturePrefix + (reason != nullptr ? reason->ToUtf8() : std::string()) + kUnreadableTextureSuffix;
        Debug::LogError(orrery::String::New(message.c_str()), this);
        // Accepts the hit, so the image still reacts to the pointer as if the alpha test were off.
        return true;
    }
}

Vector2 Image::MapToSpritePixel(Vector2 local, Rect rect)
{
    Sprite* sprite = get_activeSprite();
    const Rect spriteRect = sprite->get_rect();
    // These types stretch the whole sprite over the rect, so a plain proportion is enough.
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2(local.x * spriteRect.m_Width / rect.m_Width, local.y * spriteRect.m_Height / rect.m_Height);
    const Vector4 border = sprite->get_border();
    // The sprite's borders are in pixels, while the adjusted ones are in rect units and fitted to
    // this rect. In both arrays, entry axis is the near side and entry axis + 2 the far side.
    const Vector4 adjusted = GetAdjustedBorders(border / get_pixelsPerUnit(), rect);
    const float borders[4] = {border.x, border.y, border.z, border.w};
    const float fitted[4] = {adjusted.x, adjusted.y, adjusted.z, adjusted.w};
    float point[2] = {local.x, local.y};
    const float rectSize[2] = {rect.m_Width, rect.m_Height};
    const float spriteSize[2] = {spriteRect.m_Width, spriteRect.m_Height};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float s = rectSize[axis], size = spriteSize[axis];
        // Inside the near border the point keeps its offset from the near edge.
        if (point[axis] <= fitted[axis])
            continue;
        if (s - point[axis] <= fitted[axis + 2])
        {
            // Inside the far border the distance to the far edge is kept: with a rect of 300 and a
            // sprite of 100, 290 becomes 90.
            point[axis] -= s - size;
            continue;
        }
        // With a rect of 300, a sprite of 100 and borders of 10, take the point 150. Sliced
        // stretches the middle, so halfway between 10 and 290 maps to halfway between 10 and 90,
        // which is 50. Otherwise the 80-pixel middle repeats: 140 wraps to 60, plus the border
        // gives 70.
        if (m_Type == Type::Sliced)
            point[axis] = Mathf::Lerp(borders[axis], size - borders[axis + 2],
                                      Mathf::InverseLerp(fitted[axis], s - fitted[axis + 2], point[axis]));
        else
            point[axis] = Mathf::Repeat(point[axis] - fitted[axis], size - borders[axis] - borders[axis + 2]) + borders[axis];
    }
    return Vector2(point[0], point[1]);
}

void Image::TrackSprite()
{
    Sprite* sprite = get_activeSprite();
    // A sprite without a texture is waiting for its atlas, so the image is put on the list that
    // RebindTrackedImages goes through.
    if (Object::op_Inequality(sprite, nullptr) && Object::op_Equality(sprite->get_texture(), nullptr))
    {
        TrackImage(this);
        m_Tracked = true;
    }
}

void Image::TrackImage(Image* image)
{
    Statics& statics = SharedStatics();
    // One static handler serves all images, so it is subscribed only when the first image is
    // tracked.
    if (!statics.s_Initialized)
    {
        U2D::SpriteAtlasManager::add_onAtlasRegistered(RebindHandler());
        statics.s_Initialized = true;
    }
    statics.s_TrackedTexturelessImages->Add(image);
}

void Image::UnTrackImage(Image* image)
{
    SharedStatics().s_TrackedTexturelessImages->Remove(image);
}

void Image::RebindTrackedImages(U2D::SpriteAtlas* atlas)
{
    orrery::List<Image*>* tracked = SharedStatics().s_TrackedTexturelessImages;
    // Runs backwards because RemoveAt shifts the later entries down, and those have already been
    // visited.
    for (int32_t i = tracked->get_Count() - 1; i >= 0; --i)
    {
        Image* image = tracked->get_Item(i);
        // Images waiting for a different atlas stay on the list.
        if (!atlas->CanBindTo(image->get_activeSprite()))
            continue;
        image->SetAllDirty();
        tracked->RemoveAt(i);
    }
}

void Image::OnEnable()
{
    MaskableGraphic::OnEnable();
    // OnDisable takes a tracked image off the list, so one still without a texture has to be added
    // again here.
    TrackSprite();
}

void Image::OnDisable()
{
    MaskableGraphic::OnDisable();
    // Spares images that were never tracked a search through the list.
    if (m_Tracked)
        UnTrackImage(this);
}
}
