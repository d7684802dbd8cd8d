#pragma once

// FenraEngine.iOS.LocalNotification and RemoteNotification hold a native
// notification record, which their finalizers release through
// NotificationHelper.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine::iOS
{
class NotificationHelper : public orrery::Object
{
public:
    // Release the record's system object and free the record; a zero pointer is ignored.
    static void DestroyLocal(void* target);
    static void DestroyRemote(void* target);
};

class LocalNotification : public orrery::Object
{
public:
    // DestroyLocal, then the base finalizer, also when the release throws.
    void Finalize() override;
    // Ticks of 2001-01-01 00:00:00 UTC, the system's reference date for notification times.
    static int64_t GetReferenceDateTicks();

    void* m_Ptr;

    struct Statics
    {
        int64_t m_NSReferenceDateTicks;
    };
};

class RemoteNotification : public orrery::Object
{
public:
    void Finalize() override;

    void* m_Ptr;
};
}
