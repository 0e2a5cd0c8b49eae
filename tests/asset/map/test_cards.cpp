/*
 * Checks how cards are dealt into the four slots of a walk event and how they are then used, by
 * hand or by the settings, or thrown away. The walk does not tick by itself: a test calls tick()
 * or presses a slot, after scripting the random numbers in the order in which they will be drawn.
 * Effects are read from the role, bag and map records, from toasts, titles and popups, and from
 * the recorder, whose group calls are read after a frame.
 */
#include "MapFixture.h"

#include "asset/main/Dialog.h"
#include "asset/main/GameEnv.h"
#include "asset/main/MainCard.h"
#include "asset/main/Popups.h"
#include "asset/main/WalkEvent.h"
#include "asset/script/bag/GoodsShow.h"
#include "database/BagDataBase.h"
#include "database/CardDataBase.h"
#include "database/StoreTestAccess.h"
#include "engine/AnimationPlayer.h"
#include "util/Utils.h"

namespace {
// Rows of the fixture's card table.
enum Card {
    // The values are positions in card_data(), so a row put in the middle of the table shifts the
    // names after it. Row 16 has no name here.
    IRON = 0, WOOD = 1, GREEN_GEMS = 2, RED_GEMS = 3, ODD_KIND = 4, FORGE = 5, STAMINA = 6, HUNTER = 7,
    MINING = 8, WORK = 9, TRAINING = 10, TRAVELLER = 11, FLOWERS = 12, ASSOCIATION = 13, BLESSING = 14,
    SPRINT = 15, BLACK_CHEST = 17
};

struct Cards : MapFixture {
    std::unique_ptr<GameBattleEnv> env;
    WalkEvent* walk = nullptr;
    std::array<MainCard*, 4> slot{};
    // The slots share this one state: their hero_state callback returns a copy of it when asked,
    // so a test puts the hero into a fight by writing to this field.
    MainCard::HeroState hero;

    void SetUp() override {
        MapFixture::SetUp();
        g.role->set_walk_status(Utils::IDLE);  // the journey does not move: only the card rolls draw
        env = std::make_unique<GameBattleEnv>(g);
        auto w = std::make_unique<WalkEvent>(*env);
        // Set before the node joins the tree, so that frames run by a test do not deal cards or
        // use up scripted numbers.
        w->ticking = false;
        walk = static_cast<WalkEvent*>(main->add_child(std::move(w)));
        slot = attach_card_slots(sh, *walk);
        for (auto* c : slot) c->hero_state = [this] { return hero; };
        // The frame lets calls from the set-up arrive, and clear() then drops them, so a test
        // starts with an empty record.
        frame();
        rec->clear();
    }
    // env belongs to this class and is destroyed before the game in the base class, whose tree
    // would still hold the walk event built on it.
    void TearDown() override { main->remove_child(walk); }  // before the environment goes

    const json& card(int index) { return g.cards->card_data()[static_cast<size_t>(index)]; }
    // Puts a chosen card into a chosen slot without going through the deal, so no card roll has to
    // be scripted.
    void give(int s, int index) { slot[static_cast<size_t>(s)]->set_event(card(index)); }
    double strength() { return util::num(role(), "strength"); }
    // A bag entry is an array with the count at position 1. Goods that are not in the bag count as
    // 0.
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (auto* t : all_of<Title>()) out.push_back(t->text());
        return out;
    }
    // The last open popup among main's children, or null when none is open.
    bag::GoodsShow* popup() {
        auto p = all_of<bag::GoodsShow>();
        return p.empty() ? nullptr : p.back();
    }
    void settings(const char* key, json v) { StoreTestAccess::settings(*g.settings)[key] = std::move(v); }
};
}  // namespace

TEST_F(Cards, SlotsStartEmptyAndHoldTheCardTheyAreGiven) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(slot[k]->name(), "card_" + std::to_string(k + 1));
        EXPECT_EQ(slot[k]->parent(), walk);
        EXPECT_FALSE(slot[k]->is_card_event());
        EXPECT_EQ(slot[k]->name_text(), "暂无事件");
        EXPECT_EQ(slot[k]->img(), "textrue/UI/question.png");
        EXPECT_FALSE(slot[k]->discard_visible());
    }
    give(0, IRON);
    EXPECT_TRUE(slot[0]->is_card_event());
    EXPECT_EQ(slot[0]->card_data(), card(IRON));
    EXPECT_EQ(slot[0]->name_text(), "铁矿石堆");
    EXPECT_EQ(slot[0]->img(), "textrue/card/铁矿石堆.png");
    EXPECT_TRUE(slot[0]->discard_visible());
    give(0, WOOD);  // a full slot ignores the next card
    EXPECT_EQ(slot[0]->name_text(), "铁矿石堆");
    // This is the discard press. It is checked in both places that hold the card: the slot itself
    // and the walk's own card_slots.
    slot[0]->_on_Button_pressed();
    EXPECT_FALSE(slot[0]->is_card_event());
    EXPECT_EQ(slot[0]->name_text(), "暂无事件");
    EXPECT_TRUE(walk->card_slots[0].is_null());
    EXPECT_DOUBLE_EQ(strength(), 200);  // thrown away for nothing
}

TEST_F(Cards, TheWalkingTickDealsIntoTheFirstEmptySlot) {
    // The same first roll of 0 deals nothing on this tick and deals a card on the next, so the
    // result also depends on what the earlier tick left behind. The two ticks must stay together
    // and in this order.
    g.platform.random.script({0});  // i = 1, not below 1
    walk->tick();
    EXPECT_FALSE(slot[0]->is_card_event());
    g.platform.random.script({0, 700, 5});  // event; 601..999 -> the sixth of 0, 1, 2, 3, 4, 6
    walk->tick();
    frame();
    // The third number, 5, is a position in the list and not a row: position 5 of 0, 1, 2, 3, 4, 6
    // is row 6, because row 5 is left out of the list.
    EXPECT_EQ(slot[0]->name_text(), "体力药水");
    EXPECT_EQ(walk->card_slots[0], card(STAMINA));
    EXPECT_EQ(rec->only("role_status.eventTrigger"), S{"role_status.eventTrigger:触发事件！！！"});
    walk->role_lucky = 45;  // every tick deals
    g.platform.random.script({0, 150, 1});  // 101..300 -> 11
    walk->tick();
    EXPECT_EQ(slot[1]->name_text(), "神秘旅行者");
    slot[0]->_on_Button_pressed();  // the emptied first slot is dealt into again
    g.platform.random.script({0, 60});  // 51..100 -> 13
    walk->tick();
    EXPECT_EQ(slot[0]->name_text(), "冒险者协会");
    EXPECT_FALSE(slot[2]->is_card_event());
    // A deal that drew fewer numbers than scripted would leave some over and fail here.
    EXPECT_EQ(g.platform.random.scripted_left(), 0u);
}

// Covers both sides of the limit: 2 is enough and leaves 0, while 1 is refused with the card and
// the stamina kept.
TEST_F(Cards, AUseCostsTwoStaminaAndNeedsTwo) {
    role()["strength"] = 2;
    give(0, IRON);
    g.platform.random.script({0});
    slot[0]->_on_Panel_pressed();
    EXPECT_EQ(slot[0]->anim()->current_animation(), "scale");
    EXPECT_DOUBLE_EQ(strength(), 0);
    EXPECT_FALSE(slot[0]->is_card_event());
    role()["strength"] = 1;
    give(0, IRON);
    // Stopped first, so that is_playing() below can be true only because of the new press.
    slot[0]->anim()->stop();
    slot[0]->_on_Panel_pressed();
    EXPECT_TRUE(slot[0]->anim()->is_playing());  // the press animates all the same
    EXPECT_EQ(last_toast(), "体力不足！");
    EXPECT_TRUE(slot[0]->is_card_event());
    EXPECT_DOUBLE_EQ(strength(), 1);
    slot[1]->anim()->stop();
    slot[1]->_on_Panel_pressed();  // an empty slot only animates
    EXPECT_TRUE(slot[1]->anim()->is_playing());
    // The one toast is the refusal above; the press on the empty slot added none.
    EXPECT_EQ(g.toast_log.size(), 1u);
}

TEST_F(Cards, MaterialsScaleWithTheHeroLevel) {
    struct Case {
        // Level 45 with r = 7 gives 20 * 45 / 10 = 90, plus 7 is 97. Level 1 still gives 2 when r
        // is 0.
        double lv, r;
        int64_t amount;
    } cases[] = {{1, 0, 2}, {1, 29, 31}, {45, 7, 97}, {99, 0, 198}};  // r + trunc(20 * lv / 10)
    for (const auto& c : cases) {
        role()["role_lv"] = c.lv;
        // The bag is kept from one case to the next, so the gain is measured and not the total.
        const int64_t before = held(1);
        give(0, IRON);
        g.platform.random.script({c.r});
        rec->clear();
        slot[0]->_on_Panel_pressed();
        frame();
        EXPECT_EQ(held(1) - before, c.amount) << c.lv << " " << c.r;
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->text(), "铁块 +" + std::to_string(c.amount));
        EXPECT_EQ(popup()->entry()["img"], "textrue/goods/1.png");
        EXPECT_EQ(rec->only("bag_data"), S{"bag_data.bagDataUpdate"});
        EXPECT_EQ(rec->only("role_data"), S{"role_data.top_bar_reload"});
        // Closes this case's popup, so that popup() in the next pass finds the new one.
        popup()->press();
        frame();
    }
}

TEST_F(Cards, CurrencyCardsGrantGreenGemsByLevelBandAndRedGemsPlain) {
    // a = 10, b = 5: 10 to 14, and green gems times (level / 20) + 1.
    struct Case {
        // At level 45 the factor is 45 / 20 cut to 2, plus 1, so 3: 10 * 3 = 30 and 14 * 3 = 42.
        // Level 19 has the factor 1 and gives 14. The red gems give 14 at level 45 too, which
        // shows that the level does not count for them.
        int card;
        double lv, r;
        const char* key;
        double amount;
    } cases[] = {{GREEN_GEMS, 45, 0, "gold", 30}, {GREEN_GEMS, 45, 4, "gold", 42}, {GREEN_GEMS, 19, 4, "gold", 14},
                 {RED_GEMS, 45, 4, "dims", 14}};
    for (const auto& c : cases) {
        // Both currencies start from 0 in each case, so the role's value is just what this card
        // gave.
        role()["gold"] = 0;
        role()["dims"] = 0;
        role()["role_lv"] = c.lv;
        give(0, c.card);
        g.platform.random.script({c.r});
        rec->clear();
        slot[0]->_on_Panel_pressed();
        frame();
        EXPECT_DOUBLE_EQ(util::num(role(), c.key), c.amount) << c.card << " " << c.lv;
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->entry()["name"], card(c.card)["card_json"]["name"]);
        EXPECT_DOUBLE_EQ(util::num(popup()->entry(), "num"), c.amount);
        // The order is checked as well: the label reload comes before the bar reload. The material
        // cards above send the bar reload alone.
        EXPECT_EQ(rec->only("role_data"), (S{"role_data.top_label_reload", "role_data.top_bar_reload"}));
        popup()->press();
    }
    EXPECT_EQ(card(GREEN_GEMS)["card_json"].count("num"), 0u);  // the table row is never changed
}

TEST_F(Cards, AChestCardPutsTheChestIntoTheBag) {
    give(0, BLACK_CHEST);
    slot[0]->_on_Panel_pressed();
    EXPECT_EQ(held(23), 1);
    // The popup is already under main when the press returns, so no frame is needed before reading
    // it.
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->text(), "黑石宝箱 +1");
    EXPECT_DOUBLE_EQ(strength(), 198);
}

TEST_F(Cards, StaminaPotionsGoPastTheCapAndSprintPotionsCarryTheHeroOn) {
    role()["strength"] = 199;
    give(0, STAMINA);
    g.platform.random.script({15.7});
    slot[0]->_on_Panel_pressed();
    // 15.7 counts as 15 points, as the title says. The potion takes the hero past 200, and the 2
    // for using the card come off: 212.
    EXPECT_DOUBLE_EQ(strength(), 199 + 15 - 2);
    EXPECT_EQ(titles(), S{"恢复体力 15点"});
    // 120 ticks stand for a long walk, in which a hero below the cap could gain stamina. The role
    // must still have 212 afterwards.
    for (int i = 0; i < 120; ++i) {
        g.platform.random.script({44});
        walk->tick();
    }
    EXPECT_DOUBLE_EQ(strength(), 212);  // above the cap the walk adds no stamina
    // A full slot ignores a new card, so without this the sprint potion might not get into slot 1.
    for (auto* c : slot) c->_on_Button_pressed();  // what the walk dealt meanwhile
    g.maps->set_distance(120);
    give(1, SPRINT);
    // The roll 2.5 brings 2000 metres, so the journey goes from 120 to 2120. No frame runs in this
    // test, which is why the first title is still there beside the second.
    g.platform.random.script({2.5});
    slot[1]->_on_Panel_pressed();
    EXPECT_DOUBLE_EQ(util::num(map(), "local_distance"), 2120);
    EXPECT_EQ(titles(), (S{"恢复体力 15点", "冲刺路程： 2000米"}));
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(Cards, EventAndMonsterCardsWaitUntilTheFightIsOver) {
    hero.atk = true;
    give(0, HUNTER);
    give(1, FORGE);
    for (int k : {0, 1}) {
        // Cleared for each slot, so that each refusal is seen to give exactly one toast.
        g.toast_log.clear();
        slot[k]->_on_Panel_pressed();
        EXPECT_EQ(g.toast_log, S{"正在战斗中..."});
        EXPECT_TRUE(slot[k]->is_card_event());
    }
    EXPECT_DOUBLE_EQ(strength(), 200);
    give(2, IRON);  // any other kind is used during a fight
    slot[2]->_on_Panel_pressed();
    EXPECT_FALSE(slot[2]->is_card_event());
    hero.atk = false;
    // The hero must be walking before the press; from the set-up's IDLE the stop below would prove
    // nothing.
    g.role->set_walk_status(Utils::WALK);
    rec->clear();
    slot[0]->_on_Panel_pressed();
    frame();
    EXPECT_EQ(g.role->walk_status(), Utils::IDLE);  // the card stops the hero
    EXPECT_EQ(rec->only("role_status"), S{"role_status.roleStatusUpdate"});
    EXPECT_EQ(rec->only("land"), S{"land.addCardMoster:丛林猎杀者"});
    // The two refused presses were free. The iron and the monster card took 2 each: 200 - 4 = 196.
    EXPECT_DOUBLE_EQ(strength(), 196);
}

// The card is the same as in the test before, but the world of the hero turns the call into
// addYsMoster and the 2 stamina are not taken.
TEST_F(Cards, InTheElementDomainAMonsterCardCostsNothing) {
    hero.world = Utils::YS;
    give(0, HUNTER);
    slot[0]->_on_Panel_pressed();
    frame();
    EXPECT_EQ(rec->only("land"), S{"land.addYsMoster:丛林猎杀者"});
    EXPECT_FALSE(slot[0]->is_card_event());
    EXPECT_DOUBLE_EQ(strength(), 200);
}

TEST_F(Cards, EventCardsOpenTheirScenesInTheEventDialog) {
    // Declared before the scene is registered, because the factory and the node's reload method
    // both write to it by reference. It is valid until the end of this test body.
    json given;
    g.tree.register_scene("asset/eventScene/MiningEventScene", [&given] {
        auto n = std::make_unique<eng::Node>("MiningEventScene");
        n->bind("reload", [&given](const eng::Args& a) { given = eng::arg_json(a, 0); });
        return n;
    });
    g.tree.register_scene("asset/eventScene/AssociationEvent",
                          [] { return std::make_unique<eng::Node>("AssociationEvent"); });
    g.role->set_walk_status(Utils::WALK);
    give(0, MINING);
    slot[0]->_on_Panel_pressed();
    frame();
    EXPECT_EQ(g.role->walk_status(), Utils::IDLE);
    auto dialogs = all_of<Dialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_NE(dialogs[0]->event_scene(), nullptr);
    EXPECT_EQ(dialogs[0]->event_scene()->name(), "MiningEventScene");
    // The scene receives the whole card row through its reload method.
    EXPECT_EQ(given, card(MINING));
    // Without a dialog.
    give(1, ASSOCIATION);
    slot[1]->_on_Panel_pressed();
    frame();
    // This scene hangs directly under main, and the dialog count stays at the one opened by the
    // mining card.
    EXPECT_NE(main->get_child("AssociationEvent"), nullptr);
    EXPECT_EQ(all_of<Dialog>().size(), 1u);
    EXPECT_DOUBLE_EQ(strength(), 196);
}

// No event scene is registered in this test, so the dialog holds a node whose name is the notice.
// The hero stands still while the dialog is open and walks again once it is closed.
TEST_F(Cards, AnEventWhoseSceneIsNotInTheGameSaysSoAndLetsTheHeroWalkOn) {
    const struct {
        int card;
        const char* text;
    } cases[] = {{WORK, "打工赚钱：该功能尚未开放"}, {TRAINING, "历练：该功能尚未开放"},
                 {TRAVELLER, "神秘旅行者：该功能尚未开放"}, {BLESSING, "祝福之神：该功能尚未开放"}};
    for (const auto& c : cases) {
        g.role->set_walk_status(Utils::WALK);
        give(0, c.card);
        slot[0]->_on_Panel_pressed();
        frame();
        auto dialogs = all_of<Dialog>();
        ASSERT_EQ(dialogs.size(), 1u) << c.text;
        EXPECT_EQ(dialogs[0]->event_scene()->name(), c.text);
        EXPECT_EQ(g.role->walk_status(), Utils::IDLE);
        dialogs[0]->press_close();
        frame();
        EXPECT_EQ(g.role->walk_status(), Utils::WALK);
        EXPECT_TRUE(all_of<Dialog>().empty());
    }
}

// Both cards leave their slots and cost 2 stamina each, 200 - 4 = 196, although nothing opens. The
// hero is set walking first so that an unwanted stop would show.
TEST_F(Cards, OtherEventsAndUnknownKindsAreUsedUpForNothing) {
    g.role->set_walk_status(Utils::WALK);
    give(0, FLOWERS);  // an event that stops nobody and opens nothing
    give(1, ODD_KIND);
    slot[0]->_on_Panel_pressed();
    slot[1]->_on_Panel_pressed();
    frame();
    EXPECT_EQ(g.role->walk_status(), Utils::WALK);
    EXPECT_TRUE(all_of<Dialog>().empty());
    EXPECT_FALSE(slot[0]->is_card_event());
    EXPECT_FALSE(slot[1]->is_card_event());
    EXPECT_DOUBLE_EQ(strength(), 196);
}

TEST_F(Cards, ACardOnTheDiscardListShowsForAMomentAndGoesForFree) {
    settings("auto_array", json::array({"铁矿石堆"}));
    give(0, IRON);
    give(1, WOOD);
    EXPECT_TRUE(slot[0]->is_card_event());
    // The card is still there after 15 frames and gone after 6 more, so the delay lies between
    // 0.25 and 0.35 seconds.
    seconds(0.25);
    EXPECT_TRUE(slot[0]->is_card_event());
    seconds(0.1);
    EXPECT_FALSE(slot[0]->is_card_event());
    EXPECT_TRUE(slot[1]->is_card_event());
    // Unlike a use, the discard takes no stamina and gives no iron.
    EXPECT_DOUBLE_EQ(strength(), 200);
    EXPECT_EQ(held(1), 0);
    // A pending discard does not take the next card of the slot.
    give(2, IRON);
    // The iron card has started its delay. Emptying the slot by hand and filling it again puts the
    // wood card where the old discard would strike; half a second is longer than the delay
    // measured above.
    slot[2]->_on_Button_pressed();
    give(2, WOOD);
    seconds(0.5);
    EXPECT_EQ(slot[2]->name_text(), "伐木场遗迹");
}

TEST_F(Cards, TheHangUpSettingsUseGoodsCardsEveryTickAndClosePopupsThemselves) {
    settings("sq_array", json::array({"type_1", "type_3"}));
    role()["strength"] = 100;
    give(0, IRON);
    give(1, STAMINA);
    give(2, HUNTER);
    give(3, BLACK_CHEST);
    // The cards are used in slot order and before the card roll, so their numbers must stand first
    // in the script.
    g.platform.random.script({0, 10, 44});  // material r, potion n, then the card roll (no card)
    walk->tick();
    EXPECT_FALSE(slot[0]->is_card_event());
    EXPECT_FALSE(slot[1]->is_card_event());
    EXPECT_TRUE(slot[2]->is_card_event());  // monsters only with type_4
    EXPECT_FALSE(slot[3]->is_card_event());
    // The iron takes 2, the potion gives 10 and takes 2, and the chest takes 2: 104.
    EXPECT_DOUBLE_EQ(strength(), 100 - 2 + 10 - 2 - 2);
    // The iron and the chest show popups. The potion shows a title instead.
    EXPECT_EQ(all_of<bag::GoodsShow>().size(), 2u);
    rec->clear();
    seconds(MainCard::kAutoCloseSeconds + 0.05);
    EXPECT_TRUE(all_of<bag::GoodsShow>().empty());
    EXPECT_EQ(rec->only("goodeHide"), (S{"goodeHide.goodeHide", "goodeHide.goodeHide"}));
    // A hand-pressed card after that shows its popup until it is pressed.
    give(0, WOOD);
    // The list is emptied, so from here on a card is used only by a press.
    settings("sq_array", json::array());
    g.platform.random.script({0});
    slot[0]->_on_Panel_pressed();
    seconds(2);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(Cards, AutomaticFightsAndWorkWaitForTheHeroAndComeOneATick) {
    settings("sq_array", json::array({"type_2", "type_4"}));
    give(0, HUNTER);
    give(1, MINING);
    give(2, FORGE);  // not a work event: never used by the settings
    // Held back by a fight, automatic use stays silent, while a press by hand in the same state
    // brings a toast. Three ticks show that it does not pile up messages.
    hero.atk = true;
    g.role->set_walk_status(Utils::ATK);
    for (int i = 0; i < 3; ++i) {
        g.platform.random.script({44});
        walk->tick();
    }
    EXPECT_TRUE(slot[0]->is_card_event());
    EXPECT_TRUE(slot[1]->is_card_event());
    EXPECT_TRUE(g.toast_log.empty());
    hero.atk = false;
    g.role->set_walk_status(Utils::IDLE);
    rec->clear();
    g.platform.random.script({44});
    walk->tick();
    frame();
    EXPECT_FALSE(slot[0]->is_card_event());
    EXPECT_TRUE(slot[1]->is_card_event());  // one a tick
    EXPECT_EQ(rec->only("land"), S{"land.addCardMoster:丛林猎杀者"});
    // Busy, dead or waiting to attack: nothing.
    for (int k = 0; k < 3; ++k) {
        // The state is reset in each pass, so that one condition at a time is what holds the
        // mining card back.
        hero = {};
        g.role->set_walk_status(Utils::IDLE);
        if (k == 0) hero.busy = true;
        if (k == 1) hero.death = true;
        if (k == 2) g.role->set_walk_status(Utils::WAIT_ATK);
        g.platform.random.script({44});
        walk->tick();
        EXPECT_TRUE(slot[1]->is_card_event()) << k;
    }
    hero = {};
    g.role->set_walk_status(Utils::IDLE);
    g.platform.random.script({44});
    walk->tick();
    frame();
    EXPECT_FALSE(slot[1]->is_card_event());
    // The mining scene is not registered in this test, but the dialog opens all the same.
    EXPECT_EQ(all_of<Dialog>().size(), 1u);
    EXPECT_TRUE(slot[2]->is_card_event());
    // The monster and the mining card took 2 each. The waiting ticks and the forge card took
    // nothing.
    EXPECT_DOUBLE_EQ(strength(), 196);
}

// The settings meet the same limit as a press: with 1 stamina the card stays and the toast
// appears.
TEST_F(Cards, AutomaticUseNeedsStaminaToo) {
    settings("sq_array", json::array({"type_1"}));
    role()["strength"] = 1;
    give(0, IRON);
    g.platform.random.script({44});
    walk->tick();
    EXPECT_TRUE(slot[0]->is_card_event());
    EXPECT_EQ(last_toast(), "体力不足！");
}

TEST_F(Cards, ASlotUsedByTheSettingsCanBeDealtAgainInTheSameTick) {
    settings("sq_array", json::array({"type_1"}));
    walk->role_lucky = 45;
    give(0, IRON);
    // The use comes first: r = 0 at level 1 gives 0 + 20 * 1 / 10 = 2 iron and frees slot 0. The
    // card roll then finds this slot empty, and 700 with position 1 deals the wood card into it.
    g.platform.random.script({0, 0, 700, 1});  // material r; card roll; pick 601..999 -> 1
    walk->tick();
    EXPECT_EQ(slot[0]->name_text(), "伐木场遗迹");
    EXPECT_EQ(walk->card_slots[0], card(WOOD));
    EXPECT_EQ(held(1), 2);
}
