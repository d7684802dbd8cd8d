#pragma once

// Fixed-capacity list of plain callbacks, called in registration order.
// Each entry is a function, optionally bound to a user-data pointer that is
// then passed ahead of the list's arguments. A list never allocates, and one
// whose bytes are all zero is empty, so lists can live in static storage.

#include <cstdint>

inline constexpr uint32_t kMaxCallback = 65;

// Storage and bookkeeping shared by every CallbackArray, whatever its arguments.
class CallbackArrayBase
{
public:
    uint32_t GetCount() const { return m_Count; }

protected:
    using AnyFunction = void (*)();
    struct Entry
    {
        AnyFunction function = nullptr;
        void* userData = nullptr;
        bool hasUserData = false;
    };

    // Appends an entry; a full list logs an error and stays unchanged.
    bool RegisterEntry(AnyFunction function, bool hasUserData, void* userData);
    // Removes the first entry with this function and user data; later entries move down.
    void UnregisterEntry(AnyFunction function, void* userData);
    bool HasEntry(AnyFunction function, void* userData) const;

    Entry m_Entries[kMaxCallback] = {};
    uint32_t m_Count = 0;
};

template<typename... Args>
class CallbackArray : public CallbackArrayBase
{
public:
    using Function = void (*)(Args...);
    using FunctionWithUserData = void (*)(void* userData, Args...);

    // Appends function, or functionWithUserData (called with userData first)
    // when function is null. No duplicate check is made. False when refused.
    bool Register(Function function, FunctionWithUserData functionWithUserData = nullptr, void* userData = nullptr)
    {
        if (function != nullptr)
            return RegisterEntry(reinterpret_cast<AnyFunction>(function), false, userData);
        return RegisterEntry(reinterpret_cast<AnyFunction>(functionWithUserData), true, userData);
    }

    // Register, unless an entry with the same function and user data is present.
    bool RegisterOnce(Function function, FunctionWithUserData functionWithUserData = nullptr, void* userData = nullptr)
    {
        AnyFunction stored = function != nullptr ? reinterpret_cast<AnyFunction>(function)
                                                 : reinterpret_cast<AnyFunction>(functionWithUserData);
        if (HasEntry(stored, userData))
            return true;
        return Register(function, functionWithUserData, userData);
    }

    void Unregister(Function function, void* userData = nullptr)
    {
        UnregisterEntry(reinterpret_cast<AnyFunction>(function), userData);
    }
    void Unregister(FunctionWithUserData function, void* userData)
    {
        UnregisterEntry(reinterpret_cast<AnyFunction>(function), userData);
    }

    bool IsRegistered(Function function, void* userData = nullptr) const
    {
        return HasEntry(reinterpret_cast<AnyFunction>(function), userData);
    }
    bool IsRegistered(FunctionWithUserData function, void* userData) const
    {
        return HasEntry(reinterpret_cast<AnyFunction>(function), userData);
    }

    // Calls every entry in order. The count is read before each call, so an
    // entry appended by a callback runs in the same pass.
    void Invoke(Args... arguments) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry& entry = m_Entries[i];
            if (entry.hasUserData)
                reinterpret_cast<FunctionWithUserData>(entry.function)(entry.userData, arguments...);
            else
                reinterpret_cast<Function>(entry.function)(arguments...);
        }
    }
};
