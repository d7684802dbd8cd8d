/*
 * Keeps one receiver object alive and passes a boolean to the callback in the statics, either
 * straight from Request or from a native message. Without a callback both do nothing further.
 */
#include "Game/Services/NativeMessageReceiver.h"

#include "Game/Services/ServicesTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
using FenraEngine::Object;

NativeMessageReceiver::Statics& NativeMessageReceiver::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<NativeMessageReceiver>());
}

void NativeMessageReceiver::EnsureCreated()
{
    Statics& statics = GetStatics();
    // Tests the instance rather than the flag, so a direct call replaces a receiver that is no
    // longer live.
    if (!Live(statics.instance))
    {
        auto* carrier = orrery::New<FenraEngine::GameObject>();
        carrier->Construct();
        statics.instance = carrier->AddComponent<NativeMessageReceiver>();
        carrier->set_name(Text(services_texts::kReceiverName));
    }
    statics.created = true;
}

void NativeMessageReceiver::Request()
{
    // The flag limits creation from here to the first request.
    if (!GetStatics().created)
        EnsureCreated();
    if (Callback* callback = GetStatics().callback)
        callback->Invoke(true);
}

void NativeMessageReceiver::Awake()
{
    // Registers the instance here too, which covers a receiver that was not made by EnsureCreated.
    GetStatics().instance = this;
    Object::DontDestroyOnLoad(get_gameObject());
    if (get_gameObject()->get_name()->ToUtf8() != services_texts::kReceiverName)
        get_gameObject()->set_name(Text(services_texts::kReceiverName));
}

void NativeMessageReceiver::OnNativeMessage(orrery::String* message)
{
    // Any text other than the success text is reported as false.
    if (Callback* callback = GetStatics().callback)
        callback->Invoke(orrery::String::Equal(message, Text(services_texts::kReceiverSuccess)));
}
}
