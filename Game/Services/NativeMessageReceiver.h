#pragma once

// The fixed receiver of one boolean answer from native code: an object that
// survives scene loads, named so that native code can address it, whose
// OnNativeMessage turns the message into a success flag for `callback`.

#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class NativeMessageReceiver : public FenraEngine::ScriptBehaviour
{
public:
    using Callback = FenraEngine::Events::FenraAction<bool>;
    struct Statics
    {
        NativeMessageReceiver* instance;
        Callback* callback;
        bool created;
    };
    static Statics& GetStatics();

    static void EnsureCreated();
    static void Request();
    void Awake();
    void OnNativeMessage(orrery::String* message);
};
}
