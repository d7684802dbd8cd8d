#pragma once

// FenraUI.Widget: a rectangle of `width` x `height` units placed by its
// transform at its pivot, drawn by the nearest panel above it with the
// panel's other widgets, in `depth` order (ties in the order they joined).
// A widget builds its quads only when it changed (MarkChanged, or a setter
// of what it shows); moving it only makes its panel copy the quads again.
// Its panel learns of moves from the transform's changed flag, which the
// kit clears on the widgets' transforms.
//
// Pivots: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right,
// 6 bottom-left, 7 bottom, 8 bottom-right.

#include <cstdint>

#include "Kits/UIKit/Element.h"
#include "Kits/UIKit/QuadBuffer.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Graphics/Material.h"

namespace FenraUI
{
class Panel;

enum class Pivot : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

// The pivot's point of a rectangle: 0..1 across and up (the centre for an unknown pivot).
FenraEngine::Vector2 PivotPoint(int32_t pivot);

class Widget : public Element
{
public:
    // The message that makes a widget rebuild, as a broadcast sends it.
    static constexpr const char* kRefreshMessage = "MarkChanged";

    FenraEngine::Color color;
    int32_t pivot;
    int32_t width;
    int32_t height;
    int32_t depth;
    // A widget that keeps its aspect ratio from its width takes the height width / aspectRatio.
    bool keepAspectFromWidth;
    float aspectRatio;

    void Construct();

    FenraEngine::Color get_color() { return color; }
    void set_color(FenraEngine::Color value);
    float get_alpha() override { return color.a; }
    // Clamped to 0..1, as a panel's.
    void set_alpha(float value) override;
    // The alpha drawn with: the widget's times its panel's.
    float get_finalAlpha();
    int32_t get_width() { return width; }
    void set_width(int32_t value);
    int32_t get_height() { return height; }
    void set_height(int32_t value);
    void SetDimensions(int32_t w, int32_t h);
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value);
    int32_t get_pivot() { return pivot; }
    // A new pivot keeping the rectangle where it is on screen (the transform moves).
    void set_pivot(int32_t value);
    // A new pivot around which the rectangle moves (the transform stays).
    void set_rawPivot(int32_t value);
    // 0..1 across and up the rectangle.
    FenraEngine::Vector2 get_pivotOffset();
    // In the widget's space: bottom-left, top-left, top-right, bottom-right.
    orrery::ArrayOf<FenraEngine::Vector3>* get_localCorners();
    orrery::ArrayOf<FenraEngine::Vector3>* get_worldCorners();
    FenraEngine::Vector2 get_localSize();
    // The rectangle as x0, y0, x1, y1 in the widget's space.
    FenraEngine::Vector4 get_drawingDimensions();
    // Moves the transform by the offset and the anchors with it, so that they still hold.
    void MoveRect(float x, float y);
    Panel* get_panel() { return m_Panel; }

    // The widget builds its quads again at the next panel update.
    void MarkChanged();

    void OnEnable();
    void OnDisable();
    // Moved under another panel: the widget joins it.
    void OnTransformParentChanged();
    void UpdateAnchors() override;
    Sides GetSides(FenraEngine::Transform* relativeTo) override;

    // What the panel calls: the material the quads are drawn with (null: nothing to draw).
    virtual FenraEngine::Material* get_material() { return nullptr; }
    // True, after rebuilding the quads, when the widget had changed.
    bool UpdateGeometry();
    QuadBuffer* GetGeometry() { return m_Geometry; }
    // The widget's transform, asked of the engine once.
    FenraEngine::Transform* GetCachedTransform();
    // Called when the widget's panel goes away.
    void DetachPanel() { m_Panel = nullptr; }

    // Registered for the garbage collector and the class's layout.
    Panel* m_Panel;
    FenraEngine::Transform* m_Transform;
    QuadBuffer* m_Geometry;
    bool m_Changed;
    // The widget's matrix into its panel's space when its quads were last copied, once m_Placed.
    FenraEngine::Matrix4x4 m_PanelMatrix;
    bool m_Placed;

protected:
    // Fills the buffer with the widget's quads in its own space.
    virtual void OnFill(QuadBuffer* buffer) { (void)buffer; }
    Rectangle LocalRectangle();
    // The widget's own colour as drawn: its alpha is the final alpha (its own under its panels').
    FenraEngine::Color32 DrawnColor();
    // A further colour of the widget (an outline's, a shadow's), faded with it.
    FenraEngine::Color32 DrawnColor(FenraEngine::Color tint);
};
}
