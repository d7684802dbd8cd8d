/*
 * Holds notifications in a list until their time comes, then hands them to libnotify and keeps the
 * shown ones alive until they close. ShowDueLocalNotifications moves due entries out of
 * s_Scheduled and passes their text to Show; from there GLib callbacks take over, with
 * OnDefaultAction turning a click into an application event and OnClosed dropping the reference.
 * Both lists are plain globals without a lock, so the calls and the GLib callbacks have to stay on
 * one thread.
 */
#include "Platform/Host/LocalNotifications.h"

#include <libnotify/notify.h>

#include <cstdio>
#include <vector>

#include "Platform/Host/ApplicationIdentity.h"
#include "Platform/Host/ApplicationLoop.h"

namespace PlatformHost
{
namespace
{
struct ScheduledNotification
{
    std::string text;
    double fireTime;
};

std::vector<ScheduledNotification> s_Scheduled;
// Shown and not yet closed: held so that their actions still arrive.
std::vector<NotifyNotification*> s_Shown;
// Only ResetLocalNotifications clears this, so after one logged failure later ones drop their
// notification silently.
bool s_ServiceFailureLogged = false;

void LogServiceFailureOnce(const char* reason)
{
    if (s_ServiceFailureLogged)
        return;
    s_ServiceFailureLogged = true;
    std::fprintf(stderr, "Local notifications: the desktop's notification service does not answer (%s); "
                         "notifications are not shown\n", reason);
}

void OnDefaultAction(NotifyNotification*, char*, gpointer text)
{
    InjectApplicationEvent(ApplicationEventRecord{ApplicationEvent::kLocalNotification,
                                                  *static_cast<const std::string*>(text), {}, {}});
}

void DeleteText(gpointer text)
{
    delete static_cast<std::string*>(text);
}

void OnClosed(NotifyNotification* notification, gpointer)
{
    // The two steps belong together: an entry left in the list would be released a second time by
    // ResetLocalNotifications.
    std::erase(s_Shown, notification);
    g_object_unref(notification);
}

void Show(const std::string& text)
{
    if (!notify_is_initted() && !notify_init(GetBundleIdentifierText()))
    {
        LogServiceFailureOnce("libnotify did not start");
        return;
    }
    NotifyNotification* notification = notify_notification_new(text.c_str(), nullptr, nullptr);
    // The action gets its own copy of the text, because a click can arrive long after the caller's
    // string is gone. DeleteText frees it when the notification is destroyed, which covers the
    // failure path below too.
    notify_notification_add_action(notification, "default", "Open", &OnDefaultAction, new std::string(text),
                                   &DeleteText);
    GError* error = nullptr;
    if (!notify_notification_show(notification, &error))
    {
        LogServiceFailureOnce(error != nullptr ? error->message : "no reason given");
        g_clear_error(&error);
        g_object_unref(notification);
        return;
    }
    s_Shown.push_back(notification);
    g_signal_connect(notification, "closed", G_CALLBACK(&OnClosed), nullptr);
}
}

void ScheduleLocalNotification(const std::string& text, double fireTime)
{
    s_Scheduled.push_back(ScheduledNotification{text, fireTime});
}

int GetScheduledLocalNotificationCount()
{
    return static_cast<int>(s_Scheduled.size());
}

void ShowDueLocalNotifications(double now)
{
    // Due ones are taken out first: showing one can run GLib callbacks.
    std::vector<ScheduledNotification> due;
    for (auto it = s_Scheduled.begin(); it != s_Scheduled.end();)
    {
        // The bound is inclusive: with now at 5.0, entries for 4.0 and 5.0 leave the list and one
        // for 5.5 stays.
        if (it->fireTime <= now)
        {
            due.push_back(*it);
            it = s_Scheduled.erase(it);
        }
        else
            ++it;
    }
    for (const ScheduledNotification& notification : due)
        Show(notification.text);
}

void ResetLocalNotifications()
{
    s_Scheduled.clear();
    for (NotifyNotification* notification : s_Shown)
        g_object_unref(notification);
    s_Shown.clear();
    s_ServiceFailureLogged = false;
    if (notify_is_initted())
        notify_uninit();
}
}
