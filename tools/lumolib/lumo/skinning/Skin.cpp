/*
 * Frames a dialog's window with bitmaps and takes over the work of the window manager's border:
 * moving, sizing and closing. The constructor loads the bitmaps, and Attach then ties the skin to
 * one window by storing its pointer there and connecting static signal handlers, which find the
 * skin again through Of. Pointer handlers record position and button state, and the draw handler
 * turns these into the frame and the look of the close button. Detach restores the window's normal
 * look, while Forget only cuts the tie and also serves a window being destroyed.
 */
#include "lumo/skinning/Skin.h"

#include <filesystem>

#include "lumo/dialog/SdkDialog.h"
#include "lumo/support/DebugCheck.h"
#include "lumo/support/Log.h"
#include "lumo/support/ModuleFolder.h"

namespace lumo {

namespace {

// Key under which Attach stores the skin on the window; the handlers are connected without user
// data and rely on it.
constexpr const char* kProperty = "skin";
// The file number is this plus the slot, so slot 0 is read from 101.bmp and the Bitmap enum's
// order must match the files.
constexpr int kFirstBitmapNumber = 101;
// Larger bitmaps are refused before they are decoded.
constexpr int kLargestSide = 4096;
// The frame keeps a sizing border this wide along the window's left, right and bottom edges.
constexpr int kSizingBorder = 4;

}  // namespace

Skin::Skin(std::string folder) : m_folder(std::move(folder)) {
    // A failed load leaves the object usable: Attach then returns false and the dialog keeps its
    // normal border.
    m_loaded = Load();
    LUMO_EXPECT(m_loaded, "Can not load skin");
}

Skin::~Skin() {
    // Detaching comes first, because the window's handlers would otherwise still reach this object
    // and its freed bitmaps.
    Detach();
    for (GdkPixbuf* bitmap : m_bitmaps) {
        if (bitmap) g_object_unref(bitmap);
    }
}

std::string Skin::DefaultFolder() {
    const std::string module = ModuleFolder();
    // An empty module folder stays empty, so Load refuses it instead of looking in "/skinresource"
    // at the root.
    return module.empty() ? module : module + "/skinresource";
}

// Stops at the first bitmap that is missing or cannot be read; those before it are freed with the skin.
bool Skin::Load() {
    if (m_folder.empty()) return false;
    for (int slot = 0; slot < eCount; ++slot) {
        const std::string path = m_folder + "/" + std::to_string(kFirstBitmapNumber + slot) + ".bmp";
        if (!std::filesystem::exists(path)) return false;
        int width = 0;
        int height = 0;
        if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || width <= 0 || height <= 0 ||
            width > kLargestSide || height > kLargestSide) {
            Log(__FILE__, __LINE__, false, true, "Skin bitmap %s cannot be used", path.c_str());
            return false;
        }
        m_bitmaps[slot] = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
        if (!m_bitmaps[slot]) {
            Log(__FILE__, __LINE__, false, true, "Skin bitmap %s cannot be read", path.c_str());
            return false;
        }
        m_sizes[slot] = {0, 0, gdk_pixbuf_get_width(m_bitmaps[slot]), gdk_pixbuf_get_height(m_bitmaps[slot])};
    }
    return true;
}

bool Skin::Attach(CSdkDialog* dialog) {
    if (!m_loaded) return false;
    // Drops an earlier window first, so the skin is tied to one window at a time and no handler is
    // connected twice.
    Detach();
    if (!dialog->Handle()) return false;
    m_dialog = dialog;
    m_window = dialog->Handle();
    g_object_set_data(G_OBJECT(m_window), kProperty, this);
    // Pointer events have to be asked for; without these masks GDK need not deliver them to the
    // window.
    gtk_widget_add_events(m_window, GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                        GDK_BUTTON_RELEASE_MASK);
    const std::pair<const char*, GCallback> signals[] = {
        {"motion-notify-event", G_CALLBACK(OnMotion)},         {"leave-notify-event", G_CALLBACK(OnLeave)},
        {"button-press-event", G_CALLBACK(OnButtonPress)},     {"button-release-event", G_CALLBACK(OnButtonRelease)},
        {"draw", G_CALLBACK(OnDraw)},                          {"destroy", G_CALLBACK(OnDestroy)},
    };
    for (const auto& [signal, handler] : signals) m_handlers.push_back(g_signal_connect(m_window, signal, handler, nullptr));
    m_attached = true;

    // The frame paints the whole window, so the window paints no background of its own under it.
    gtk_widget_set_app_paintable(m_window, TRUE);
    gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
    GdkGeometry smallest{};
    // Below this width the corners, close button and logo would no longer fit side by side in the
    // top row.
    smallest.min_width = MinimumWidth();
    smallest.min_height = kMinimumHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &smallest, GDK_HINT_MIN_SIZE);
    return true;
}

void Skin::Detach() {
    if (!m_attached) return;
    // Kept aside because Forget clears m_window, while the window still needs its border and
    // background back.
    GtkWidget* window = m_window;
    Forget();
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, nullptr, GdkWindowHints(0));
    gtk_window_set_decorated(GTK_WINDOW(window), TRUE);
    gtk_widget_set_app_paintable(window, FALSE);
    gtk_widget_queue_draw(window);
}

// Needs a window that is still a valid object, and changes nothing about its look. The handler ids
// are disconnected before m_window is cleared, as they mean something only together with it.
void Skin::Forget() {
    for (gulong handler : m_handlers) g_signal_handler_disconnect(m_window, handler);
    m_handlers.clear();
    g_object_set_data(G_OBJECT(m_window), kProperty, nullptr);
    m_window = nullptr;
    m_dialog = nullptr;
    m_attached = false;
}

GdkRectangle Skin::WindowSize() const {
    // Stays all zero while no window is attached.
    GdkRectangle size{};
    if (m_window) gtk_window_get_size(GTK_WINDOW(m_window), &size.width, &size.height);
    return size;
}

GdkRectangle Skin::ContentRectangle() const {
    const GdkRectangle window = WindowSize();
    // The size is what the corners leave. A 700 by 650 window with corners 10 wide, 30 high at the
    // top and 20 at the bottom leaves 680 by 600.
    return {Width(eLeft), Height(eTop), window.width - Width(eTopLeft) - Width(eTopRight),
            window.height - Height(eTopLeft) - Height(eBottomLeft)};
}

GdkRectangle Skin::CloseButtonRectangle() const {
    // The bitmap holds three button states side by side, so one 90 pixels wide gives a button of
    // 30 at the window's right edge.
    const int buttonWidth = Width(eClose) / 3;
    return {WindowSize().width - buttonWidth, 0, buttonWidth, Height(eClose)};
}

// In a window 400 wide, x below 4 is the left border and x from 396 on the right. The top has no
// sizing edge, and a point away from the borders gives nothing.
std::optional<GdkWindowEdge> Skin::SizingEdge(double x, double y) const {
    const GdkRectangle window = WindowSize();
    const bool left = x < kSizingBorder;
    const bool right = x >= window.width - kSizingBorder;
    const bool bottom = y >= window.height - kSizingBorder;
    const struct {
        bool left;
        bool right;
        bool bottom;
        GdkWindowEdge edge;
    } edges[] = {
        {true, false, true, GDK_WINDOW_EDGE_SOUTH_WEST}, {false, true, true, GDK_WINDOW_EDGE_SOUTH_EAST},
        {true, false, false, GDK_WINDOW_EDGE_WEST},      {false, true, false, GDK_WINDOW_EDGE_EAST},
        {false, false, true, GDK_WINDOW_EDGE_SOUTH},
    };
    for (const auto& place : edges) {
        // All three flags must match exactly, so a corner is never taken for one of its plain
        // edges.
        if (place.left == left && place.right == right && place.bottom == bottom) return place.edge;
    }
    return std::nullopt;
}

bool Skin::IsOverCloseButton(double x, double y) const {
    const GdkRectangle button = CloseButtonRectangle();
    return x >= button.x && x <= button.x + button.width && y >= button.y && y <= button.y + button.height;
}

int Skin::MinimumWidth() const { return Width(eTopLeft) + Width(eClose) + Width(eLogo) + Width(eTopRight); }

void Skin::DrawFrame(cairo_t* context) const {
    const GdkRectangle window = WindowSize();
    const int innerWidth = window.width - Width(eTopLeft) - Width(eTopRight);
    const int innerHeight = window.height - Height(eTopLeft) - Height(eBottomLeft);
    const int right = Width(eTopLeft) + innerWidth;
    // The hover third while the pointer is over the close button, the pressed third while the button is held too.
    const GdkRectangle button = CloseButtonRectangle();
    // The state picks the source third: with a button 30 wide, pressed starts at 2 * 30 = 60.
    const int buttonState = IsOverCloseButton(m_pointerX, m_pointerY) ? (m_buttonDown ? 2 : 1) : 0;
    const struct {
        Bitmap bitmap;
        GdkRectangle place;
        int sourceX;
    } frame[] = {
        {eTopLeft, {0, 0, Width(eTopLeft), Height(eTopLeft)}, 0},
        {eTopRight, {right, 0, Width(eTopRight), Height(eTopRight)}, 0},
        {eBottomLeft, {0, Height(eTopLeft) + innerHeight, Width(eBottomLeft), Height(eBottomLeft)}, 0},
        {eBottomRight, {right, Height(eTopRight) + innerHeight, Width(eBottomRight), Height(eBottomRight)}, 0},
        {eTop, {Width(eTopLeft), 0, innerWidth, Height(eTop)}, 0},
        {eClose, button, buttonState * button.width},
        {eLogo, {Width(eTopLeft) + (innerWidth - Width(eLogo)) / 2, 0, Width(eLogo), Height(eLogo)}, 0},
        {eLeft, {0, Height(eTopLeft), Width(eLeft), innerHeight}, 0},
        {eRight, {right, Height(eTopRight), Width(eRight), innerHeight}, 0},
        {eBottom, {Width(eBottomLeft), Height(eTopLeft) + innerHeight, innerWidth, Height(eBottom)}, 0},
    };
    // Pieces are painted in table order, so the close button and the logo land on top of the
    // stretched top edge.
    for (const auto& piece : frame) Draw(context, piece.bitmap, piece.place, piece.sourceX);
}

// Copies the bitmap (for the close button the third from `sourceX` on) stretched onto `place`.
void Skin::Draw(cairo_t* context, Bitmap bitmap, GdkRectangle place, int sourceX) const {
    const int sourceWidth = bitmap == eClose ? Width(eClose) / 3 : Width(bitmap);
    // An empty place would give cairo a scale of zero, which puts the context into an error state
    // and stops later drawing; an empty source would divide by zero.
    if (place.width <= 0 || place.height <= 0 || sourceWidth <= 0) return;
    cairo_save(context);
    cairo_rectangle(context, place.x, place.y, place.width, place.height);
    cairo_clip(context);
    cairo_translate(context, place.x, place.y);
    cairo_scale(context, double(place.width) / sourceWidth, double(place.height) / Height(bitmap));
    // The offset is in bitmap pixels because the scale is already set. It slides the wanted third
    // to the origin, and the clip hides the others.
    gdk_cairo_set_source_pixbuf(context, m_bitmaps[bitmap], -sourceX, 0);
    // Stretched edges take their border pixels' colour out to the ends instead of fading there.
    cairo_pattern_set_extend(cairo_get_source(context), CAIRO_EXTEND_PAD);
    cairo_paint(context);
    cairo_restore(context);
}

void Skin::RepaintCloseButton() const {
    const GdkRectangle button = CloseButtonRectangle();
    // One pixel more each way, since IsOverCloseButton counts the right and bottom boundary as
    // inside.
    gtk_widget_queue_draw_area(m_window, button.x, button.y, button.width + 1, button.height + 1);
}

Skin* Skin::Of(GtkWidget* window) { return static_cast<Skin*>(g_object_get_data(G_OBJECT(window), kProperty)); }

gboolean Skin::OnMotion(GtkWidget* window, GdkEventMotion* event) {
    Skin* skin = Of(window);
    if (!skin) return FALSE;
    skin->m_pointerX = event->x;
    skin->m_pointerY = event->y;
    // Taken from the event instead of remembered, so a release that never reached OnButtonRelease
    // is noticed at the next motion.
    skin->m_buttonDown = (event->state & GDK_BUTTON1_MASK) != 0;
    skin->RepaintCloseButton();
    return FALSE;
}

gboolean Skin::OnLeave(GtkWidget* window, GdkEventCrossing*) {
    Skin* skin = Of(window);
    if (!skin) return FALSE;
    // The close button starts at y 0, so -1 is outside it and the hover look goes away.
    skin->m_pointerX = skin->m_pointerY = -1;
    skin->RepaintCloseButton();
    return FALSE;
}

gboolean Skin::OnButtonPress(GtkWidget* window, GdkEventButton* event) {
    Skin* skin = Of(window);
    // GDK reports a double click as an extra event of another type, which is ignored here.
    if (!skin || event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return FALSE;
    skin->m_pointerX = event->x;
    skin->m_pointerY = event->y;
    skin->m_buttonDown = true;
    // The order matters where areas overlap: the close button lies in the top strip and must not
    // start a move, and the strip's ends move the window instead of sizing it.
    if (skin->IsOverCloseButton(event->x, event->y)) {
        skin->RepaintCloseButton();
    } else if (event->y < skin->Height(eTop)) {
        gtk_window_begin_move_drag(GTK_WINDOW(window), int(event->button), int(event->x_root), int(event->y_root),
                                   event->time);
    } else if (const std::optional<GdkWindowEdge> edge = skin->SizingEdge(event->x, event->y)) {
        gtk_window_begin_resize_drag(GTK_WINDOW(window), *edge, int(event->button), int(event->x_root),
                                     int(event->y_root), event->time);
    }
    return FALSE;
}

gboolean Skin::OnButtonRelease(GtkWidget* window, GdkEventButton* event) {
    Skin* skin = Of(window);
    if (!skin || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    skin->m_buttonDown = false;
    // Closing waits for the release, so dragging off the button before letting go cancels it.
    if (skin->IsOverCloseButton(event->x, event->y)) {
        skin->m_dialog->EndDialog(eEndFailed);
    } else {
        skin->RepaintCloseButton();
    }
    return FALSE;
}

gboolean Skin::OnDraw(GtkWidget* window, cairo_t* context) {
    if (Skin* skin = Of(window)) skin->DrawFrame(context);
    // FALSE lets GTK carry on with the drawing, so the child widgets still appear over the frame.
    return FALSE;
}

void Skin::OnDestroy(GtkWidget* window) {
    // The window is going away, so only the tie is cut; Detach would go on to restyle it.
    if (Skin* skin = Of(window)) skin->Forget();
}

}  // namespace lumo
