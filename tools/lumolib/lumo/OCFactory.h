#pragma once
// The factory a host gets from MakeOCFactory: it checks a connection's
// start-up record and makes the transport, the connection and the browser
// dialog. It holds no state.

#include "lumo/Lumo.h"

namespace lumo {

class OCFactory : public IOCFactory {
public:
    IHttp* CreateHttp() override;
    ILUMO* CreateLUMO(IHttp* http, const ConnectParams& params) override;
    IWebView* CreateWebView(const char16_t* title, const FBString& address, LumoWindow parent) override;
    const char* GetVersion() override;
};

}  // namespace lumo
