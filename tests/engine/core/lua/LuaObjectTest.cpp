/*
 * Checks how a native object and its Lua table find each other and what happens when either one
 * goes first. An object gets its table from C++ or is made by a script; a handle inside the table
 * leads back to the object, while table holders on the C++ side keep or watch the table through
 * the Lua registry. The tests end one side, by a release, a garbage collection, a script's call of
 * the finaliser or the closing of the state, and then probe the other. The timer tests add a
 * hand-driven clock and advance it in fixed steps, so that the order of ticks is exact. The
 * fixture demands an empty Lua stack at the end, so whatever a test pushes it must pop.
 */
#include <gtest/gtest.h>

#include <string>

#include "LuaTestSupport.h"
#include "TestClasses.h"
#include "engine/core/time/TimeManager.h"
#include "engine/core/time/Timers.h"
#include "engine/platform/Clock.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

// Registry entries that hold a table under a light-userdata key: the holders
// of strong table references among them.
int TableEntriesUnderLightKeys(lua_State* L) {
    int count = 0;
    // A nil key starts the walk. Popping just the value leaves the key for the next lua_next, and
    // the final call removes that key itself, so the stack ends as it began.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TLIGHTUSERDATA && lua_istable(L, -1)) ++count;
        lua_pop(L, 1);
    }
    return count;
}

// Finds the weak handle inside the global object table and calls its finaliser
// the way a script can, several times and with wrong arguments.
constexpr const char* CallFinaliserAgain = R"(
    local handle
    for k, v in pairs(%s) do if type(v) == 'userdata' then handle = v end end
    local release = getmetatable(handle).__gc
    release(handle); release(handle); release({}); release(io.stdout); release()
)";

std::string WithGlobal(const char* pattern, const char* global) {
    std::string code(pattern);
    // Fills in the first "%s" and no other. The pattern must contain one: with none, find returns
    // npos and replace throws.
    code.replace(code.find("%s"), 2, global);
    return code;
}

}  // namespace

using LuaObjectTableTest = LuaTest;

TEST_F(LuaObjectTableTest, TableFindsItsObjectAndAnswersTheClassMethods) {
    TestWidget widget;
    Publish(widget, "w");
    EXPECT_EQ(ObjectOf<TestWidget>("w"), &widget);
    // The widget is a local variable of the test, and _Release answers false for it. Once an
    // object is gone the same call answers true, as the next test shows.
    EXPECT_EQ(Eval("w:GetCount(), w:_IsValid(), w:_Release()"), "7, true, false");
    EXPECT_EQ(Eval("getmetatable(w) == GetRegistryInfo('TestWidget')"), "true");
}

TEST_F(LuaObjectTableTest, NativeObjectDeletedFirstLeavesATableWhoseMethodsDoNothing) {
    for (const bool withHandler : {true, false}) {
        SCOPED_TRACE(withHandler ? "with OnTableDisconnect" : "without OnTableDisconnect");
        Ref<TestWidget> owner(new TestWidget);
        Publish(*owner, "w");
        ASSERT_EQ(Run("disconnected = nil"), "");
        if (withHandler) {
            ASSERT_EQ(Run("function w:OnTableDisconnect() disconnected = self end"), "");
        }
        // Counted after the handler is installed, so that the release below is the one thing that
        // can change the number.
        const int entries = TableEntriesUnderLightKeys(L);

        owner.Release();

        EXPECT_EQ(TableEntriesUnderLightKeys(L), entries - 1) << "the registry entry went with the object";
        // The handler receives the object's own table as self. Without a handler the global stays
        // nil and the comparison is false.
        EXPECT_EQ(Eval("disconnected == w"), withHandler ? "true" : "false");
        EXPECT_EQ(Eval("w:_IsValid(), w:_Release()"), "false, true");
        // Methods called on the orphaned table return no values and raise no error, so scripts
        // that still hold it keep running.
        EXPECT_EQ(Eval("select('#', w:GetCount()), select('#', w:SetCount(3))"), "0, 0");
        EXPECT_EQ(ObjectOf<TestWidget>("w"), nullptr);
    }
}

TEST(LuaStateLifetimeTest, HoldersThatOutliveTheStateTouchNothing) {
    TestWidget widget;
    LuaStrongTable strong;
    LuaWeakTable weak;
    {
        LuaMgr manager;
        ASSERT_TRUE(manager.Initialize());
        lua_State* L = manager.GetState();
        ASSERT_TRUE(widget.CreateLuaTable(nullptr));
        lua_newtable(L);
        strong.SetFromStack(L, -1);
        // Both holders and the widget are declared outside this block, so the manager closes its
        // state while they still refer to tables in it.
        weak.SetFromStack(L, -1);
        lua_pop(L, 1);
    }
    EXPECT_FALSE(strong.PushTable());
    EXPECT_FALSE(weak.PushTable());
    EXPECT_FALSE(strong.CallMethod("OnUpdate"));
    const LuaWeakTable copy = weak;
    // A copy of a weak table normally gets a holder of its own; with the state closed there is
    // nothing to make one in.
    EXPECT_FALSE(copy.HasHolder());
    EXPECT_FALSE(widget.PushTable());
    EXPECT_FALSE(widget.CreateLuaTable(nullptr)) << "no state to build a table in";
    strong.Reset();
    weak.Reset();
    widget.DisconnectTable();
}

TEST(LuaStateLifetimeTest, HoldersMadeWithoutABindingStateHoldNothing) {
    lua_State* foreign = luaL_newstate();
    lua_newtable(foreign);
    // Neither a null state nor one opened without a manager has the binding set up. Index 1 exists
    // in the foreign state alone, so the null case must fail before the stack is looked at.
    for (lua_State* L : {static_cast<lua_State*>(nullptr), foreign}) {
        LuaStrongTable table;
        table.SetFromStack(L, 1);
        EXPECT_TRUE(table.HasHolder());
        EXPECT_EQ(table.GetState(), nullptr);
        EXPECT_FALSE(table.PushTable());
    }
    // The table pushed above is still the one value there: the refused calls neither took it nor
    // added to it.
    EXPECT_EQ(lua_gettop(foreign), 1);
    lua_close(foreign);
}

TEST_F(LuaObjectTableTest, WeakTableCopiesGetHolderOfTheirOwnAndStrongCopiesShare) {
    ASSERT_EQ(Run("shared = {}"), "");
    lua_getglobal(L, "shared");
    LuaWeakTable weak;
    LuaStrongTable strong;
    weak.SetFromStack(L, -1);
    strong.SetFromStack(L, -1);
    lua_pop(L, 1);

    LuaWeakTable weakCopy = weak;
    const LuaStrongTable strongCopy = strong;
    // The originals are reset before the copies are used, so a copy that depended on its source
    // would fail to push.
    weak.Reset();
    strong.Reset();
    ASSERT_TRUE(weakCopy.PushTable());
    ASSERT_TRUE(strongCopy.PushTable());
    lua_getglobal(L, "shared");
    // From the top down the stack holds the global, the strong copy's table and the weak copy's
    // table; all three must be the same table.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    EXPECT_TRUE(lua_rawequal(L, -1, -3));
    lua_pop(L, 3);
}

TEST_F(LuaObjectTableTest, WeakReferenceDoesNotKeepItsTableAlive) {
    ASSERT_EQ(Run("dropped = {}"), "");
    lua_getglobal(L, "dropped");
    LuaWeakTable weak;
    weak.SetFromStack(L, -1);
    lua_pop(L, 1);
    ASSERT_EQ(Run("dropped = nil"), "");
    CollectGarbage();
    // The holder survives the table it watched, so HasHolder does not tell whether the table is
    // alive; PushTable does.
    EXPECT_TRUE(weak.HasHolder());
    EXPECT_FALSE(weak.PushTable());
}

TEST_F(LuaObjectTableTest, ReadFromStackTakesOnlyTables) {
    LuaStrongTable table;
    lua_pushnumber(L, 1);
    EXPECT_FALSE(table.ReadFromStack(L, -1));
    EXPECT_FALSE(table.HasHolder());
    lua_newtable(L);
    EXPECT_TRUE(table.ReadFromStack(L, -1));
    EXPECT_TRUE(table.PushTable());
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    // Reading leaves its value on the stack, so the number, the new table and the pushed copy are
    // all still there.
    lua_pop(L, 3);
}

TEST_F(LuaObjectTableTest, LuaOwnedObjectIsDeletedByTheFirstCollectionAfterItsTableIsDropped) {
    ASSERT_EQ(Run("owned = Make('LuaBaseClass')()"), "");
    // A weak reference lets the test watch the object without keeping it alive.
    const WeakRef<LuaObjectBase> object(ObjectOf<LuaObjectBase>("owned"));
    ASSERT_FALSE(object.IsNull());
    CollectGarbage();
    EXPECT_FALSE(object.IsNull()) << "the table is still reachable";
    ASSERT_EQ(Run("owned = nil"), "");
    CollectGarbage();
    EXPECT_TRUE(object.IsNull());
}

TEST_F(LuaObjectTableTest, LuaOwnedObjectHeldByAStrongHandleOutlivesItsTable) {
    ASSERT_EQ(Run("owned = Make('LuaBaseClass')()"), "");
    Ref<LuaObjectBase> holder(ObjectOf<LuaObjectBase>("owned"));
    ASSERT_TRUE(holder);
    ASSERT_EQ(Run("owned = nil"), "");
    CollectGarbage();
    // The collection took the table, while the strong handle kept the object, which now lives on
    // without one.
    EXPECT_FALSE(holder->HasTable());
    const WeakRef<LuaObjectBase> watch(holder.Get());
    holder.Release();
    EXPECT_TRUE(watch.IsNull());
}

TEST_F(LuaObjectTableTest, EngineKindObjectMadeFromLuaKeepsItsTableAlive) {
    ASSERT_EQ(Run("made = Make('LuaSubclass')(); made.tag = 'kept'"), "");
    LuaObjectBase* object = ObjectOf<LuaObjectBase>("made");
    const WeakRef<LuaObjectBase> watch(object);
    ASSERT_EQ(Run("made = nil"), "");
    CollectGarbage();
    ASSERT_FALSE(watch.IsNull());
    // The script dropped its last reference, yet the table is still there with its field, so the
    // object itself must be keeping it.
    ASSERT_TRUE(object->PushTable());
    lua_getfield(L, -1, "tag");
    EXPECT_STREQ(lua_tostring(L, -1), "kept");
    lua_pop(L, 2);
    // The raw pointer is still valid because the weak reference was checked above. Releasing
    // through a temporary Ref deletes the object, and its hold on the table ends with it.
    Ref<LuaObjectBase>(object).Release();
    EXPECT_TRUE(watch.IsNull());
}

TEST_F(LuaObjectTableTest, SecondCreateLuaTableKeepsTheFirstTable) {
    TestWidget widget;
    Publish(widget, "w");
    EXPECT_FALSE(widget.CreateLuaTable(nullptr));
    ASSERT_TRUE(widget.PushTable());
    lua_getglobal(L, "w");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
}

TEST_F(LuaObjectTableTest, OnTableConnectRunsOnceAndCanCallTheObject) {
    // The handler calls a method on self, so the table must already lead to the object when
    // OnTableConnect runs; the count then goes from 7 to 42.
    ASSERT_EQ(Run(R"(BuildType({_type = 'ConnectingWidget', _parents = {'TestWidget'}, _fields = {
        OnTableConnect = function(self) connects = (connects or 0) + 1; self:SetCount(42) end }}))"),
              "");
    TestWidget widget;
    Publish(widget, "w", "ConnectingWidget");
    EXPECT_EQ(widget.GetCount(), 42);
    EXPECT_EQ(Eval("connects"), "1");
}

TEST_F(LuaObjectTableTest, AttachLuaTableMakesAnExistingTableTheObjectsTable) {
    ASSERT_EQ(Run("existing = {tag = 'mine'}"), "");
    lua_getglobal(L, "existing");
    LuaStrongTable existing;
    existing.SetFromStack(L, -1);
    lua_pop(L, 1);
    TestWidget widget;
    ASSERT_TRUE(widget.AttachLuaTable(existing, nullptr));
    // Attaching adds the class methods and the link to the object, and leaves the fields the table
    // already had.
    EXPECT_EQ(Eval("existing:GetCount(), existing.tag"), "7, mine");
    EXPECT_EQ(ObjectOf<TestWidget>("existing"), &widget);
    // An empty holder has no table to attach, so the call reports failure.
    EXPECT_FALSE(TestWidget().AttachLuaTable(LuaStrongTable(), nullptr));
}

TEST_F(LuaObjectTableTest, ObjectTableOfAnUnregisteredClassHasNoMetatableButFindsItsObject) {
    TestWidget widget;
    Publish(widget, "w", "NeverRegistered");
    // With no such class there is no metatable to set and no methods to inherit, but the link to
    // the object does not depend on the class.
    EXPECT_EQ(Eval("getmetatable(w), w.GetCount"), "nil, nil");
    EXPECT_EQ(ObjectOf<TestWidget>("w"), &widget);
}

TEST_F(LuaObjectTableTest, OnlyObjectTablesLeadToAnObject) {
    TestWidget widget;
    Publish(widget, "w");
    // Overwriting every key of the object's table hits the one that holds the handle without the
    // test having to know it. A file is also a full userdata, so checking the Lua type alone would
    // accept it.
    ASSERT_EQ(Run("foreign = {}; for k, v in pairs(w) do foreign[k] = io.stdout end"), "");
    ASSERT_EQ(Run("copied = {}; for k, v in pairs(w) do copied[k] = v end"), "");
    struct Case {
        const char* value;
        bool findsObject;
    };
    const Case cases[] = {
        {"42", false},
        {"'text'", false},
        {"{}", false},
        {"{[1] = 2}", false},
        {"foreign", false},                           // someone else's userdata under the key
        {"setmetatable({}, {__index = w})", true},    // inherits the object through "__index"
        {"copied", true},                             // the same handle in another table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(luaL_loadstring(L, (std::string("return ") + c.value).c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        EXPECT_EQ(GetLuaObject<TestWidget>(L, -1).Get(), c.findsObject ? &widget : nullptr);
        lua_pop(L, 1);
    }
}

TEST_F(LuaObjectTableTest, FinaliserCalledAgainByAScriptIsHarmless) {
    TestWidget widget;
    Publish(widget, "w");
    ASSERT_EQ(Run(WithGlobal(CallFinaliserAgain, "w")), "");
    // The first call cuts the link between table and widget, and the repeated and mistyped calls
    // change nothing more. The widget itself lives on, as it belongs to the test.
    EXPECT_FALSE(widget.HasTable());
    EXPECT_EQ(Eval("w:_IsValid()"), "false");

    ASSERT_EQ(Run("owned = Make('LuaBaseClass')()"), "");
    const WeakRef<LuaObjectBase> owned(ObjectOf<LuaObjectBase>("owned"));
    ASSERT_EQ(Run(WithGlobal(CallFinaliserAgain, "owned")), "");
    EXPECT_TRUE(owned.IsNull()) << "the Lua-owned object went once";
    ASSERT_EQ(Run("owned = nil; w = nil"), "");
    CollectGarbage();  // the collector finalises both handles once more
}

TEST_F(LuaObjectTableTest, HandlersCallTheTableWithItsArguments) {
    ASSERT_EQ(Run(R"(
        listener = {}
        function listener:OnEvent(...) received = select('#', ...) .. ':' .. tostring((...) == other) end
        other = {}
    )"),
              "");
    LuaStrongTable listener;
    LuaStrongTable other;
    lua_getglobal(L, "listener");
    listener.SetFromStack(L, -1);
    lua_getglobal(L, "other");
    other.SetFromStack(L, -1);
    lua_pop(L, 2);
    // The listener records the number of arguments after self and whether the first is the
    // expected table: one match gives "1:true".
    EXPECT_TRUE(listener.CallMethodWithTable("OnEvent", other));
    EXPECT_EQ(Eval("received"), "1:true");
    // An empty holder is passed as no argument at all, not as nil, so the count is 0.
    EXPECT_TRUE(listener.CallMethodWithTable("OnEvent", LuaStrongTable()));
    EXPECT_EQ(Eval("received"), "0:false");
    EXPECT_FALSE(listener.CallMethod("Missing"));
    ASSERT_EQ(Run("function listener:Fails() error('no') end"), "");
    // A handler that raises an error gives the same false as a missing one, and the error does not
    // escape to the caller.
    EXPECT_FALSE(listener.CallMethod("Fails"));
    ASSERT_EQ(Run("setmetatable(listener, {__index = function() error('no') end})"), "");
    EXPECT_FALSE(listener.CallMethod("Unknown")) << "a failing lookup is a missing handler";
}

TEST_F(LuaObjectTableTest, ConnectTableSharesTheReferenceAndRunsOnTableConnect) {
    ASSERT_EQ(Run("shared = {}; function shared:OnTableConnect() connects = (connects or 0) + 1 end"), "");
    lua_getglobal(L, "shared");
    LuaStrongTable table;
    table.SetFromStack(L, -1);
    lua_pop(L, 1);
    TestWidget widget;
    widget.ConnectTable(table);
    EXPECT_EQ(Eval("connects"), "1");
    EXPECT_TRUE(widget.HasTable());
    // The widget and the local holder share one registry entry, which goes when the second of them
    // lets go.
    const int entries = TableEntriesUnderLightKeys(L);
    widget.DisconnectTable();
    EXPECT_EQ(TableEntriesUnderLightKeys(L), entries) << "the other copy still holds the entry";
    table.Reset();
    EXPECT_EQ(TableEntriesUnderLightKeys(L), entries - 1);
}

TEST_F(LuaObjectTableTest, ReleaseFromADisconnectHandlerDeletesAnObjectOnce) {
    const char* handler = "function owned:OnTableDisconnect() released = self:_Release() end";
    // While the object is being deleted, the handler's release finds it dying.
    ASSERT_EQ(Run("owned = Make('LuaBaseClass')()"), "");
    Ref<LuaObjectBase> holder(ObjectOf<LuaObjectBase>("owned"));
    ASSERT_EQ(Run(handler), "");
    // Deletion runs the disconnect handler, whose _Release answers false, so the object is not
    // deleted a second time.
    holder.Release();
    EXPECT_EQ(Eval("released, owned:_IsValid()"), "false, false");

    // Disconnected by a script's finaliser call, the object goes inside the handler.
    ASSERT_EQ(Run("owned = Make('LuaBaseClass')()"), "");
    const WeakRef<LuaObjectBase> watch(ObjectOf<LuaObjectBase>("owned"));
    ASSERT_EQ(Run(handler), "");
    // The first finaliser call runs the handler, which deletes the object; the remaining calls in
    // the same script then meet a handle with no object behind it.
    ASSERT_EQ(Run(WithGlobal(CallFinaliserAgain, "owned")), "");
    EXPECT_EQ(Eval("released"), "true");
    EXPECT_TRUE(watch.IsNull());
}

// --- Timers ---

class LuaTimerTest : public LuaTest {
protected:
    // One full frame step of 16 ms.
    void Step() {
        clock.AdvanceMs(16);
        time.UpdateClampedTime();
        time.UpdateRealTime();
        time.UpdateChannel(GAME_TIME);
        time.UpdateChannel(SYSTEM_TIME);
        // The channels are advanced first, so the scheduler works with this frame's time. System
        // timers run before game timers, which fixes the order of ticks that fall in the same
        // step.
        scheduler.Update(SYSTEM_TIME);
        scheduler.Update(GAME_TIME);
    }
    // The ids the global object's "OnTimer" received, one step per group.
    std::string TicksOver(int steps) {
        std::string log;
        for (int i = 0; i < steps; ++i) {
            // A fresh list for each step keeps the groups apart: an idle step shows as "[]".
            EXPECT_EQ(Run("ticks = {}"), "");
            Step();
            log += "[" + Eval("table.concat(ticks, ',')") + "]";
        }
        return log;
    }
    void RecordTicksOf(const char* global) {
        // A call with the wrong self logs 'wrong self' in place of the id, so the comparison of
        // ticks catches it too.
        ASSERT_EQ(Run(std::string("function ") + global +
                      ":OnTimer(id) ticks[#ticks + 1] = rawequal(self, " + global + ") and id or 'wrong self' end"),
                  "");
    }

    // Members are destroyed in reverse order, so the clock outlives the time manager and the
    // scheduler.
    Platform::ManualClock clock;
    TimeManager time;
    TimerScheduler scheduler;
};

TEST_F(LuaTimerTest, TicksCallOnTimerWithSelfAndId) {
    TestWidget widget;
    Publish(widget, "w");
    RecordTicksOf("w");
    // The arguments are the id, the interval in seconds, whether it repeats, and the channel.
    ASSERT_EQ(Run("w:SetTimer(5, 0.03, false, 0); w:SetTimer(6, 0.016, true, 1)"), "");
    // Timer 5 needs 30 ms, which is reached at the second step (32 ms), and fires once. Timer 6
    // fires at each 16 ms step and comes second because its channel is updated later.
    EXPECT_EQ(TicksOver(4), "[6][5,6][6][6]");
    ASSERT_EQ(Run("w:RemoveTimer(6)"), "");
    EXPECT_EQ(TicksOver(2), "[][]");
}

TEST_F(LuaTimerTest, SetTimerNeedsAllFourArguments) {
    TestWidget widget;
    Publish(widget, "w");
    RecordTicksOf("w");
    // A missing or mistyped argument sets no timer and raises no error.
    ASSERT_EQ(Run("w:SetTimer(1, 0.016, true); w:SetTimer(2, 0.016); w:SetTimer(3, 'soon', true, 0)"), "");
    EXPECT_EQ(TicksOver(2), "[][]");
}

TEST_F(LuaTimerTest, IntervalsOutOfRangeStayInRange) {
    struct Case {
        const char* seconds;
        const char* ticks;
    };
    const Case cases[] = {
        {"1e30", "[][]"},      // clamped to the longest interval
        {"-5", "[1][]"},       // due at once
        {"0/0", "[1][]"},      // not a number: due at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A new widget for each case takes its timers with it when it goes, so no timer carries
        // over into the next case.
        TestWidget widget;
        Publish(widget, "w");
        RecordTicksOf("w");
        ASSERT_EQ(Run(std::string("w:SetTimer(1, ") + c.seconds + ", false, 0)"), "");
        EXPECT_EQ(TicksOver(2), c.ticks);
    }
}

TEST_F(LuaTimerTest, DeletedObjectsTimersNeverFire) {
    auto widget = std::make_unique<TestWidget>();
    Publish(*widget, "w");
    RecordTicksOf("w");
    ASSERT_EQ(Run("w:SetTimer(1, 0.016, true, 0)"), "");
    // The table and its OnTimer are still reachable through the global, so a timer that outlived
    // the object would show in the log.
    widget.reset();
    EXPECT_EQ(TicksOver(2), "[][]");
}

TEST_F(LuaTimerTest, HandlerMayDeleteItsOwnObject) {
    ASSERT_EQ(Run("owned = Make('LuaBaseClass')(); ticks = {}"), "");
    const WeakRef<LuaObjectBase> watch(ObjectOf<LuaObjectBase>("owned"));
    ASSERT_EQ(Run("function owned:OnTimer(id) ticks[#ticks + 1] = id; self:_Release() end"), "");
    ASSERT_EQ(Run("owned:SetTimer(3, 0.016, true, 0); owned:SetTimer(4, 0.016, true, 0)"), "");
    // Both timers are due in the same step. The handler for 3 deletes the object, so 4 must be
    // dropped even though its time has come.
    EXPECT_EQ(TicksOver(2), "[3][]");
    EXPECT_TRUE(watch.IsNull());
}
