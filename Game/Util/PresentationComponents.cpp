#include "Game/Util/PresentationComponents.h"

#include <array>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Tween/Tweens.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
void SortingOrderSetter::Update()
{
    if (!FenraEngine::Object::op_Implicit(renderer))
        return;
    const int32_t wanted = static_cast<int32_t>(order);
    if (renderer->get_sortingOrder() != wanted)
        renderer->set_sortingOrder(wanted);
}

void GlobalTextureSetter::Apply()
{
    if (entries == nullptr)
        return;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        GlobalTextureEntry* entry = orrery::NullCheck(entries->get_Item(i));
        FenraEngine::Shader::SetGlobalTexture(FenraEngine::Shader::PropertyToID(entry->name), entry->texture);
    }
}

void TweenStarter::Start()
{
    using Step = FenraEngine::Events::FenraAction<float>;
    FenraTween::Tweens::Cancel(get_gameObject());
    const orrery::Method* step = orrery::FindMethodWithFlags(orrery::ClassOf<TweenStarter>(), "OnTweenStep",
                                                             orrery::kBindingInstance | orrery::kBindingPublic,
                                                             std::array<orrery::Class*, 1>{orrery::ClassOf<float>()});
    auto* onStep = static_cast<Step*>(orrery::CreateDelegate(orrery::ClassOf<Step>(), this, step));
    FenraTween::Tweens::Value(get_gameObject(), onStep, 0.0f, 1.0f, duration);
}

void ValueSaveRestore::Save()
{
    if (saved)
        return;
    savedValue = value;
    saved = true;
}

void ValueSaveRestore::Restore()
{
    if (!saved)
        return;
    value = savedValue;
    saved = false;
}

void PreferencesResetter::ErasePreferences()
{
    FenraEngine::PlayerPrefs::DeleteAll();
}
}
