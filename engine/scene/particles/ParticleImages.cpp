// Particle images come from the user interface's image definitions.
#include "engine/scene/definition/Definition_Base.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine::Effects {

// A name that makes no textured image adds nothing, silently.
void ParticleTemplate::AddImage(const WString& definitionName) {
    UserInterface* ui = UserInterface::GetInstance();
    Definition_Base* definition = ui ? ui->GetLibrary().Find(definitionName) : nullptr;
    if (!definition || definition->GetKind() != kDefinitionImage) return;
    const Ref<Instance_Base> instance = definition->CreateInstance(WString(), nullptr);
    const auto* image = DynamicCast<Instance_Image>(instance.Get());
    if (!image || !image->GetTexture()) return;
    m_images.push_back({definitionName, image->GetTexture(), image->GetTextureRect(), image->GetQuadTransform()});
}

}  // namespace TarnEngine::Effects
