#include "Game/World/RailPiece.h"

#include "Game/World/GrindRail.h"
#include "Game/World/GrindRailAnchor.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void RailPiece::Reset()
{
    if (rail != nullptr && Object::op_Implicit(rail->anchor) &&
        rail->anchor->get_gameObject()->get_activeInHierarchy())
    {
        get_transform()->SetParent(rail->anchor->get_transform(), false);
        get_transform()->set_localPosition(FenraEngine::Vector3::get_zero());
    }
    if (Object::op_Implicit(lineRenderer))
        lineRenderer->set_enabled(false);
}
}
