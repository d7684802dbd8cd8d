/*
 * Calls observers in the order they registered, on the poster's own thread, before the post
 * returns; one list without a lock holds them.
 */
#include "Platform/Host/NotificationCenter.h"

#include <utility>
#include <vector>

namespace PlatformHost
{
namespace
{
struct Observer
{
    int token;
    std::string name;
    NotificationObserver callback;
};

std::vector<Observer> s_Observers;
int s_NextToken = 1;
}

int AddNotificationObserver(const std::string& name, NotificationObserver observer)
{
    s_Observers.push_back(Observer{s_NextToken, name, std::move(observer)});
    return s_NextToken++;
}

void RemoveNotificationObserver(int token)
{
    for (auto it = s_Observers.begin(); it != s_Observers.end(); ++it)
        if (it->token == token)
        {
            s_Observers.erase(it);
            return;
        }
}

void PostNotification(const Notification& notification)
{
    // A copy: observers may add or remove observers.
    const std::vector<Observer> observers = s_Observers;
    // An observer removed by an earlier callback of this post is still called from the copy, and
    // one added now first hears the next post.
    for (const Observer& observer : observers)
        if (observer.name == notification.name)
            observer.callback(notification);
}
}
