// The movie's children: creation, lookup, removal, bounds, hit testing of
// the subtree, drawing, cloning and unloading.

#include "engine/scene/movie/Instance_Movie.h"

#include <algorithm>
#include <span>

#include "engine/core/config/ConfigLog.h"
#include "engine/core/console/Console.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/math/Rect.h"
#include "engine/scene/definition/Definition_Movie.h"
#include "engine/scene/definition/Nuggets.h"
#include "engine/scene/movie/ParticleEffectProvider.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Instance_Movie, Instance_Base, u"Movie", &Instance_Movie::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Instance_Movie)

namespace {

// Null until a provider is set; until then CreateParticleEffect returns an empty reference.
// Nothing here deletes the provider.
IParticleEffectProvider* g_particleEffects = nullptr;
// Shared by every movie: unnamed effects are numbered from 1 for the whole run.
int32_t g_effectCounter = 1;

// The definition of the name and same-name index (-1: the newest) in the user interface's library.
Definition_Base* FindInLibrary(const WString& name, int32_t index) {
    UserInterface* ui = UserInterface::GetInstance();
    return ui ? ui->GetLibrary().Find(name, index) : nullptr;
}

// The class for children made without a definition and without a class of their own: the user
// interface's choice if it has one, else a plain Instance_Movie.
const RInstanceClass* DefaultClass() {
    UserInterface* ui = UserInterface::GetInstance();
    const RInstanceClass* cls = ui ? ui->GetDefaultClass() : nullptr;
    return cls ? cls : static_cast<const RInstanceClass*>(Instance_Movie::StaticClass());
}

bool EqualsIgnoringCase(const WString& a, const WString& b) {
    // The lengths are compared first, since the bounded comparison alone would let a name match a
    // longer one that begins with it.
    return a.size() == b.size() && WStrNICmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

IParticleEffectProvider* GetParticleEffectProvider() { return g_particleEffects; }

void SetParticleEffectProvider(IParticleEffectProvider* provider) { g_particleEffects = provider; }

Instance_Movie::Instance_Movie() = default;

Instance_Movie::~Instance_Movie() {
    // Effects are detached while both lists are still whole, because DetachChild searches them. It
    // moves their references to the pending list, which is therefore cleared last.
    DeleteAllParticles();
    m_children.clear();
    m_renderOrder.clear();
    m_pendingDeletes.clear();
}

// The definition is looked up on each call and no pointer is kept, so null must be expected when
// the library lacks the name or holds another type of definition under it.
Definition_Movie* Instance_Movie::FindDefinition() const {
    return dynamic_cast<Definition_Movie*>(FindInLibrary(m_definitionName, static_cast<int32_t>(m_definitionIndex)));
}

// --- Creation ---

void Instance_Movie::Adopt(const Ref<Instance_Base>& node, size_t renderIndex) {
    // Parent and material are set before OnCreate runs, so the handler sees them. The node is not
    // in the child lists at that point, so a lookup from the handler does not find it yet.
    node->SetParent(this);
    // The flag belongs to the node that carries it: a child with the flag keeps its own material,
    // and the parent's flag is masked out so that it does not spread to the children.
    if ((node->m_material & eMaterialNoAutoInherit) == 0) node->m_material = m_material & ~eMaterialNoAutoInherit;
    if (Instance_Movie* movie = DynamicCast<Instance_Movie>(node.Get())) {
        if (movie->m_handler) movie->m_handler->OnCreate(WeakRef<Instance_Base>(movie));
    }
    // The index is capped against the list as it is now, since OnCreate may have changed it. The
    // drawing list holds bare pointers and the references live in m_children, so a node must leave
    // both together.
    m_renderOrder.insert(m_renderOrder.begin() + std::min(renderIndex, m_renderOrder.size()), node.Get());
    m_children.push_back(node);
    node->InvalidateTransform(false);
}

void Instance_Movie::ScheduleLoad() { QueueEvent(kMovieEventLoad); }

WeakRef<Instance_Base> Instance_Movie::CreateChild(const WString& definitionName, const WString& instanceName,
                                                   bool applyFirstFrame, const RInstanceClass* cls,
                                                   Ref<Instance_Base>* out) {
    Definition_Base* definition = nullptr;
    // An empty definition name asks for a child without a definition, while a name the library
    // does not know creates nothing.
    if (!definitionName.empty() && !(definition = FindInLibrary(definitionName, -1))) return {};
    return CreateChildFrom(definition, instanceName, applyFirstFrame, cls, out);
}

WeakRef<Instance_Base> Instance_Movie::CreateChildFrom(Definition_Base* definition, const WString& instanceName,
                                                       bool applyFirstFrame, const RInstanceClass* cls,
                                                       Ref<Instance_Base>* out) {
    // Names are kept unique among siblings because lookups stop at the first match. The empty name
    // counts too, so a second unnamed child is refused.
    if (HasChildNamed(instanceName)) return {};
    Ref<Instance_Base> node;
    if (definition) {
        node = definition->CreateInstance(instanceName, cls);
    } else {
        const RInstanceClass* make = cls ? cls : DefaultClass();
        RObject* object = make->CreateObject();
        node = DynamicCast<Instance_Base>(object);
        // A class may produce an object that is not a scene node; no reference has taken hold of
        // it, so it is deleted here.
        if (!node && object) object->Delete();
        if (node) node->SetName(instanceName);
    }
    if (!node) return {};
    Adopt(node, m_renderOrder.size());
    // The first frame is applied only after the movie is attached, so whatever it runs finds a
    // parent. The load event is queued behind it, and the nuggets come last, on a node that has
    // its first frame.
    if (Instance_Movie* movie = DynamicCast<Instance_Movie>(node.Get()); movie && applyFirstFrame) {
        movie->ApplyFrame();
        movie->ScheduleLoad();
    }
    if (definition) definition->GetNuggets().ApplyAfterAttach(WeakRef<Instance_Base>(node.Get()));
    // The strong reference lets the caller keep working on the child even if a handler or nugget
    // has removed it meanwhile; the returned weak one would not hold it.
    if (out) *out = node;
    return WeakRef<Instance_Base>(node.Get());
}

WeakRef<Instance_Base> Instance_Movie::CreateInstance(const WString& definitionName, const WString& instanceName,
                                                      const RInstanceClass* cls) {
    return CreateChild(definitionName, instanceName, true, cls);
}

WeakRef<Instance_Base> Instance_Movie::CreateInstanceOfClass(const WString& definitionName,
                                                             const WString& instanceName, const char* className) {
    // A class name that leads to no instance class passes null on, which is the same as asking for
    // no particular class.
    const RInstanceClass* cls = DynamicCast<RInstanceClass>(RClass::FindClass(className));
    return CreateInstance(definitionName, instanceName, cls);
}

WeakRef<Instance_Movie> Instance_Movie::CreateEmptyChild(const WString& name, const RInstanceClass* cls) {
    return WeakRef<Instance_Movie>::FromBase(CreateChild(WString(), name, true, cls));
}

// The clone is made from the very definition version the source was made
// from, and follows the same time channel as its source, since callers place
// clones of animated pieces beside the pieces they copy. A movie cannot clone
// itself or one of its ancestors: the copy would hold itself without end.
WeakRef<Instance_Base> Instance_Movie::CreateCloneInstance(const WeakRef<Instance_Base>& source,
                                                           const WString& name) {
    Instance_Base* from = source.Get();
    if (!from) return {};
    for (const Instance_Movie* movie = this; movie; movie = movie->m_parent.Get()) {
        if (movie == from) {
            LogConfig("a movie cannot hold a clone of itself or of its ancestors", from->GetName());
            return {};
        }
    }
    const WString& definitionName = from->GetDefinitionName();
    Definition_Base* definition = nullptr;
    if (!definitionName.empty() &&
        !(definition = FindInLibrary(definitionName, static_cast<int32_t>(from->GetDefinitionIndex())))) {
        return {};
    }
    const RInstanceClass* cls = DynamicCast<RInstanceClass>(from->GetClass());
    Ref<Instance_Base> clone;
    // No first frame is applied here, because CopyFrom moves the clone to the source's frame. That
    // is also why the load event is queued further down, once the copied state is in place.
    CreateChildFrom(definition, name, false, cls, &clone);
    if (!clone) return {};
    clone->CopyFrom(source);
    if (Instance_Movie* movie = DynamicCast<Instance_Movie>(clone.Get())) {
        if (const Instance_Movie* original = DynamicCast<Instance_Movie>(from)) {
            movie->m_timeChannel = original->m_timeChannel;
        }
        movie->ScheduleLoad();
    }
    return WeakRef<Instance_Base>(clone.Get());
}

WeakRef<Instance_Base> Instance_Movie::CreateParticleEffect(const WString& effectName, const WString& childName,
                                                            float x, float y) {
    // An unnamed effect takes the counter's number only once it exists.
    const bool numbered = childName.empty();
    // An unnamed "smoke" with the counter at 7 is called "smoke7". The counter is shared by all
    // effect names, so the next unnamed effect ends in 8 whatever its kind.
    const WString name = numbered ? WString::Format(u"%s%d", effectName, g_effectCounter) : childName;
    if (!g_particleEffects || HasChildNamed(name)) return {};
    Ref<Instance_Base> effect = g_particleEffects->CreateEffect(effectName);
    if (!effect) return {};
    if (numbered) ++g_effectCounter;
    effect->SetName(name);
    Adopt(effect, m_renderOrder.size());
    effect->SetPosition(x, y);
    return WeakRef<Instance_Base>(effect.Get());
}

// --- Lookup ---

// Each segment matches a child whose whole name is the segment; a dot after
// it continues in that child, which must then be a movie.
WeakRef<Instance_Base> Instance_Movie::FindChildByPath(const WString& path, size_t start) const {
    const Instance_Movie* movie = this;
    while (start < path.size()) {
        const std::u16string_view rest = std::u16string_view(path).substr(start);
        Instance_Base* match = nullptr;
        for (const Ref<Instance_Base>& child : movie->m_children) {
            const WString& name = child->GetName();
            if (name.empty() || !rest.starts_with(name)) continue;
            // In "panel.button" a child "pan" is turned down because an "e" follows it, while
            // "panel" is followed by the dot and start moves on by 6. The size test must come
            // first, as it keeps the index inside the text.
            if (rest.size() == name.size() || rest[name.size()] == u'.') {
                match = child.Get();
                break;
            }
        }
        if (!match) return {};
        if (rest.size() == match->GetName().size()) return WeakRef<Instance_Base>(match);
        movie = DynamicCast<Instance_Movie>(match);
        if (!movie) return {};
        start += match->GetName().size() + 1;
    }
    // Reached for an empty path, a start at or past the end, and a path that ends in a dot.
    return {};
}

WeakRef<Instance_Base> Instance_Movie::GetChildByName(const WString& path, size_t start) const {
    return FindChildByPath(path, start);
}

// Null stands both for a path that leads nowhere and for a child that is not a movie.
Instance_Movie* Instance_Movie::FindChildMovie(const WString& path) const {
    return DynamicCast<Instance_Movie>(GetChildByName(path).Get());
}

Instance_Text* Instance_Movie::FindChildText(const WString& path) const {
    return DynamicCast<Instance_Text>(GetChildByName(path).Get());
}

bool Instance_Movie::HasChildNamed(const WString& name) const {
    return std::any_of(m_children.begin(), m_children.end(),
                       [&name](const Ref<Instance_Base>& child) { return child->GetName() == name; });
}

// This movie's own children are all compared before any is entered, so a direct child wins over a
// deeper one. Below that the search finishes one child movie before the next, so a deep match in
// an earlier movie beats a shallow one in a later movie.
WeakRef<Instance_Base> Instance_Movie::FindChildRecursive(const WString& name) const {
    for (const Ref<Instance_Base>& child : m_children) {
        if (child->GetName() == name) return WeakRef<Instance_Base>(child.Get());
    }
    for (const Ref<Instance_Base>& child : m_children) {
        if (const Instance_Movie* movie = DynamicCast<Instance_Movie>(child.Get())) {
            if (WeakRef<Instance_Base> found = movie->FindChildRecursive(name)) return found;
        }
    }
    return {};
}

WeakRef<Instance_Base> Instance_Movie::GetChildByPartialName(const WString& prefix) const {
    for (const Ref<Instance_Base>& child : m_children) {
        if (child->GetName().StartsWith(std::u16string_view(prefix))) return WeakRef<Instance_Base>(child.Get());
    }
    return {};
}

WeakRef<Instance_Base> Instance_Movie::GetChild(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_children.size()) return {};
    return WeakRef<Instance_Base>(m_children[index].Get());
}

// The entries are weak references, so a caller may remove children while walking the list,
// provided it tests each one before use.
void Instance_Movie::CollectChildren(std::vector<WeakRef<Instance_Base>>& out, bool renderOrder) const {
    out.clear();
    if (renderOrder) {
        for (Instance_Base* child : m_renderOrder) out.emplace_back(child);
    } else {
        for (const Ref<Instance_Base>& child : m_children) out.emplace_back(child.Get());
    }
}

// --- Removal ---

// A child already unloading or unloaded is left alone: it unloads once, and
// a delete from its own unload handler must not start its unload again.
void Instance_Movie::DetachChild(Instance_Base* child) {
    if (!child || child->m_unloading || child->m_unloaded) return;
    if (std::none_of(m_children.begin(), m_children.end(),
                     [child](const Ref<Instance_Base>& entry) { return entry.Get() == child; })) {
        return;
    }
    // This reference keeps the child alive through its own unload and its removal from the list,
    // even if a handler drops the others.
    Ref<Instance_Base> keep(child);
    child->Unload();
    // The unload handlers may have changed the lists: look the child up again.
    const auto entry = std::find(m_children.begin(), m_children.end(), keep);
    if (entry == m_children.end()) return;
    m_children.erase(entry);
    const auto drawn = std::find(m_renderOrder.begin(), m_renderOrder.end(), child);
    if (drawn != m_renderOrder.end()) m_renderOrder.erase(drawn);
    // The object is not destroyed here but waits for ReleasePending or the movie's destructor,
    // because the removal may have been asked for by code that still runs on the child.
    m_pendingDeletes.push_back(std::move(keep));
    // The bounds are built from the children, so losing one can change them.
    InvalidateTransform(false);
    InvalidateRenderer();
}

void Instance_Movie::RemoveChildByName(const WString& name) {
    for (const Ref<Instance_Base>& child : m_children) {
        if (child->GetName() != name) continue;
        if (child->CanBeDeleted()) DetachChild(child.Get());
        // Leaving at once is necessary: DetachChild erases from the list this loop walks. It also
        // means that a child which may not be deleted ends the search.
        return;
    }
}

void Instance_Movie::DeleteAllParticles() {
    // The effects are gathered first because DetachChild changes m_children and would break a loop
    // over it.
    std::vector<Instance_Base*> effects;
    for (const Ref<Instance_Base>& child : m_children) {
        if (child->IsParticleEffect()) effects.push_back(child.Get());
    }
    for (Instance_Base* effect : effects) DetachChild(effect);
}

void Instance_Movie::Delete(bool clearHandlers) {
    // Handlers go first, so whatever the base class sets off during deletion finds none left in
    // this movie or the movies below it.
    if (clearHandlers) ClearEventHandlersRecursive();
    Instance_Base::Delete(clearHandlers);
}

void Instance_Movie::ClearEventHandlersRecursive() {
    SetEventHandler(nullptr);
    for (const Ref<Instance_Base>& child : m_children) {
        if (Instance_Movie* movie = DynamicCast<Instance_Movie>(child.Get())) movie->ClearEventHandlersRecursive();
    }
}

void Instance_Movie::ReleasePending() {
    while (!m_pendingDeletes.empty()) {
        // Destroying a child can queue further deletes. They land in the emptied member list while
        // this batch is taken apart, and the outer loop goes round until no new ones arrive.
        std::vector<Ref<Instance_Base>> batch;
        batch.swap(m_pendingDeletes);
        while (!batch.empty()) batch.pop_back();
    }
}

// --- Sound events ---

WeakRef<ISound> Instance_Movie::PlaySoundEvent(const WString& eventName, bool loop) {
    const Definition_Base* definition = FindInLibrary(m_definitionName, static_cast<int32_t>(m_definitionIndex));
    if (!definition) return {};
    const NuggetList& nuggets = definition->GetNuggets();
    for (size_t i = 0; i < nuggets.GetCount(); ++i) {
        const auto* sound = DynamicCast<RSoundEffectNugget>(nuggets.GetAt(i));
        // The first sound nugget whose event name matches, ignoring case, decides; later ones for
        // the same event are not tried, even if no sound manager exists.
        if (!sound || !EqualsIgnoringCase(sound->GetEventName(), eventName)) continue;
        ISoundManager* sounds = ISoundManager::GetInstance();
        return sounds ? sounds->PlaySound(sound->GetSoundName(), loop, false) : WeakRef<ISound>();
    }
    return {};
}

// --- Visual state passed down ---

void Instance_Movie::SetMaterial(int32_t material) {
    Instance_Base::SetMaterial(material);
    // Passed to each child without a look at eMaterialNoAutoInherit, which Adopt does respect.
    for (const Ref<Instance_Base>& child : m_children) child->SetMaterial(material);
}

void Instance_Movie::SetColor(uint32_t argb) {
    // The colour is not stored in the movie and Adopt hands none on, so a child added later keeps
    // its own.
    for (const Ref<Instance_Base>& child : m_children) child->SetColor(argb);
}

void Instance_Movie::SetAllowFiltering(bool allow) {
    Instance_Base::SetAllowFiltering(allow);
    for (const Ref<Instance_Base>& child : m_children) child->SetAllowFiltering(allow);
}

// --- Drawing and bounds ---

bool Instance_Movie::IsCullable() {
    // One child that refuses culling keeps the whole movie drawn. With no children the test is
    // true.
    return std::all_of(m_children.begin(), m_children.end(),
                       [](const Ref<Instance_Base>& child) { return child->IsCullable(); });
}

void Instance_Movie::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    if (!BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    if (Renderer* renderer = Renderer::GetInstance(); renderer && IsCullable()) {
        int width = 0, height = 0;
        renderer->GetResolution(width, height);
        float left, top, right, bottom;
        GetBounds(left, top, right, bottom, true);
        // Only a box wholly outside is skipped, and touching an edge still counts as inside: on a
        // screen 1280 wide, a left side of 1280 is drawn and 1281 is not.
        if (right < 0.0f || bottom < 0.0f || left > width || top > height) return;
    }
    // Canvas pass 0 comes before the children and so lies beneath them; pass 1 comes after and
    // covers them.
    RenderCanvas(world, 0);
    // Indexed: a child's drawing never changes the list, but the list may grow.
    for (size_t i = 0; i < m_renderOrder.size(); ++i) m_renderOrder[i]->Render(world, opacity);
    RenderCanvas(world, 1);
}

// The box around every child's corners; particle effects never widen it, so
// a movie holding nothing but effects is as empty as one without children.
void Instance_Movie::CalculateBounds(Point corners[4]) {
    // The box starts inside out, so the first corner sets all four sides. This holds for
    // coordinates within a million of the origin.
    RectF box(1000000.0f, 1000000.0f, -1000000.0f, -1000000.0f);
    bool placed = false;
    for (const Ref<Instance_Base>& child : m_children) {
        if (child->IsParticleEffect()) continue;
        for (const Point& corner : std::span<const Point>(child->GetCorners(), 4)) box.Extend(corner);
        placed = true;
    }
    // Without this case the inside-out start values would be handed out as corners.
    if (!placed) {
        for (int i = 0; i < 4; ++i) corners[i] = Point();
        return;
    }
    // The corners go down the left side and then down the right side, not round the outline.
    corners[0] = {box.left, box.top};
    corners[1] = {box.left, box.bottom};
    corners[2] = {box.right, box.top};
    corners[3] = {box.right, box.bottom};
}

// Without a list the topmost hit is returned at once. With one, hits are gathered and a movie is
// added after its children, so inner nodes come before the movies that hold them.
WeakRef<Instance_Base> Instance_Movie::HitTestChildren(float x, float y, bool boundsHit, bool honourInput,
                                                       HitList* list) {
    const size_t remembered = list ? list->size() : 0;
    bool found = false;
    // Walks backwards because the child drawn last lies on top.
    for (size_t i = m_renderOrder.size(); i-- > 0;) {
        Instance_Base* child = m_renderOrder[i];
        if (child->IsParticleEffect()) continue;
        // After a hit, plain children further down are passed over, but movies are still asked so
        // that they can add their own hits.
        if (found && !DynamicCast<Instance_Movie>(child)) continue;
        WeakRef<Instance_Base> hit = child->HitTestNode(x, y, boundsHit, honourInput, list);
        if (!list && hit) return hit;
        // Growth is measured from the size on entry, because the list may already hold hits from
        // other movies.
        if (list && list->size() > remembered) found = true;
    }
    if (m_useHitRect) found = true;
    const WeakRef<Instance_Base> self(this);
    if (boundsHit || m_useHitRect) {
        if (!m_children.empty()) return {};
        if (list && !m_inHitList) list->push_back(WeakRef<Instance_Movie>(this));
        return self;
    }
    // A movie that is already listed is not added again. The flag set below therefore has to be
    // cleared before a new list is gathered, or the movie would be left out of it.
    if (!found || m_inHitList) return {};
    if (list) list->push_back(WeakRef<Instance_Movie>(this));
    m_inHitList = true;
    return self;
}

// --- Console description ---

// The handler's address is printed with every digit of a 64-bit pointer.
void Instance_Movie::Inspect(Console& console) {
    Instance_Base::Inspect(console);
    console.Print(WString::Format(u"Frame: %d / %d, Child Count: %d, Handler: 0x%p", m_currentFrame, GetNumFrames(),
                                  GetNumChildren(), static_cast<const void*>(m_handler)));
    WString names = u"{";
    for (size_t i = 0; i < m_children.size(); ++i) names += (i ? u", " : u"") + m_children[i]->GetName();
    console.Print(names + u"}");
    const Definition_Movie* definition = FindDefinition();
    if (!definition) return;
    WString labels = u"Labels:";
    for (const auto& [frame, label] : definition->GetLabels()) {
        labels += WString::Format(u" / %s @ %d", label, static_cast<int32_t>(frame));
    }
    console.Print(labels);
}

// --- Unloading and cloning ---

void Instance_Movie::Unload() {
    if (m_unloading || m_unloaded) return;
    // While the flag is up, an Unload or DetachChild reached again from a handler or script
    // returns at once. It comes down just before the base class takes over.
    m_unloading = true;
    if (m_handler) m_handler->OnUnload(WeakRef<Instance_Base>(this));
    CallLua("OnUnload");
    // The copied list holds strong references, so handlers may remove children during the loop
    // without breaking it or destroying one in use.
    const std::vector<Ref<Instance_Base>> children = m_children;
    for (const Ref<Instance_Base>& child : children) child->Unload();
    m_unloading = false;
    Instance_Base::Unload();
}

void Instance_Movie::CopyFrom(const WeakRef<Instance_Base>& source) {
    Instance_Base::CopyFrom(source);
    const Instance_Movie* from = DynamicCast<Instance_Movie>(source.Get());
    // A source that is not a movie passes on only the base state.
    if (!from || from == this) return;
    m_frameMultiplier = from->m_frameMultiplier;
    m_playing = from->m_playing;
    m_paused = from->m_paused;
    m_eatingMouse = from->m_eatingMouse;
    m_reverse = from->m_reverse;
    m_frozen = from->m_frozen;
    // The children the source has now: what the frame change below runs
    // (scripts, handlers) adds to it is not copied.
    const std::vector<Ref<Instance_Base>> sourceChildren = from->m_children;
    // The frame is set before the matching below, so that children placed by the timeline are
    // there to be found by their track.
    SetFrame(from->m_currentFrame);
    // The source's children, matched by track or cloned, in its creation order.
    std::vector<std::pair<const Instance_Base*, Instance_Base*>> copies;
    for (const Ref<Instance_Base>& child : sourceChildren) {
        Instance_Base* copy = nullptr;
        // Track -1 marks a child without a timeline track, which is cloned under its own name. A
        // child with a track takes over the state of its counterpart, and is left out if this
        // frame has none.
        if (child->GetTimelineTrack() != -1) {
            for (const Ref<Instance_Base>& own : m_children) {
                if (own->GetTimelineTrack() == child->GetTimelineTrack()) copy = own.Get();
            }
            if (copy) copy->CopyFrom(WeakRef<Instance_Base>(child.Get()));
        } else {
            copy = CreateCloneInstance(WeakRef<Instance_Base>(child.Get()), child->GetName()).Get();
        }
        // A clone can fail, for instance when a script run by the frame change already took the
        // name; such a child is left out of the ordering.
        if (copy) copies.emplace_back(child.Get(), copy);
    }
    std::vector<Instance_Base*> order;
    // Copies take their originals' drawing order, and the movie's other children follow on top in
    // their present order. If the source draws A, C, B and this movie also holds X, the result is
    // the copies of A, C and B, then X. Source children without a copy are passed over.
    for (const Instance_Base* drawn : from->m_renderOrder) {
        for (const auto& [original, copy] : copies) {
            if (original == drawn) order.push_back(copy);
        }
    }
    for (Instance_Base* own : m_renderOrder) {
        if (std::find(order.begin(), order.end(), own) == order.end()) order.push_back(own);
    }
    m_renderOrder = std::move(order);
}

}  // namespace TarnEngine
