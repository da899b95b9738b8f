#pragma once
// What a host shares with the connect library: the four interfaces it reaches
// the library through, the start-up record of a connection and the one
// export. A host loads liblumo.so (or liblumoD.so), looks up MakeOCFactory
// and creates everything else through the factory. Every object the library
// hands out is destroyed by the host through its virtual destructor; strings
// cross the boundary by value in the library's own string classes.

#include <cstdint>

#include "FBString.h"

// The interface version a host is built against.
#define LUMO_VERSION "0.1"

// A host window the browser dialog is placed over (a GtkWindow*); may be null.
using LumoWindow = void*;

// Start-up record of a connection; the connection keeps a copy.
struct ConnectParams {
    // Version LUMO_VERSION, the service's base address (no trailing slash) and the log switches.
    ConnectParams(const char* serverUrl, bool logToFile, bool logToDebugger)
        : version(LUMO_VERSION), serverUrl(serverUrl), logToFile(logToFile), logToDebugger(logToDebugger) {}

    FBString version;
    FBString serverUrl;
    bool logToFile;
    bool logToDebugger;
};

// A blocking HTTP client that posts one multipart form at a time.
class IHttp {
public:
    // Transfer status reported by GetStatus.
    enum Status : int32_t { eStatusReady = 1, eStatusSucceeded = 3, eStatusFailed = 4 };

    // Status back to eStatusReady; always true.
    virtual bool Reset() = 0;
    // Status of the last transfer.
    virtual int32_t GetStatus() = 0;
    // Posts the fields of `params` to `url` as multipart/form-data; true when a reply came. `params` holds
    // fields "name=value" joined by "##", with "%" written "%25" and "#" written "%23" inside names and values.
    virtual bool Post(const char* url, const char* params) = 0;
    // Moves the last reply into `response`; false when there is none.
    virtual bool GetResponse(FBString& response) = 0;
    // The text URL-decoded; empty when it cannot be decoded.
    virtual FBString Unescape(const FBString& text) = 0;
    // Each UTF-16 unit narrowed to its low 8 bits, then URL-encoded.
    virtual FBString Escape(const FBWString& text) = 0;
    // The text URL-encoded; empty when it cannot be encoded.
    virtual FBString Escape(const FBString& text) = 0;
    virtual ~IHttp() = default;
    // Peers are verified against the certificate authorities in this PEM file only, instead of the system's.
    virtual bool SetTrustedCertificates(const char* pemFile) = 0;
};

// A player's connection to the connect service. Requests go out on a worker
// thread; every request operation returns at once and the host polls GetStatus.
class ILUMO {
public:
    enum State : int32_t {
        eNotConected = 0,
        eConnecting = 1,
        eConnectFailed = 2,
        eConnectRejected = 3,
        eConnected = 4,
        eCheckingPerm = 5,
        eAllowed = 6,
        eNotAllowed = 7,
        eSettingSalt = 8,
        ePosting = 9,
        eMAX = 10
    };

    // From eNotConected or eNotAllowed: asks the service whether the game may connect.
    virtual bool Connect(int32_t game) = 0;
    // Back to eNotConected; a request already sent is not cancelled.
    virtual void Disconnect() = 0;
    // From eConnected: asks whether the user granted the permissions; null salt counts as empty.
    virtual bool CheckPermissions(int64_t userId, const char* salt) = 0;
    // In any state: hands the service a new salt for the user.
    virtual bool SetSalt(int64_t userId, const char* salt) = 0;
    // From eAllowed: posts a message made from a template and its parameters.
    virtual bool PostMessage(int32_t templateNumber, const FBWString& params) = 0;
    // The state number; `status` receives the status text (often a page for the browser dialog).
    virtual int32_t GetStatus(FBString& status) = 0;
    // Stops the worker; returns once it has ended (within the transport's time limits).
    virtual void Shutdown() = 0;
    virtual ~ILUMO() = default;
    // Reads the user id from an address the browser ended on at the service's own host.
    virtual bool GetUserId(const FBString& address, int64_t* userId) = 0;
    // The state's name, "eInvalid" outside the table.
    virtual const char* StateName(int32_t state) = 0;
};

// The browser dialog that shows the network's login and permission pages.
class IWebView {
public:
    // Runs the dialog modally; `lastAddress` receives the address it last arrived at. False when it cannot open.
    // Call it on the thread that runs GTK; a host without GTK gets it started on the calling thread.
    virtual bool Show(FBString& lastAddress) = 0;
    virtual ~IWebView() = default;
};

// Makes the library's objects.
class IOCFactory {
public:
    // A new transport.
    virtual IHttp* CreateHttp() = 0;
    // A new connection owning `http`, its worker running; null (and `http` still the host's) on a wrong version or an empty server URL.
    virtual ILUMO* CreateLUMO(IHttp* http, const ConnectParams& params) = 0;
    // A browser dialog on `address`, not shown until IWebView::Show.
    virtual IWebView* CreateWebView(const char16_t* title, const FBString& address, LumoWindow parent) = 0;
    // The library's interface version, "0.1".
    virtual const char* GetVersion() = 0;
    virtual ~IOCFactory() = default;
};

// The library's one export: a new factory, owned by the caller.
extern "C" IOCFactory* MakeOCFactory();
using MakeOCFactoryFunction = IOCFactory* (*)();
