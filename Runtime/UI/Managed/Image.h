#pragma once

// FenraEngine.UI.Image: a maskable graphic that draws a sprite simple,
// sliced (nine slices), tiled or filled (horizontal, vertical or radial
// sweeps), reports its native and layout sizes, hit-tests against the
// sprite's alpha, and waits for the atlas of a sprite without a texture.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/UI/Managed/MaskableGraphic.h"

namespace FenraEngine::UI
{
class Image : public MaskableGraphic
{
public:
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3
    };
    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };

    void Construct();

    Sprite* get_sprite() { return m_Sprite; }
    void set_sprite(Sprite* value);
    // The sprite drawn: the override when it is live, else the sprite.
    Sprite* get_overrideSprite() { return get_activeSprite(); }
    void set_overrideSprite(Sprite* value);
    Type get_type() { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() { return m_FillMethod; }
    // A new method starts from origin 0.
    void set_fillMethod(FillMethod value);
    float get_fillAmount() { return m_FillAmount; }
    // Clamped to 0..1.
    void set_fillAmount(float value);
    bool get_fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() { return m_FillOrigin; }
    // Not range-checked: 0..1 for the straight methods, 0..3 for the radial ones.
    void set_fillOrigin(int32_t value);
    float get_alphaHitTestMinimumThreshold() { return m_AlphaHitTestMinimumThreshold; }
    void set_alphaHitTestMinimumThreshold(float value) { m_AlphaHitTestMinimumThreshold = value; }
    float get_eventAlphaThreshold() { return 1.0f - m_AlphaHitTestMinimumThreshold; }
    void set_eventAlphaThreshold(float value) { m_AlphaHitTestMinimumThreshold = 1.0f - value; }

    Texture* get_mainTexture() override;
    bool get_hasBorder();
    // Sprite pixels per unit over the canvas's reference pixels per unit.
    float get_pixelsPerUnit();
    Material* get_material() override;
    void set_material(Material* value) override { Graphic::set_material(value); }
    static Material* get_defaultETC1GraphicMaterial();

    void SetNativeSize() override;
    void OnBeforeSerialize() {}
    // Repairs a loaded fill origin and amount.
    void OnAfterDeserialize();
    // Whether the sprite's alpha under the point reaches the threshold.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera);

    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 0; }

    void OnEnable() override;
    void OnDisable() override;

    // The atlas-registered handler: rebuilds the waiting images the atlas can bind.
    static void RebindTrackedImages(U2D::SpriteAtlas* atlas);

    Sprite* m_Sprite;
    Sprite* m_OverrideSprite;
    Type m_Type;
    bool m_PreserveAspect;
    bool m_FillCenter;
    FillMethod m_FillMethod;
    float m_FillAmount;
    bool m_FillClockwise;
    int32_t m_FillOrigin;
    float m_AlphaHitTestMinimumThreshold;
    bool m_Tracked;

    struct Statics
    {
        Material* s_ETC1DefaultUI;
        orrery::ArrayOf<Vector2>* s_VertScratch;
        orrery::ArrayOf<Vector2>* s_UVScratch;
        orrery::ArrayOf<Vector3>* s_Xy;
        orrery::ArrayOf<Vector3>* s_Uv;
        orrery::List<Image*>* s_TrackedTexturelessImages;
        bool s_Initialized;
    };
    // The statics with their scratch arrays and tracking list made.
    static Statics& SharedStatics();

    // The mesh builders (ImageMesh.cpp).
    void OnPopulateMesh(VertexHelper* vh) override;
    // The rectangle of the sprite's untrimmed pixels as (left, bottom, right, top).
    Vector4 GetDrawingRect(bool shouldPreserveAspect);
    // Borders fitted to the adjusted rect.
    Vector4 GetAdjustedBorders(Vector4 border, Rect adjustedRect);
    void GenerateSimpleSprite(VertexHelper* vh, bool preserveAspect);
    void GenerateSlicedSprite(VertexHelper* toFill);
    void GenerateTiledSprite(VertexHelper* toFill);
    void GenerateFilledSprite(VertexHelper* toFill, bool preserveAspect);
    static void AddQuad(VertexHelper* vertexHelper, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                        Vector2 uvMax);
    static void AddQuad(VertexHelper* vertexHelper, orrery::ArrayOf<Vector3>* quadPositions, Color32 color,
                        orrery::ArrayOf<Vector3>* quadUVs);
    // False when nothing of the quad remains.
    static bool RadialCut(orrery::ArrayOf<Vector3>* xy, orrery::ArrayOf<Vector3>* uv, float fill, bool invert,
                          int32_t corner);
    static void RadialCut(orrery::ArrayOf<Vector3>* xy, float cos, float sin, bool invert, int32_t corner);

private:
    Sprite* get_activeSprite();
    void TrackSprite();
    static void TrackImage(Image* image);
    static void UnTrackImage(Image* image);
    Vector2 MapToSpritePixel(Vector2 local, Rect rect);
    void UpdateMaterial() override;
};
}
