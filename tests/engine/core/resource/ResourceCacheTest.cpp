/*
 * Checks the resource cache's bookkeeping: finding by name, refusing handles, evicting and
 * purging. The cache gets only weak handles, so each test decides how long a resource lives by
 * holding or releasing its Ref. TestResource stands in for a real resource and counts its
 * evictions.
 */
#include "engine/core/resource/ResourceCache.h"

#include <gtest/gtest.h>

#include <memory>

namespace TarnEngine {
namespace {

// A resource whose answers the test chooses. Evict marks it unloaded, so a second EvictAll skips
// it until Load has run, and also drops held, which can destroy another resource in the middle of
// the cache's walk.
class TestResource : public ResourceBaseCounted {
public:
    TestResource(const WString& name, bool restorable, bool loaded)
        : ResourceBaseCounted(name), m_restorable(restorable), m_loaded(loaded) {}

    bool IsRestorable() override { return m_restorable; }
    bool IsLoaded() override { return m_loaded; }
    void Evict() override {
        ++evictions;
        m_loaded = false;
        held.Release();
    }
    bool Load() override { return m_loaded = true; }

    int evictions = 0;
    // Another resource that only this one keeps alive.
    Ref<ResourceBaseCounted> held;

private:
    bool m_restorable;
    bool m_loaded;
};

// The returned Ref is the only holder, so releasing it destroys the resource even while the cache
// lists it.
Ref<TestResource> Make(const WString& name, bool restorable = true, bool loaded = true) {
    return Ref<TestResource>(new TestResource(name, restorable, loaded));
}

TEST(ResourceCacheTest, CacheIsPublishedWhileItLives) {
    ResourceCache cache;
    EXPECT_EQ(ResourceCache::GetInstance(), &cache);
}

TEST(ResourceCacheTest, LiveResourcesAreSharedByTheirExactName) {
    ResourceCache cache;
    Ref<TestResource> texture = Make(u"textures\\Logo.png");
    ASSERT_TRUE(cache.Add(u"textures\\Logo.png", WeakRef<ResourceBaseCounted>(texture)));
    EXPECT_EQ(cache.Find(u"textures\\Logo.png").Get(), texture.Get());
    EXPECT_FALSE(cache.Find(u"textures\\logo.png"));
    EXPECT_FALSE(cache.Find(u"textures\\Other.png"));
}

TEST(ResourceCacheTest, ANameIsFreeAgainOnceItsResourceDied) {
    ResourceCache cache;
    Ref<TestResource> first = Make(u"sound");
    Ref<TestResource> second = Make(u"sound");
    ASSERT_TRUE(cache.Add(u"sound", WeakRef<ResourceBaseCounted>(first)));
    // The name is taken while first lives. The refused Add must also leave first in place, not
    // replace it.
    EXPECT_FALSE(cache.Add(u"sound", WeakRef<ResourceBaseCounted>(second)));
    EXPECT_EQ(cache.Find(u"sound").Get(), first.Get());

    first.Release();
    EXPECT_FALSE(cache.Find(u"sound"));
    EXPECT_TRUE(cache.Add(u"sound", WeakRef<ResourceBaseCounted>(second)));
    EXPECT_EQ(cache.Find(u"sound").Get(), second.Get());
}

TEST(ResourceCacheTest, EmptyAndDeadHandlesAreRefused) {
    ResourceCache cache;
    // Outlives the block below, where its only holder goes away, and so becomes a handle that was
    // once valid, unlike the default-constructed one.
    WeakRef<ResourceBaseCounted> dead;
    {
        Ref<TestResource> gone = Make(u"gone");
        dead = WeakRef<ResourceBaseCounted>(gone);
    }
    EXPECT_FALSE(cache.Add(u"empty", WeakRef<ResourceBaseCounted>()));
    EXPECT_FALSE(cache.Add(u"gone", dead));
    EXPECT_FALSE(cache.Find(u"gone"));
}

TEST(ResourceCacheTest, EvictAllEvictsOnlyLoadedRestorableResources) {
    ResourceCache cache;
    const struct {
        const char16_t* name;
        bool restorable;
        bool loaded;
        int evictions;
    } cases[] = {
        {u"restorable loaded", true, true, 1},
        {u"restorable unloaded", true, false, 0},
        {u"fixed loaded", false, true, 0},
        {u"fixed unloaded", false, false, 0},
    };
    // Holds the resources past their loop pass; with only the cache's weak handles, each would be
    // gone before EvictAll.
    std::vector<Ref<TestResource>> resources;
    for (const auto& c : cases) {
        resources.push_back(Make(c.name, c.restorable, c.loaded));
        ASSERT_TRUE(cache.Add(c.name, WeakRef<ResourceBaseCounted>(resources.back())));
    }
    cache.EvictAll();
    for (size_t i = 0; i < resources.size(); ++i) {
        SCOPED_TRACE(ToUtf8(cases[i].name));
        EXPECT_EQ(resources[i]->evictions, cases[i].evictions);
    }
    // An evicted resource reloads on its next use and is evicted again.
    resources[0]->Load();
    cache.EvictAll();
    EXPECT_EQ(resources[0]->evictions, 2);
}

// An Evict that lets go of the last holder of a later resource must not
// leave the walk touching a destroyed object.
TEST(ResourceCacheTest, EvictThatReleasesAnotherResourceIsSafe) {
    ResourceCache cache;
    Ref<TestResource> owner = Make(u"owner");
    Ref<TestResource> owned = Make(u"owned");
    ASSERT_TRUE(cache.Add(u"owner", WeakRef<ResourceBaseCounted>(owner)));
    ASSERT_TRUE(cache.Add(u"owned", WeakRef<ResourceBaseCounted>(owned)));
    // Watches without holding. Once owned is released, owner->held is the last holder, so evicting
    // owner destroys the second resource during the walk.
    WeakRef<TestResource> ownedWatch(owned);
    owner->held = owned;
    owned.Release();

    cache.EvictAll();
    EXPECT_EQ(owner->evictions, 1);
    EXPECT_TRUE(ownedWatch.IsNull());
    EXPECT_FALSE(cache.Find(u"owned"));
}

TEST(ResourceCacheTest, EvictAllNeverDeletesAResourceNoHandleHolds) {
    ResourceCache cache;
    // A unique_ptr owns this resource and its reference count is zero. If the cache took a passing
    // Ref and let it go in the usual way, the count would fall back to zero and delete the object
    // under its owner.
    auto owned = std::make_unique<TestResource>(u"owned elsewhere", true, true);
    ASSERT_TRUE(cache.Add(u"owned elsewhere", WeakRef<ResourceBaseCounted>(owned.get())));
    const WeakRef<TestResource> watch(owned.get());

    cache.EvictAll();

    // Must be an ASSERT and come first, as the lines below read the object.
    ASSERT_FALSE(watch.IsNull()) << "deleted by the cache";
    EXPECT_EQ(owned->evictions, 1);
    EXPECT_EQ(owned->GetRefCount(), 0);
}

TEST(ResourceCacheTest, ResourceNobodyHoldsDisappearsAtTheNextPurge) {
    ResourceCache cache;
    Ref<TestResource> temporary = Make(u"temporary");
    ASSERT_TRUE(cache.Add(u"temporary", WeakRef<ResourceBaseCounted>(temporary)));
    temporary.Release();
    cache.Purge();
    EXPECT_FALSE(cache.Find(u"temporary"));
    // The temporary Ref lives until the end of the full expression, so the handle is still valid
    // while Add looks at it.
    EXPECT_TRUE(cache.Add(u"temporary", WeakRef<ResourceBaseCounted>(Make(u"temporary"))));
}

}  // namespace
}  // namespace TarnEngine
