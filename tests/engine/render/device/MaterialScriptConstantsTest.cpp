/*
 * Checks that scripts can use material kinds and flags by name. The preprocessor replaces each
 * name with its decimal value before Lua runs the text. Two tests compare the preprocessed text,
 * and the last runs a script through LuaMgr and reads the result from the Lua state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/lua/LuaMgr.h"
#include "engine/core/lua/Preprocessor.h"

using namespace TarnEngine;

namespace {

AString Preprocess(const char* text) {
    // A new preprocessor for each text, so definitions cannot carry over from one case to the
    // next.
    Preprocessor preprocessor;
    AString output;
    EXPECT_TRUE(preprocessor.Process(text, output)) << text;
    return output;
}

TEST(MaterialScriptConstantsTest, ScriptsSeeTheMaterialKindsAndFlagsAsNumbers) {
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"eMaterialNoBlend", "0"},
        {"eMaterialAlpha", "1"},
        {"eMaterialAdditive", "2"},
        {"eMaterialNoTexture", "3"},
        {"eMaterialMaskLayer", "4"},
        {"eMaterialDebug", "5"},
        {"eMaterialCount", "8"},
        {"eMaterialMaskedIn", "65536"},
        {"eMaterialMaskClear", "131072"},
        {"eMaterialMaskedOut", "262144"},
        {"eMaterialMask", "524288"},
        {"eMaterialNoAutoInherit", "16777216"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Preprocess((std::string("m = ") + c.name).c_str()), std::string("m = ") + c.value) << c.name;
    }
    EXPECT_EQ(Preprocess("m = eMaterialDepthTested"), "m = eMaterialDepthTested") << "kind 6 has no script name";
}

TEST(MaterialScriptConstantsTest, ScriptsCannotRedefineOrUndefineThem) {
    // The directive has no effect and its text is dropped, but its line break stays, so later
    // lines keep their numbers.
    EXPECT_EQ(Preprocess("#define eMaterialAlpha 7\nm = eMaterialAlpha"), "\nm = 1");
    EXPECT_EQ(Preprocess("#undef eMaterialAlpha\nm = eMaterialAlpha"), "\nm = 1");
}

TEST(MaterialScriptConstantsTest, ScriptTextRunsWithThem) {
    LuaMgr manager;
    ASSERT_TRUE(manager.Initialize());
    ASSERT_TRUE(manager.DoString(u"material = eMaterialAlpha + eMaterialMaskedIn"));
    lua_State* L = manager.GetState();
    lua_getglobal(L, "material");
    // 1 for the alpha kind plus 65536 for the flag.
    EXPECT_EQ(lua_tointeger(L, -1), 65537);
    lua_pop(L, 1);
}

}  // namespace
