/*
 * Works out where an element's anchors point: to another element's sides, or to the edges of a
 * camera that draws the element's layer. TargetSides asks a target element through the virtual
 * GetSides, and otherwise falls back on CameraSides. The camera edges are found per layer and kept
 * in a static cache while a CameraEdgesPass lives; outside a pass they are worked out on each
 * call.
 */
#include "Kits/UIKit/Element.h"

#include "Kits/UIKit/Root.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"

namespace FenraUI
{
using FenraEngine::Camera;
using FenraEngine::Transform;
using FenraEngine::Vector3;

namespace
{
// The first enabled camera whose culling mask holds the layer.
Camera* CameraForLayer(int32_t layer)
{
    orrery::ArrayOf<Camera*>* cameras = Camera::get_allCameras();
    for (Camera* camera : *cameras)
        if (FenraEngine::Object::op_Implicit(camera) && (camera->get_cullingMask() & (1 << layer)) != 0)
            return camera;
    return nullptr;
}

// The side points (left, bottom, right, top) in world space, drawn towards
// the view's centre by the safe-area factor; false when no camera draws the layer.
bool WorldCameraEdges(int32_t layer, Vector3 (&edges)[4])
{
    Camera* camera = CameraForLayer(layer);
    if (camera == nullptr)
        return false;
    const float factor = Root::get_safeAreaFactor();
    const Vector3 centre = camera->ViewportToWorldPoint(Vector3(0.5f, 0.5f, 0.0f));
    const Vector3 viewportSides[4] = {Vector3(0.0f, 0.5f, 0.0f), Vector3(0.5f, 0.0f, 0.0f), Vector3(1.0f, 0.5f, 0.0f),
                                      Vector3(0.5f, 1.0f, 0.0f)};
    // With a factor of 0.9, an edge 10 units from the centre ends 9 units from it.
    for (int side = 0; side < 4; ++side)
        edges[side] = centre + (camera->ViewportToWorldPoint(viewportSides[side]) - centre) * factor;
    return true;
}

constexpr int kLayerCount = 32;

// The edges of each layer's camera, kept while a CameraEdgesPass lives.
struct CameraEdgesCache
{
    bool active = false;
    // One bit per layer: knownLayers marks the layers already looked up in this pass, drawnLayers
    // those for which a camera was found.
    uint32_t knownLayers = 0;
    uint32_t drawnLayers = 0;
    Vector3 edges[kLayerCount][4];
};

CameraEdgesCache s_CameraEdges;

bool CameraEdges(int32_t layer, Vector3 (&edges)[4])
{
    CameraEdgesCache& cache = s_CameraEdges;
    if (!cache.active || layer < 0 || layer >= kLayerCount)
        return WorldCameraEdges(layer, edges);
    const uint32_t bit = 1u << layer;
    if ((cache.knownLayers & bit) == 0)
    {
        // Marked before the result is known, so a layer without a camera isn't searched again in
        // the same pass.
        cache.knownLayers |= bit;
        if (WorldCameraEdges(layer, cache.edges[layer]))
            cache.drawnLayers |= bit;
    }
    if ((cache.drawnLayers & bit) == 0)
        return false;
    for (int side = 0; side < 4; ++side)
        edges[side] = cache.edges[layer][side];
    return true;
}
}

// A pass made inside another finds the cache active and does nothing, so the outer one alone
// clears and ends it.
CameraEdgesPass::CameraEdgesPass() : m_Outer(!s_CameraEdges.active)
{
    if (!m_Outer)
        return;
    s_CameraEdges.active = true;
    s_CameraEdges.knownLayers = 0;
    s_CameraEdges.drawnLayers = 0;
}

CameraEdgesPass::~CameraEdgesPass()
{
    if (m_Outer)
        s_CameraEdges.active = false;
}

bool Element::get_isAnchored()
{
    using FenraEngine::Object;
    return Object::op_Implicit(leftAnchor.target) || Object::op_Implicit(rightAnchor.target) ||
           Object::op_Implicit(bottomAnchor.target) || Object::op_Implicit(topAnchor.target);
}

Sides Element::GetSides(Transform* relativeTo)
{
    return CameraSides(relativeTo);
}

Sides Element::CameraSides(Transform* relativeTo)
{
    Vector3 edges[4];
    if (!CameraEdges(get_gameObject()->get_layer(), edges))
        return Sides{0.0f, 0.0f, 0.0f, 0.0f};
    // Each side point is converted whole before one coordinate is taken, since a rotation of the
    // space can mix the axes.
    auto side = [&](const Vector3& point) { return relativeTo != nullptr ? relativeTo->InverseTransformPoint(point) : point; };
    return Sides{side(edges[0]).x, side(edges[1]).y, side(edges[2]).x, side(edges[3]).y};
}

bool Element::TargetSides(const AnchorPoint& anchor, Sides& sides)
{
    if (!FenraEngine::Object::op_Implicit(anchor.target))
        return false;
    // The parent's space, because that is where the element's own local position is measured.
    Transform* parent = get_transform()->get_parent();
    if (auto* element = anchor.target->GetComponent<Element>(); FenraEngine::Object::op_Implicit(element))
        sides = element->GetSides(parent);
    else
        sides = CameraSides(parent);
    return true;
}
}
