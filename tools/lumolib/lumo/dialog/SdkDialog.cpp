/*
 * Builds a GTK window for each modal run, spins a nested main loop until EndDialog quits it, then
 * destroys the window and returns the stored code. The static handlers receive the dialog as
 * signal data and forward to its virtual methods. Controls belong in the client box, which exists
 * from just before OnInitDialog until the run ends.
 */
#include "lumo/dialog/SdkDialog.h"

namespace lumo {

// Only the caption's pointer is kept, so the text must outlive the DoModal call that reads it.
CSdkDialog::CSdkDialog(LumoWindow parent, int width, int height, const char* caption)
    : m_parent(static_cast<GtkWindow*>(parent)), m_width(width), m_height(height), m_caption(caption) {}

CSdkDialog::~CSdkDialog() {
    if (m_hWnd) gtk_widget_destroy(m_hWnd);
}

int CSdkDialog::DoModal() {
    m_ended = false;
    m_endCode = eEndSystemClose;
    m_hWnd = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(m_hWnd);
    gtk_window_set_title(window, m_caption);
    gtk_window_set_default_size(window, m_width, m_height);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_modal(window, TRUE);
    if (m_parent) gtk_window_set_transient_for(window, m_parent);
    m_client = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(m_client));
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteSignal), this);
    // Connected after the default handler, so OnPaint draws on top of the controls.
    g_signal_connect_after(window, "draw", G_CALLBACK(OnDrawSignal), this);
    g_signal_connect(m_client, "size-allocate", G_CALLBACK(OnSizeSignal), this);

    OnInitDialog();
    // OnInitDialog may already have called EndDialog, when there was no loop to quit; running one
    // now would leave nothing to end it.
    if (!m_ended) {
        gtk_widget_show_all(m_hWnd);
        m_loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(m_loop);
        g_main_loop_unref(m_loop);
        m_loop = nullptr;
    }
    gtk_widget_destroy(m_hWnd);
    m_hWnd = nullptr;
    m_client = nullptr;
    return m_endCode;
}

void CSdkDialog::EndDialog(int code) {
    m_endCode = code;
    m_ended = true;
    if (m_loop) g_main_loop_quit(m_loop);
}

bool CSdkDialog::OnInitDialog() {
    GdkDisplay* display = gtk_widget_get_display(m_hWnd);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return true;
    GdkRectangle screen;
    gdk_monitor_get_geometry(monitor, &screen);
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(m_hWnd), &width, &height);
    // The monitor's origin counts: on a 1920-wide screen starting at x 1920, an 800-wide window
    // goes to 1920 + 560 = 2480.
    gtk_window_move(GTK_WINDOW(m_hWnd), screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2);
    return true;
}

GdkRectangle CSdkDialog::ClientRectangle() const {
    GdkRectangle area{};
    if (m_hWnd) gtk_window_get_size(GTK_WINDOW(m_hWnd), &area.width, &area.height);
    return area;
}

gboolean CSdkDialog::OnDeleteSignal(GtkWidget*, GdkEvent*, CSdkDialog* dialog) {
    dialog->EndDialog(eEndSystemClose);
    // TRUE keeps GTK from destroying the window itself; DoModal still needs the handle after the
    // loop.
    return TRUE;
}

gboolean CSdkDialog::OnDrawSignal(GtkWidget*, cairo_t* context, CSdkDialog* dialog) {
    dialog->OnPaint(context);
    return FALSE;
}

void CSdkDialog::OnSizeSignal(GtkWidget*, GdkRectangle* allocation, CSdkDialog* dialog) {
    dialog->OnSize(allocation->width, allocation->height);
}

}  // namespace lumo
