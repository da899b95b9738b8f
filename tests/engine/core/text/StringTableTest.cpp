/*
 * Checks the lookup behind TranslateString, from C++ and from Lua. The function is given no table:
 * it uses the StringTable that currently exists, so a test declares one as a local variable and
 * the end of its scope withdraws it. Texts without the |T| prefix come back unchanged, and a key
 * without an entry comes back without its prefix.
 */
#include "engine/core/text/StringTable.h"

#include <gtest/gtest.h>

#include "engine/core/lua/LuaTestSupport.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

struct TranslationCase {
    const char16_t* text;
    const char16_t* translated;
};

void ExpectTranslations(std::initializer_list<TranslationCase> cases) {
    for (const TranslationCase& c : cases) EXPECT_EQ(TranslateString(c.text), WString(c.translated)) << WideToAnsi(c.text);
}

TEST(StringTableTest, PrefixedTextsTranslateAndOthersPassThrough) {
    StringTable table;
    table.Add(u"Title", u"Quarnel");
    ExpectTranslations({
        {u"|T|Title", u"Quarnel"},
        {u"|T|TITLE", u"Quarnel"},    // keys ignore the case of A to Z
        {u"|T|Other", u"Other"},      // no entry: the key in its own case
        {u"|T|title ", u"title "},
        {u"|T|", u"|T|"},             // too short to carry a key
        {u"|t|Title", u"|t|Title"},   // the prefix is case-sensitive
        {u"Title", u"Title"},
        {u" |T|Title", u" |T|Title"},
        {u"", u""},
    });
}

TEST(StringTableTest, CaseFoldingStopsAtAsciiLetters) {
    StringTable table;
    table.Add(u"\u00c9t\u00e9", u"summer");
    // T matches t, but É does not match é, so the first key finds no entry and comes back as
    // written.
    ExpectTranslations({
        {u"|T|\u00c9T\u00c9", u"\u00c9T\u00c9"},
        {u"|T|\u00c9t\u00e9", u"summer"},
    });
}

TEST(StringTableTest, WithoutATableTheKeyStandsForItself) {
    // Relies on the other tests keeping their tables as locals, which are gone by now.
    ASSERT_EQ(StringTable::GetInstance(), nullptr);
    ExpectTranslations({{u"|T|Title", u"Title"}, {u"|T|", u"|T|"}});
}

TEST(StringTableTest, TableIsPublishedWhileItExists) {
    {
        StringTable table;
        EXPECT_EQ(StringTable::GetInstance(), &table);
    }
    EXPECT_EQ(StringTable::GetInstance(), nullptr);
}

using StringTableLuaTest = LuaTest;

TEST_F(StringTableLuaTest, ScriptsTranslateThroughTheTableInUtf8) {
    StringTable table;
    table.Add(u"greeting", u"Gr\u00fc\u00dfe");
    // The decimal escapes spell the UTF-8 bytes of ü (195 188) and ß (195 159).
    EXPECT_EQ(Eval("TranslateString('|T|Greeting') == 'Gr\\195\\188\\195\\159e'"), "true");
    EXPECT_EQ(Eval("TranslateString('|T|Missing'), TranslateString('plain'), TranslateString(12)"), "Missing, plain, 12");
    // An empty result comes back as nil.
    EXPECT_EQ(Eval("TranslateString(''), TranslateString(nil)"), "nil, nil");
    // select('#') counts results: no argument, or a table, gives no value at all, unlike the nil
    // above, which would count as one.
    EXPECT_EQ(Eval("select('#', TranslateString()), select('#', TranslateString({}))"), "0, 0");
}

}  // namespace
