#pragma once

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class ChildObjectBuilder : public orrery::Object
{
public:
    bool enabled;
    orrery::String* childName;

    void CreateNamedChild(FenraEngine::Component* owner)
    {
        if (!enabled || childName == nullptr || !FenraEngine::Object::op_Implicit(owner))
            return;
        FenraEngine::Transform* parent = owner->get_transform();
        FenraEngine::Transform* child = parent->Find(childName);
        if (!FenraEngine::Object::op_Implicit(child))
        {
            child = NewCarrier(childName->ToUtf8())->get_transform();
            child->set_parent(parent);
        }
        child->set_localPosition(FenraEngine::Vector3{});
        child->set_localRotation(FenraEngine::Quaternion::get_identity());
        child->set_localScale(FenraEngine::Vector3{1.0f, 1.0f, 1.0f});
    }
};
}
