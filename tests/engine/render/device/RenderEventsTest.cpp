/*
 * Checks how the hub passes device loss and recovery on. Subscribers form a set ordered by address
 * and hear of loss and reset, while listeners form a list in registration order and hear when
 * recreation has finished. The test doubles write to a shared log, whose order is what the tests
 * compare. Some of them also change the hub from inside a notification, which it has to survive
 * without calling anyone just removed.
 */
#include "engine/render/device/RenderEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace TarnEngine;

namespace {

using Log = std::vector<std::string>;

// Logs its notifications as "<name> lost" and "<name> reset" and may run an
// action when it hears of the loss.
struct NamedSubscriber : RenderEventSubscriber {
    void OnDeviceLost() override {
        // Logged before the action runs, so anything the action causes appears after this entry.
        log->push_back(name + " lost");
        if (onLost) onLost();
    }
    bool OnDeviceReset() override {
        log->push_back(name + " reset");
        return restores;
    }

    std::string name;
    Log* log = nullptr;
    // The answer to OnDeviceReset; false plays a subscriber that could not restore itself.
    bool restores = true;
    std::function<void()> onLost;
};

struct NamedListener : IRecreateFinishListener {
    NamedListener(std::string listenerName, Log& listenerLog, std::function<void()> action = {})
        : name(std::move(listenerName)), log(&listenerLog), onFinished(std::move(action)) {}

    void OnRecreateFinished() override {
        log->push_back(name);
        if (onFinished) onFinished();
    }

    std::string name;
    Log* log = nullptr;
    std::function<void()> onFinished;
};

// Three subscribers laid out in address order a < b < c.
struct HubWithSubscribers {
    HubWithSubscribers() {
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            subscribers[i].name = names[i];
            // Each subscriber points at the log of this very object, so the struct must stay in
            // place and not be copied.
            subscribers[i].log = &log;
        }
    }

    RenderEventHub hub;
    Log log;
    std::array<NamedSubscriber, 3> subscribers;
};

TEST(RenderEventHubTest, SubscribersHearInAddressOrderAndOnceEach) {
    HubWithSubscribers world;
    // Added as c, a, c, b: the second c is dropped and the addresses decide the order.
    world.hub.AddSubscriber(&world.subscribers[2]);
    world.hub.AddSubscriber(&world.subscribers[0]);
    world.hub.AddSubscriber(&world.subscribers[2]);
    world.hub.AddSubscriber(&world.subscribers[1]);
    world.hub.NotifyLost();
    world.hub.NotifyReset();
    EXPECT_EQ(world.log, (Log{"a lost", "b lost", "c lost", "a reset", "b reset", "c reset"}));
}

TEST(RenderEventHubTest, RemovedSubscribersHearNothing) {
    HubWithSubscribers world;
    for (auto& subscriber : world.subscribers) world.hub.AddSubscriber(&subscriber);
    world.hub.RemoveSubscriber(&world.subscribers[1]);
    world.hub.NotifyLost();
    EXPECT_EQ(world.log, (Log{"a lost", "c lost"}));
}

TEST(RenderEventHubTest, SubscriberRemovedDuringANotificationIsNotCalledAfterwards) {
    HubWithSubscribers world;
    for (auto& subscriber : world.subscribers) world.hub.AddSubscriber(&subscriber);
    NamedSubscriber late;
    late.name = "late";
    late.log = &world.log;
    // Runs while the hub is still notifying: b is removed before its turn, and the newcomer has to
    // wait for the next notification wherever its address falls.
    world.subscribers[0].onLost = [&] {
        world.hub.RemoveSubscriber(&world.subscribers[1]);
        world.hub.AddSubscriber(&late);
    };
    world.hub.NotifyLost();
    EXPECT_EQ(world.log, (Log{"a lost", "c lost"}));
}

TEST(RenderEventHubTest, ResetReportsWhetherEverySubscriberRestoredItself) {
    HubWithSubscribers world;
    for (auto& subscriber : world.subscribers) world.hub.AddSubscriber(&subscriber);
    EXPECT_TRUE(world.hub.NotifyReset());
    // The first subscriber fails, so the whole answer is false, yet b and c are still told.
    world.subscribers[0].restores = false;
    world.log.clear();
    EXPECT_FALSE(world.hub.NotifyReset());
    EXPECT_EQ(world.log.size(), 3u) << "a failed restore does not stop the others";
}

TEST(RenderEventHubTest, ListenersHearInRegistrationOrderOncePerRegistration) {
    RenderEventHub hub;
    Log log;
    NamedListener first("first", log);
    NamedListener second("second", log);
    hub.AddListener(&second);
    // A null listener is ignored rather than stored and called later.
    hub.AddListener(nullptr);
    hub.AddListener(&first);
    hub.AddListener(&second);
    hub.NotifyRecreateFinished();
    EXPECT_EQ(log, (Log{"second", "first", "second"}));

    log.clear();
    // One removal drops both registrations of the same listener.
    hub.RemoveListener(&second);
    hub.NotifyRecreateFinished();
    EXPECT_EQ(log, (Log{"first"}));
}

TEST(RenderEventHubTest, ListenerRemovedByAnEarlierOneIsNotCalled) {
    RenderEventHub hub;
    Log log;
    // Declared before the listener whose action refers to it.
    NamedListener second("second", log);
    NamedListener first("first", log, [&] { hub.RemoveListener(&second); });
    hub.AddListener(&first);
    hub.AddListener(&second);
    hub.NotifyRecreateFinished();
    EXPECT_EQ(log, (Log{"first"}));
}

TEST(RecreaterTest, TheBaseHookAnswersTrueEverywhere) {
    // The base hook accepts null for every resource, so a derived hook need only override the
    // steps it cares about.
    Recreater hook;
    EXPECT_TRUE(hook.OnTargetRestored(nullptr));
    EXPECT_TRUE(hook.Recreate(nullptr));
    EXPECT_TRUE(hook.RefillIndexBuffer(nullptr));
    EXPECT_TRUE(hook.RefillVertexBuffer(nullptr));
}

}  // namespace
