#include "engine/scene/ui/UserInterface.h"

#include "engine/render/Renderer.h"

namespace TarnEngine {

UserInterface::UserInterface(const RInstanceClass* defaultClass) : m_defaultClass(defaultClass) {
    const RInstanceClass* rootClass =
        defaultClass ? defaultClass : static_cast<const RInstanceClass*>(Instance_Movie::StaticClass());
    RObject* object = rootClass->CreateObject();
    m_root = DynamicCast<Instance_Movie>(object);
    if (!m_root) {
        if (object) object->Delete();
        m_root = new Instance_Movie;
    }
    m_root->SetName(u"root");
}

// The tree goes before the definitions it was made from.
UserInterface::~UserInterface() {
    m_root->Unload();
    m_root.Release();
}

void UserInterface::Update(float seconds) { m_root->Update(seconds); }

// The layout space is scaled and offset onto the back buffer as the renderer's viewport says.
void UserInterface::Render() {
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer) return;
    Matrix3 viewport;
    viewport.m[0][0] = viewport.m[1][1] = renderer->GetViewportScale();
    viewport.m[2][0] = static_cast<float>(renderer->GetViewportOffsetX());
    viewport.m[2][1] = static_cast<float>(renderer->GetViewportOffsetY());
    m_root->Render(viewport, 1.0f);
}

WeakRef<Instance_Movie> GetUIRoot() {
    UserInterface* ui = UserInterface::GetInstance();
    return ui ? ui->GetRoot() : WeakRef<Instance_Movie>();
}

}  // namespace TarnEngine
