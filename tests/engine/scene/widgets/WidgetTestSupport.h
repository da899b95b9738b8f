#pragma once
// Widgets placed under the scene tests' root: movies of a given class made
// from inline definitions, loaded by one update, and mouse events sent to
// their handlers as the user interface's routing would.

#include <string>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/widgets/Container.h"

namespace TarnEngine::Testing {

class WidgetTest : public SceneTest {
protected:
    template <class T>
    T* Make(Instance_Movie& parent, const std::string& definition, const std::string& name) {
        return DynamicCast<T>(parent.CreateInstance(FromUtf8(definition), FromUtf8(name),
                                                    DynamicCast<RInstanceClass>(T::StaticClass()))
                                  .Get());
    }
    // Lets every new movie load.
    void Step(float seconds = 1.0f / 30.0f) { Root().Update(seconds); }
    // The mouse at the global point.
    void MouseAt(float x, float y) { ui.SetMousePosition({x, y}); }
};

}  // namespace TarnEngine::Testing
