// Building templates from an effect file, cloning them, and the order of the
// emitted templates.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/config/XmlNode.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/particles/actions/EmitterActions.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects {

namespace {

bool EqualsIgnoringCase(const WString& a, std::u16string_view b) {
    // The sizes are compared first, so the length-limited comparison covers both texts whole and a
    // mere prefix never matches.
    return a.size() == b.size() && WStrNICmp(a.c_str(), b.data(), a.size()) == 0;
}

// "true" or "false" ignoring case; any other value keeps the flag.
void ReadFlag(const XmlNode& node, std::u16string_view name, bool& flag) {
    const WString* value = node.FindAttribute(name);
    if (!value) return;
    if (EqualsIgnoringCase(*value, u"true")) flag = true;
    if (EqualsIgnoringCase(*value, u"false")) flag = false;
}

// The first child of exactly that name.
const XmlNode* ChildNamed(const XmlNode& node, std::u16string_view name) {
    for (const auto& child : node.GetChildren()) {
        if (child->GetName() == name) return child.get();
    }
    return nullptr;
}

// The action the "Action" element's first child names, loaded; null when the
// element or child is missing or names no particle action class.
RPfxActionBase* CreateAction(const XmlNode& item) {
    const XmlNode* actionNode = ChildNamed(item, u"Action");
    if (!actionNode || actionNode->GetChildren().empty()) return nullptr;
    const XmlNode& parameters = *actionNode->GetChildren().front();
    // The class name is the element name behind a fixed prefix: an element StreamEmitterAction
    // looks up RPfxStreamEmitterAction.
    const AString className = "RPfx" + parameters.GetName().ToAnsi();
    const RClass* record = RClass::FindClass(className.c_str());
    // The class is checked before an object is made, so a name that belongs to some other kind of
    // class creates nothing.
    if (!record || !record->IsKindOf(RPfxActionBase::StaticClass())) return nullptr;
    RPfxActionBase* action = DynamicCast<RPfxActionBase>(record->CreateObject());
    if (action) action->Load(parameters);
    return action;
}

}  // namespace

enum class ItemKind { Time, Creation, Destruction };

// One behaviour item as read, needed only while the template loads. The time counts only for the
// Time kind. A null action is kept on purpose, as it ends the action of its layer in the phases.
struct ParticleTemplate::BehaviorItem {
    int32_t layer = 0;
    ItemKind kind = ItemKind::Time;
    float time = 0.0f;
    RPfxActionBase* action = nullptr;
};

bool ParticleSystem::Load(const XmlNode& effect) {
    for (const auto& child : effect.GetChildren()) {
        if (child->GetName() != u"Template") continue;
        m_templates.push_back(std::make_unique<ParticleTemplate>(this));
        m_templates.back()->Load(*child);
    }
    // The ordering looks templates up by name, so it has to wait until all of them are loaded.
    OrderEmittedTemplates();
    return true;
}

void ParticleTemplate::Load(const XmlNode& node) {
    ReadAttributes(node);
    std::vector<BehaviorItem> items;
    std::vector<RPfxActionBase*> settings;
    ReadItems(node, items, settings);
    // Sorting gives the actions their final indices, which cloning later uses to find the matching
    // copies. The event lists only read the items, so they are built before the phases take the
    // items over.
    SortActions();
    BuildEventLists(items);
    BuildPhases(std::move(items));
    // Settings are applied once, after the attributes and phases are in place, and then deleted
    // here, because they are in neither the action list nor a phase and nothing else would free
    // them.
    for (RPfxActionBase* setting : settings) {
        setting->ApplyToTemplate();
        setting->Delete();
    }
}

void ParticleTemplate::ReadAttributes(const XmlNode& node) {
    node.GetAttribute(u"name", m_name);
    // The current member is passed as the fallback, so a missing attribute keeps the template's
    // default.
    m_lifetime = node.GetAttributeFloat(u"lifetime", m_lifetime);
    const WString image = node.GetAttribute(u"image", WString());
    if (!image.empty()) AddImage(image);
    m_registrationX = node.GetAttributeInt(u"regx", m_registrationX);
    m_registrationY = node.GetAttributeInt(u"regy", m_registrationY);
    ReadFlag(node, u"autoemit", m_autoEmit);
    ReadFlag(node, u"additive", m_additive);
    ReadFlag(node, u"scaleBeforeRotate", m_scaleBeforeRotate);
}

void ParticleTemplate::ReadItems(const XmlNode& node, std::vector<BehaviorItem>& items,
                                 std::vector<RPfxActionBase*>& settings) {
    for (const auto& child : node.GetChildren()) {
        const XmlNode& itemNode = *child;
        if (itemNode.GetName() != u"BehaviorItem") continue;
        const WString* enabled = itemNode.FindAttribute(u"enabled");
        if (enabled && EqualsIgnoringCase(*enabled, u"false")) continue;
        BehaviorItem item;
        item.layer = itemNode.GetAttributeInt(u"layer", 0);
        // The event is one of the two words or a particle age: "creation" and "destruction" choose
        // an event list, "2.5" a change at age 2.5. Without the attribute the item counts from age
        // 0.
        if (const WString* event = itemNode.FindAttribute(u"event")) {
            if (EqualsIgnoringCase(*event, u"creation")) {
                item.kind = ItemKind::Creation;
            } else if (EqualsIgnoringCase(*event, u"destruction")) {
                item.kind = ItemKind::Destruction;
            } else {
                // A time that is no number would break the ordering of the phases.
                const float time = float(WStringToFloat(*event));
                item.time = std::isnan(time) ? 0.0f : time;
            }
        }
        item.action = CreateAction(itemNode);
        if (item.action) {
            item.action->SetLabel(itemNode.GetAttribute(u"label", WString()));
            // The owner has to be set before a setting is applied to its template, so this is done
            // for settings and ordinary actions alike.
            item.action->SetOwner(this);
            item.action->SetLayer(item.layer);
            if (item.action->IsTemplateSetting()) {
                settings.push_back(item.action);
                continue;
            }
            // A provisional index in file order; sorting renumbers the list.
            item.action->SetIndex(int32_t(m_actions.size()));
            m_actions.push_back(item.action);
        }
        // Items whose action could not be made are kept too, so that they can end their layer's
        // action.
        items.push_back(item);
    }
}

// Layers compare as unsigned numbers here, so negative layers run last.
void ParticleTemplate::SortActions() {
    // The stable sort keeps actions of one layer in file order.
    std::stable_sort(m_actions.begin(), m_actions.end(), [](const RPfxActionBase* a, const RPfxActionBase* b) {
        return uint32_t(a->GetLayer()) < uint32_t(b->GetLayer());
    });
    for (size_t i = 0; i < m_actions.size(); ++i) m_actions[i]->SetIndex(int32_t(i));
}

void ParticleTemplate::BuildEventLists(const std::vector<BehaviorItem>& items) {
    const auto listOf = [&items](ItemKind kind) {
        std::vector<const BehaviorItem*> chosen;
        for (const BehaviorItem& item : items) {
            if (item.kind == kind && item.action) chosen.push_back(&item);
        }
        // Here layers compare as signed numbers, so layer -1 runs before layer 0, and items of one
        // layer run in file order. Unlike in a phase, several actions of one layer all stay in the
        // list.
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const BehaviorItem* a, const BehaviorItem* b) { return a->layer < b->layer; });
        std::vector<RPfxActionBase*> actions;
        for (const BehaviorItem* item : chosen) actions.push_back(item->action);
        return actions;
    };
    m_creation.actions = listOf(ItemKind::Creation);
    m_destruction.actions = listOf(ItemKind::Destruction);
}

// Each distinct item time starts a phase; an item replaces its layer's action
// from its time on, and an item without an action ends its layer's action.
// The current action of each layer sits in a map rather than an array indexed
// by layer, so any layer number a file gives costs one entry.
void ParticleTemplate::BuildPhases(std::vector<BehaviorItem> items) {
    std::erase_if(items, [](const BehaviorItem& item) { return item.kind != ItemKind::Time; });
    std::stable_sort(items.begin(), items.end(),
                     [](const BehaviorItem& a, const BehaviorItem& b) { return a.time < b.time; });
    std::map<uint32_t, RPfxActionBase*> slots;
    float t = 0.0f;
    // One extra round closes the last phase at the end of time. Take A at time 0 on layer 0, then
    // B on layer 0 and C on layer 1, both at 0.5. The second round appends 0 to 0.5 with A; the
    // third appends nothing, as its time is equal; the extra round appends 0.5 to the end with B
    // and C.
    for (size_t k = 0; k <= items.size(); ++k) {
        const float m = k < items.size() ? items[k].time : kEndOfTime;
        // A phase is appended only when time moves on, so items of equal time all take effect
        // together and no phase is empty in length. If the first item starts at 0.3, a phase
        // without actions covers 0 to 0.3.
        if (t < m) {
            std::vector<RPfxActionBase*> active;
            // The map runs in ascending unsigned layer, the same order as the sorted action list.
            // A null entry is a layer that an item has ended.
            for (const auto& [layer, action] : slots) {
                if (action) active.push_back(action);
            }
            AppendPhase(t, m, std::move(active));
            t = m;
        }
        if (k == items.size()) break;
        slots[uint32_t(items[k].layer)] = items[k].action;
        // An action stays in every phase until its layer changes, so it keeps the age at which it
        // began: with A at 0 on layer 0 and B at 0.5 on layer 1, A is in both phases with start
        // time 0.
        if (items[k].action) items[k].action->SetStartTime(m);
    }
    if (m_phases.empty()) AppendPhase(0.0f, kEndOfTime, {});
}

void ParticleTemplate::AppendPhase(float start, float end, std::vector<RPfxActionBase*> actions) {
    auto phase = std::make_unique<BehaviorPhase>();
    phase->owner = this;
    phase->index = int32_t(m_phases.size());
    phase->startTime = start;
    phase->endTime = end;
    phase->actions = std::move(actions);
    m_phases.push_back(std::move(phase));
}

// --- Cloning ---

std::unique_ptr<ParticleSystem> ParticleSystem::Clone() const {
    auto copy = std::make_unique<ParticleSystem>();
    // Each clone is given the new system as its owner, so its particles come from the new system's
    // pools and not from the source's.
    for (const auto& entry : m_templates) copy->m_templates.push_back(entry->Clone(copy.get()));
    return copy;
}

std::unique_ptr<ParticleTemplate> ParticleTemplate::Clone(ParticleSystem* owner) const {
    auto copy = std::make_unique<ParticleTemplate>(owner);
    copy->m_name = m_name;
    copy->m_lifetime = m_lifetime;
    copy->m_registrationX = m_registrationX;
    copy->m_registrationY = m_registrationY;
    copy->m_autoEmit = m_autoEmit;
    copy->m_additive = m_additive;
    copy->m_scaleBeforeRotate = m_scaleBeforeRotate;
    copy->m_images = m_images;
    for (const RPfxActionBase* action : m_actions) {
        // Creating through the class record gives the twin the same concrete class, which CopyTo
        // then fills from the source action.
        RPfxActionBase* twin = DynamicCast<RPfxActionBase>(action->GetClass()->CreateObject());
        if (!twin) continue;
        action->CopyTo(*twin);
        twin->SetOwner(copy.get());
        copy->m_actions.push_back(twin);
    }
    // Phases refer to actions by their index in the action list.
    const auto rebuild = [&copy](const BehaviorPhase& source, BehaviorPhase& target) {
        target.index = source.index;
        target.startTime = source.startTime;
        target.endTime = source.endTime;
        // An action is carried over by position: a source phase holding the actions with indices 0
        // and 2 gets the copy's own actions 0 and 2. A negative index turns into a huge number and
        // fails the bounds test.
        for (const RPfxActionBase* action : source.actions) {
            const size_t index = size_t(action->GetIndex());
            if (index < copy->m_actions.size()) target.actions.push_back(copy->m_actions[index]);
        }
    };
    rebuild(m_creation, copy->m_creation);
    rebuild(m_destruction, copy->m_destruction);
    for (const auto& phase : m_phases) {
        // Appending first makes the copy the owner of the new phase; the rebuild then replaces the
        // placeholder times and fills in the actions.
        copy->AppendPhase(0.0f, 0.0f, {});
        rebuild(*phase, *copy->m_phases.back());
    }
    return copy;
}

// --- Emitted templates go last ---

void ParticleSystem::OrderEmittedTemplates() {
    const ParticleTemplate* emitter = FindTemplate(u"emitter");
    if (!emitter) return;
    std::vector<WString> emitted;
    for (const RPfxActionBase* action : emitter->GetActions()) {
        // The class is compared for identity, so the static cast below is exact and a derived
        // emitter class would not be collected.
        if (action->GetClass() == RPfxExplosionEmitterAction::StaticClass()) {
            emitted.push_back(static_cast<const RPfxExplosionEmitterAction*>(action)->GetParticleTypeName());
        } else if (action->GetClass() == RPfxStreamEmitterAction::StaticClass()) {
            emitted.push_back(static_cast<const RPfxStreamEmitterAction*>(action)->GetParticleTypeName());
        }
    }
    for (size_t i = 1; i < emitted.size(); ++i) {
        const ParticleTemplate* found = FindTemplate(emitted[i]);
        if (!found) continue;
        auto position = std::find_if(m_templates.begin(), m_templates.end(),
                                     [found](const auto& entry) { return entry.get() == found; });
        // The pointer is moved out before its slot is erased, or the erase would destroy the
        // template. The template itself stays at its address, so its actions and phases can go on
        // pointing to it. Each one handled goes to the very back, and updating and drawing follow
        // this order.
        std::unique_ptr<ParticleTemplate> moved = std::move(*position);
        m_templates.erase(position);
        m_templates.push_back(std::move(moved));
    }
}

}  // namespace TarnEngine::Effects
