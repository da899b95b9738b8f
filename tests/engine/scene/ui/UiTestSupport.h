#pragma once
// A Lua state with a user interface made after it (so "root",
// "g_UserInterface" and "t_HitList" exist), movies holding a square leaf to
// hover, and a handler and a listener that record what they hear.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/lua/LuaMgr.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine::Testing {

// Every event as text: "Down:0", "Up:0", "UpOutside:0", "Enter", "Leave", "Hover", "KeyDown:65", ...
class InputRecorder : public IInstanceEventHandler {
public:
    bool AcceptsHit(WeakRef<Instance_Base>) override { return accepts; }
    void OnChar(WeakRef<Instance_Base>, int32_t c) override { Add("Char", c); }
    void OnKeyDown(WeakRef<Instance_Base>, int32_t key) override { Add("KeyDown", key); }
    void OnKeyUp(WeakRef<Instance_Base>, int32_t key) override { Add("KeyUp", key); }
    void OnMouseDown(WeakRef<Instance_Base>, int32_t b) override { Add("Down", b); }
    void OnMouseUp(WeakRef<Instance_Base>, int32_t b) override { Add("Up", b); }
    void OnMouseUpOutside(WeakRef<Instance_Base>, int32_t b) override { Add("UpOutside", b); }
    void OnMouseEnter(WeakRef<Instance_Base>) override { events.push_back("Enter"); }
    void OnMouseLeave(WeakRef<Instance_Base>) override { events.push_back("Leave"); }
    void OnHover(WeakRef<Instance_Base>) override { events.push_back("Hover"); }
    int Count(const std::string& event) const;
    std::string Joined() const;

    bool accepts = false;
    std::vector<std::string> events;

private:
    void Add(const char* name, int32_t value) { events.push_back(std::string(name) + ":" + std::to_string(value)); }
};

class ListenerRecorder : public IEventListener {
public:
    void OnEvent(const Event_Base& event) override { types.push_back(event.type); }
    std::vector<int32_t> types;
};

class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;
    Instance_Movie& Root() { return *ui->GetRoot().Get(); }
    // A movie at (x, y) under the parent holding a size x size leaf that hits everywhere.
    Instance_Movie* AddTarget(Instance_Movie& parent, const std::string& name, float x, float y, float size);
    // Runs the text and answers the global "result" as a string ("nil" when unset).
    std::string Run(const std::string& text);
    // Moves the mouse (client pixels, no renderer: layout pixels).
    void MoveTo(int32_t x, int32_t y) { ui->OnMouseMove(x, y); }

    LuaMgr lua;
    std::unique_ptr<UserInterface> ui;
};

}  // namespace TarnEngine::Testing
