// The leak checker's view of the browser dialog's tests: fontconfig and
// JavaScriptCore keep caches for the life of the process that they never
// free, and their stacks hold no frame of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
