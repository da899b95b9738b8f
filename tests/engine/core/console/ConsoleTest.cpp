/*
 * Drives a Console end to end: functions are registered from C++ or Lua, lines go in through
 * Execute, and the results are read back from the recorded handler calls, the print buffer, the
 * history or Lua globals. Most tests share a fixture that brings up Lua first and holds one
 * console and one recording handler; the last test does without Lua. Rows in the table-driven
 * tests run in order against the same console, so earlier rows can decide later ones. Printed()
 * skips the greeting, so it expects that line to be still at the front of the buffer.
 */
#include "engine/core/console/Console.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log/Logger.h"
#include "engine/core/lua/LuaTestSupport.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

using Parts = std::vector<WString>;

// Keeps the parts of every call it receives.
class RecordingHandler : public IConsoleHandler {
public:
    void HandleConsoleFunction(const ConsoleCall& call) override {
        // The parts are copied before the callback runs, so the call stays on record whatever the
        // callback does to the console.
        calls.push_back(call.parts);
        // Calling an empty std::function throws, and most tests leave onCall unset.
        if (onCall) onCall(call);
    }
    std::vector<Parts> calls;
    std::function<void(const ConsoleCall&)> onCall;
};

// A console made once the Lua manager runs, as the engine makes it.
class ConsoleTest : public LuaTest {
protected:
    ConsoleTest() : console(std::make_unique<Console>()) {}

    // The lines printed since the greeting.
    Parts Printed() const {
        const Parts& buffer = console->GetPrintBuffer();
        return Parts(buffer.begin() + 1, buffer.end());
    }

    // Declared before the console, so it is destroyed after it; the console holds a bare pointer
    // to this handler for as long as a function is registered.
    RecordingHandler handler;
    std::unique_ptr<Console> console;
};

TEST_F(ConsoleTest, RegistrationFollowsTheNameRules) {
    // The order of the rows matters. The second row fails only because the first took x.f, and
    // "y.g" fails because " y . g " was already entered under the trimmed name.
    const struct {
        const char16_t* name;
        int32_t parameterCount;
        bool entered;
    } cases[] = {
        {u"x.f", 2, true},
        {u"x.f", 1, false},      // taken
        {u"X.f", 1, true},       // names are case-sensitive
        {u" y . g ", 1, true},   // blanks around the parts are dropped
        {u"y.g", 1, false},
        {u".h", 1, true},        // a leading dot names the root
        {u"h", 1, false},
        {u"a.b.c.f", 1, true},   // namespaces nest
        {u"echo", 3, false},     // the console's own
        {u"", 0, false},
        {u".", 0, false},
        {u"x.", 0, false},
        {u"x..f", 0, false},
        {u"x. .f", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console->RegisterFunction(c.name, c.parameterCount, &handler), c.entered)
            << WideToAnsi(c.name);
    }
    // The name is valid and free, so the null handler alone causes the refusal.
    EXPECT_FALSE(console->RegisterFunction(u"z.f", 0, nullptr));
    // These calls show which names were really stored: " y . g " answers to y.g, and ".h" answers
    // to plain h, which is also how the first part is spelled.
    console->Execute(u"y.g one", false);
    console->Execute(u"h two", false);
    EXPECT_EQ(handler.calls, (std::vector<Parts>{{u"y.g", u"one"}, {u"h", u"two"}}));
}

TEST_F(ConsoleTest, LineIsSplitIntoAsManyPartsAsTheFunctionTakes) {
    ASSERT_TRUE(console->RegisterFunction(u"x.f", 2, &handler));
    ASSERT_TRUE(console->RegisterFunction(u"x.g", 1, &handler));
    ASSERT_TRUE(console->RegisterFunction(u"x.z", 0, &handler));
    // A negative count is accepted and acts like zero: "x.neg extra" reaches the handler as one
    // part.
    ASSERT_TRUE(console->RegisterFunction(u"x.neg", -3, &handler));
    ASSERT_TRUE(console->RegisterFunction(u"root", 1, &handler));
    ASSERT_TRUE(console->RegisterFunction(u"a.b.c.f", 1, &handler));
    // A function with n parameters gets n + 1 parts, and the last one keeps the rest of the line.
    // With n = 2, "x.f 1 2 3" becomes x.f, 1 and "2 3"; "x.f 1" yields only two parts and prints
    // the count message instead of calling. Lookup starts at the root and has no fallback, so
    // a.x.f fails although x.f exists. Blank lines do nothing and print nothing.
    const struct {
        const char16_t* line;
        Parts received;  // empty: no call
        const char16_t* printed;  // null: nothing printed
    } cases[] = {
        {u"x.f 1 2 3", {u"x.f", u"1", u"2 3"}, nullptr},
        {u"x.f 1 2", {u"x.f", u"1", u"2"}, nullptr},
        {u"  x.f 1 2", {u"x.f", u"1", u"2"}, nullptr},
        {u"x.f 1  2", {u"x.f", u"1", u"2"}, nullptr},
        {u"x.f 1", {}, u"Invalid Param Count - Function \"x.f\" uses 2 parameters"},
        {u"x.g", {}, u"Invalid Param Count - Function \"x.g\" uses 1 parameters"},
        {u"x.g padded words  ", {u"x.g", u"padded words"}, nullptr},
        // Without parameters the whole line is the only part.
        {u"x.z", {u"x.z"}, nullptr},
        {u"x.z extra words", {u"x.z extra words"}, nullptr},
        {u"x.neg extra", {u"x.neg extra"}, nullptr},
        {u"root here", {u"root", u"here"}, nullptr},
        {u"a.b.c.f deep", {u"a.b.c.f", u"deep"}, nullptr},
        {u"y.f 1", {}, u"Couldn't find namespace for function y.f"},
        {u"a.x.f 1", {}, u"Couldn't find namespace for function a.x.f"},
        {u"x.nope", {}, u"Function \"x.nope\" wasn't found"},
        {u"a.b.f 1", {}, u"Function \"a.b.f\" wasn't found"},
        {u"X.f 1 2", {}, u"Couldn't find namespace for function X.f"},
        {u"nothing", {}, u"Function \"nothing\" wasn't found"},
        {u"", {}, nullptr},
        {u"   ", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToAnsi(c.line).c_str());
        // The handler is shared by the rows, so calls left from the previous row would spoil the
        // comparison.
        handler.calls.clear();
        // Only lines added after this point are compared, which relies on Execute appending to the
        // buffer without dropping older lines.
        const size_t printedBefore = console->GetPrintBuffer().size();

        console->Execute(c.line, false);

        // An empty row must become an empty list of calls, not a list holding one call without
        // parts.
        EXPECT_EQ(handler.calls, c.received.empty() ? std::vector<Parts>{} : std::vector<Parts>{c.received});
        const Parts& buffer = console->GetPrintBuffer();
        EXPECT_EQ(Parts(buffer.begin() + printedBefore, buffer.end()), c.printed ? Parts{c.printed} : Parts{});
    }
}

TEST_F(ConsoleTest, UnregisteredFunctionIsNoLongerFound) {
    ASSERT_TRUE(console->RegisterFunction(u"x.f", 0, &handler));
    // The name is trimmed as in registration, so this removes x.f. The unknown and the empty name
    // that follow must pass silently: the only line printed in this test comes from the later
    // Execute.
    console->UnregisterFunction(u" x . f ");
    console->UnregisterFunction(u"x.missing");
    console->UnregisterFunction(u"");
    console->Execute(u"x.f", false);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(Printed(), Parts{u"Function \"x.f\" wasn't found"});
    // Registering with another parameter count would still fail if the old entry were there, as
    // the name alone decides.
    EXPECT_TRUE(console->RegisterFunction(u"x.f", 1, &handler)) << "the name is free again";
}

TEST_F(ConsoleTest, HandlerMayUnregisterItsOwnFunctionWhileItRuns) {
    ASSERT_TRUE(console->RegisterFunction(u"x.once", 0, &handler));
    // parts[0] is the complete name here because a function without parameters gets the whole line
    // and the line has no further words. The entry disappears while Execute is still inside the
    // call, so Execute must not need it once the handler returns.
    handler.onCall = [](const ConsoleCall& call) { call.console.UnregisterFunction(call.parts[0]); };
    console->Execute(u"x.once", false);
    console->Execute(u"x.once", false);
    EXPECT_EQ(handler.calls.size(), 1u);
}

TEST_F(ConsoleTest, TypedLinesGoIntoABoundedHistory) {
    // Neither line is recorded: the first is flagged as typed but empty, the second has text but
    // is not flagged.
    console->Execute(u"", true);
    console->Execute(u"echo untyped", false);
    EXPECT_TRUE(console->GetHistory().empty());
    // The loop runs MaxHistory + 1 times, one line more than fits, so exactly the oldest, "echo
    // 0", has to drop out and "echo 1" moves to the front.
    for (int i = 0; i <= int(Console::MaxHistory); ++i) console->Execute(WString::Format(u"echo %d", i), true);
    ASSERT_EQ(console->GetHistory().size(), Console::MaxHistory);
    EXPECT_EQ(console->GetHistory().front(), u"echo 1");
    EXPECT_EQ(console->GetHistory().back(), WString::Format(u"echo %d", int(Console::MaxHistory)));
}

TEST_F(ConsoleTest, EchoPrintsTheRestOfTheLine) {
    EXPECT_EQ(console->GetPrintBuffer(), Parts{u"Use \"?\" to print a list of registered functions"});
    // The double blank survives because echo takes one parameter, and the last part is the
    // untouched rest of the line.
    console->Execute(u"echo hello  there", false);
    console->Execute(u"echo", false);
    EXPECT_EQ(Printed(), (Parts{u"hello  there", u"Invalid Param Count - Function \"echo\" uses 1 parameters"}));
}

TEST_F(ConsoleTest, QuestionMarkListsTheFunctionsOfFirstLevelNamespacesOnly) {
    const Parts header = {u"Console functions:", u"-----------------------------------"};
    console->Execute(u"?", false);
    // Splitting with trimming lets the closing run of newlines end in one empty line.
    EXPECT_EQ(Printed(), (Parts{header[0], header[1], u""}));

    // A second console starts with its own buffer, free of the listing printed above.
    Console listing;
    ASSERT_TRUE(listing.RegisterFunction(u"audio.stop", 0, &handler));
    ASSERT_TRUE(listing.RegisterFunction(u"audio.play", 1, &handler));
    ASSERT_TRUE(listing.RegisterFunction(u"deep.er.f", 2, &handler));
    ASSERT_TRUE(listing.RegisterFunction(u"rootfn", 0, &handler));
    listing.Execute(u"?", false);
    const Parts& buffer = listing.GetPrintBuffer();
    // The output is ordered by name, not by registration: play comes before stop. rootfn has no
    // namespace and deep.er.f lies two levels down, so neither appears.
    EXPECT_EQ(Parts(buffer.begin() + 1, buffer.end()),
              (Parts{header[0], header[1], u"audio.play ( 1 arg(s) )", u"audio.stop ( 0 arg(s) )", u""}));
}

TEST_F(ConsoleTest, ZeroParameterBuiltInsIgnoreCallsWithExtraWords) {
    // The function is found by its first word but receives the whole line as its single part. The
    // built-ins do nothing with such a line, and no count message is printed because zero
    // parameters can't be too few.
    console->Execute(u"? please", false);
    console->Execute(u"exit now", false);  // no engine either: nothing to close
    EXPECT_TRUE(Printed().empty());
}

TEST_F(ConsoleTest, LoggerCommandsRunThroughTheConsole) {
    Logger logger;
    ASSERT_TRUE(console->RegisterFunctions(Logger::ConsoleCommands(), &logger));
    // The second pass over the same table finds the names occupied, so the overall result is
    // false.
    EXPECT_FALSE(console->RegisterFunctions(Logger::ConsoleCommands(), &logger)) << "every name is taken";

    // Clearing the mask first makes the next check exact: after enabling one channel, only its bit
    // may be set.
    console->Execute(u"log.disableall", false);
    console->Execute(u"log.enable game", false);
    EXPECT_EQ(logger.GetChannelMask(), kLogGame);
    console->Execute(u"log.enableall", false);
    // The channel is named in upper case here and in lower case above; both are accepted.
    console->Execute(u"log.disable XML", false);
    EXPECT_EQ(logger.GetChannelMask(), ~kLogXml);
    // The filter may contain blanks, since everything after the command name arrives as one part.
    console->Execute(u"log.filteron two words", false);
    EXPECT_EQ(logger.GetFilter(), u"two words");
    console->Execute(u"log.filteroff", false);
    EXPECT_TRUE(logger.GetFilter().empty());
    EXPECT_TRUE(Printed().empty());
}

TEST_F(ConsoleTest, LuaManagerCommandsRunThroughTheConsole) {
    manager.RegisterConsoleFunctions(*console);
    // The command asks for menus/set.lua, yet the file lies under the script folder with the
    // extension .luc, so the manager maps both folder and extension. The script counts its runs,
    // so a result of 1 proves it ran once.
    files.Add(u"script\\menus\\set.luc", "fromFile = (fromFile or 0) + 1");
    console->Execute(u"lua.dofile menus/set.lua", false);
    console->Execute(u"lua.dostring fromText = GAME_TIME + 1", false);
    // A leading slash makes the rest of the line Lua source, with no function name to look up.
    console->Execute(u"/fromSlash = 'a b'", false);
    EXPECT_EQ(Eval("fromFile, fromText, fromSlash"), "1, 2, a b");

    ASSERT_EQ(Run("owned = Make('LuaBaseClass')()"), "");
    // The weak reference has to be taken while the global still names the object. Once the global
    // is nil it is the only way left to see whether the collection destroyed it.
    const WeakRef<LuaObjectBase> owned(ObjectOf<LuaObjectBase>("owned"));
    ASSERT_EQ(Run("owned = nil"), "");
    console->Execute(u"lua.collectgarbage", false);
    EXPECT_TRUE(owned.IsNull());

    console->Execute(u"lua.dofile", false);
    console->Execute(u"lua.dofile missing.lua", false);
    console->Execute(u"lua.dostring error('dropped')", false);
    // Only the missing argument is reported in the console. The missing file and the Lua error
    // leave no line in the print buffer.
    EXPECT_EQ(Printed(), Parts{u"Invalid Param Count - Function \"lua.dofile\" uses 1 parameters"});
}

TEST_F(ConsoleTest, ConsoleIsTheLuaGlobalGConsoleAndStays) {
    EXPECT_EQ(ObjectOf<Console>("g_Console"), console.get());
    // A script can't release the console: _Release returns false and the object is still valid
    // afterwards. SetTimer is nil because the console doesn't offer that method to Lua.
    EXPECT_EQ(Eval("g_Console:_Release(), g_Console:_IsValid(), g_Console.SetTimer"), "false, true, nil");
}

TEST_F(ConsoleTest, LuaHandlerTableReceivesThePartsInTheAnsiCodePage) {
    // The handler appends a marker if it is called with another self, so the exact comparison
    // below also proves that the registered table is passed as self.
    ASSERT_EQ(Run(R"(
        said = {}
        speaker = {}
        function speaker:HandleConsoleFunction(parts)
            said[#said + 1] = table.concat(parts, '|') .. (self == speaker and '' or ' (not self)')
        end
        ok = g_Console:RegisterConsoleFunction('game.say', 1, speaker)
    )"),
              "");
    EXPECT_EQ(Eval("ok"), "true");
    // U+00E9 must arrive as the single byte 233, which Lua writes as \233; a UTF-8 conversion
    // would give two bytes. "café au lait" stays one part because the function takes one
    // parameter.
    console->Execute(u"game.say caf\u00e9 au lait", false);
    // Too few arguments stop the call before it reaches Lua, so said keeps one entry.
    console->Execute(u"game.say", false);
    EXPECT_EQ(Eval("#said, said[1] == 'game.say|caf\\233 au lait'"), "1, true");
}

TEST_F(ConsoleTest, LuaRegistrationNeedsANameACountAndATable) {
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"g_Console:RegisterConsoleFunction('s.a', 1, {})", "true"},
        {"g_Console:RegisterConsoleFunction('s.a', 1, {})", "false"},
        {"g_Console:RegisterConsoleFunction('s.b', 1)", "false"},
        {"g_Console:RegisterConsoleFunction('s.b', 'many', {})", "false"},
        {"g_Console:RegisterConsoleFunction(nil, 1, {})", "false"},
        {"g_Console:RegisterConsoleFunction('s..b', 1, {})", "false"},
        {"g_Console.RegisterConsoleFunction({}, 's.b', 1, {})", ""},  // no console behind self
    };
    // Bad arguments give false instead of raising an error. A self that is no console returns
    // nothing at all, which Eval shows as an empty string.
    for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
}

TEST_F(ConsoleTest, LuaHandlerErrorsAreDroppedAndLuaCanUnregister) {
    ASSERT_EQ(Run(R"(
        calls = 0
        failing = {HandleConsoleFunction = function(self, parts) calls = calls + 1; error('dropped') end}
        g_Console:RegisterConsoleFunction('s.fail', 0, failing)
        g_Console:RegisterConsoleFunction('s.none', 0, {})
    )"),
              "");
    // The counter goes up before the error is raised, so calls shows that the handler ran even
    // though its error is dropped. A table without HandleConsoleFunction can be registered, and
    // calling it has no effect.
    console->Execute(u"s.fail", false);
    console->Execute(u"s.none", false);
    // Unregistering without a name must not raise an error; Run returns an empty string on
    // success.
    ASSERT_EQ(Run("g_Console:UnregisterConsoleFunction('s.fail'); g_Console:UnregisterConsoleFunction()"), "");
    console->Execute(u"s.fail", false);
    EXPECT_EQ(Eval("calls"), "1");
    EXPECT_EQ(Printed(), Parts{u"Function \"s.fail\" wasn't found"});
}

TEST(ConsoleWithoutLuaTest, RegistersAndRunsWithoutALuaState) {
    Console console;
    RecordingHandler handler;
    ASSERT_TRUE(console.RegisterFunction(u"x.f", 1, &handler));
    console.Execute(u"x.f 1", false);
    // Without a Lua state the slash line is silently ignored, while ordinary functions still work.
    // The console then has no Lua table either.
    console.Execute(u"/x = 1", false);
    EXPECT_EQ(handler.calls, (std::vector<Parts>{{u"x.f", u"1"}}));
    EXPECT_FALSE(console.HasTable());
}

}  // namespace
