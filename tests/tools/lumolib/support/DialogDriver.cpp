/*
 * Drives a modal dialog from inside its own run: a GLib timer set before Show fires in the
 * dialog's main loop, and each tick hands the window to the test's step or, past the time limit,
 * closes it. One Run on ShowDriven's stack carries the state between the ticks and the caller. The
 * remaining functions let a step act on windows and read them.
 */
#include "tools/lumolib/support/DialogDriver.h"

#include <chrono>

namespace LumoTest {

namespace {

constexpr guint kStepMilliseconds = 20;
constexpr auto kLongestRun = std::chrono::seconds(30);

struct Run {
    RecordingWebView* view;
    const std::function<bool(GtkWindow*)>* step;
    std::chrono::steady_clock::time_point giveUp;
    bool stepsDone = false;
    bool timedOut = false;
};

// Returns G_SOURCE_CONTINUE on every path, because ShowDriven removes the source itself and needs
// it to be still there.
gboolean Step(gpointer data) {
    Run* run = static_cast<Run*>(data);
    GtkWidget* window = run->view->Handle();
    if (!window) return G_SOURCE_CONTINUE;
    if (std::chrono::steady_clock::now() > run->giveUp) {
        run->timedOut = true;
        // A message box still open is answered before the dialog is closed, and both are tried
        // again at each tick until Show returns.
        if (GtkDialog* message = FindErrorMessage()) gtk_dialog_response(message, GTK_RESPONSE_OK);
        CloseFromWindowManager(GTK_WINDOW(window));
        return G_SOURCE_CONTINUE;
    }
    if (!run->stepsDone) run->stepsDone = (*run->step)(GTK_WINDOW(window));
    return G_SOURCE_CONTINUE;
}

}  // namespace

std::string ShowDriven(RecordingWebView& view, const std::function<bool(GtkWindow*)>& step, bool* timedOut) {
    Run run{&view, &step, std::chrono::steady_clock::now() + kLongestRun};
    // The timer holds the address of run, so it must be removed before this function returns.
    const guint source = g_timeout_add(kStepMilliseconds, Step, &run);
    FBString lastAddress("not set");
    const bool shown = view.Show(lastAddress);
    g_source_remove(source);
    if (timedOut) *timedOut = run.timedOut;
    return shown ? lastAddress.Data() : "not shown";
}

void CloseFromWindowManager(GtkWindow* window) { gtk_window_close(window); }

void SendButton(GtkWindow* window, GdkEventType type, double x, double y) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference to the window, so the event needs one of its own.
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    event->button.x = x;
    event->button.y = y;
    event->button.button = GDK_BUTTON_PRIMARY;
    event->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(GTK_WIDGET(window), event);
    gdk_event_free(event);
}

GtkDialog* FindErrorMessage() {
    GList* windows = gtk_window_list_toplevels();
    GtkDialog* found = nullptr;
    for (GList* item = windows; item && !found; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window) && title &&
            std::string(title) == "Network error") {
            found = GTK_DIALOG(window);
        }
    }
    // Frees the list only; the windows in it are not owned here.
    g_list_free(windows);
    return found;
}

std::string StatusBarText(GtkWidget* statusBar) {
    GtkWidget* messages = gtk_statusbar_get_message_area(GTK_STATUSBAR(statusBar));
    GList* children = gtk_container_get_children(GTK_CONTAINER(messages));
    std::string text;
    for (GList* item = children; item; item = item->next) {
        if (GTK_IS_LABEL(item->data)) text += gtk_label_get_text(GTK_LABEL(item->data));
    }
    g_list_free(children);
    return text;
}

}  // namespace LumoTest
