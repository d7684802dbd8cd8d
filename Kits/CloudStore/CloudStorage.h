#pragma once

// The cloud storage package the game calls: the account's identity token,
// this device's key-value store, and its notifications, delivered to a
// named game object through the platform layer's message queue. While a
// subscriber is set, the store is synchronised once a second (and at once on
// subscribing); after each synchronisation:
// - the keys a merge changed go to the change method, joined by ",";
// - the account method is called when the identity token differs from the
//   last synchronisation's;
// - the first one after subscribing calls the synced method.
// Changes are written out at each synchronisation and by Synchronize.
// Main thread.

#include <cstdint>
#include <string>

namespace CloudStore
{
struct Subscriber
{
    std::string gameObject;
    std::string changedMethod;
    std::string accountMethod;
    std::string syncedMethod;
};

std::string GetIdentityToken();
bool HasKey(const std::string& key);
int64_t GetInteger(const std::string& key);
void SetInteger(const std::string& key, int64_t value);
void RemoveAllKeys();
// Writes this device's changes out and merges the other devices' in; false when they could not be written.
bool Synchronize();

void Subscribe(const Subscriber& subscriber);
void Unsubscribe();
}
