/*
 * Keeps one GTK window that the first Show builds and the destructor destroys; closing it in
 * between only hides it, so the page survives. Until that first Show m_Widgets is null, and the
 * other methods then do nothing or answer false or empty. The signal handlers hold a raw `this`,
 * which is why the object must stay alive, at one address, as long as its widgets do.
 */
#include "Platform/Host/WebPageWindow.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace PlatformHost
{
namespace
{
// The page's size in pixels, over the Close button's height.
constexpr int kPageWidth = 320, kPageHeight = 432, kCloseButtonHeight = 32;

// A default display means GTK is already connected, so a second window skips the start.
// gtk_init_check reports failure, where gtk_init would end the process.
bool OpenDisplay()
{
    if (gdk_display_get_default() != nullptr)
        return true;
    if (gtk_init_check(nullptr, nullptr))
        return true;
    std::fprintf(stderr, "Web page view: no display is present; the page is not shown\n");
    return false;
}
}

struct WebPageWindow::Widgets
{
    GtkWidget* window;
    GtkWidget* page;
    GtkWidget* closeButton;
};

WebPageWindow::WebPageWindow(Handlers handlers) : m_Handlers(std::move(handlers)) {}

WebPageWindow::~WebPageWindow()
{
    if (m_Widgets == nullptr)
        return;
    // Destroying the top-level window also destroys the box, page and button inside it, which
    // leaves only the struct to free.
    gtk_widget_destroy(m_Widgets->window);
    delete m_Widgets;
}

bool WebPageWindow::Show()
{
    if (m_Widgets == nullptr)
    {
        if (!OpenDisplay())
            return false;
        m_Widgets = new Widgets{gtk_window_new(GTK_WINDOW_TOPLEVEL), webkit_web_view_new(), gtk_button_new_with_label("Close")};
        gtk_window_set_title(GTK_WINDOW(m_Widgets->window), "Web page");
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_widget_set_size_request(m_Widgets->page, kPageWidth, kPageHeight);
        gtk_widget_set_size_request(m_Widgets->closeButton, kPageWidth, kCloseButtonHeight);
        // The page takes up any extra height and the button keeps its own.
        gtk_box_pack_start(GTK_BOX(column), m_Widgets->page, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(column), m_Widgets->closeButton, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(m_Widgets->window), column);
        g_signal_connect(m_Widgets->closeButton, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                             static_cast<WebPageWindow*>(self)->CloseByUser();
                         }),
                         this);
        // TRUE stops GTK's default handling, which would destroy the window and leave m_Widgets
        // pointing at dead widgets.
        g_signal_connect(m_Widgets->window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                             static_cast<WebPageWindow*>(self)->CloseByUser();
                             return TRUE;  // kept for the next Show
                         }),
                         this);
        g_signal_connect(m_Widgets->page, "load-failed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer self) -> gboolean {
                             if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
                                 return FALSE;
                             auto* window = static_cast<WebPageWindow*>(self);
                             // The GError belongs to the view; the handler gets a string built
                             // from its message that lasts for the call only.
                             if (window->m_Handlers.loadFailed)
                                 window->m_Handlers.loadFailed(error->message);
                             return TRUE;  // the handler's page in place of the view's own
                         }),
                         this);
    }
    gtk_widget_show_all(m_Widgets->window);
    return true;
}

void WebPageWindow::Hide()
{
    if (m_Widgets != nullptr)
        gtk_widget_hide(m_Widgets->window);
}

void WebPageWindow::CloseByUser()
{
    // Hidden first, so the handler finds IsShown false and may call Show again without having it
    // undone.
    Hide();
    if (m_Handlers.closed)
        m_Handlers.closed();
}

bool WebPageWindow::IsShown() const
{
    return m_Widgets != nullptr && gtk_widget_get_visible(m_Widgets->window);
}

void WebPageWindow::LoadURL(const std::string& url)
{
    // A load asked for before the first Show is dropped, not kept for later.
    if (m_Widgets != nullptr)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_Widgets->page), url.c_str());
}

void WebPageWindow::LoadHTML(const std::string& html)
{
    if (m_Widgets != nullptr)
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(m_Widgets->page), html.c_str(), nullptr);
}

bool WebPageWindow::IsLoading() const
{
    return m_Widgets != nullptr && webkit_web_view_is_loading(WEBKIT_WEB_VIEW(m_Widgets->page));
}

std::string WebPageWindow::GetURI() const
{
    // The view gives null while it has no address, and a std::string must not be built from null.
    const char* uri = m_Widgets != nullptr ? webkit_web_view_get_uri(WEBKIT_WEB_VIEW(m_Widgets->page)) : nullptr;
    return uri != nullptr ? uri : "";
}

std::string WebPageWindow::GetTitle() const
{
    const char* title = m_Widgets != nullptr ? webkit_web_view_get_title(WEBKIT_WEB_VIEW(m_Widgets->page)) : nullptr;
    return title != nullptr ? title : "";
}

bool WebPageWindow::GetCloseButtonCentre(int& x, int& y) const
{
    // An unmapped button has no settled place on the screen yet.
    if (m_Widgets == nullptr || !gtk_widget_get_mapped(m_Widgets->closeButton))
        return false;
    GtkAllocation area;
    gtk_widget_get_allocation(m_Widgets->closeButton, &area);
    int left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(m_Widgets->closeButton), &left, &top);
    // The allocation is relative to the GDK window the button draws in, hence the added origin.
    // With an origin of (100, 50) and a 320 x 32 button at (0, 432), the centre is (260, 498).
    x = left + area.x + area.width / 2;
    y = top + area.y + area.height / 2;
    return true;
}
}
