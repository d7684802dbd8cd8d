#pragma once

// Local notifications on the desktop's notification service (libnotify, over
// the session D-Bus). A scheduled notification is shown once the clock
// reaches its time; its default action (a click on it) becomes the
// application's local-notification event with the notification's text, in
// the loop pass that dispatches the service's reply (DesktopServiceEvents.h). Where no service
// answers, the failure is logged once and the notification is dropped.

#include <string>

namespace PlatformHost
{
// Shows the text at fireTime (GetTimeSinceStartup seconds); a time already
// past shows it at the next loop pass. Main thread.
void ScheduleLocalNotification(const std::string& text, double fireTime);
// The scheduled notifications not yet shown.
int GetScheduledLocalNotificationCount();
// Each loop pass: shows the due notifications.
void ShowDueLocalNotifications(double now);
// Forgets the scheduled notifications and the service connection (tests, shutdown).
void ResetLocalNotifications();
}
