/*
 * Releases native notification records through functions looked up by name, and supplies the
 * reference date as a tick count. Each finalizer passes its object's pointer to the matching
 * destroy call, and a shared helper makes sure the base finalizer follows.
 */
#include "Runtime/Export/Core/Notifications.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine::iOS
{
namespace
{
// Ticks are 100 ns long and counted from the start of year 1: 730485 days up to 2001-01-01, times
// 864000000000 ticks a day.
constexpr int64_t kReferenceDateTicks = 631139040000000000;

// Runs the release, then the base finalizer whether or not the release raised.
template<class Release>
void FinalizeAfter(orrery::Object& object, Release release)
{
    try
    {
        release();
    }
    catch (...)
    {
        // The qualified name calls the base version directly; a plain virtual call would enter the
        // overriding Finalize again and recurse.
        object.orrery::Object::Finalize();
        throw;
    }
    object.orrery::Object::Finalize();
}
}

void NotificationHelper::DestroyLocal(void* target)
{
    static orrery::InternalCall<void(void*)> s_Call("FenraEngine.iOS.NotificationHelper::DestroyLocal(System.IntPtr)");
    s_Call(target);
}

void NotificationHelper::DestroyRemote(void* target)
{
    static orrery::InternalCall<void(void*)> s_Call("FenraEngine.iOS.NotificationHelper::DestroyRemote(System.IntPtr)");
    s_Call(target);
}

void LocalNotification::Finalize()
{
    FinalizeAfter(*this, [this] { NotificationHelper::DestroyLocal(m_Ptr); });
}

int64_t LocalNotification::GetReferenceDateTicks()
{
    // The static initializer's work, on first use.
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<LocalNotification>()));
    // Zero marks the field as not yet set, which works because the real value is not zero.
    if (statics->m_NSReferenceDateTicks == 0)
        statics->m_NSReferenceDateTicks = kReferenceDateTicks;
    return statics->m_NSReferenceDateTicks;
}

void RemoteNotification::Finalize()
{
    FinalizeAfter(*this, [this] { NotificationHelper::DestroyRemote(m_Ptr); });
}
}
