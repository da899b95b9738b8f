/*
 * Brings up a private X display and GTK on it once per process, and lets tests run the main loop
 * for a while. StartOwnDisplay must come before other use of GTK, as it sets the environment that
 * GTK reads when it starts. The static object lives until the process exits, then removes its
 * folder and drops the display.
 */
#include "tools/lumolib/support/OwnDisplay.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/VirtualDisplay.h"

namespace LumoTest {

namespace {

class OwnDisplay {
public:
    OwnDisplay() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-display-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        // Without a display name the environment stays untouched and m_started stays false.
        if (m_display.Name().empty()) return;
        setenv("DISPLAY", m_display.Name().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        // No accessibility bus to talk to here.
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_started = gtk_init_check(nullptr, nullptr);
    }

    ~OwnDisplay() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool IsStarted() const { return m_started; }

private:
    VirtualDisplay m_display;
    std::filesystem::path m_folder;
    bool m_started = false;
};

}  // namespace

bool StartOwnDisplay() {
    static OwnDisplay display;
    return display.IsStarted();
}

void PumpEvents(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        // Does not block; with nothing ready it sleeps 5 ms rather than spin, and looks again
        // until the time is up.
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
    }
}

}  // namespace LumoTest
