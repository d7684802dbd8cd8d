#pragma once

// Native alerts: a title, a message and one "OK" button. The host has no
// alert windows: an alert is printed on the console and kept in the list of
// alerts shown, which the application's tests read.

#include <string>
#include <vector>

struct NativeAlert
{
    std::string title;
    std::string message;
    std::string buttonTitle;
};

void ShowNativeAlert(const std::string& title, const std::string& message);
// The alerts shown so far, oldest first; main thread.
std::vector<NativeAlert>& GetShownNativeAlerts();
