#include "Game/World/IkJoint.h"

#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void IkJoint::Construct()
{
    axis = FenraEngine::Vector3(0.0f, 0.0f, 1.0f);
    minAngle = -30.0f;
    maxAngle = 30.0f;
}

void IkJoint::Awake()
{
    startOffset = get_transform()->get_localPosition();
    localAngles = get_transform()->get_localEulerAngles();
}

void IkJoint::Update()
{
    get_transform()->set_localEulerAngles(localAngles);
}
}
