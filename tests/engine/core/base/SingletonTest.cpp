/*
 * Checks that a Singleton base publishes its object through GetInstance while it lives, and that
 * destroying one hands the slot to the newest object still alive, or to null. The slot for Service
 * is shared by these tests, so each one ends with no Service alive.
 */
#include "engine/core/base/Singleton.h"

#include <gtest/gtest.h>

#include <optional>

using namespace TarnEngine;

namespace {

struct Service : Singleton<Service> {
    // The base is built before this member is initialised, so GetInstance already returns the
    // object under construction.
    Service() : seenWhileConstructing(GetInstance()) {}
    Service* seenWhileConstructing;
};

struct OtherService : Singleton<OtherService> {};

}  // namespace

TEST(SingletonTest, InstanceIsPublishedBeforeItsConstructorRuns) {
    EXPECT_EQ(Service::GetInstance(), nullptr);
    {
        Service service;
        EXPECT_EQ(service.seenWhileConstructing, &service);
        EXPECT_EQ(Service::GetInstance(), &service);
        // Every derived type has a slot of its own.
        EXPECT_EQ(OtherService::GetInstance(), nullptr);
    }
    EXPECT_EQ(Service::GetInstance(), nullptr);
}

// A second instance replaces the first; destroying one instance never
// withdraws another that is still alive.
TEST(SingletonTest, DestroyingAnInstancePublishesTheNewestLiveOne) {
    struct Case {
        const char* name;
        int destroyFirst;
        int publishedAfter;
    };
    // Both numbers are indexes into services: destroying 1 must publish 0 again, and destroying 0
    // must leave 1 in place.
    const Case cases[] = {
        {"second destroyed first restores the first", 1, 0},
        {"first destroyed first keeps the second", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Service> services[2];
        services[0].emplace();
        services[1].emplace();
        EXPECT_EQ(Service::GetInstance(), &*services[1]);

        services[c.destroyFirst].reset();
        EXPECT_EQ(Service::GetInstance(), &*services[c.publishedAfter]);

        services[c.publishedAfter].reset();
        EXPECT_EQ(Service::GetInstance(), nullptr);
    }
}

TEST(SingletonTest, DestroyingTheMiddleOfThreeKeepsTheOthersInOrder) {
    std::optional<Service> services[3];
    for (auto& service : services) service.emplace();
    // The middle one is not the published one, so nothing changes yet. When 2 goes, the slot must
    // pass over the dead 1 and land on 0.
    services[1].reset();
    EXPECT_EQ(Service::GetInstance(), &*services[2]);
    services[2].reset();
    EXPECT_EQ(Service::GetInstance(), &*services[0]);
    services[0].reset();
    EXPECT_EQ(Service::GetInstance(), nullptr);
}
