/*
 * Exercises two intrusive handles: Ref, which counts its holders inside the object and deletes it
 * at the last release, and WeakRef, which watches an object through a separate WeakRefBlock
 * without keeping it alive. Small Referenced types record their destruction, own one another or
 * form a class family. The tests move handles over them, then read the counts, the block fields or
 * the destructor counter. Some keep a raw pointer to the block, which may be read only while the
 * object or a weak handle still holds it.
 */
#include "engine/core/base/Referenced.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace TarnEngine;

namespace {

// The destructor bumps an int that outlives the object, so deletion can be checked after the
// object is gone: 0 means alive, 1 deleted once, 2 deleted twice.
struct Counted : Referenced {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

// A node owns its successor, so dropping the head can destroy the very handle that is being
// assigned from.
struct Node : Referenced {
    Ref<Node> next;
};

struct Shape : Referenced {};
struct Circle : Shape {};
struct Square : Shape {};

// An interface that reaches Referenced only through the object's dynamic type.
struct IPlayable {
    virtual ~IPlayable() = default;
};
// With two polymorphic bases, the IPlayable part need not start at the object's own address, so
// handles to it cannot assume that the two pointers are equal.
struct Playable : Referenced, IPlayable {};

}  // namespace

TEST(RefTest, LastStrongReleaseDeletesAndReportsIt) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    // Construction takes no reference. The count goes 0, 1, 2 as a and b are made from the raw
    // pointer and from each other.
    EXPECT_EQ(object->GetRefCount(), 0);
    Ref<Counted> a(object);
    Ref<Counted> b(a);
    // Release returns true only for the call that deletes. Here the count drops from 2 to 1; the
    // release of a then takes it to 0.
    EXPECT_FALSE(b.Release());
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(a.Release());
    EXPECT_EQ(destroyed, 1);
    // The handle was emptied by its first release, so a second one finds nothing to give back.
    EXPECT_FALSE(a.Release());
}

TEST(RefTest, AssigningTheHeldObjectKeepsItAndItsCount) {
    struct Case {
        const char* name;
        std::function<void(Ref<Counted>& a, Ref<Counted>& b)> assign;
    };
    const Case cases[] = {
        {"handle to itself", [](Ref<Counted>& a, Ref<Counted>&) {
             Ref<Counted>& same = a;
             a = same;
         }},
        {"raw pointer it holds", [](Ref<Counted>& a, Ref<Counted>&) { a = a.Get(); }},
        {"other handle to the object", [](Ref<Counted>& a, Ref<Counted>& b) { a = b; }},
        {"move from itself", [](Ref<Counted>& a, Ref<Counted>&) {
             Ref<Counted>& same = a;
             a = std::move(same);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        Ref<Counted> a(new Counted(&destroyed));
        Ref<Counted> b(a);
        c.assign(a, b);
        EXPECT_EQ(destroyed, 0);
        ASSERT_TRUE(a);
        EXPECT_EQ(a.Get(), b.Get());
        // Since b holds a second count, a reference lost in the assignment shows as 1 and a leaked
        // one as 3.
        EXPECT_EQ(a->GetRefCount(), 2);
    }
}

TEST(RefTest, MoveFromHandleOwnedByTheOldTargetKeepsTheNewTarget) {
    Ref<Node> head(new Node);
    head->next = new Node;
    Node* second = head->next.Get();
    // Dropping the old head destroys the next member that is the source here. The pointer must
    // therefore leave the source before the old target is released, or it would be read from a
    // freed node.
    head = std::move(head->next);
    ASSERT_EQ(head.Get(), second);
    EXPECT_EQ(second->GetRefCount(), 1);
}

TEST(RefTest, CopyFromHandleOwnedByTheOldTargetKeepsTheNewTarget) {
    Ref<Node> head(new Node);
    head->next = new Node;
    Node* second = head->next.Get();
    // The new target must be counted before the old one goes: second rises from 1 to 2, then falls
    // to 1 when the old head's next dies. Releasing first would take second to 0 and delete it.
    head = head->next;
    ASSERT_EQ(head.Get(), second);
    EXPECT_EQ(second->GetRefCount(), 1);
}

TEST(WeakRefTest, ObjectDeletedByItsOwnerLeavesHandlesNullAndEqual) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    WeakRef<Counted> a(object);
    WeakRef<Counted> b(a);
    WeakRef<Counted> empty;
    EXPECT_FALSE(a.IsNull());
    EXPECT_FALSE(a == empty);

    // No Ref ever held this object, so it is deleted by hand. Both weak handles learn of it
    // through the block they share, and from then on they compare equal to a handle that never had
    // a target.
    delete object;
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_TRUE(a.IsNull());
    EXPECT_TRUE(b.IsNull());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == empty);
    EXPECT_TRUE(empty.IsNull());
}

TEST(WeakRefTest, WeakHandlesNeverDeleteTheObject) {
    int destroyed = 0;
    // The object lives on the stack, so a weak handle that deleted it would free memory that was
    // never allocated.
    Counted object(&destroyed);
    {
        WeakRef<Counted> a(&object);
        WeakRef<Counted> b(&object);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object.GetRefCount(), 0);
}

TEST(WeakRefTest, LastWeakReleaseWhileObjectLivesLeavesBlockForReuse) {
    int destroyed = 0;
    Ref<Counted> strong(new Counted(&destroyed));
    // The block is made on demand: an object that only strong handles have held has none.
    EXPECT_FALSE(strong->HasWeakBlock());

    WeakRef<Counted> weak(strong);
    WeakRefBlock* block = strong->GetWeakBlock();
    EXPECT_EQ(block->weakCount, 1);
    EXPECT_EQ(block->target, strong.Get());

    // This empties the handle and drops the weak count from 1 to 0, but the living object keeps
    // the block, so the raw pointer can still be read below.
    weak.Release();
    EXPECT_TRUE(weak.IsNull());
    ASSERT_TRUE(strong->HasWeakBlock());
    EXPECT_EQ(strong->GetWeakBlock(), block);
    EXPECT_EQ(block->weakCount, 0);

    // The second handle picks up the same block, moving its count from 0 back to 1.
    WeakRef<Counted> again(strong);
    EXPECT_EQ(strong->GetWeakBlock(), block);
    EXPECT_EQ(block->weakCount, 1);
    EXPECT_EQ(again.Get(), strong.Get());
}

// The block is freed by whichever of object and last weak handle goes last;
// the sanitizer build reports a leak or a use after free when that slips.
TEST(WeakRefTest, BlockIsFreedByWhicheverSideGoesLast) {
    struct Case {
        const char* name;
        bool objectDiesFirst;
    };
    const Case cases[] = {{"object dies first", true}, {"weak handle released first", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        Ref<Counted> strong(new Counted(&destroyed));
        WeakRef<Counted> weak(strong);
        WeakRefBlock* block = strong->GetWeakBlock();
        if (c.objectDiesFirst) {
            // The object dies here, yet the block stays because weak still counts as 1. Reading
            // null through weak does not give up that count; only the Release below does, after
            // which block dangles and is not read again.
            EXPECT_TRUE(strong.Release());
            EXPECT_EQ(block->target, nullptr);
            EXPECT_EQ(block->weakCount, 1);
            EXPECT_TRUE(weak.IsNull());
            weak.Release();
        } else {
            weak.Release();
            EXPECT_EQ(block->weakCount, 0);
            EXPECT_TRUE(strong.Release());
        }
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(WeakRefTest, AssigningTheHeldObjectKeepsTheWeakCount) {
    struct Case {
        const char* name;
        std::function<void(WeakRef<Counted>& a, WeakRef<Counted>& b)> assign;
    };
    const Case cases[] = {
        {"handle to itself", [](WeakRef<Counted>& a, WeakRef<Counted>&) {
             WeakRef<Counted>& same = a;
             a = same;
         }},
        {"raw pointer it holds", [](WeakRef<Counted>& a, WeakRef<Counted>&) { a = a.Get(); }},
        {"other handle to the object", [](WeakRef<Counted>& a, WeakRef<Counted>& b) { a = b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        Counted object(&destroyed);
        WeakRef<Counted> a(&object);
        WeakRef<Counted> b(&object);
        c.assign(a, b);
        EXPECT_EQ(a.Get(), &object);
        EXPECT_EQ(object.GetWeakBlock()->weakCount, 2);
    }
}

TEST(WeakRefTest, CopyOfDeadHandleIsEmptyAndLeavesOrphanedBlockAlone) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    WeakRef<Counted> dead(object);
    // The pointer is taken now because a deleted object can no longer be asked for its block.
    WeakRefBlock* block = object->GetWeakBlock();
    delete object;

    // A dead handle reads as null, so its copies start empty and take no share in the block. The
    // count stays 1, for dead alone.
    WeakRef<Counted> copy(dead);
    WeakRef<Counted> assigned;
    assigned = dead;
    EXPECT_TRUE(copy.IsNull());
    EXPECT_TRUE(assigned.IsNull());
    EXPECT_EQ(block->weakCount, 1);
}

TEST(WeakRefTest, FromBaseGivesHandleOnlyForLiveTargetOfThatClass) {
    struct Case {
        const char* name;
        std::function<Shape*()> make;
        bool kill;
        bool expectHandle;
    };
    const Case cases[] = {
        {"target of the class", [] { return new Circle; }, false, true},
        {"target of a sibling class", [] { return new Square; }, false, false},
        {"dead target of the class", [] { return new Circle; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape* shape = c.make();
        WeakRef<Shape> base(shape);
        if (c.kill) delete shape;
        // The narrowing is decided at run time: a Square seen as a Shape gives an empty handle,
        // and a dead target leaves nothing to cast.
        WeakRef<Circle> circle = WeakRef<Circle>::FromBase(base);
        EXPECT_EQ(!circle.IsNull(), c.expectHandle);
        if (c.expectHandle) {
            EXPECT_EQ(circle.Get(), shape);
        }
        // Cases with kill set have already deleted the shape. In the others the deletion comes
        // after the checks, so a filled circle handle is also seen turning null.
        if (!c.kill) delete shape;
        EXPECT_TRUE(circle.IsNull());
    }
}

TEST(WeakRefTest, ConvertsFromHandlesOfDerivedClass) {
    Ref<Circle> circle(new Circle);
    WeakRef<Circle> weakCircle(circle);
    WeakRef<Shape> fromWeak(weakCircle);
    WeakRef<Shape> fromStrong(circle);
    EXPECT_EQ(fromWeak.Get(), circle.Get());
    EXPECT_EQ(fromStrong.Get(), circle.Get());
    // Handles of different classes share the object's single block: weakCircle, fromWeak and
    // fromStrong make 3.
    EXPECT_EQ(circle->GetWeakBlock()->weakCount, 3);

    circle.Release();
    // This conversion happens after the object is gone, so it must give null without reading the
    // object.
    WeakRef<Shape> fromDead(weakCircle);
    EXPECT_TRUE(fromWeak.IsNull());
    EXPECT_TRUE(fromDead.IsNull());
}

TEST(WeakRefTest, InterfaceHandleReadsNullAfterObjectDies) {
    Ref<Playable> object(new Playable);
    WeakRef<IPlayable> weak(static_cast<IPlayable*>(object.Get()));
    // Get must return the pointer to the IPlayable part that went in, not the start of the object.
    EXPECT_EQ(weak.Get(), static_cast<IPlayable*>(object.Get()));
    object.Release();
    EXPECT_TRUE(weak.IsNull());
}
