#include "Runtime/Export/Core/Playables.h"

#include <cstring>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/SystemType.h"

namespace FenraEngine::Playables
{
namespace
{
template<class Handle>
bool EqualsBoxed(const Handle& own, orrery::Object* other)
{
    if (other == nullptr || other->GetClass() != orrery::ClassOf<Handle>())
        return false;
    return Handle::op_Equality(own, orrery::Unbox<Handle>(other));
}

template<class Handle>
int32_t HashOf(const Handle& handle)
{
    const auto pointer = reinterpret_cast<uintptr_t>(handle.m_Handle);
    return static_cast<int32_t>(pointer ^ (pointer >> 32)) ^ handle.m_Version;
}
}

bool PlayableHandle::IsValid() const
{
    static orrery::InternalCall<int32_t(const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableHandle::IsValid_Injected(FenraEngine.Playables.PlayableHandle&)");
    return s_Call(this) != 0;
}

orrery::ReflectionType* PlayableHandle::GetPlayableType() const
{
    static orrery::InternalCall<orrery::Object*(const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableHandle::GetPlayableType_Injected(FenraEngine.Playables.PlayableHandle&)");
    return static_cast<orrery::ReflectionType*>(s_Call(this));
}

bool PlayableHandle::IsPlayableOfClass(orrery::Class* klass) const
{
    return GetPlayableType() == SystemTypeOf(klass);
}

bool PlayableHandle::Equals(orrery::Object* other) const
{
    return EqualsBoxed(*this, other);
}

int32_t PlayableHandle::GetHashCode() const
{
    return HashOf(*this);
}

bool PlayableOutputHandle::Equals(orrery::Object* other) const
{
    return EqualsBoxed(*this, other);
}

int32_t PlayableOutputHandle::GetHashCode() const
{
    return HashOf(*this);
}

orrery::ArrayOf<PlayableBinding>* PlayableBinding::get_None()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<PlayableBinding>()));
    if (statics->None == nullptr)
        statics->None = orrery::ArrayOf<PlayableBinding>::New(0);
    return statics->None;
}

void PlayableAsset::Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* owner, void* result)
{
    const Playable playable = Object::op_Equality(asset, nullptr) ? Playable::get_Null() : asset->CreatePlayable(graph, owner);
    std::memcpy(result, &playable, sizeof playable);
}

void PlayableAsset::Internal_GetPlayableAssetDuration(PlayableAsset* asset, void* result)
{
    const double duration = orrery::NullCheck(asset)->get_duration();
    std::memcpy(result, &duration, sizeof duration);
}
}
