/*
 * Answers connection calls without any network: the plain operations ignore their arguments and
 * log one shared error line through LogStubCall. SendConnectionRequest and StartAdvertising also
 * invoke their listener before they return, so a caller is answered inside its own call. The text
 * getters give fixed texts. The OnlineConfiguration checks each pass one configuration constant to
 * IsConfigured. Nothing here keeps state, so the calls may come in any order.
 */
#include "Game/Services/StubConnectionClient.h"


#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Services/ServiceHelpers.h"
#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
void LogStubCall()
{
    FenraEngine::Debug::LogError(Text(online_texts::kConnectionStubCall));
}

bool IsConfigured(const char* text)
{
    // The pointer is read without a null check, so callers must pass a real, terminated text.
    if (text[0] == '\0')
        return false;
    // The placeholder is built from the configuration name for this comparison. Only an exact
    // match counts as unconfigured; a text that differs by one character passes.
    orrery::String* placeholder =
        FormatOnlineText(online_texts::kConfigurationPlaceholderFormat, {Text(online_texts::kConfigurationName)});
    return placeholder->ToUtf8() != text;
}
}

void StubConnectionClient::StartDiscovery(orrery::String*)
{
    LogStubCall();
}

void StubConnectionClient::StopDiscovery(orrery::String*)
{
    LogStubCall();
}

void StubConnectionClient::StopAdvertising()
{
    LogStubCall();
}

void StubConnectionClient::AcceptRequest(orrery::String*)
{
    LogStubCall();
}

void StubConnectionClient::RejectRequest(orrery::String*)
{
    LogStubCall();
}

void StubConnectionClient::SendReliable(orrery::String*, orrery::ArrayOf<uint8_t>*)
{
    LogStubCall();
}

void StubConnectionClient::SendUnreliable(orrery::String*, orrery::ArrayOf<uint8_t>*)
{
    LogStubCall();
}

void StubConnectionClient::Disconnect(orrery::String*)
{
    LogStubCall();
}

void StubConnectionClient::StopAllConnections()
{
    LogStubCall();
}

void StubConnectionClient::SendConnectionRequest(orrery::String*, orrery::String*, StatusListener* listener)
{
    StatusResult result{};
    result.Construct(-1, Text(""));
    // The listener is required here: NullCheck guards it, while StartAdvertising accepts null.
    orrery::NullCheck(listener)->Invoke(result);
}

void StubConnectionClient::StartAdvertising(orrery::String*, MessageListener* listener)
{
    LogStubCall();
    if (listener != nullptr)
        listener->Invoke(ServiceMessage::Connected(nullptr, Text("")));
}

orrery::String* StubConnectionClient::GetLocalEndpointId()
{
    return Text("");
}

orrery::String* StubConnectionClient::GetLocalDeviceName()
{
    return Text(online_texts::kConnectionName);
}

orrery::String* StubConnectionClient::GetServiceVersion()
{
    return Text(online_texts::kConnectionVersion);
}

orrery::String* StubConnectionClient::GetLocale()
{
    return Text(online_texts::kConnectionLocale);
}

bool OnlineConfiguration::HasApplicationId()
{
    return IsConfigured(online_texts::kApplicationId);
}

bool OnlineConfiguration::HasClientId()
{
    return IsConfigured(online_texts::kClientId);
}

bool OnlineConfiguration::HasWebClientId()
{
    return IsConfigured(online_texts::kWebClientId);
}

bool OnlineConfiguration::HasNearbyServiceId()
{
    return IsConfigured(online_texts::kNearbyServiceId);
}
}
