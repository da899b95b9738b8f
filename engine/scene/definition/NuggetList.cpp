/*
 * Builds the nuggets from a meta file's elements and applies them to instances. Read finds each
 * class by name and takes ownership of the object it creates; Apply later runs those of one
 * timing, in the order of the elements.
 */
#include "engine/scene/definition/NuggetList.h"

#include "engine/core/config/XmlNode.h"
#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

TARN_IMPLEMENT_ABSTRACT_CLASS(RNuggetBase, RObject)

bool NuggetList::Read(const XmlNode& nuggets) {
    for (const auto& child : nuggets.GetChildren()) {
        const AString className = "R" + WideToAnsi(child->GetName().c_str());
        RClass* cls = RClass::FindClass(className.c_str());
        if (!cls || !cls->IsKindOf(RNuggetBase::StaticClass())) continue;
        RObject* object = cls->CreateObject();
        RNuggetBase* nugget = DynamicCast<RNuggetBase>(object);
        if (!nugget) {
            if (object) object->Delete();
            continue;
        }
        // Kept whatever Load answers: a nugget with defaults still applies.
        nugget->Load(*child);
        m_nuggets.emplace_back(nugget);
    }
    // Searched again over the whole list, so a movie class from an earlier Read call keeps its
    // precedence.
    m_movieClass = nullptr;
    for (const auto& nugget : m_nuggets) {
        if ((m_movieClass = nugget->GetMovieClass())) break;
    }
    return true;
}

void NuggetList::Apply(const WeakRef<Instance_Base>& instance, uint8_t timing) const {
    // Applying a nugget can run script that destroys the instance, so the weak reference is asked
    // before each one.
    for (size_t i = 0; i < m_nuggets.size() && instance.Get(); ++i) {
        if (m_nuggets[i]->GetTiming() == timing) m_nuggets[i]->Apply(instance);
    }
}

}  // namespace TarnEngine
