#pragma once

// The web page view in a window of its own (WebKitGTK): the page over a
// "Close" button. Its events are dispatched by the application loop's pass
// (DesktopServiceEvents.h). The first window shown opens GTK's connection to
// the display, which stays open for the process (the web view's shared
// context keeps using it).

#include <functional>
#include <string>

namespace PlatformHost
{
class WebPageWindow
{
public:
    struct Handlers
    {
        // The Close button (or the window manager's close) hid the window.
        std::function<void()> closed;
        // A load failed (a load replaced by a newer one is not a failure), with the error's description.
        std::function<void(const std::string& description)> loadFailed;
    };

    explicit WebPageWindow(Handlers handlers);
    ~WebPageWindow();
    WebPageWindow(const WebPageWindow&) = delete;
    WebPageWindow& operator=(const WebPageWindow&) = delete;

    // Shows the window; false, with a logged line, where no display is present.
    bool Show();
    // Hides the window without calling `closed`.
    void Hide();
    bool IsShown() const;
    // The URL is handed to the view as data; LoadHTML has no base URL.
    void LoadURL(const std::string& url);
    void LoadHTML(const std::string& html);

    bool IsLoading() const;
    // The shown page's address and title; empty before a page is shown.
    std::string GetURI() const;
    std::string GetTitle() const;
    // The screen pixel at the centre of the Close button, once the window is mapped; false before (tests).
    bool GetCloseButtonCentre(int& x, int& y) const;

private:
    // The Close button and the window manager's close: hidden, then `closed`.
    void CloseByUser();

    struct Widgets;
    Handlers m_Handlers;
    Widgets* m_Widgets = nullptr;
};
}
