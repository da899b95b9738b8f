/*
 * Runs small Lua scripts against native objects and checks the outcome from both sides. Publish
 * puts a C++ object into a Lua global, Run executes a chunk and returns an empty text on success,
 * and Eval gives the results of an expression joined by commas. Scripts define classes with
 * BuildType and create objects through the function that Make returns. GetRegistryInfo hands out
 * the class tables, where inherited methods are found under "__index" and ancestors under
 * "__parents".
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "LuaTestSupport.h"
#include "TestClasses.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

using LuaClassTest = LuaTest;

// What nil does depends on the method: it empties the name, leaves the label alone and makes the
// caption null, while a missing argument changes none of them. Counts are cut toward zero and held
// within the 32-bit range, so -3.9 gives -3 and 1e30 gives 2147483647. Layers keep only the low
// byte, so 258 becomes 2 and -1 becomes 255.
TEST_F(LuaClassTest, MethodsReadTheirArgumentsAndCheckSelf) {
    struct Case {
        const char* call;
        // Evaluated after the call and may name several values. Place(2, 'x') reads back as "1,
        // 7": the bad second argument also keeps the good first one from being stored.
        const char* read;
        const char* expected;
    };
    // Every call runs on a fresh widget (name, label, caption "start", scale 1,
    // count 7, visible); a call whose self or argument does not fit changes nothing.
    const Case cases[] = {
        {"w:SetName('h\\195\\169llo')", "w:GetName()", "h\xC3\xA9llo"},
        {"w:SetName(nil)", "w:GetName()", "nil"},  // nil reads as empty, which goes back as nil
        {"w:SetName(12)", "w:GetName()", "12"},
        {"w:SetName({})", "w:GetName()", "start"},
        {"w:SetName()", "w:GetName()", "start"},
        {"w:SetName('\\255')", "w:GetName()", "nil"},  // not UTF-8: empty
        {"w:SetLabel(3)", "w:GetLabel()", "3"},
        {"w:SetLabel(nil)", "w:GetLabel()", "start"},
        {"w:SetCaption(nil)", "w:GetCaption()", "(null)"},
        {"w:SetCaption('x')", "w:GetCaption()", "x"},
        {"w:SetCaption(false)", "w:GetCaption()", "start"},
        {"w:SetCaption()", "w:GetCaption()", "start"},
        {"w:SetScale('2.5')", "w:GetScale()", "2.5"},
        {"w:SetScale('x')", "w:GetScale()", "1"},
        {"w:SetScale(nil)", "w:GetScale()", "1"},
        {"w:SetCount(3.9)", "w:GetCount()", "3"},
        {"w:SetCount(-3.9)", "w:GetCount()", "-3"},
        {"w:SetCount(1e30)", "w:GetCount()", "2147483647"},
        {"w:SetCount(-1e30)", "w:GetCount()", "-2147483648"},
        {"w:SetCount('0x10')", "w:GetCount()", "16"},
        {"w:SetCount(true)", "w:GetCount()", "7"},
        {"w:SetLayer(258)", "w:GetCount()", "2"},
        {"w:SetLayer(-1)", "w:GetCount()", "255"},
        {"w:SetVisible(false)", "w:IsVisible()", "false"},
        {"w:SetVisible(0)", "w:IsVisible()", "false"},
        {"w:SetVisible(false); w:SetVisible(2)", "w:IsVisible()", "true"},
        {"w:SetVisible(false); w:SetVisible(nil)", "w:IsVisible()", "false"},
        {"w:SetVisible(false); w:SetVisible('yes')", "w:IsVisible()", "false"},
        {"w:Place(2, 3)", "w:GetScale(), w:GetCount()", "2, 3"},
        {"w:Place(2, 'x')", "w:GetScale(), w:GetCount()", "1, 7"},
        {"w.SetCount(5)", "w:GetCount(), select('#', w.GetCount())", "7, 0"},
        {"w.SetCount({}, 5)", "w:GetCount()", "7"},
        {"GetRegistryInfo('TestButton').__index.Press(w)",
         "select('#', GetRegistryInfo('TestButton').__index.GetPresses(w))", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TestWidget widget;
        Publish(widget, "w");
        // Calls with a wrong self or argument must not raise a Lua error either, so the chunk is
        // expected to succeed in all cases.
        ASSERT_EQ(Run(c.call), "");
        EXPECT_EQ(Eval(c.read), c.expected);
    }
}

TEST_F(LuaClassTest, WideStringsCrossAsUtf8BothWays) {
    TestWidget widget;
    Publish(widget, "w");
    // The decimal escapes are UTF-8 bytes: 240 159 152 128 is U+1F600 and 226 130 172 is U+20AC.
    // The first character needs two units in a 16-bit string, so this also covers surrogate pairs.
    ASSERT_EQ(Run("w:SetName('\\240\\159\\152\\128 \\226\\130\\172')"), "");
    EXPECT_EQ(widget.GetName(), WString(u"\U0001F600 \u20AC"));
    widget.SetName(u"\u00E9t\u00E9");
    // The comparison happens inside Lua, so it checks the very bytes that the script sees.
    EXPECT_EQ(Eval("w:GetName() == '\\195\\169t\\195\\169'"), "true");
}

TEST_F(LuaClassTest, ChildClassTableInheritsItsAncestors) {
    TestButton button;
    Publish(button, "b");
    TestWidget widget;
    Publish(widget, "w");
    EXPECT_EQ(Eval("b:GetCount(), b:GetName(), w:GetName()"), "7, button start, start");
    ASSERT_EQ(Run("b:Press(); b:Press()"), "");
    EXPECT_EQ(button.GetPresses(), 2);
    // Inheritance runs one way: building the child's table must not add its methods to the
    // parent's.
    EXPECT_EQ(Eval("w.Press"), "nil");
    // The list holds the whole ancestry and not just the direct parent, and its entries are the
    // registered class tables themselves.
    EXPECT_EQ(Eval("getmetatable(b).__parents.TestWidget == GetRegistryInfo('TestWidget'), "
                   "getmetatable(b).__parents.LuaSubclass == GetRegistryInfo('LuaSubclass')"),
              "true, true");
    // Copying the parents' methods copies their "__type" too: native classes
    // report their root ancestor.
    EXPECT_EQ(Eval("getmetatable(b).__index.__type, getmetatable(w).__index.__type"), "LuaSubclass, LuaSubclass");
    EXPECT_EQ(Eval("b.SetTimer ~= nil, LuaMgr.SetTimer, LuaMgr:_IsValid()"), "true, nil, true");
}

TEST_F(LuaClassTest, ParentMethodsAreReachableByName) {
    TestButton button;
    Publish(button, "b");
    // _GetField only looks the method up in the named class, while _CallMethod also runs it on the
    // object.
    EXPECT_EQ(Eval("b:_GetField('TestWidget', 'GetName') == GetRegistryInfo('TestWidget').__index.GetName"), "true");
    EXPECT_EQ(Eval("b:_CallMethod('TestWidget', 'GetName')"), "start");
    ASSERT_EQ(Run("b:_CallMethod('TestWidget', 'Place', 4, 5)"), "");
    EXPECT_EQ(Eval("b:GetScale(), b:GetCount()"), "4, 5");
    // An unknown class gives one nil from _GetField but no result at all from _CallMethod, which
    // is why the results are counted with select('#').
    EXPECT_EQ(Eval("b:_GetField('Nobody', 'GetName'), select('#', b:_CallMethod('Nobody', 'GetName'))"), "nil, 0");
    EXPECT_EQ(Eval("select('#', b:_CallMethod('TestWidget', 'Missing'))"), "0");
    // The surplus argument is the function error; it is passed along and ignored, and the one
    // result still comes back.
    EXPECT_EQ(Eval("select('#', b:_CallMethod('TestWidget', 'GetName', error))"), "1");
    EXPECT_EQ(Eval("select('#', GetRegistryInfo('TestWidget').__index._CallMethod({}, 'TestWidget', 'GetName'))"),
              "0");
}

TEST_F(LuaClassTest, CallMethodPassesTheObjectAndEveryArgumentAndReturnsEveryResult) {
    // Echo returns its self, the number of its arguments and then the arguments, so whatever gets
    // lost or shifted on the way shows up in the results.
    ASSERT_EQ(Run(R"(BuildType({_type = 'Echoer', _parents = {'TestWidget'}, _fields = {
        Echo = function(self, ...) return self, select('#', ...), ... end }}))"),
              "");
    // Overrides Echo, so a plain call on the object no longer reaches the parent's version.
    ASSERT_EQ(Run(R"(BuildType({_type = 'LoudEchoer', _parents = {'Echoer'}, _fields = {
        Echo = function(self) return 'loud' end }}))"),
              "");
    ASSERT_EQ(Run("e = Make('LoudEchoer')()"), "");
    Ref<TestWidget> echoer(ObjectOf<TestWidget>("e"));  // engine objects made by scripts stay until released
    ASSERT_TRUE(echoer);
    EXPECT_EQ(Eval("e:Echo(1, 2)"), "loud");
    // Five results are expected: the object, the count 3, and 1, nil and 'three'. The nil in the
    // middle would cut the list short if the arguments were counted by looking for the first nil.
    EXPECT_EQ(Eval("(function(...) return select('#', ...), (...) == e, select(2, ...) end)("
                   "e:_CallMethod('Echoer', 'Echo', 1, nil, 'three'))"),
              "5, true, 3, 1, nil, three");
    EXPECT_EQ(Eval("e:_CallMethod('TestWidget', 'GetName'), e:_GetField('Echoer', 'Echo') ~= e.Echo"), "start, true");
}

TEST_F(LuaClassTest, GenericMethodsOnATableWithoutAnObject) {
    // A plain table has no native object behind it: it is not valid, yet releasing it still
    // reports true.
    EXPECT_EQ(Eval("GetRegistryInfo('TestWidget').__index._IsValid({}), GetRegistryInfo('TestWidget').__index._Release({})"),
              "false, true");
}

TEST_F(LuaClassTest, ScriptClassOverNativeParentMakesTheNativeObjectWithTheScriptTable) {
    ASSERT_EQ(Run(R"(BuildType({_type = 'Knob', _parents = {'TestWidget'}, _fields = {
        GetName = function(self) return 'knob' end,
        Turn = function(self) self:SetCount(self:GetCount() + 1) end }}))"),
              "");
    // Make returns a function, and calling that one creates the object, hence the second pair of
    // brackets.
    ASSERT_EQ(Run("k = Make('Knob')(); k:Turn()"), "");
    Ref<TestWidget> knob(ObjectOf<TestWidget>("k"));
    ASSERT_TRUE(knob);
    // The script method worked on the native object itself: the count starts at 7 and one Turn
    // makes it 8.
    EXPECT_EQ(knob->GetCount(), 8);
    // Without a "__type" field of its own the class reports its native root.
    EXPECT_EQ(Eval("k:GetName(), k:_CallMethod('TestWidget', 'GetName'), getmetatable(k).__index.__type"),
              "knob, start, LuaSubclass");
}

TEST_F(LuaClassTest, BuildTypeAndMakeTakeWhatTheyAreGiven) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    // The cases share one Lua state and depend on their order: 'Lonely' is built in the second and
    // used in the next two, and the table for 'Unknown' is left behind by the Make call before it.
    // Parents that do not exist or are not names, and fields that are not a table, are skipped
    // without failing the build.
    const Case cases[] = {
        {"BuildType(), BuildType('Name'), BuildType({_type = 5})", "false, false, false"},
        {"BuildType({_type = 'Lonely', _parents = {'NoSuchParent', 7}, _fields = 3})", "true"},
        {"GetRegistryInfo('Lonely').__index.__type, next(GetRegistryInfo('Lonely').__parents)", "Lonely, nil"},
        {"select('#', Make('Lonely')), select('#', Make()), select('#', Make('Unknown'))", "0, 0, 0"},
        {"type(GetRegistryInfo('Unknown'))", "table"},  // Make leaves an empty class table
        {"type(Make('TestWidget')), select('#', Make('TestButton'))", "function, 0"},
        {"select('#', GetRegistryInfo('')), select('#', GetRegistryInfo(5))", "0, 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Eval(c.expression), c.expected);
    }
}

TEST_F(LuaClassTest, ClassTableMadeEmptyEarlierIsFilledWhenTheClassIsBuilt) {
    // The early Make leaves an empty table under the name. BuildType has to fill that table and
    // not take its presence as a sign that the class is already built.
    ASSERT_EQ(Run("Make('Late'); BuildType({_type = 'Late', _parents = {'TestWidget'}})"), "");
    EXPECT_EQ(Eval("type(GetRegistryInfo('Late').__index.GetCount), GetRegistryInfo('Late').__index.__type"),
              "function, LuaSubclass");
}

TEST_F(LuaClassTest, GuardedTableGetsItsFinaliserCalled) {
    // GCGuard adds an entry to the table whose value is a serial number; the loops find it without
    // knowing its key, and two guards in a row differ by 1. A number instead of a table is
    // accepted without an error. The guarded table is local, so nothing refers to it once the
    // chunk has ended.
    ASSERT_EQ(Run(R"(
        local a, b = {}, {}
        GCGuard(a); GCGuard(b)
        local serialA, serialB
        for _, v in pairs(a) do serialA = v end
        for _, v in pairs(b) do serialB = v end
        difference = serialB - serialA
        local guarded = setmetatable({name = 'guarded'}, {__gc = function(t) finalised = t.name end})
        GCGuard(guarded)
        GCGuard(5)
    )"),
              "");
    // The finaliser stores its result in a global, which can be read only after this collection
    // has run.
    CollectGarbage();
    EXPECT_EQ(Eval("difference, finalised"), "1, guarded");
}

TEST_F(LuaClassTest, DottedNamesCreateTheirTables) {
    const auto answer = [](lua_State* state) { return lua::PushInt(state, 42); };
    EXPECT_EQ(lua::RegisterFunction(L, "deep.er.Answer", answer), 1);
    // The empty part between the two dots becomes a table under the empty key, reached below as
    // a[''].
    EXPECT_EQ(lua::RegisterFunction(L, "a..b", answer), 1);
    ASSERT_EQ(Run("blocked = 5"), "");
    // A number already sits where a table is needed, so the registration returns 0 and leaves the
    // 5 in place.
    EXPECT_EQ(lua::RegisterFunction(L, "blocked.Answer", answer), 0);
    EXPECT_EQ(Eval("deep.er.Answer(), a[''].b(), blocked"), "42, 42, 5");
}

TEST_F(LuaClassTest, PushersBuildTheirValues) {
    // A zero character becomes an empty string, an empty wide string becomes nil, and a byte
    // string keeps the zero inside it, so its length stays 3. The largest int must arrive exactly,
    // which a detour through float would not allow.
    const std::pair<const char*, std::function<int()>> values[] = {
        {"char", [&] { return lua::PushChar(L, 'a'); }},
        {"nul", [&] { return lua::PushChar(L, '\0'); }},
        {"point", [&] { return lua::PushPoint(L, 1.5f, -2.0f); }},
        {"pointInt", [&] { return lua::PushPointInt(L, 2147483647, -3); }},
        {"emptyWide", [&] { return PushWideStringToLua(L, WString()); }},
        {"bytes", [&] { return PushStringToLua(L, AString("a\0b", 3)); }},
    };
    for (const auto& [name, push] : values) {
        ASSERT_EQ(push(), 1);
        // Takes the pushed value off the stack, so the next pusher starts from the same height.
        lua_setglobal(L, name);
    }
    EXPECT_EQ(Eval("char, #nul, point.x, point.y, pointInt.x, pointInt.y, emptyWide, #bytes"),
              "a, 0, 1.5, -2, 2147483647, -3, nil, 3");
}
