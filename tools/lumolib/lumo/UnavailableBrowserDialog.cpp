// This build has no browser dialog: Show reports at once that it cannot open.
#include "lumo/BrowserDialog.h"

namespace lumo {

namespace {

class UnavailableBrowserDialog : public IWebView {
public:
    bool Show(FBString&) override { return false; }
};

}  // namespace

IWebView* CreateBrowserDialog(const char16_t*, const FBString&, LumoWindow) { return new UnavailableBrowserDialog; }

}  // namespace lumo
