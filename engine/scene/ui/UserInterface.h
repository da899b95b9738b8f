#pragma once
// The user interface service as far as the scene core needs it: the one
// definition library of the program, the root movie ("root") that the frame
// step updates and draws, the default movie class and the mouse position in
// layout coordinates. Input routing, the hover list, the cursor, the render
// canvas and the console belong to the full user interface built on this.

#include <memory>

#include "engine/core/base/Singleton.h"
#include "engine/scene/definition/DefinitionLibrary.h"
#include "engine/scene/movie/Instance_Movie.h"

namespace TarnEngine {

class RInstanceClass;

class UserInterface : public Singleton<UserInterface> {
public:
    // defaultClass: the class of empty movies and of movies whose definition
    // names none; null means the plain movie class.
    explicit UserInterface(const RInstanceClass* defaultClass = nullptr);
    // Unloads the tree, then deletes the definitions.
    ~UserInterface();

    DefinitionLibrary& GetLibrary() { return m_library; }
    const RInstanceClass* GetDefaultClass() const { return m_defaultClass; }
    WeakRef<Instance_Movie> GetRoot() const { return WeakRef<Instance_Movie>(m_root.Get()); }

    // One step of the whole tree.
    void Update(float seconds);
    // Draws the tree from the root with the layout-to-screen transform.
    void Render();

    TPoint<float> GetMousePosition() const { return m_mouse; }
    void SetMousePosition(const TPoint<float>& mouse) { m_mouse = mouse; }

private:
    DefinitionLibrary m_library;
    const RInstanceClass* m_defaultClass;
    Ref<Instance_Movie> m_root;
    TPoint<float> m_mouse;
};

// The root movie of the user interface; empty while there is none.
WeakRef<Instance_Movie> GetUIRoot();

}  // namespace TarnEngine
