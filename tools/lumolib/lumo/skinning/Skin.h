#pragma once
// The browser dialog's optional frame of bitmaps in place of the window
// manager's caption: four corners, four stretched edges, a logo centred in the
// top edge and a three-state close button. The bitmaps 101.bmp to 110.bmp come
// from the folder "skinresource" beside the library, opened by its full path
// only; when the folder or any bitmap is missing the skin stays unloaded and
// the dialog keeps its caption.

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace lumo {

class CSdkDialog;

class Skin {
public:
    // The skin of the bitmaps in `folder`, loaded at once.
    explicit Skin(std::string folder = DefaultFolder());
    virtual ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // "skinresource" in the library's own folder; empty when that folder cannot be told.
    static std::string DefaultFolder();

    // Whether all ten bitmaps loaded.
    bool IsLoaded() const { return m_loaded; }
    bool IsAttached() const { return m_attached; }

    // Frames `dialog`'s window in place of its caption; false when the skin is not loaded.
    bool Attach(CSdkDialog* dialog);
    // Gives the window its caption back.
    void Detach();

    // Where the framed window puts its content, from the window's current size.
    GdkRectangle ContentRectangle() const;
    // The close button; a point on its edge counts as inside.
    GdkRectangle CloseButtonRectangle() const;
    bool IsOverCloseButton(double x, double y) const;
    // The window edge a press at (x, y) resizes from, below the top edge; none away from the sizing border.
    std::optional<GdkWindowEdge> SizingEdge(double x, double y) const;
    // Smallest size the framed window takes.
    int MinimumWidth() const;
    static constexpr int kMinimumHeight = 400;

private:
    // Bitmap slots, numbered 101 to 110 in the folder.
    enum Bitmap { eTopLeft, eTopRight, eBottomLeft, eBottomRight, eTop, eClose, eLogo, eLeft, eRight, eBottom, eCount };

    bool Load();
    int Width(Bitmap bitmap) const { return m_sizes[bitmap].width; }
    int Height(Bitmap bitmap) const { return m_sizes[bitmap].height; }
    // The window's client size (the whole window once its caption is gone).
    GdkRectangle WindowSize() const;
    void DrawFrame(cairo_t* context) const;
    void Draw(cairo_t* context, Bitmap bitmap, GdkRectangle place, int sourceX) const;
    void RepaintCloseButton() const;
    // Lets go of the window without touching it, when it is being destroyed.
    void Forget();

    static Skin* Of(GtkWidget* window);
    static gboolean OnMotion(GtkWidget* window, GdkEventMotion* event);
    static gboolean OnLeave(GtkWidget* window, GdkEventCrossing*);
    static gboolean OnButtonPress(GtkWidget* window, GdkEventButton* event);
    static gboolean OnButtonRelease(GtkWidget* window, GdkEventButton* event);
    static gboolean OnDraw(GtkWidget* window, cairo_t* context);
    static void OnDestroy(GtkWidget* window);

    std::string m_folder;
    CSdkDialog* m_dialog = nullptr;
    GtkWidget* m_window = nullptr;
    std::vector<gulong> m_handlers;
    GdkPixbuf* m_bitmaps[eCount] = {};
    GdkRectangle m_sizes[eCount] = {};
    bool m_attached = false;
    bool m_loaded = false;
    double m_pointerX = -1;
    double m_pointerY = -1;
    bool m_buttonDown = false;
};

}  // namespace lumo
