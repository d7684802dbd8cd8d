/*
 * Passes the game's storage calls on to this device's key-value store and runs the repeating
 * synchronisation for one subscriber. Subscribe queues the first SyncAndNotify, and each run
 * schedules the next, so the chain lives until the generation number moves on. The results go out
 * as plugin messages: changed keys first, then an account change, then the one-time synced
 * message.
 */
#include "Kits/CloudStore/CloudStorage.h"

#include <optional>

#include "Kits/CloudStore/KeyValueStore.h"
#include "Platform/Host/MainTaskQueue.h"
#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"

namespace CloudStore
{
namespace
{
constexpr double kSyncIntervalSeconds = 1.0;

struct Subscription
{
    std::optional<Subscriber> subscriber;
    // Each Subscribe and Unsubscribe starts a new generation; a timer of an older one stops.
    int generation = 0;
    bool synced = false;
    std::string token;
};

Subscription& Current()
{
    static Subscription s_Subscription;
    return s_Subscription;
}

void SyncAndNotify(int generation)
{
    Subscription& subscription = Current();
    // A timer cannot be called back, so an outdated one ends here. Without the generation test,
    // unsubscribing and subscribing again within a second would leave two chains running.
    if (generation != subscription.generation || !subscription.subscriber)
        return;
    const Subscriber subscriber = *subscription.subscriber;
    const std::vector<std::string> changed = KeyValueStore::ThisDevice().Synchronize();
    if (!changed.empty())
    {
        // Changes to "coins" and "gems" arrive as "coins,gems".
        std::string keys;
        for (const std::string& key : changed)
            keys += (keys.empty() ? "" : ",") + key;
        QueuePluginMessage(subscriber.gameObject.c_str(), subscriber.changedMethod.c_str(), keys.c_str());
    }
    const std::string token = IdentityToken();
    if (token != subscription.token)
    {
        subscription.token = token;
        QueuePluginMessage(subscriber.gameObject.c_str(), subscriber.accountMethod.c_str(), "");
    }
    if (!subscription.synced)
    {
        subscription.synced = true;
        QueuePluginMessage(subscriber.gameObject.c_str(), subscriber.syncedMethod.c_str(), "");
    }
    PlatformHost::DispatchOnMainQueueAfter(kSyncIntervalSeconds, [generation] { SyncAndNotify(generation); });
}
}

std::string GetIdentityToken()
{
    return IdentityToken();
}

bool HasKey(const std::string& key)
{
    return KeyValueStore::ThisDevice().HasKey(key);
}

int64_t GetInteger(const std::string& key)
{
    return KeyValueStore::ThisDevice().GetInteger(key);
}

void SetInteger(const std::string& key, int64_t value)
{
    KeyValueStore::ThisDevice().SetInteger(key, value);
}

void RemoveAllKeys()
{
    KeyValueStore::ThisDevice().RemoveAllKeys();
}

bool Synchronize()
{
    KeyValueStore& store = KeyValueStore::ThisDevice();
    // This call returns the changed keys, not whether the write worked. The Flush after it gives
    // that answer: true at once when nothing is left to write, otherwise the result of another
    // attempt.
    store.Synchronize();
    return store.Flush();
}

void Subscribe(const Subscriber& subscriber)
{
    Subscription& subscription = Current();
    subscription.subscriber = subscriber;
    subscription.synced = false;
    // Taking the current token as the starting point means that subscribing does not itself count
    // as an account change.
    subscription.token = IdentityToken();
    const int generation = ++subscription.generation;
    PlatformHost::DispatchOnMainQueue([generation] { SyncAndNotify(generation); });
}

void Unsubscribe()
{
    Subscription& subscription = Current();
    subscription.subscriber.reset();
    ++subscription.generation;
}
}
