/*
 * Checks how a delegate list calls its delegates, above all when a callback changes the list that
 * is calling it, and how single delegates compare and outlive their targets. Small receiver
 * structs write into a log vector owned by the test, so one comparison shows both which callbacks
 * ran and in what order. The receivers are mostly locals bound by raw pointer and have to outlive
 * every Invoke; the engine objects are held by Ref instead, which lets a test destroy one while
 * its delegates remain.
 */
#include "game/core/framework/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Referenced.h"

namespace {

using KV::DelegateList;
using KV::IDelegate0;
using KV::IDelegate1;
using KV::MakeDelegate;

// Records its calls in a shared log under its own name.
struct Listener {
    // Borrowed from the test. Sharing one vector between listeners is what makes the order of
    // their calls visible.
    std::vector<std::string>* log;
    std::string name;
    void OnEvent() { log->push_back(name); }
    void OnOther() { log->push_back(name + "-other"); }
    void OnValue(int value) { log->push_back(name + std::to_string(value)); }
};

TEST(DelegateTest, ListCallsEveryDelegateInTheOrderAdded) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    DelegateList<> list;
    list.Add(MakeDelegate(&a, &Listener::OnEvent));
    list.Add(MakeDelegate(&b, &Listener::OnEvent));
    list.Add(MakeDelegate(&c, &Listener::OnEvent));
    list.Invoke0();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(DelegateTest, EmptyListAndEmptyHolderCallNothing) {
    std::vector<std::string> log;
    DelegateList<int> list;
    list.Invoke1(1);
    // An empty holder is not stored: the list still counts as empty afterwards, and a later pass
    // has no null entry to meet.
    list.Add(THolder<IDelegate1<int>>());
    EXPECT_TRUE(list.IsEmpty());
    Listener a{&log, "a"};
    list.Add(MakeDelegate(&a, &Listener::OnValue));
    list.Invoke1(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7"}));
}

// Adds a further delegate on its first call.
struct Adder {
    DelegateList<>* list;
    Listener* late;
    int calls = 0;
    void OnEvent() {
        // The counter limits the adding to the first call; otherwise each further pass would
        // append late once more.
        if (calls++ == 0) list->Add(MakeDelegate(late, &Listener::OnEvent));
    }
};

TEST(DelegateTest, DelegatesAddedDuringAPassAreReachedInIt) {
    std::vector<std::string> log;
    DelegateList<> list;
    Listener late{&log, "late"}, first{&log, "first"}, last{&log, "last"};
    Adder adder{&list, &late};
    // The adder sits in the middle, so late is appended behind last while the pass is still short
    // of the end. The adder itself logs nothing, which is why three names are expected and not
    // four.
    list.Add(MakeDelegate(&first, &Listener::OnEvent));
    list.Add(MakeDelegate(&adder, &Adder::OnEvent));
    list.Add(MakeDelegate(&last, &Listener::OnEvent));
    list.Invoke0();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last", "late"}));
    // The tail that added itself another tail.
    DelegateList<> tailList;
    Adder tailAdder{&tailList, &late};
    tailList.Add(MakeDelegate(&tailAdder, &Adder::OnEvent));
    log.clear();
    // Here the adder is the tail when it runs, and what it appends is not reached in the same
    // pass. It waits for the second one, in which the adder adds nothing more.
    tailList.Invoke0();
    EXPECT_EQ(log, std::vector<std::string>{});
    tailList.Invoke0();
    EXPECT_EQ(log, std::vector<std::string>{"late"});
}

// Clears the list that calls it, and may add a new delegate after the clear.
struct Clearer {
    DelegateList<>* list;
    // Null leaves the list empty after the clear.
    Listener* after = nullptr;
    std::vector<std::string>* log;
    void OnEvent() {
        log->push_back("clear");
        // Clear removes the delegate that is running at this moment. The steps after it use only
        // fields of the Clearer, which the test owns, not the list.
        list->Clear();
        if (after) list->Add(MakeDelegate(after, &Listener::OnEvent));
    }
};

TEST(DelegateTest, ACallbackClearingItsListEndsThePass) {
    const struct {
        const char* what;
        int position;  // of the clearing callback among three
        bool addAfter;
    } cases[] = {
        {"first", 0, false}, {"middle", 1, false}, {"tail", 2, false},
        {"first, adding after", 0, true}, {"tail, adding after", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        DelegateList<> list;
        Listener other{&log, "other"}, after{&log, "after"};
        Clearer clearer{&list, c.addAfter ? &after : nullptr, &log};
        for (int i = 0; i < 3; ++i) {
            if (i == c.position) {
                list.Add(MakeDelegate(&clearer, &Clearer::OnEvent));
            } else {
                list.Add(MakeDelegate(&other, &Listener::OnEvent));
            }
        }
        list.Invoke0();
        // Only the delegates before the clearing one are expected: position 2 gives other, other,
        // clear. A delegate added after the clear must not appear here, but it stays in the list
        // for a later pass, so the list is then not empty.
        std::vector<std::string> expected(static_cast<size_t>(c.position), "other");
        expected.push_back("clear");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(list.IsEmpty(), !c.addAfter);
    }
}

TEST(DelegateTest, IsEqualComparesObjectAndMethod) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    // The rows build their own delegates, so equality has to come from the bound object and method
    // and not from sharing one delegate.
    const THolder<IDelegate0> bound = MakeDelegate(&a, &Listener::OnEvent);
    const struct {
        const char* what;
        THolder<IDelegate0> other;
        bool equal;
    } cases[] = {
        {"same object and method", MakeDelegate(&a, &Listener::OnEvent), true},
        {"another object", MakeDelegate(&b, &Listener::OnEvent), false},
        {"another method", MakeDelegate(&a, &Listener::OnOther), false},
        {"empty", THolder<IDelegate0>(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bound->IsEqual(c.other), c.equal);
    }
}

// An engine object: it may die while an event still holds a delegate to it.
struct EngineListener : TarnEngine::Referenced {
    EngineListener(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void OnEvent() { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};
// Adds nothing of its own; it lets the test bind a base class method through a pointer to a
// derived object.
struct DerivedEngineListener : EngineListener {
    using EngineListener::EngineListener;
};

TEST(DelegateTest, ADelegateBoundToAnEngineObjectCallsNothingOnceTheObjectIsGone) {
    std::vector<std::string> log;
    TarnEngine::Ref<EngineListener> kept(new EngineListener(&log, "kept"));
    TarnEngine::Ref<DerivedEngineListener> doomed(new DerivedEngineListener(&log, "doomed"));
    DelegateList<> list;
    list.Add(MakeDelegate(doomed.Get(), &EngineListener::OnEvent));
    list.Add(MakeDelegate(kept.Get(), &EngineListener::OnEvent));
    const THolder<IDelegate0> bound = MakeDelegate(doomed.Get(), &EngineListener::OnEvent);
    EXPECT_TRUE(bound->IsEqual(MakeDelegate(doomed.Get(), &EngineListener::OnEvent)));
    EXPECT_FALSE(bound->IsEqual(MakeDelegate(kept.Get(), &EngineListener::OnEvent)));
    list.Invoke0();
    EXPECT_EQ(log, (std::vector<std::string>{"doomed", "kept"}));
    log.clear();
    // Drops the only Ref to the object while the list and bound still hold delegates to it. Both
    // calls below must pass over it, leaving only kept in the log.
    doomed.Release();
    list.Invoke0();
    bound->Invoke();
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
    EXPECT_EQ(bound->GetObject(), nullptr) << "a dead target equals no later object at its address";
}

TEST(DelegateTest, ThreeArgumentListPassesItsArguments) {
    std::vector<int> seen;
    struct Sink {
        std::vector<int>* seen;
        void On(int a, int b, int c) { *seen = {a, b, c}; }
    } sink{&seen};
    DelegateList<int, int, int> list;
    list.Add(MakeDelegate(&sink, &Sink::On));
    // Three different values, so that swapped or repeated arguments would show.
    list.Invoke3(1, 2, 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace
