/*
 * Makes a prefab's single child object on request and removes it again. CreateNamedChild asks the
 * virtual GetParent where to attach it, so a derived entry changes only the place.
 */
#include "Game/Util/ChildObjectBuilder.h"

#include "Game/Flow/RunStats.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
FenraEngine::Transform* ChildObjectBuilder::GetParent()
{
    return orrery::NullCheck(RunStats::get_Instance())->get_transform();
}

void ChildObjectBuilder::CreateNamedChild()
{
    if ((options & kBuildWhenAsked) == 0)
        return;
    // A live child ends the call, so a repeated request makes no second one.
    if (Live(instance))
    {
        FenraEngine::Debug::LogWarning(Text(texts::kChildExists + instance->get_name()->ToUtf8()), instance);
        return;
    }
    if (FenraEngine::Application::get_isPlaying())
    {
        instance = FenraEngine::Object::Instantiate<FenraEngine::GameObject>(prefab);
        instance->set_name(prefab->get_name());
    }
    FenraEngine::Transform* child = orrery::NullCheck(instance)->get_transform();
    // The parent is set first, since the resets below are relative to it.
    child->SetParent(GetParent(), false);
    child->set_localPosition(FenraEngine::Vector3::get_zero());
    child->set_localRotation(FenraEngine::Quaternion::get_identity());
    child->set_localScale(FenraEngine::Vector3::get_one());
}

void ChildObjectBuilder::DestroyInstance()
{
    // Outside play mode nothing is destroyed.
    if (FenraEngine::Application::get_isPlaying())
        FenraEngine::Object::Destroy(instance);
}
}
