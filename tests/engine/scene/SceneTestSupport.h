#pragma once
// A user interface (with its definition library and root movie) for the
// scene tests, definition files written inline, leaf nodes of a given size
// and an event handler that records what it hears.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/config/XmlNode.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/instance/IInstanceEventHandler.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine::Testing {

// The parsed root of the XML text (fails the test when it does not parse).
std::unique_ptr<XmlNode> ParseXml(const std::string& text);

// A movie definition of the given length and fps with the inner elements.
std::string MovieXml(const std::string& name, int length, int fps, const std::string& inner);
// A library track spanning [create, death) at the given depth, one frame record.
std::string TrackXml(const std::string& name, const std::string& definition, int create, int death, int depth = 1);

// Records every handler call as text ("Load", "Label:name", "Update", ...).
class RecordingHandler : public IInstanceEventHandler {
public:
    void OnFrameChanged(WeakRef<Instance_Base>) override { events.push_back("FrameChanged"); }
    void OnLabelHit(WeakRef<Instance_Base>, const WString& label) override {
        events.push_back("Label:" + ToUtf8(label));
    }
    void OnLoad(WeakRef<Instance_Base>) override { events.push_back("Load"); }
    void OnUpdated(WeakRef<Instance_Base>) override { events.push_back("Updated"); }
    void OnTimelineStop(WeakRef<Instance_Base>) override { events.push_back("Stop"); }
    void OnUnload(WeakRef<Instance_Base>) override { events.push_back("Unload"); }
    void OnCreate(WeakRef<Instance_Base>) override { events.push_back("Create"); }
    void OnUpdate(WeakRef<Instance_Base> sender, float) override {
        events.push_back("Update");
        if (onUpdate) onUpdate(sender);
    }
    int Count(const std::string& event) const;

    std::vector<std::string> events;
    std::function<void(WeakRef<Instance_Base>)> onUpdate;
};

class SceneTest : public ::testing::Test {
protected:
    DefinitionLibrary& Library() { return ui.GetLibrary(); }
    Instance_Movie& Root() { return *ui.GetRoot().Get(); }
    // Imports the definitions inside a "Definitions" root; false when the file failed.
    bool Import(const std::string& definitions);
    // A leaf of that size placed under the movie.
    Instance_Image* AddLeaf(Instance_Movie& parent, const std::string& name, float width, float height);
    Instance_Movie* AddMovie(Instance_Movie& parent, const std::string& name);
    // A handler that outlives the tree (a movie never owns its handler).
    RecordingHandler& NewHandler() { return handlers.emplace_back(); }

    std::deque<RecordingHandler> handlers;
    UserInterface ui;
};

}  // namespace TarnEngine::Testing
