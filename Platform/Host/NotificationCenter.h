#pragma once

// The default notification centre: observers register by name and get every
// notification posted under it, with its sender and its user information.
// Main thread.

#include <functional>
#include <map>
#include <string>

namespace PlatformHost
{
struct Notification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
};

using NotificationObserver = std::function<void(const Notification&)>;

// The observer's token for RemoveNotificationObserver.
int AddNotificationObserver(const std::string& name, NotificationObserver observer);
void RemoveNotificationObserver(int token);
void PostNotification(const Notification& notification);
}
