// The equipment bag panel on the real bag store: grid per slot, score order, the set filter and
// the sale of one quality, with no window.
#include <gtest/gtest.h>

#include "database/Groups.h"
#include "database/StoreTestAccess.h"
#include "database/StoresFixture.h"
#include "asset/script/bag/EquBag.h"
#include "asset/script/equ/EquItem.h"

namespace {

using stores_test::json;

// Fills the bag store with hand-made pieces, builds the panel on it and compares the ids on the
// tiles, in tile order, with what slot, score and set filter should leave. A change in the store
// alone does not refresh the grid. That takes an equipment broadcast followed by flush(), a direct
// equ_update(), an action of the panel itself, or the panel coming into view.
class EquBagTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero({{"role_lv", 50}});
        empty_bag();
    }
    // Stores an entry; extra keys go on the body (tz, tz_array, quality, point) or the entry.
    int64_t piece(int64_t id, const std::string& slot, double point, json body_keys = json::object(),
                  json entry_keys = json::object()) {
        json b = body(id, slot);
        b["point"] = point;
        // Laid over the defaults last, so a test can replace a key such as quality as well as add
        // a new one.
        for (auto it = body_keys.begin(); it != body_keys.end(); ++it) b[it.key()] = it.value();
        // The slot name becomes the number the tabs use: 0 for weapons, 2 for helmets.
        json e = {{"id", id}, {"last_equ", b}, {"local_equ", b}, {"type", BagDataBase::slot_index(slot)},
                  {"on_body", false}, {"lock", false}, {"qh", 0}};
        for (auto it = entry_keys.begin(); it != entry_keys.end(); ++it) e[it.key()] = it.value();
        { json q = g->bag->equ(); q["equ_array"].push_back(e); g->bag->put_equ(q); }
        return id;
    }
    bag::EquBag* panel() { return g->tree.root()->make_child<bag::EquBag>(*g); }
    // Keeps the order of the tiles and skips the empty ones, so comparing the result checks
    // sorting as well as content.
    std::vector<int64_t> shown(const bag::EquBag& p) {
        std::vector<int64_t> ids;
        for (const auto& t : p.tiles())
            if (t.has_sql()) ids.push_back(t.sql_id());
        return ids;
    }
};

TEST_F(EquBagTest, OneSlotAtATimeBestScoreFirstWithThirtyEmptyTilesAfter) {
    // The remainder mixes up the scores: ids 1 to 5 get 10, 20, 30, 3 and 13, so neither id order
    // nor storage order passes for score order.
    for (int64_t i = 1; i <= 5; ++i) piece(i, "头盔", double(10 * i % 37));
    piece(6, "武器", 99);
    // The best helmet by far, but worn. If worn pieces were not left out, it would head the list.
    piece(7, "头盔", 500, {}, {{"on_body", true}});
    auto* p = panel();
    EXPECT_EQ(p->temp_index(), 0);
    EXPECT_EQ(shown(*p), std::vector<int64_t>{6});
    p->press_tab(2);
    EXPECT_EQ(p->temp_index(), 2);
    EXPECT_EQ(shown(*p), (std::vector<int64_t>{3, 2, 5, 1, 4}));  // points 30, 20, 13, 10, 3
    // Five pieces plus thirty empty tiles.
    ASSERT_EQ(p->max_size(), 35);
    for (int i = 5; i < 35; ++i) EXPECT_TRUE(p->tiles()[size_t(i)].empty()) << i;
    EXPECT_EQ(p->tiles()[0].qh_text(), "+0");
    EXPECT_EQ(g->bag->equ_temp_array.size(), 5u);
}

TEST_F(EquBagTest, WornPiecesStayOutOfTheGridAndTheFilterUntilTakenOff) {
    piece(1, "武器", 10, {{"tz", "熔岩套-恶魔之眼"}}, {{"on_body", true}});
    // Recorded in the second slot set, not the first, so a piece worn there has to stay out of the
    // grid as well.
    StoreTestAccess::role(*g->role)["equ_2"][0] = 1;  // worn in another slot set
    piece(2, "武器", 5);
    auto* p = panel();
    EXPECT_EQ(shown(*p), std::vector<int64_t>{2});
    // The filter offers only sets found on free pieces. With none, its button is disabled and
    // pressing it opens nothing.
    EXPECT_TRUE(p->tz_filter_list().empty());
    EXPECT_EQ(p->filter_button_text(), "套装:全部");
    EXPECT_FALSE(p->filter_button_enabled());
    p->press_tz_filter();
    EXPECT_FALSE(p->filter_shown());
    // Taken off: the next update brings it back, and its set into the filter.
    g->bag->wear(1, false);
    // The store change above does not reach the panel by itself. The broadcast does, once flush()
    // delivers it.
    g->broadcast(groups::equ_bag::equ_update);
    flush();
    // Piece 1 scores 10 against 5 and therefore comes first.
    EXPECT_EQ(shown(*p), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(p->tz_filter_list(), std::vector<std::string>{"熔岩套-恶魔之眼"});
    EXPECT_TRUE(p->filter_button_enabled());
}

TEST_F(EquBagTest, SetFilterTextsAndMatches) {
    // The spaces around the name must be trimmed, otherwise it would be listed apart from the same
    // set on piece 2.
    piece(1, "武器", 30, {{"tz", " 熔岩套-恶魔之眼 "}});
    // Carries a set name and a list of members. The null and the text "NULL" are dropped, and a
    // set already listed is not repeated.
    piece(2, "武器", 20, {{"tz", "远古传奇套"}, {"tz_array", json::array({"剑王套-王者之剑", nullptr, "NULL", "熔岩套-恶魔之眼"})}});
    piece(3, "武器", 10);
    auto* p = panel();
    EXPECT_EQ(p->tz_filter_list(), (std::vector<std::string>{"熔岩套-恶魔之眼", "远古传奇套", "剑王套-王者之剑"}));
    p->press_tz_filter();
    ASSERT_TRUE(p->filter_shown());
    // A tick alone changes nothing in the grid. The selection takes effect with apply.
    p->press_tz_tick("熔岩套-恶魔之眼", true);
    p->press_tz_apply();
    EXPECT_FALSE(p->filter_shown());
    EXPECT_EQ(p->filter_button_text(), "套装:恶魔之眼");
    EXPECT_EQ(toasts().back(), "套装筛选：熔岩套-恶魔之眼");
    EXPECT_EQ(shown(*p), (std::vector<int64_t>{1, 2}));  // a tz_array member matches too

    // The first set is still ticked when the filter opens again, so one more tick makes two. From
    // two on, the button shows the count instead of a name.
    p->press_tz_filter();
    p->press_tz_tick("远古传奇套", true);
    p->press_tz_apply();
    EXPECT_EQ(p->filter_button_text(), "套装:2项");
    EXPECT_EQ(toasts().back(), "套装筛选：已选2项");

    // Reset unticks without applying; close leaves the selection as it was.
    p->press_tz_filter();
    p->press_tz_reset();
    EXPECT_FALSE(p->ticked("远古传奇套"));
    p->press_tz_close();
    EXPECT_EQ(p->selected_tz_filters().size(), 2u);
    p->press_tz_filter();
    // Applying with nothing ticked means no filter, so piece 3, which has no set, is shown again.
    p->press_tz_reset();
    p->press_tz_apply();
    EXPECT_EQ(p->filter_button_text(), "套装:全部");
    EXPECT_EQ(toasts().back(), "套装筛选：全部");
    EXPECT_EQ(shown(*p), (std::vector<int64_t>{1, 2, 3}));

    // The short name is the part between the first and second dash. A name without a dash is used
    // whole.
    EXPECT_EQ(bag::tz_short_name("熔岩套-恶魔之眼-二"), "恶魔之眼");
    EXPECT_EQ(bag::tz_short_name("远古传奇套"), "远古传奇套");
}

TEST_F(EquBagTest, ASelectedSetNoFreePieceCarriesDropsOutAtTheNextUpdate) {
    piece(1, "武器", 30, {{"tz", "熔岩套-恶魔之眼"}});
    piece(2, "武器", 20, {{"tz", "剑王套-王者之剑"}});
    auto* p = panel();
    p->press_tz_filter();
    p->press_tz_tick("熔岩套-恶魔之眼", true);
    p->press_tz_tick("剑王套-王者之剑", true);
    p->press_tz_apply();
    // Piece 1 was the only free carrier of its set. The update drops that set from the selection
    // and leaves the other, so the button goes from a count back to a name.
    g->bag->wear(1, true);
    p->equ_update();
    EXPECT_EQ(p->selected_tz_filters(), std::vector<std::string>{"剑王套-王者之剑"});
    EXPECT_EQ(p->filter_button_text(), "套装:王者之剑");
    EXPECT_EQ(shown(*p), std::vector<int64_t>{2});
}

TEST_F(EquBagTest, SellingAQualityKeepsLockedAndWornPiecesAndPaysPerPiece) {
    // Ten stones went into this piece, and the sale gives back 80 % of them: the 8 checked below.
    piece(1, "武器", 1, {{"quality", "精良"}}, {{"qh_num", 10}});
    piece(2, "武器", 1, {{"quality", "精良"}}, {{"lock", true}});
    piece(3, "武器", 1, {{"quality", "精良"}}, {{"on_body", true}});
    // Sits in another slot and has a gem in it. Selling by quality reaches beyond the open tab,
    // and the gem does not hold it back as it does when a piece is sold from the item view.
    piece(4, "副手", 1, {{"quality", "精良"}}, {{"gems", {{"gem1", {{"id", 36}, {"lv", 1}}}, {"gem2", nullptr}}}});
    piece(5, "武器", 1, {{"quality", "普通"}});
    auto* p = panel();
    p->press_sale_toggle();
    EXPECT_TRUE(p->sale_shown());
    // No piece has this quality. The sale still answers, with a sum of 0.
    p->press_sell("史诗");
    EXPECT_EQ(toasts().back(), "获得绿宝石 0");
    p->press_sell("精良");
    // Pieces 1 and 4 go for 1000 each.
    EXPECT_EQ(toasts().back(), "获得绿宝石 2000");
    for (int64_t id : {2, 3, 5}) EXPECT_NE(g->bag->get_equ_id(id), nullptr) << id;
    for (int64_t id : {1, 4}) EXPECT_EQ(g->bag->get_equ_id(id), nullptr) << id;
    EXPECT_EQ(held(22), 8);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "gold"), 2000);
    // Piece 3 was kept too, but it is worn and so has no tile.
    EXPECT_EQ(shown(*p), (std::vector<int64_t>{2, 5}));
}

TEST_F(EquBagTest, RefreshesWhenItComesIntoViewAndTilesOpenTheItemView) {
    auto* holder = g->tree.root()->make_child<eng::Node>("holder");
    // Hidden before the panel is built beneath it, so the panel is out of view from the start
    // though its own flag is never touched.
    holder->visible = false;
    auto* p = holder->make_child<bag::EquBag>(*g);
    flush();
    EXPECT_TRUE(shown(*p).empty());  // read while hidden: filled as it stands
    piece(1, "武器", 5);
    flush();
    EXPECT_TRUE(shown(*p).empty());
    // Only the parent changes. Coming into view this way must be enough to read the store again,
    // with no broadcast sent.
    holder->visible = true;
    flush();
    EXPECT_EQ(shown(*p), std::vector<int64_t>{1});
    p->press_tile(1);  // an empty tile: nothing
    EXPECT_EQ(g->tree.root()->find_node("EquItem"), nullptr);
    p->press_tile(0);
    auto* v = dynamic_cast<equ::EquItem*>(g->tree.root()->find_node("EquItem"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(util::whole(*v->entry(), "id"), 1);
}

}  // namespace
