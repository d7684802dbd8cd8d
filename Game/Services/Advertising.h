#pragma once

// The advertising facade: a request builder, the standard ad sizes, a banner
// ad and a full-screen ad, each with six events. Every ad talks to its client
// through a client interface; the factory always builds StubAdClient (no ad
// library is linked), which only logs, so nothing is shown and no event fires.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
// What a request carries: the builder fills it, and the requests it builds
// share its collections.
class AdRequestContent : public orrery::Object
{
public:
    orrery::List<orrery::String*>* stringList;
    // Each text once, in the order first added.
    orrery::List<orrery::String*>* stringSet;
    bool hasOptionalDate;
    orrery::DateTime optionalDate;
    bool hasOptionalCode;
    int32_t optionalCode;
    bool hasOptionalFlag;
    bool optionalFlag;
    orrery::Dictionary<orrery::String*, orrery::String*>* pairs;

    orrery::List<orrery::String*>* get_stringList() { return stringList; }
    orrery::List<orrery::String*>* get_stringSet() { return stringSet; }
    orrery::Dictionary<orrery::String*, orrery::String*>* get_pairs() { return pairs; }
};

class AdRequest : public AdRequestContent
{
};

class AdRequestBuilder : public AdRequestContent
{
public:
    void Construct();
    AdRequestBuilder* AddSetEntry(orrery::String* entry);
    AdRequestBuilder* AddListEntry(orrery::String* entry);
    AdRequestBuilder* SetDate(orrery::DateTime date);
    AdRequestBuilder* SetCode(int32_t code);
    AdRequestBuilder* SetFlag(bool flag);
    // ArgumentException for a key already present.
    AdRequestBuilder* AddPair(orrery::String* key, orrery::String* value);
    AdRequest* Build();
};

class AdSize : public orrery::Object
{
public:
    struct Statics
    {
        AdSize* banner;
        AdSize* mediumRectangle;
        AdSize* fullBanner;
        AdSize* leaderboard;
        AdSize* flexibleSize;
    };

    int32_t width;
    int32_t height;
    bool flexible;

    void Construct(int32_t adWidth, int32_t adHeight);
    // A size without fixed dimensions: width and height 0.
    void Construct(bool isFlexible);
    int32_t get_width() { return width; }
    int32_t get_height() { return height; }
    bool get_flexible() { return flexible; }

    // 320 x 50, 300 x 250, 468 x 60, 728 x 90 and the flexible size, made once.
    static AdSize* get_Banner() { return Shared().banner; }
    static AdSize* get_MediumRectangle() { return Shared().mediumRectangle; }
    static AdSize* get_FullBanner() { return Shared().fullBanner; }
    static AdSize* get_Leaderboard() { return Shared().leaderboard; }
    static AdSize* get_FlexibleSize() { return Shared().flexibleSize; }

private:
    static Statics& Shared();
};

class AdEventArgs : public orrery::Object
{
};
// The arguments of the failed-to-load event.
class AdFailedEventArgs : public AdEventArgs
{
public:
    orrery::String* message;
};

// (sender, arguments)
using AdEventHandler = FenraEngine::Events::FenraAction<orrery::Object*, AdEventArgs*>;

class FullScreenAdAdapter : public orrery::Object
{
public:
    // Passed to the client when the adapter is set.
    orrery::String* placement;
    orrery::String* rewardLabel;
    int32_t rewardAmount;
};

// The client interfaces; StubAdClient implements both.
class IBannerAdClient : public orrery::Interface
{
};
class IFullScreenAdClient : public orrery::Interface
{
};

class StubAdClient : public orrery::Object
{
public:
    void Construct();
    // IBannerAdClient.
    void CreateBanner(orrery::String* identifier, AdSize* size, int32_t position);
    void LoadBanner(AdRequest* request);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    // IFullScreenAdClient.
    void CreateFullScreenAd(orrery::String* identifier);
    void LoadFullScreenAd(AdRequest* request);
    bool IsLoaded() { return true; }
    void ShowFullScreenAd();
    void DestroyFullScreenAd();
    void SetAdapter(orrery::Object* ad, orrery::String* adapterValue);
};

class AdClientFactory : public orrery::Object
{
public:
    static IBannerAdClient* BuildBannerClient();
    static IFullScreenAdClient* BuildFullScreenClient();
};

// The six events of an ad and the relays that turn client notifications
// into them. Handlers are added and removed without a lock; every slot holds
// the shared do-nothing handler first.
class AdEventSource : public orrery::Object
{
public:
    struct Statics
    {
        AdEventHandler* ignore;
    };

    AdEventHandler* adLoaded;
    AdEventHandler* adFailedToLoad;
    AdEventHandler* adOpening;
    AdEventHandler* adClosed;
    AdEventHandler* adLeavingApplication;
    AdEventHandler* adClicked;

    void add_AdLoaded(AdEventHandler* handler) { AddHandler(adLoaded, handler); }
    void remove_AdLoaded(AdEventHandler* handler) { RemoveHandler(adLoaded, handler); }
    void add_AdFailedToLoad(AdEventHandler* handler) { AddHandler(adFailedToLoad, handler); }
    void remove_AdFailedToLoad(AdEventHandler* handler) { RemoveHandler(adFailedToLoad, handler); }
    void add_AdOpening(AdEventHandler* handler) { AddHandler(adOpening, handler); }
    void remove_AdOpening(AdEventHandler* handler) { RemoveHandler(adOpening, handler); }
    void add_AdClosed(AdEventHandler* handler) { AddHandler(adClosed, handler); }
    void remove_AdClosed(AdEventHandler* handler) { RemoveHandler(adClosed, handler); }
    void add_AdLeavingApplication(AdEventHandler* handler) { AddHandler(adLeavingApplication, handler); }
    void remove_AdLeavingApplication(AdEventHandler* handler) { RemoveHandler(adLeavingApplication, handler); }
    void add_AdClicked(AdEventHandler* handler) { AddHandler(adClicked, handler); }
    void remove_AdClicked(AdEventHandler* handler) { RemoveHandler(adClicked, handler); }

    // Client notifications; nothing connects them to the stub client.
    void RelayAdLoaded() { Raise(adLoaded, orrery::New<AdEventArgs>()); }
    void RelayAdFailedToLoad(orrery::String* message);
    void RelayAdOpening() { Raise(adOpening, orrery::New<AdEventArgs>()); }
    void RelayAdClosed() { Raise(adClosed, orrery::New<AdEventArgs>()); }
    void RelayAdLeavingApplication() { Raise(adLeavingApplication, orrery::New<AdEventArgs>()); }
    void RelayAdClicked() { Raise(adClicked, orrery::New<AdEventArgs>()); }

    static void Ignore(orrery::Object*, AdEventArgs*) {}

protected:
    void FillSlots();

private:
    static void AddHandler(AdEventHandler*& slot, AdEventHandler* handler);
    static void RemoveHandler(AdEventHandler*& slot, AdEventHandler* handler);
    void Raise(AdEventHandler* slot, AdEventArgs* arguments) { slot->Invoke(this, arguments); }
};

class BannerAd : public AdEventSource
{
public:
    IBannerAdClient* client;

    void Construct(orrery::String* identifier, AdSize* size, int32_t position);
    void LoadAd(AdRequest* request);
    void Show();
    void Hide();
    void Destroy();
};

class FullScreenAd : public AdEventSource
{
public:
    IFullScreenAdClient* client;
    FullScreenAdAdapter* adapter;

    void Construct(orrery::String* identifier);
    void LoadAd(AdRequest* request);
    bool IsLoaded();
    void Show();
    void Destroy();
    void SetAdapter(FullScreenAdAdapter* value);
    // The adapter's answers; empty and 0 while none is set.
    orrery::String* GetRewardLabel();
    int32_t GetRewardAmount();
};
}
