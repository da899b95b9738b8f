#pragma once
// The X display going away while the program runs. The X client library ends
// the process from inside the call that found the connection gone, and the
// static teardown that exit runs then waits on that dead connection for ever.
// The windowing layer answers a lost display as it answers a close signal
// instead: the library only notes the loss, every later call on the dead
// connection returns at once, and the message pump turns the note into a
// close request, so the program saves and ends by its normal way out.

struct SDL_Window;

namespace TarnEngine::Platform {

// Lets the X client library note the loss of the display the window is on
// rather than end the process; the first X window made does it for all.
void WatchForLostDisplay(SDL_Window* window);
// The display has gone: nothing that waits on it may be asked any more.
bool IsDisplayLost();

}  // namespace TarnEngine::Platform
