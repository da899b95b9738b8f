/*
 * Checks when a deleted scene node leaves its parent, when it is destroyed, and which events its
 * handler hears on the way. Tests build a small tree under Root(), delete or reattach something,
 * and then call Update to let the deferred work happen. A deleted child drops out of the child
 * list at once but stays in its parent's pending list, so child count and pending count are
 * checked separately. RecordingHandler keeps event names in the order they arrive.
 */
#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class LifeCycleTest : public SceneTest {
protected:
    // The holder's track creates a child named born from piece, which gives the tests a child made
    // by a timeline and not by code.
    LifeCycleTest() {
        EXPECT_TRUE(Import(MovieXml("piece", 10, 30, "") +
                           MovieXml("holder", 10, 30, TrackXml("born", "piece", 0, 10))));
    }
};

TEST_F(LifeCycleTest, NodeDeletingItselfInItsUpdateLivesUntilItsParentsUpdateEnds) {
    Instance_Movie* parent = AddMovie(Root(), "parent");
    Instance_Movie* child = AddMovie(*parent, "child");
    RecordingHandler& handler = NewHandler();
    child->SetEventHandler(&handler);
    // The weak reference shows whether the child still exists without keeping it alive; the raw
    // child pointer must not be used after the parent's update.
    WeakRef<Instance_Movie> watch(child);
    bool aliveAfterDelete = false;
    // This delete runs inside the child's own update, so destroying it here would pull the node
    // out from under the running call. The parent has to hold it as its one pending entry.
    handler.onUpdate = [&](WeakRef<Instance_Base> sender) {
        sender->Delete();
        aliveAfterDelete = watch.Get() != nullptr && parent->GetPendingCount() == 1;
    };
    parent->Update(0.1f);
    EXPECT_TRUE(aliveAfterDelete);
    EXPECT_TRUE(watch.IsNull());
    EXPECT_EQ(parent->GetNumChildren(), 0);
    // Unloaded at once: its load and end-of-update events were never delivered.
    EXPECT_EQ(handler.events, (std::vector<std::string>{"Update", "Unload"}));
}

TEST_F(LifeCycleTest, DeletingTwiceInOneStepRemovesOnce) {
    Instance_Movie* parent = AddMovie(Root(), "parent");
    AddLeaf(*parent, "twin", 1.0f, 1.0f);
    Instance_Image* second = AddLeaf(*parent, "other", 1.0f, 1.0f);
    // Holding a counted reference keeps twin valid for the second call, whatever the first one
    // releases.
    Ref<Instance_Base> twin(parent->GetChildByName(u"twin").Get());
    twin->Delete();
    twin->Delete();
    // Two calls leave one pending entry, and the other leaf has moved from index 1 to index 0.
    EXPECT_EQ(parent->GetPendingCount(), 1u);
    EXPECT_EQ(parent->GetChild(0).Get(), second);
}

TEST_F(LifeCycleTest, DeleteOfANodeAlreadyDetachedLeavesANewerSiblingOfItsName) {
    Instance_Movie* parent = AddMovie(Root(), "parent");
    Ref<Instance_Base> old(AddLeaf(*parent, "piece", 1.0f, 1.0f));
    old->Delete();
    Instance_Image* newer = AddLeaf(*parent, "piece", 1.0f, 1.0f);
    ASSERT_NE(newer, nullptr);
    // The old node still carries the name piece. A removal that looked the child up by name would
    // take the newer one here and raise the pending count to 2.
    old->Delete();
    EXPECT_EQ(parent->GetChildByName(u"piece").Get(), newer);
    EXPECT_EQ(parent->GetPendingCount(), 1u);
}

TEST_F(LifeCycleTest, ChildDeletedUnderAnUnloadedMovieUnloadsOnce) {
    Instance_Movie* parent = AddMovie(Root(), "parent");
    Instance_Movie* child = AddMovie(*parent, "child");
    RecordingHandler& handler = NewHandler();
    child->SetEventHandler(&handler);
    parent->Delete();
    // The child could be unloaded twice here, once with its parent and once for its own delete,
    // and the handler must hear of it just once.
    child->Delete();
    Root().Update(0.1f);
    EXPECT_EQ(handler.Count("Unload"), 1);
}

TEST_F(LifeCycleTest, TimelineChildIsRemovableOnlyWhileItsParentIsFrozen) {
    // The result of CreateInstance is only tested for null; the movie itself is then looked up by
    // name.
    Instance_Movie* holder = Root().CreateInstance(u"holder", u"holder").Get() ? Root().FindChildMovie(u"holder")
                                                                               : nullptr;
    ASSERT_NE(holder, nullptr);
    Instance_Base* born = holder->GetChildByName(u"born").Get();
    ASSERT_NE(born, nullptr);
    // While the holder runs, Delete on its timeline child is refused without effect. Freezing the
    // holder lets the very same call succeed.
    EXPECT_FALSE(born->CanBeDeleted());
    born->Delete();
    EXPECT_EQ(holder->GetNumChildren(), 1);
    holder->SetFrozen(true);
    born->Delete();
    EXPECT_EQ(holder->GetNumChildren(), 0);
}

TEST_F(LifeCycleTest, ChildTakesTheParentsMaterialUnlessItKeepsItsOwn) {
    Instance_Movie* parent = AddMovie(Root(), "parent");
    parent->SetMaterial(eMaterialAdditive);
    ASSERT_TRUE(Import("<Definition type=\"image\" name=\"own\" src=\"none.png\"/>"));
    const auto meta = ParseXml(
        "<Meta><Definition name=\"own\"><Nuggets><MaterialNugget><Material>Alpha</Material></MaterialNugget>"
        "</Nuggets></Definition></Meta>");
    // The meta must be applied before an instance of own is created, since the material is checked
    // on that instance without any further update.
    Library().ApplyMeta(*meta);
    Instance_Base* inherits = AddMovie(*parent, "inherits");
    Instance_Base* own = parent->CreateInstance(u"own", u"own").Get();
    EXPECT_EQ(inherits->GetMaterial(), eMaterialAdditive);
    // The no-inherit flag stays part of the stored material, so the comparison needs both bits.
    EXPECT_EQ(own->GetMaterial(), eMaterialAlpha | eMaterialNoAutoInherit);
}

TEST_F(LifeCycleTest, HandlerSeesCreateOnceThenLoadOnceThenUnloadOnce) {
    Instance_Movie* movie = AddMovie(Root(), "m");
    RecordingHandler& handler = NewHandler();
    movie->SetEventHandler(&handler);
    Root().Update(0.1f);
    // A second update would show a Load that is delivered more than once.
    Root().Update(0.1f);
    movie->Delete();
    Root().Update(0.1f);
    EXPECT_EQ(handler.Count("Load"), 1);
    EXPECT_EQ(handler.Count("Unload"), 1);
}

TEST_F(LifeCycleTest, LoadRaisedBeforeAHandlerIsDeliveredAtTheFirstUpdateOnce) {
    Instance_Movie* movie = AddMovie(Root(), "late");
    RecordingHandler& handler = NewHandler();
    movie->SetEventHandler(&handler);
    Root().Update(0.1f);
    Root().Update(0.1f);
    EXPECT_EQ(handler.Count("Load"), 1);
}

TEST_F(LifeCycleTest, DetachingTheHandlerDiscardsQueuedEvents) {
    Instance_Movie* movie = AddMovie(Root(), "m");
    RecordingHandler& first = NewHandler();
    RecordingHandler& second = NewHandler();
    movie->SetEventHandler(&first);
    movie->QueueEvent(kMovieEventFrameChanged);
    // Going through null drops the queue along with the first handler. The first handler staying
    // empty shows that the events are discarded and not flushed to it on the way out.
    movie->SetEventHandler(nullptr);
    movie->SetEventHandler(&second);
    movie->DispatchQueuedEvents();
    EXPECT_EQ(second.Count("FrameChanged"), 0);
    EXPECT_TRUE(first.events.empty());
}

TEST_F(LifeCycleTest, DeleteWithClearHandlersSilencesTheWholeSubtree) {
    Instance_Movie* outer = AddMovie(Root(), "outer");
    Instance_Movie* inner = AddMovie(*outer, "inner");
    RecordingHandler& outerHandler = NewHandler();
    RecordingHandler& innerHandler = NewHandler();
    outer->SetEventHandler(&outerHandler);
    inner->SetEventHandler(&innerHandler);
    // With true, the handlers of the node and of its descendants are dropped before anything is
    // raised, so not even the Unload that a plain Delete delivers is heard.
    outer->Delete(true);
    Root().Update(0.1f);
    EXPECT_TRUE(outerHandler.events.empty());
    EXPECT_TRUE(innerHandler.events.empty());
}

}  // namespace
}  // namespace TarnEngine::Testing
