/*
 * Checks the run-time class records that RObject types carry: kinship, casts, lookup and creation
 * by name, and recovery after the registry is destroyed. The macros below give the small test
 * hierarchy its records, which are in one registry shared by the whole process before the first
 * test runs. Tests reach a record through StaticClass or by name, and objects lead back to it
 * through GetClass. Tests that add records or destroy the registry use ScratchRegistryTest, so
 * that the rest don't see what they leave.
 */
#include "engine/core/base/RObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace TarnEngine;

namespace {

//   RObject <- TestAnimal (abstract) <- TestDog <- TestPuppy
//                                    <- TestCat
//   RObject <- TestSprite (instance class)
//           <- TestAbstractSprite (abstract instance class)
class TestAnimal : public RObject {
    // Sound is pure virtual, so no object of this class itself can exist. Its record can still be
    // found by name, but creation by name gives null.
    TARN_DECLARE_CLASS(TestAnimal)
    virtual const char* Sound() const = 0;
};

class TestDog : public TestAnimal {
    TARN_DECLARE_CLASS(TestDog)
    const char* Sound() const override { return "woof"; }
};

// Adds no Sound of its own, so a puppy answers "woof" through TestDog.
class TestPuppy : public TestDog {
    TARN_DECLARE_CLASS(TestPuppy)
};

class TestCat : public TestAnimal {
    TARN_DECLARE_CLASS(TestCat)
    const char* Sound() const override { return "meow"; }
};

class TestSprite : public RObject {
    TARN_DECLARE_CLASS(TestSprite)
};

// Nothing in the C++ class is abstract, so a test can declare an object of it directly; only the
// macro used for its record stops creation by name.
class TestAbstractSprite : public RObject {
    TARN_DECLARE_CLASS(TestAbstractSprite)
};

int luaRegistrations = 0;
void RegisterTestSpriteLua() { ++luaRegistrations; }

// The second argument is the parent that the record links to, and it repeats the C++ base class so
// that IsKindOf agrees with the language. The instance forms add a display name and a Lua
// registration function, where nullptr means none.
TARN_IMPLEMENT_ABSTRACT_CLASS(TestAnimal, RObject)
TARN_IMPLEMENT_CLASS(TestDog, TestAnimal)
TARN_IMPLEMENT_CLASS(TestPuppy, TestDog)
TARN_IMPLEMENT_CLASS(TestCat, TestAnimal)
TARN_IMPLEMENT_INSTANCE_CLASS(TestSprite, RObject, u"Sprite", &RegisterTestSpriteLua)
TARN_IMPLEMENT_ABSTRACT_INSTANCE_CLASS(TestAbstractSprite, RObject, u"AbstractSprite", nullptr)

using StaticClassFn = RClass* (*)();

// Returns ClassCount() for a record that isn't listed. A comparison with ClassCount() therefore
// tests for presence, and an unlisted parent fails the order check because its index is above each
// valid one.
size_t IndexOf(const RClass* record) {
    for (size_t i = 0; i < RClass::ClassCount(); ++i) {
        if (RClass::ClassAt(i) == record) return i;
    }
    return RClass::ClassCount();
}

// The names are copied into strings because the records don't outlive DestroyAllClasses, and
// sorted so that two lists compare equal whatever the order of registration.
std::vector<std::string> SortedClassNames() {
    std::vector<std::string> names;
    for (size_t i = 0; i < RClass::ClassCount(); ++i) names.push_back(RClass::ClassAt(i)->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// Records entered by a test itself belong to the registry; tearing it down
// frees them and lets the start-up classes come back for the next test.
class ScratchRegistryTest : public testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops early leaves no records behind.
    void TearDown() override { RClass::DestroyAllClasses(); }
};

}  // namespace

// A record is a kind of itself and of each class up its chain: TestPuppy, TestDog, TestAnimal,
// RObject. The relation does not run downwards, and TestCat is on another branch.
TEST(RClassTest, IsKindOfFollowsTheParentChain) {
    struct Case {
        StaticClassFn record;
        StaticClassFn of;
        bool expected;
    };
    const Case cases[] = {
        {&TestPuppy::StaticClass, &TestPuppy::StaticClass, true},
        {&TestPuppy::StaticClass, &TestDog::StaticClass, true},
        {&TestPuppy::StaticClass, &TestAnimal::StaticClass, true},
        {&TestPuppy::StaticClass, &RObject::StaticClass, true},
        {&TestPuppy::StaticClass, &TestCat::StaticClass, false},
        {&TestDog::StaticClass, &TestPuppy::StaticClass, false},
        {&TestCat::StaticClass, &TestDog::StaticClass, false},
        {&TestAnimal::StaticClass, &TestDog::StaticClass, false},
        {&TestSprite::StaticClass, &TestAnimal::StaticClass, false},
        {&RObject::StaticClass, &RObject::StaticClass, true},
        {&RObject::StaticClass, &TestAnimal::StaticClass, false},
        {&RInstanceClass::StaticClass, &RClass::StaticClass, true},
        {&RClass::StaticClass, &RInstanceClass::StaticClass, false},
    };
    for (const Case& c : cases) {
        RClass* record = c.record();
        RClass* of = c.of();
        SCOPED_TRACE(std::string(record->GetName()) + " of " + of->GetName());
        EXPECT_EQ(record->IsKindOf(of), c.expected);
    }
}

// The root's parent is null, so a walk that compared the null at the end of the chain would find a
// match there; root, middle and leaf all have to answer false.
TEST(RClassTest, NothingIsAKindOfNull) {
    for (StaticClassFn record : {&RObject::StaticClass, &TestAnimal::StaticClass, &TestPuppy::StaticClass}) {
        SCOPED_TRACE(record()->GetName());
        EXPECT_FALSE(record()->IsKindOf(nullptr));
    }
}

TEST(RClassTest, ObjectsAnswerForTheirClass) {
    TestPuppy puppy;
    TestCat cat;
    EXPECT_EQ(puppy.GetClass(), TestPuppy::StaticClass());
    EXPECT_TRUE(puppy.IsKindOf(TestDog::StaticClass()));
    EXPECT_FALSE(puppy.IsKindOf(nullptr));
    EXPECT_TRUE(IsKindOf<TestAnimal>(&puppy));
    EXPECT_TRUE(IsKindOf<TestAnimal>(&cat));
    EXPECT_FALSE(IsKindOf<TestDog>(&cat));
    EXPECT_FALSE(IsKindOf<RObject>(nullptr));
}

TEST(RClassTest, DynamicCastGivesTheObjectOnlyForItsKinds) {
    TestPuppy puppy;
    RObject* object = &puppy;
    EXPECT_EQ(DynamicCast<TestDog>(object), &puppy);
    EXPECT_EQ(DynamicCast<TestAnimal>(object), &puppy);
    EXPECT_STREQ(DynamicCast<TestAnimal>(object)->Sound(), "woof");
    EXPECT_EQ(DynamicCast<TestCat>(object), nullptr);
    EXPECT_EQ(DynamicCast<TestDog>(nullptr), nullptr);
}

// A record is itself an object: asked through RObject it answers for the
// record's own class, not for the class it describes.
TEST(RClassTest, RecordsAreObjectsOfTheirRecordClass) {
    RClass* plain = TestDog::StaticClass();
    RClass* instance = TestSprite::StaticClass();
    EXPECT_EQ(plain->GetClass(), RClass::StaticClass());
    EXPECT_EQ(instance->GetClass(), RInstanceClass::StaticClass());
    // TestDog was registered with the plain macro, so its record is an RClass only; TestSprite's
    // is an RInstanceClass and passes as both.
    EXPECT_EQ(DynamicCast<RInstanceClass>(plain), nullptr);
    EXPECT_EQ(DynamicCast<RInstanceClass>(instance), instance);
    EXPECT_EQ(DynamicCast<RClass>(instance), instance);
    EXPECT_EQ(DynamicCast<TestDog>(plain), nullptr);
}

TEST(RClassTest, RootRecordsAreChainedAndNamed) {
    struct Case {
        StaticClassFn record;
        const char* name;
        RClass* parent;
    };
    const Case cases[] = {
        {&RObject::StaticClass, "RObject", nullptr},
        {&RClass::StaticClass, "RClass", RObject::StaticClass()},
        {&RInstanceClass::StaticClass, "RInstanceClass", RClass::StaticClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.record()->GetName(), c.name);
        EXPECT_EQ(c.record()->GetParent(), c.parent);
        EXPECT_EQ(RClass::FindClass(c.name), c.record());
        // This holds for the record of RInstanceClass as well: it describes that class but is
        // itself a plain RClass.
        EXPECT_EQ(c.record()->GetClass(), RClass::StaticClass());
    }
}

TEST(RClassTest, FindClassMatchesWholeNamesExactly) {
    struct Case {
        const char* name;
        StaticClassFn expected;
    };
    const Case cases[] = {
        {"TestPuppy", &TestPuppy::StaticClass},
        {"TestSprite", &TestSprite::StaticClass},
        {"testpuppy", nullptr},
        {"TestPupp", nullptr},
        {"TestPuppy ", nullptr},
        {"NoSuchClass", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(RClass::FindClass(c.name), c.expected ? c.expected() : nullptr);
    }
}

TEST(RClassTest, EveryParentIsListedBeforeItsChildren) {
    // An empty registry would let the loop pass without checking anything.
    ASSERT_GT(RClass::ClassCount(), 0u);
    for (size_t i = 0; i < RClass::ClassCount(); ++i) {
        RClass* record = RClass::ClassAt(i);
        SCOPED_TRACE(record->GetName());
        if (record == RObject::StaticClass()) {
            EXPECT_EQ(record->GetParent(), nullptr);
        } else {
            ASSERT_NE(record->GetParent(), nullptr);
            EXPECT_LT(IndexOf(record->GetParent()), i);
        }
    }
}

TEST(RClassTest, InstanceClassCarriesItsRegistration) {
    auto* sprite = DynamicCast<RInstanceClass>(TestSprite::StaticClass());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetDisplayName(), u"Sprite");
    ASSERT_NE(sprite->GetTypeInfo(), nullptr);
    EXPECT_EQ(*sprite->GetTypeInfo(), typeid(TestSprite));
    ASSERT_EQ(sprite->GetLuaRegister(), &RegisterTestSpriteLua);
    // The flag is kept on the shared record, so this check relies on no earlier test having set
    // it.
    EXPECT_FALSE(sprite->IsLuaRegistered());
    sprite->SetLuaRegistered(true);
    EXPECT_TRUE(sprite->IsLuaRegistered());

    auto* abstractSprite = DynamicCast<RInstanceClass>(TestAbstractSprite::StaticClass());
    ASSERT_NE(abstractSprite, nullptr);
    EXPECT_EQ(abstractSprite->GetDisplayName(), u"AbstractSprite");
    EXPECT_EQ(abstractSprite->GetLuaRegister(), nullptr);
    TestAbstractSprite object;
    EXPECT_EQ(object.GetClass(), abstractSprite);
}

// A class must have been registered as creatable, and the instance form is narrower still: TestDog
// can be made through RClass but gives null through RInstanceClass, because its record is a plain
// one.
TEST(RClassTest, CreationByNameMakesObjectsOnlyOfCreatableClasses) {
    struct Case {
        const char* name;
        bool instanceClassRequired;
        StaticClassFn expected;
    };
    const Case cases[] = {
        {"TestDog", false, &TestDog::StaticClass},
        {"TestPuppy", false, &TestPuppy::StaticClass},
        {"TestSprite", false, &TestSprite::StaticClass},
        {"TestAnimal", false, nullptr},
        {"RObject", false, nullptr},
        {"NoSuchClass", false, nullptr},
        {"TestSprite", true, &TestSprite::StaticClass},
        {"TestDog", true, nullptr},
        {"TestAbstractSprite", true, nullptr},
        {"NoSuchClass", true, nullptr},
        {nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") +
                     (c.instanceClassRequired ? " as instance class" : ""));
        RObject* object = c.instanceClassRequired ? RInstanceClass::CreateByName(c.name)
                                                  : RClass::CreateByName(c.name);
        if (!c.expected) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClass(), c.expected());
        // The caller owns what CreateByName returns and gives it up through Delete.
        object->Delete();
    }
}

TEST(RClassTest, ClassesAreRegisteredBeforeMain) {
    // Nothing in this test touches the classes before looking them up by name.
    for (const char* name : {"TestCat", "TestAbstractSprite", "RInstanceClass"}) {
        SCOPED_TRACE(name);
        RClass* record = RClass::FindClass(name);
        ASSERT_NE(record, nullptr);
        EXPECT_LT(IndexOf(record), RClass::ClassCount());
    }
}

TEST_F(ScratchRegistryTest, LaterRecordUnderOneNameWinsTheMapAndBothAreListed) {
    auto* first = new RClass;
    // The null creator is why CreateObject on this record gives null at the end.
    first->Init("TestDuplicate", RObject::StaticClass(), nullptr);
    auto* second = new RClass;
    second->Init("TestDuplicate", TestDog::StaticClass(), &TestDog::Create);

    // The name map keeps the record entered last, while the list keeps both in the order of their
    // Init calls.
    EXPECT_EQ(RClass::FindClass("TestDuplicate"), second);
    EXPECT_LT(IndexOf(first), IndexOf(second));
    EXPECT_LT(IndexOf(second), RClass::ClassCount());
    EXPECT_EQ(first->CreateObject(), nullptr);
}

TEST_F(ScratchRegistryTest, StaticClassAfterTeardownRebuildsParentsFirst) {
    RClass::DestroyAllClasses();
    // This comes before any lookup, since a lookup brings the start-up classes back in their own
    // order. Asking for TestPuppy enters its ancestors from the root down, giving indices 0 to 3.
    RClass* puppy = TestPuppy::StaticClass();
    ASSERT_GE(RClass::ClassCount(), 4u);
    EXPECT_EQ(RClass::ClassAt(0), RObject::StaticClass());
    EXPECT_EQ(RClass::ClassAt(1), TestAnimal::StaticClass());
    EXPECT_EQ(RClass::ClassAt(2), TestDog::StaticClass());
    EXPECT_EQ(RClass::ClassAt(3), puppy);
    EXPECT_EQ(puppy->GetParent(), TestDog::StaticClass());
}

TEST_F(ScratchRegistryTest, LookupsAfterTeardownFindEveryStartupClassAgain) {
    std::vector<std::string> before = SortedClassNames();
    RClass::DestroyAllClasses();
    // Counting the classes is itself a lookup, so SortedClassNames finds the registry filled
    // again.
    EXPECT_EQ(SortedClassNames(), before);

    // Emptied again so that CreateByName is the first call to meet an empty registry.
    RClass::DestroyAllClasses();
    RObject* sprite = RInstanceClass::CreateByName("TestSprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(IsKindOf<TestSprite>(sprite));
    EXPECT_EQ(DynamicCast<RInstanceClass>(sprite->GetClass())->GetDisplayName(), u"Sprite");
    sprite->Delete();
}
