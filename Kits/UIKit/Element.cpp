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
    Camera* camera = CameraForLayer(get_gameObject()->get_layer());
    if (camera == nullptr)
        return Sides{0.0f, 0.0f, 0.0f, 0.0f};
    // The side points, drawn towards the view's centre by the safe-area factor.
    const float factor = Root::get_safeAreaFactor();
    const Vector3 centre = camera->ViewportToWorldPoint(Vector3(0.5f, 0.5f, 0.0f));
    auto side = [&](float x, float y) {
        const Vector3 point = camera->ViewportToWorldPoint(Vector3(x, y, 0.0f));
        const Vector3 scaled = centre + (point - centre) * factor;
        return relativeTo != nullptr ? relativeTo->InverseTransformPoint(scaled) : scaled;
    };
    return Sides{side(0.0f, 0.5f).x, side(0.5f, 0.0f).y, side(1.0f, 0.5f).x, side(0.5f, 1.0f).y};
}

bool Element::TargetSides(const AnchorPoint& anchor, Sides& sides)
{
    if (!FenraEngine::Object::op_Implicit(anchor.target))
        return false;
    Transform* parent = get_transform()->get_parent();
    if (auto* element = anchor.target->GetComponent<Element>(); FenraEngine::Object::op_Implicit(element))
        sides = element->GetSides(parent);
    else
        sides = CameraSides(parent);
    return true;
}
}
