#pragma once

// The scenery's silhouettes as the played game's frames show them (the pictures' outlines and the mesh props'
// copies): which are shown and where on the screen they may shade what lies under them.

#include <algorithm>
#include <vector>

#include "Game/Util/Live.h"
#include "Game/World/ObjectSilhouette.h"
#include "Game/World/SpriteMeshSilhouette.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game::scenery_shadows
{
using Rectangle = FenraEngine::Vector4;
inline bool Inside(const std::vector<Rectangle>& rectangles, const FenraEngine::Vector3& point)
{
    return std::any_of(rectangles.begin(), rectangles.end(), [&](const Rectangle& r) {
        return point.x >= r.x && point.x <= r.z && point.y >= r.y && point.y <= r.w;
    });
}
// A silhouette shown now: its renderer, its mesh and the transform of the mesh's space.
struct Shadow
{
    FenraEngine::MeshRenderer* renderer;
    FenraEngine::Mesh* mesh;
    FenraEngine::Transform* transform;
};
inline std::vector<Shadow> SceneryShadows()
{
    std::vector<Shadow> shown;
    const auto add = [&](FenraEngine::GameObject* carrier, FenraEngine::MeshRenderer* renderer, FenraEngine::Mesh* mesh) {
        if (Live(carrier) && carrier->get_activeInHierarchy() &&
            Live(mesh) && mesh->get_vertexCount() > 0)
            shown.push_back({renderer, mesh, carrier->get_transform()});
    };
    for (SpriteMeshSilhouette* shadow : *FenraEngine::Object::FindObjectsOfType<SpriteMeshSilhouette>())
        add(shadow->childObject, shadow->meshRenderer, shadow->mesh);
    for (ObjectSilhouette* shadow : *FenraEngine::Object::FindObjectsOfType<ObjectSilhouette>())
        if (Live(shadow->silhouetteFilter))
            add(shadow->silhouetteObject, shadow->silhouetteRenderer, shadow->silhouetteFilter->get_sharedMesh());
    return shown;
}
// The screen rectangle of each shown scenery silhouette (its drawn bounds): the lip there may lie in its shade.
inline std::vector<Rectangle> ShadowRectangles(FenraEngine::Camera* view)
{
    std::vector<Rectangle> rectangles;
    for (const Shadow& shadow : SceneryShadows())
    {
        const FenraEngine::Bounds bounds = shadow.renderer->get_bounds();
        const FenraEngine::Vector3 low = bounds.get_min(), high = bounds.get_max();
        Rectangle r(1e9f, 1e9f, -1e9f, -1e9f);
        for (int corner = 0; corner < 8; ++corner)
        {
            const FenraEngine::Vector3 at = view->WorldToScreenPoint(FenraEngine::Vector3(
                corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z));
            r = Rectangle(std::min(r.x, at.x), std::min(r.y, at.y), std::max(r.z, at.x), std::max(r.w, at.y));
        }
        rectangles.push_back(r);
    }
    return rectangles;
}
}
