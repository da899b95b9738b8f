#include "engine/core/base/Referenced.h"

#include <gtest/gtest.h>

using namespace TarnEngine;

namespace {

struct Counted : Referenced {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

}  // namespace

TEST(RefTest, LastStrongReleaseDeletesAndReportsIt) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 0);
    Ref<Counted> a(object);
    Ref<Counted> b(a);
    EXPECT_FALSE(b.Release());
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(a.Release());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(a.Release());
}
