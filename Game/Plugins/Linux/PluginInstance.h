#pragma once

// The one instance of a plug-in class whose creation touch handling and
// managed calls may meet: made on first use under a lock, and started once
// (the class befriends this function when its constructor is private).

#include <mutex>

template<class T>
T& LockedPluginInstance(void (*start)(T& instance))
{
    static std::mutex lock;
    static T* made = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (made == nullptr)
    {
        static T instance;
        made = &instance;
        start(instance);
    }
    return *made;
}
