#include "engine/core/config/SystemPreferences.h"

#include <gtest/gtest.h>

#include "engine/core/app/CommandLine.h"

namespace TarnEngine {
namespace {

TEST(SystemPreferencesTest, CommandLineAndHeldKeysOverrideTheDisplayModeInOrder) {
    const Platform::ModifierKeys none{};
    const Platform::ModifierKeys shift{true, false};
    const Platform::ModifierKeys ctrl{false, true};
    const Platform::ModifierKeys ctrlShift{true, true};
    const struct {
        const char* what;
        const char16_t* options;
        Platform::ModifierKeys keys;
        bool stored;
        bool expected;
    } cases[] = {
        {"nothing keeps full screen", u"", none, true, true},
        {"nothing keeps a window", u"", none, false, false},
        {"-windowed", u"-windowed", none, true, false},
        {"-WINDOWED in capitals", u"-WINDOWED", none, true, false},
        {"-window", u"-window", none, true, false},
        {"Shift alone", u"", shift, true, false},
        {"Ctrl alone changes nothing", u"", ctrl, false, false},
        {"-fullscreen", u"-fullscreen", none, false, true},
        {"Ctrl+Shift", u"", ctrlShift, false, true},
        {"-window wins over Ctrl+Shift", u"-window", ctrlShift, true, false},
        {"Shift wins over -fullscreen", u"-fullscreen", shift, true, false},
        {"-windowed wins over -fullscreen", u"-fullscreen -windowed", none, true, false},
        {"-fullscreen wins over a stored window with Ctrl held", u"-fullscreen", ctrl, false, true},
        {"options after -lua do not count", u"-lua -windowed", none, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLine commandLine(c.options, true, u"-lua", false);
        EXPECT_EQ(OverrideDisplayMode(commandLine, c.keys, c.stored), c.expected);
    }
}

}  // namespace
}  // namespace TarnEngine
