#pragma once
// The browser dialog the factory hands out: the network's login and
// permission pages in a modal window over the host's window.

#include "lumo/Lumo.h"

namespace lumo {

// A new browser dialog titled `title` that opens on `address`, placed over `parent` when one is given.
IWebView* CreateBrowserDialog(const char16_t* title, const FBString& address, LumoWindow parent);

}  // namespace lumo
