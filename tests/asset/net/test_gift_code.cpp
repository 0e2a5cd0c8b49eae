// Gift codes: the signed request to the gift-code service over checked TLS, and its reply.
#include "OnlineFixture.h"

#include <cctype>

#include "asset/net/GiftCode.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"

namespace {

const std::string kClient = "abcdefghij01234567";
// A little past the time the button stays disabled after a press, so that a loop can press again.
constexpr double kGiftReenable = GiftCode::kReenable + 0.1;

// The control hangs under a holder of its own because a granted reward shows up as a box among the
// control's siblings. Keeping the holder otherwise empty makes that box easy to find.
struct GiftTest : OnlineFixture {
    net::TlsStandin service;
    eng::Node* holder = nullptr;
    GiftCode* gift = nullptr;

    void SetUp() override {
        OnlineFixture::SetUp();
        // The same id goes into the settings and into the role record. It comes back in the
        // request as the tail of character_id.
        g.settings->set_role(1700000000123);
        StoreTestAccess::role(*g.role) = RoleDataBase::new_role_record(1700000000123, shell::device_id(g), "勇者", 0,
                                                         shell::json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
        // One code already counts as redeemed, which the local refusal test relies on.
        StoreTestAccess::role(*g.role)["cdk"] = shell::json::array({"USED1"});
        holder = g.tree.root()->make_child<eng::Node>("holder");
        // The callback returns null JSON whatever two strings it is given.
        gift = holder->make_child<GiftCode>(g, kClient, [](const std::string&, const std::string&) {
            return shell::json();
        });
        gift->service_url = service.url();
        gift->extra_ca_pem = service.ca_pem();
        gift->timeout = std::chrono::milliseconds(2000);
        frame();
    }
    // Looks the box up by type among the holder's children. Null means that no reward was shown.
    bag::CdkBox* box() const {
        for (const auto& c : holder->children())
            if (auto* b = dynamic_cast<bag::CdkBox*>(c.get())) return b;
        return nullptr;
    }
    // True says only that no request is running any more, not that the code was accepted. Refused
    // codes and failed handshakes give true as well, so callers look at the box and the toasts.
    bool redeem(const std::string& code) {
        gift->press_redeem(code);
        return pump_until([&] { return !gift->request_running(); });
    }
};

// The 40 characters are the 20 bytes of a SHA-1 digest written in hex.
TEST(GiftSign, IsTheSha1OfTimestampNonceAndClient) {
    // sha1("1700000000Ab3xZabcdefghij01234567")
    EXPECT_EQ(cdk::sign(1700000000, "Ab3xZ", kClient).size(), 40u);
    EXPECT_EQ(cdk::sign(1, "", ""), "356a192b7913b04c54574d18c28d46e6395428ab");  // sha1("1")
}

TEST_F(GiftTest, TheRequestIsSignedAndTheRewardsAreGranted) {
    // The three rewards take different paths: gold is added to the role record, mg becomes a flag
    // in the settings, and soul_essence is checked here by its line in the box.
    service.set_reply(200, R"({"content_obj":[{"name":"gold","number":150},{"name":"mg","number":1},{"name":"soul_essence","number":7}]})");
    // The balance is read beforehand, so the check is on the difference of 150 and not on a new
    // role's starting amount.
    const double gold = util::num(StoreTestAccess::role(*g.role), "gold");
    ASSERT_TRUE(redeem("GIFT2026"));
    auto reqs = service.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].target, "/api/v1.0/cdk/game/submit-simple");
    EXPECT_NE(std::find(reqs[0].header_lines.begin(), reqs[0].header_lines.end(), "Content-Type: application/json"),
              reqs[0].header_lines.end());
    auto body = util::parse(reqs[0].body);
    ASSERT_TRUE(body);
    std::vector<std::string> keys;
    for (auto it = body->begin(); it != body->end(); ++it) keys.push_back(it.key());
    // The keys are compared in the order they were sent. This works only with a JSON type that
    // keeps insertion order; one that sorts its keys would put character_id first.
    EXPECT_EQ(keys, (std::vector<std::string>{"gift_code", "character_id", "nonce_str", "timestamp", "sign", "client_id"}));
    EXPECT_EQ((*body)["gift_code"], "GIFT2026");
    // Device id and role id are joined without a separator.
    EXPECT_EQ((*body)["character_id"], shell::device_id(g) + "1700000000123");
    const std::string nonce = (*body)["nonce_str"].get<std::string>();
    ASSERT_EQ(nonce.size(), 5u);
    // std::isalnum is undefined for negative values, which a plain char may hold, hence the cast.
    for (char c : nonce) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
    ASSERT_TRUE((*body)["timestamp"].is_number());
    EXPECT_EQ((*body)["timestamp"], 1700000000);
    // The test does not choose the nonce, so the signature is worked out again from the nonce
    // found in the body.
    EXPECT_EQ((*body)["sign"], cdk::sign(1700000000, nonce, kClient));
    EXPECT_EQ((*body)["client_id"], kClient);

    ASSERT_NE(box(), nullptr);
    // One line per reward in the order of the reply. The mg line shows no amount, although the
    // reply gave it the number 1.
    EXPECT_EQ(box()->text(), "绿宝石 +150\n本机全存档免广告特权\n灵魂精华 +7\n");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "gold"), gold + 150);
    EXPECT_EQ(g.settings->setting_data()["mg"], true);
    // The redeemed code is not added: the service decides about a second try.
    EXPECT_EQ(StoreTestAccess::role(*g.role)["cdk"], shell::json::array({"USED1"}));
}

TEST_F(GiftTest, RefusalsShowTheServiceMessage) {
    // The service's own text reaches the toast unchanged, even though the status is 400.
    service.set_reply(400, R"({"message":"兑换码不存在"})");
    ASSERT_TRUE(redeem("NOPE"));
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"兑换码不存在"});
    EXPECT_EQ(box(), nullptr);
}

TEST_F(GiftTest, LocalRefusalsSendNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"", "请输入兑换码"},
                                                                    {"USED1", "已使用过此CDK，如有延迟没弹奖励请查看背包"}};
    for (const auto& [code, toast] : cases) {
        g.toast_log.clear();
        gift->press_redeem(code);
        EXPECT_EQ(g.toast_log, std::vector<std::string>{toast}) << code;
        // A refusal made on the spot does not start the button's waiting time, so the player can
        // correct the code at once.
        EXPECT_TRUE(gift->button_enabled()) << code;
        EXPECT_FALSE(gift->request_running()) << code;
    }
    // Leaves a wrongly sent request time to reach the service before the empty list is trusted as
    // proof.
    pump_ms(50);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(GiftTest, RepliesThatFailTheirChecksGrantNothingAndSaySo) {
    // The entry list with gold 10 and a nameless second entry is the important one: the first
    // reward is valid, yet it must not be granted. A reply therefore has to be checked as a whole
    // before anything is handed out.
    const std::vector<std::string> bodies = {
        "not json",
        R"([1,2])",
        R"({"content_obj":"gold"})",
        R"({"content_obj":[{"name":"gold","number":-5}]})",
        R"({"content_obj":[{"name":"gold","number":1e15}]})",
        R"({"content_obj":[{"name":"gold","number":"100"}]})",
        R"({"content_obj":[{"name":"gold","number":10},{"number":3}]})",
        R"({"content_obj":[{"name":"equ","number":5}]})",
    };
    // One snapshot covers all nine bad replies, the eight bodies and the 400 below, so a single
    // stray grant anywhere fails the comparison at the end.
    const shell::json before = StoreTestAccess::role(*g.role);
    for (const auto& b : bodies) {
        seconds(kGiftReenable);  // the button works again
        g.toast_log.clear();
        service.set_reply(200, b);
        ASSERT_TRUE(redeem("CODE")) << b;
        EXPECT_EQ(box(), nullptr) << b;
        EXPECT_EQ(g.toast_log, std::vector<std::string>{cdk::kBadReply}) << b;
    }
    // A refusal without its text still tells the player the exchange failed.
    seconds(kGiftReenable);
    g.toast_log.clear();
    service.set_reply(400, R"({"code":7})");
    ASSERT_TRUE(redeem("CODE"));
    EXPECT_EQ(g.toast_log, std::vector<std::string>{cdk::kBadReply});
    EXPECT_EQ(StoreTestAccess::role(*g.role), before);
    // The mg flag lives in the settings and not in the role record, so the snapshot would not
    // notice it.
    EXPECT_EQ(g.settings->setting_data()["mg"], false);
}

TEST_F(GiftTest, AServiceWhoseCertificateIsNotTrustedIsNeverAnswered) {
    gift->extra_ca_pem.clear();
    service.set_reply(200, R"({"content_obj":[{"name":"gold","number":150}]})");
    ASSERT_TRUE(redeem("GIFT"));
    EXPECT_TRUE(service.requests().empty());  // the handshake failed before any request
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(g.toast_log, std::vector<std::string>{cdk::kNoService});
}

TEST_F(GiftTest, PlainHttpIsNeverUsed) {
    // The address belongs to a plain HTTP server that is really listening and records bodies. An
    // unencrypted request would therefore be seen, and not just fail to connect.
    gift->service_url = "http://127.0.0.1:" + std::to_string(server.api_port());
    gift->press_redeem("GIFT");
    EXPECT_FALSE(gift->request_running());
    EXPECT_EQ(g.toast_log, std::vector<std::string>{cdk::kNoService});
    pump_ms(50);
    EXPECT_TRUE(server.api_bodies().empty());
}

TEST_F(GiftTest, TheButtonWorksAgainAfterHalfASecondWhileTheReplyIsAwaited) {
    // The service takes 800 ms of real time, while seconds() moves the game's clock. At 0.4 the
    // button is still off, at 0.4 + 0.2 = 0.6 it is past the half second, and the reply is still
    // outstanding.
    service.set_delay_ms(800);
    service.set_reply(200, R"({"content_obj":[]})");
    gift->press_redeem("SLOW");
    EXPECT_FALSE(gift->button_enabled());
    seconds(0.4);
    EXPECT_FALSE(gift->button_enabled());
    seconds(0.2);
    EXPECT_TRUE(gift->button_enabled());
    ASSERT_TRUE(gift->request_running());
    // The one channel is busy: this press sends nothing more.
    gift->press_redeem("SECOND");
    ASSERT_TRUE(pump_until([&] { return !gift->request_running(); }));
    // A second request, had one been queued behind the first, would show up in this time.
    pump_ms(100);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(util::parse(service.requests()[0].body)->at("gift_code"), "SLOW");
}

}  // namespace
