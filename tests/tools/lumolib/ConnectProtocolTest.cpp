#include "lumo/ConnectProtocol.h"

#include <gtest/gtest.h>

#include "lumo/http/FormFields.h"

namespace {

using lumo::ConnectReply;
using lumo::DecideReply;
using lumo::ReplyDecision;

std::vector<lumo::FormField> Fields(const std::string& params) {
    const auto fields = lumo::SplitFormFields(params);
    return fields ? *fields : std::vector<lumo::FormField>{};
}

std::string Describe(const std::vector<lumo::FormField>& fields) {
    std::string text;
    for (const auto& field : fields) text += "[" + field.name + "|" + field.value + "]";
    return text;
}

TEST(ConnectProtocolTest, RequestsCarryTheirFieldsInOrder) {
    EXPECT_EQ(Describe(Fields(lumo::InitializeParams(7))), "[game|7]");
    EXPECT_EQ(Describe(Fields(lumo::PermissionParams(7, 1234567890123LL, "pepper"))),
              "[game|7][UserId|1234567890123][Salt|pepper]");
    EXPECT_EQ(Describe(Fields(lumo::PostParams(7, -5, "pepper", 3, FBWString(u"Hi \u00e9\u0141")))),
              "[game|7][UserId|-5][Salt|pepper][Template|3][Parameters|Hi \xe9\x41]");
}

TEST(ConnectProtocolTest, EmptySaltIsSentAsAnEmptyField) {
    EXPECT_EQ(Describe(Fields(lumo::PermissionParams(1, 2, ""))), "[game|1][UserId|2][Salt|]");
}

TEST(ConnectProtocolTest, SeparatorsInsideValuesCannotAddFields) {
    const char* const salts[] = {"a##b=c", "x=y", "#", "##", "%23", "%25%", "a###b", "=##="};
    for (const char* salt : salts) {
        const auto fields = Fields(lumo::PermissionParams(1, 2, salt));
        ASSERT_EQ(fields.size(), 3u) << salt;
        EXPECT_EQ(fields[2].name, "Salt");
        EXPECT_EQ(fields[2].value, salt);
    }
    const auto posted = Fields(lumo::PostParams(1, 2, "s", 4, FBWString(u"p##Salt=evil")));
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(posted[4].value, "p##Salt=evil");
}

TEST(ConnectProtocolTest, LongParametersAreSentWhole) {
    const std::u16string wide(5000, u'w');
    const auto fields = Fields(lumo::PostParams(1, 2, std::string(3000, 's'), 4, FBWString(wide.c_str())));
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[2].value.size(), 3000u);
    EXPECT_EQ(fields[4].value, std::string(5000, 'w'));
}

TEST(FormFieldsTest, ParameterStringsSplitAtSeparatorsAndFirstEquals) {
    struct Case {
        const char* params;
        const char* fields;  // null: refused
    };
    const Case cases[] = {
        {"game=1", "[game|1]"},
        {"game=1##Salt=", "[game|1][Salt|]"},
        {"a=b=c##d=", "[a|b=c][d|]"},
        {"game=1##Salt", nullptr},
        {"", nullptr},
        {"a=%41%23", "[a|%41#]"},
    };
    for (const Case& c : cases) {
        const auto fields = lumo::SplitFormFields(c.params);
        if (!c.fields) {
            EXPECT_FALSE(fields) << c.params;
        } else {
            ASSERT_TRUE(fields) << c.params;
            EXPECT_EQ(Describe(*fields), c.fields);
        }
    }
}

TEST(ConnectReplyTest, OkAndErrorIgnoreCase) {
    EXPECT_TRUE(ConnectReply("OK").IsOk());
    EXPECT_TRUE(ConnectReply("ok").IsOk());
    EXPECT_FALSE(ConnectReply("ok\n").IsOk());
    EXPECT_FALSE(ConnectReply("okay").IsOk());
    EXPECT_TRUE(ConnectReply("Error: no").IsError());
    EXPECT_FALSE(ConnectReply("err").IsError());
    EXPECT_FALSE(ConnectReply(" error").IsError());
}

TEST(ConnectReplyTest, ValuesKeepTheirCase) {
    const ConnectReply reply("HasPermissions=False;NavigateUrl=https://Example.com/Login?Token=AbC");
    EXPECT_EQ(reply.Value("navigateurl"), "https://Example.com/Login?Token=AbC");
    EXPECT_EQ(reply.Bool("haspermissions"), false);
    EXPECT_EQ(ConnectReply("enabled=").Value("enabled"), "");
    EXPECT_EQ(ConnectReply("x;enabled").Value("enabled"), "");
    EXPECT_FALSE(ConnectReply("x=1").Value("enabled"));
    EXPECT_EQ(ConnectReply("enabled:TRUE;x").Bool("enabled"), true);
    EXPECT_FALSE(ConnectReply("enabled=yes").Bool("enabled"));
}

TEST(ConnectReplyTest, KeyInsideALongerWordCounts) {
    EXPECT_EQ(ConnectReply("userhaspermissions=true").Bool("haspermissions"), true);
}

struct ReplyCase {
    int32_t state;
    const char* reply;
    int32_t errorsSoFar;
    int32_t newState;
    const char* status;
    bool resend;
    ReplyDecision::Note note;
};

TEST(ConnectReplyTest, ReplyMovesTheConnectionAsTheTableSays) {
    using N = ReplyDecision::Note;
    const ReplyCase cases[] = {
        {ILUMO::eConnecting, "enabled=true", 0, ILUMO::eConnected, "", false, N::None},
        {ILUMO::eConnecting, "Enabled=TRUE", 0, ILUMO::eConnected, "", false, N::None},
        {ILUMO::eConnecting, "enabled=false", 0, ILUMO::eConnectRejected, "", false, N::None},
        {ILUMO::eConnecting, "enabled=yes", 0, ILUMO::eConnectFailed, "", false, N::None},
        {ILUMO::eConnecting, "", 0, ILUMO::eConnectFailed, "", false, N::None},
        {ILUMO::eConnecting, "error;navigateurl=https://A/b", 0, ILUMO::eConnectFailed, "https://A/b", false, N::None},
        {ILUMO::eConnecting, "enabled=true;navigateurl=https://A/b", 0, ILUMO::eConnected, "", false, N::None},
        {ILUMO::eCheckingPerm, "error;navigateurl=https://A/b", 0, ILUMO::eConnectFailed, "https://A/b", false,
         N::ErrorWhileCheckingPermissions},
        {ILUMO::eCheckingPerm, "haspermissions=true", 0, ILUMO::eAllowed, "", false, N::None},
        {ILUMO::eCheckingPerm, "haspermissions=false;navigateurl=https://Login/Page", 0, ILUMO::eNotAllowed,
         "https://Login/Page", false, N::None},
        {ILUMO::eCheckingPerm, "", 0, ILUMO::eNotAllowed, "", false, N::None},
        {ILUMO::eSettingSalt, "OK", 0, ILUMO::eConnected, "", false, N::None},
        {ILUMO::eSettingSalt, "ok\n", 0, ILUMO::eConnectFailed, "", false, N::None},
        {ILUMO::eSettingSalt, "", 0, ILUMO::eConnectFailed, "", false, N::None},
        {ILUMO::ePosting, "ok", 0, ILUMO::eAllowed, "", false, N::None},
        {ILUMO::ePosting, "ok\n", 0, ILUMO::eNotAllowed, "", false, N::None},
        {ILUMO::ePosting, "", 0, ILUMO::eNotAllowed, "", false, N::None},
        {ILUMO::ePosting, "error", 0, ILUMO::ePosting, "", true, N::ErrorWhilePosting},
        {ILUMO::ePosting, "error;navigateurl=https://X", 1, ILUMO::ePosting, "https://X", true, N::ErrorWhilePosting},
        {ILUMO::ePosting, "error", 2, ILUMO::eConnectFailed, "", false, N::ErrorWhilePosting},
        {ILUMO::ePosting, "haspermissions=true;navigateurl=u", 0, ILUMO::eAllowed, "u", false, N::None},
        {ILUMO::ePosting, "haspermissions=false", 0, ILUMO::eNotAllowed, "", false, N::None},
        {ILUMO::eAllowed, "enabled=true", 0, ILUMO::eAllowed, "", false, N::None},
        {ILUMO::eNotConected, "ok", 0, ILUMO::eNotConected, "", false, N::NotExpected},
        {ILUMO::eConnectFailed, "ok", 0, ILUMO::eConnectFailed, "", false, N::NotExpected},
        {ILUMO::eConnectRejected, "ok", 0, ILUMO::eConnectRejected, "", false, N::NotExpected},
        {ILUMO::eConnected, "ok", 0, ILUMO::eConnected, "", false, N::NotExpected},
        {ILUMO::eNotAllowed, "navigateurl=z", 0, ILUMO::eNotAllowed, "", false, N::NotExpected},
    };
    for (const ReplyCase& c : cases) {
        const ReplyDecision decision = DecideReply(c.state, ConnectReply(c.reply), c.errorsSoFar);
        SCOPED_TRACE(std::to_string(c.state) + " '" + c.reply + "'");
        EXPECT_EQ(decision.state, c.newState);
        EXPECT_EQ(decision.status, c.status);
        EXPECT_EQ(decision.resend, c.resend);
        EXPECT_EQ(decision.note, c.note);
    }
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(UserIdTest, ReadOnlyFromTheServicesHostAndTheWholeParameterName) {
    const std::string service = "https://connect.example.com";
    struct Case {
        const char* address;
        std::optional<int64_t> userId;
    };
    const Case cases[] = {
        {"https://connect.example.com/done?UserId=123&x=1", 123},
        {"https://CONNECT.example.com:443/done?a=b&userid=77", 77},
        {"https://connect.example.com/done#userid=9", 9},
        {"https://connect.example.com/done?userid=12abc", 12},
        {"https://connect.example.com/done?userid=abc", 0},
        {"https://connect.example.com/done?user%69d=5", 5},
        {"https://connect.example.com/done?otheruserid=5", std::nullopt},
        {"https://connect.example.com/done?userid_x=5", std::nullopt},
        {"https://connect.example.com/done?x=1", std::nullopt},
        {"https://connect.example.com/done?userid=99999999999999999999", std::nullopt},
        {"https://evil.example.com/done?userid=5", std::nullopt},
        {"https://connect.example.com.evil.net/?userid=5", std::nullopt},
        {"http://connect.example.com/done?userid=5", std::nullopt},
        {"https://connect.example.com:8443/done?userid=5", std::nullopt},
        {"https://evil.example.com/?next=https://connect.example.com/?userid=5", std::nullopt},
        {"not an address", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lumo::UserIdFromAddress(c.address, service, PercentDecoded), c.userId) << c.address;
    }
}

TEST(LogMaskingTest, SecretsAreMasked) {
    EXPECT_EQ(lumo::MaskedParams(lumo::PostParams(4, 987654321, "pepper", 2, FBWString(u"hello"))),
              "game=4##UserId=***##Salt=***##Template=2##Parameters=hello");
    EXPECT_EQ(lumo::MaskedReply("HasPermissions=false;navigateurl=https://x/?token=t0k;enabled=true;ok;secret"),
              "HasPermissions=false;navigateurl=***;enabled=true;ok;***");
    EXPECT_EQ(lumo::MaskedReply(""), "");
    EXPECT_EQ(lumo::MaskedAddress("https://x/login?token=t0k"), "https://x/login?***");
    EXPECT_EQ(lumo::MaskedAddress("https://x/a#userid=1"), "https://x/a?***");
    EXPECT_EQ(lumo::MaskedAddress("Failed to perform request"), "Failed to perform request");
}

TEST(LogMaskingTest, UserNameAndPasswordLeaveTheAddress) {
    const struct {
        const char* address;
        const char* masked;
    } cases[] = {
        {"https://ann:s3cret@service.test/Connect", "https://***@service.test/Connect"},
        {"https://ann@service.test:8443", "https://***@service.test:8443"},
        {"http://a:b@c@service.test/x?token=t", "http://***@service.test/x?***"},
        {"https://service.test/mail@box", "https://service.test/mail@box"},
        {"https://service.test?who=ann@x", "https://service.test?***"},
    };
    for (const auto& c : cases) EXPECT_EQ(lumo::MaskedAddress(c.address), c.masked) << c.address;
}

}  // namespace
