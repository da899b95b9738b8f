/*
 * Builds the Lua state and interface the tests run on, adds hoverable movies, and turns recorded
 * events and Lua results into strings to compare. Lua is started before the interface, and the
 * interface is taken down first.
 */
#include "engine/scene/ui/UiTestSupport.h"

#include <algorithm>

namespace TarnEngine::Testing {

int InputRecorder::Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

std::string InputRecorder::Joined() const {
    std::string out;
    for (const std::string& event : events) out += (out.empty() ? "" : " ") + event;
    return out;
}

UiTest::UiTest() {
    EXPECT_TRUE(lua.Initialize());
    ui = std::make_unique<UserInterface>();
}

// Handlers of the tests may die before the tree unloads.
UiTest::~UiTest() {
    // Root() reads through `ui`, so a test that has already reset it must stop here.
    if (!ui) return;
    Root().ClearEventHandlersRecursive();
    ui.reset();
}

Instance_Movie* UiTest::AddTarget(Instance_Movie& parent, const std::string& name, float x, float y, float size) {
    Instance_Movie* movie = parent.CreateEmptyChild(FromUtf8(name)).Get();
    movie->SetPosition(x, y);
    auto* leaf = DynamicCast<Instance_Image>(
        movie->CreateChild(WString(), u"leaf", true, DynamicCast<RInstanceClass>(Instance_Image::StaticClass())).Get());
    leaf->SetImage({}, size, size, Matrix3(), RectF());
    return movie;
}

// The global outlives the chunk: text that does not assign "result" gets the value of an earlier
// Run.
std::string UiTest::Run(const std::string& text) {
    EXPECT_TRUE(lua.DoString(FromUtf8(text))) << text;
    lua_State* L = lua.GetState();
    lua_getglobal(L, "result");
    const char* value = lua_tostring(L, -1);
    // lua_tostring gives null for nil or a table, and its text is copied before the pop releases
    // the value.
    std::string out = value ? value : "nil";
    lua_pop(L, 1);
    return out;
}

}  // namespace TarnEngine::Testing
