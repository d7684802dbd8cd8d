#include "Game/Services/Advertising.h"

#include <atomic>

#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
void LogStub(const char* line)
{
    FenraEngine::Debug::Log(Text(line));
}

// Calls the client interface's method of that name and signature on the client's implementation.
template<class Interface, class Signature>
orrery::Object* CallClient(Interface* client, const char* name, void** arguments = nullptr)
{
    return orrery::InvokeInterfaceMethod(orrery::FindMethodOf<Signature>(orrery::ClassOf<Interface>(), name),
                                         orrery::NullCheck(client), arguments);
}

AdSize* NewSize(int32_t width, int32_t height)
{
    auto* size = orrery::New<AdSize>();
    size->Construct(width, height);
    return size;
}
}

void AdRequestBuilder::Construct()
{
    stringList = orrery::List<orrery::String*>::New();
    stringSet = orrery::List<orrery::String*>::New();
    pairs = orrery::Dictionary<orrery::String*, orrery::String*>::New();
}

AdRequestBuilder* AdRequestBuilder::AddSetEntry(orrery::String* entry)
{
    if (!stringSet->Contains(entry))
        stringSet->Add(entry);
    return this;
}

AdRequestBuilder* AdRequestBuilder::AddListEntry(orrery::String* entry)
{
    stringList->Add(entry);
    return this;
}

AdRequestBuilder* AdRequestBuilder::SetDate(orrery::DateTime date)
{
    hasOptionalDate = true;
    optionalDate = date;
    return this;
}

AdRequestBuilder* AdRequestBuilder::SetCode(int32_t code)
{
    hasOptionalCode = true;
    optionalCode = code;
    return this;
}

AdRequestBuilder* AdRequestBuilder::SetFlag(bool flag)
{
    hasOptionalFlag = true;
    optionalFlag = flag;
    return this;
}

AdRequestBuilder* AdRequestBuilder::AddPair(orrery::String* key, orrery::String* value)
{
    pairs->Add(key, value);
    return this;
}

AdRequest* AdRequestBuilder::Build()
{
    auto* request = orrery::New<AdRequest>();
    request->stringList = stringList;
    request->stringSet = stringSet;
    request->hasOptionalDate = hasOptionalDate;
    request->optionalDate = optionalDate;
    request->hasOptionalCode = hasOptionalCode;
    request->optionalCode = optionalCode;
    request->hasOptionalFlag = hasOptionalFlag;
    request->optionalFlag = optionalFlag;
    request->pairs = pairs;
    return request;
}

void AdSize::Construct(int32_t adWidth, int32_t adHeight)
{
    width = adWidth;
    height = adHeight;
    flexible = false;
}

void AdSize::Construct(bool isFlexible)
{
    width = 0;
    height = 0;
    flexible = isFlexible;
}

AdSize::Statics& AdSize::Shared()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<AdSize>());
    if (statics.banner == nullptr)
    {
        statics.mediumRectangle = NewSize(300, 250);
        statics.fullBanner = NewSize(468, 60);
        statics.leaderboard = NewSize(728, 90);
        statics.flexibleSize = orrery::New<AdSize>();
        statics.flexibleSize->Construct(true);
        statics.banner = NewSize(320, 50);
    }
    return statics;
}

void StubAdClient::Construct()
{
    LogStub(online_texts::kAdStubCreated);
}

void StubAdClient::CreateBanner(orrery::String*, AdSize*, int32_t)
{
    LogStub(online_texts::kAdStubCreateBanner);
}

void StubAdClient::LoadBanner(AdRequest*)
{
    LogStub(online_texts::kAdStubLoadBanner);
}

void StubAdClient::ShowBanner()
{
    LogStub(online_texts::kAdStubShowBanner);
}

void StubAdClient::HideBanner()
{
    LogStub(online_texts::kAdStubHideBanner);
}

void StubAdClient::DestroyBanner()
{
    LogStub(online_texts::kAdStubDestroyBanner);
}

void StubAdClient::CreateFullScreenAd(orrery::String*)
{
    LogStub(online_texts::kAdStubCreateFullScreen);
}

void StubAdClient::LoadFullScreenAd(AdRequest*)
{
    LogStub(online_texts::kAdStubLoadFullScreen);
}

void StubAdClient::ShowFullScreenAd()
{
    LogStub(online_texts::kAdStubShowFullScreen);
}

void StubAdClient::DestroyFullScreenAd()
{
    LogStub(online_texts::kAdStubDestroyFullScreen);
}

void StubAdClient::SetAdapter(orrery::Object*, orrery::String*)
{
    LogStub(online_texts::kAdStubSetAdapter);
}

IBannerAdClient* AdClientFactory::BuildBannerClient()
{
    auto* client = orrery::New<StubAdClient>();
    client->Construct();
    return orrery::ReferenceAs<IBannerAdClient>(client);
}

IFullScreenAdClient* AdClientFactory::BuildFullScreenClient()
{
    auto* client = orrery::New<StubAdClient>();
    client->Construct();
    return orrery::ReferenceAs<IFullScreenAdClient>(client);
}

void AdEventSource::FillSlots()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<AdEventSource>());
    if (statics.ignore == nullptr)
        statics.ignore = static_cast<AdEventHandler*>(orrery::Delegate::Create(
            orrery::ClassOf<AdEventHandler>(), nullptr,
            orrery::FindMethodInHierarchy(orrery::ClassOf<AdEventSource>(), "Ignore", 2)));
    for (AdEventHandler** slot : {&adLoaded, &adFailedToLoad, &adOpening, &adClosed, &adLeavingApplication, &adClicked})
        *slot = statics.ignore;
}

void AdEventSource::AddHandler(AdEventHandler*& slot, AdEventHandler* handler)
{
    std::atomic_ref<AdEventHandler*> shared(slot);
    AdEventHandler* seen = shared.load();
    while (!shared.compare_exchange_weak(seen, static_cast<AdEventHandler*>(orrery::MulticastDelegate::Combine(seen, handler))))
    {
    }
}

void AdEventSource::RemoveHandler(AdEventHandler*& slot, AdEventHandler* handler)
{
    std::atomic_ref<AdEventHandler*> shared(slot);
    AdEventHandler* seen = shared.load();
    while (!shared.compare_exchange_weak(seen, static_cast<AdEventHandler*>(orrery::MulticastDelegate::Remove(seen, handler))))
    {
    }
}

void AdEventSource::RelayAdFailedToLoad(orrery::String* message)
{
    auto* arguments = orrery::New<AdFailedEventArgs>();
    arguments->message = message;
    Raise(adFailedToLoad, arguments);
}

void BannerAd::Construct(orrery::String* identifier, AdSize* size, int32_t position)
{
    FillSlots();
    client = AdClientFactory::BuildBannerClient();
    int32_t positionCode = position;
    void* arguments[] = {identifier, size, &positionCode};
    CallClient<IBannerAdClient, void(orrery::String*, AdSize*, int32_t)>(client, "CreateBanner", arguments);
}

void BannerAd::LoadAd(AdRequest* request)
{
    void* arguments[] = {request};
    CallClient<IBannerAdClient, void(AdRequest*)>(client, "LoadBanner", arguments);
}

void BannerAd::Show()
{
    CallClient<IBannerAdClient, void()>(client, "ShowBanner");
}

void BannerAd::Hide()
{
    CallClient<IBannerAdClient, void()>(client, "HideBanner");
}

void BannerAd::Destroy()
{
    CallClient<IBannerAdClient, void()>(client, "DestroyBanner");
}

void FullScreenAd::Construct(orrery::String* identifier)
{
    FillSlots();
    client = AdClientFactory::BuildFullScreenClient();
    void* arguments[] = {identifier};
    CallClient<IFullScreenAdClient, void(orrery::String*)>(client, "CreateFullScreenAd", arguments);
}

void FullScreenAd::LoadAd(AdRequest* request)
{
    void* arguments[] = {request};
    CallClient<IFullScreenAdClient, void(AdRequest*)>(client, "LoadFullScreenAd", arguments);
}

bool FullScreenAd::IsLoaded()
{
    return orrery::Unbox<bool>(CallClient<IFullScreenAdClient, bool()>(client, "IsLoaded"));
}

void FullScreenAd::Show()
{
    CallClient<IFullScreenAdClient, void()>(client, "ShowFullScreenAd");
}

void FullScreenAd::Destroy()
{
    CallClient<IFullScreenAdClient, void()>(client, "DestroyFullScreenAd");
}

void FullScreenAd::SetAdapter(FullScreenAdAdapter* value)
{
    adapter = value;
    void* arguments[] = {this, orrery::NullCheck(value)->placement};
    CallClient<IFullScreenAdClient, void(orrery::Object*, orrery::String*)>(client, "SetAdapter", arguments);
}

orrery::String* FullScreenAd::GetRewardLabel()
{
    return adapter != nullptr ? adapter->rewardLabel : orrery::String::New("");
}

int32_t FullScreenAd::GetRewardAmount()
{
    return adapter != nullptr ? adapter->rewardAmount : 0;
}
}
