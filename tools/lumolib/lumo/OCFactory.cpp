/*
 * Checks a start-up record before any connection exists, and hands out plain pointers that the
 * caller must delete.
 */
#include "lumo/OCFactory.h"

#include "lumo/BrowserDialog.h"
#include "lumo/LUMO.h"
#include "lumo/http/SynchroniousHttp.h"
#include "lumo/support/Log.h"

namespace lumo {

IHttp* OCFactory::CreateHttp() { return new SynchroniousHttp(); }

ILUMO* OCFactory::CreateLUMO(IHttp* http, const ConnectParams& params) {
    // ConnectParams is filled by inline code in the host, so this compares the macro the host was
    // compiled with against the library's own. Both refusals return before http is used.
    if (params.version != LUMO_VERSION) {
        LUMO_LOG(params, "Wrong version: requested %s, dll is  %s", params.version.Data(), LUMO_VERSION);
        return nullptr;
    }
    if (params.serverUrl.IsEmpty()) {
        LUMO_LOG(params, "No server URL provided!");
        return nullptr;
    }
    return new LUMO(http, params);
}

IWebView* OCFactory::CreateWebView(const char16_t* title, const FBString& address, LumoWindow parent) {
    return CreateBrowserDialog(title, address, parent);
}

const char* OCFactory::GetVersion() { return LUMO_VERSION; }

}  // namespace lumo

extern "C" __attribute__((visibility("default"))) IOCFactory* MakeOCFactory() { return new lumo::OCFactory(); }
