#pragma once

// FenraUI.Element: what widgets and panels share. An element has an alpha
// (virtual: a widget's is its colour's, a panel's multiplies its widgets'),
// and may anchor its four sides to other elements or to the screen: each
// anchor names a target transform, a relative point on the target's side
// span (0 its left or bottom side, 1 its right or top, 0.5 its centre) and a
// whole number of units added to it. A target that carries a widget gives
// its rectangle, a clipping panel its clip region; any other target (an
// unclipped panel, a camera, the root) gives the edges of the camera that
// draws the element, drawn towards its centre by the safe-area factor (Root.h).

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraUI
{
struct AnchorPoint
{
    FenraEngine::Transform* target;
    float relative;
    int32_t absolute;
};

// The four sides of a rectangle in some space: left and right are x values, bottom and top y values.
struct Sides
{
    float left, bottom, right, top;
};

// While one lives, each layer's camera edges are worked out once: the panels'
// frame step anchors all widgets against cameras that stay put meanwhile.
class CameraEdgesPass
{
public:
    CameraEdgesPass();
    ~CameraEdgesPass();
    CameraEdgesPass(const CameraEdgesPass&) = delete;
    CameraEdgesPass& operator=(const CameraEdgesPass&) = delete;

private:
    bool m_Outer;
};

class Element : public FenraEngine::ScriptBehaviour
{
public:
    AnchorPoint leftAnchor;
    AnchorPoint rightAnchor;
    AnchorPoint bottomAnchor;
    AnchorPoint topAnchor;

    virtual float get_alpha() { return 1.0f; }
    virtual void set_alpha(float value) { (void)value; }
    bool get_isAnchored();

    // The sides of the element, or of the camera that draws it, in the given transform's space.
    virtual Sides GetSides(FenraEngine::Transform* relativeTo);
    // Applies the anchors to the element's rectangle (each frame before the panels draw).
    virtual void UpdateAnchors() {}

protected:
    // The camera edges in the transform's space, with the safe-area factor applied.
    Sides CameraSides(FenraEngine::Transform* relativeTo);
    // An anchor's target sides in the space of this element's parent; false when it has no target.
    bool TargetSides(const AnchorPoint& anchor, Sides& sides);
};
}
