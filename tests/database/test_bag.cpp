/*
 * Drives the bag store through loading, stacking, spending, changing equipment and selling, and
 * checks the stored records, the broadcasts and the save posts. Each test first calls hero() to
 * replace the role record, and most then call empty_bag(), which loads both lists and discards the
 * broadcasts queued so far. Broadcasts show up once flush() steps the tree, and flush() clears the
 * log, so an expected list covers just the calls since the previous flush. save_posts() is a
 * running total instead, so later checks compare it with a count taken earlier.
 */
#include "StoresFixture.h"
#include "database/StoreTestAccess.h"

#include <fstream>

using namespace stores_test;

TEST_F(StoresTest, BagLoadsDefaultsWhenNoTableAndBroadcasts) {
    hero();
    g->bag->getBag();
    EXPECT_EQ(g->bag->bag_data(), (json{{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}, {"role_id", ""}}));
    EXPECT_EQ(flush(), std::vector<std::string>{"bag_data/bagDataUpdate"});

    // Writes the table past the bag store, so the bag in memory does not change until getBag()
    // loads it again.
    put_table("bag_table", json{{"item_array", json::array({json::array({5.0, 3.0})})}, {"max_size", 999}, {"role_id", 42}});
    g->bag->getBag();
    EXPECT_EQ(g->bag->bag_data()["gems"], json::array());  // older saves lack the gem list
    EXPECT_EQ(held(5), 3);  // identifiers read back as reals still match
}

TEST_F(StoresTest, BagAppendFindAndSpendOne) {
    hero();
    empty_bag();
    // A count of 0 must not leave a pair [5,0] behind.
    g->bag->append_bag(5, 0);
    EXPECT_TRUE(g->bag->bag_data()["item_array"].empty());
    // Lines for the same goods merge into the first pair: 3 + 2 gives [5,5], ahead of [6,1].
    g->bag->append_array(json::array({json::array({5, 3}), json::array({6, 1}), json::array({5, 2})}));
    EXPECT_EQ(g->bag->bag_data()["item_array"], json::parse("[[5,5],[6,1]]"));
    EXPECT_TRUE(flush().empty()) << "adding goods does not broadcast";

    g->bag->append_bag(6, 3);
    EXPECT_EQ(held(6), 4);

    // Spending 0 succeeds and leaves the count alone.
    EXPECT_TRUE(g->bag->use_from_id(6, 0));
    EXPECT_EQ(held(6), 4);
    EXPECT_FALSE(g->bag->use_from_id(6, 5));
    EXPECT_EQ(held(6), 4);
    EXPECT_TRUE(g->bag->use_from_id(6, 4));  // exactly the held count removes the pair
    EXPECT_EQ(g->bag->bag_data()["item_array"], json::parse("[[5,5]]"));
    // Three spends were tried and one was refused, which leaves two broadcasts.
    EXPECT_EQ(flush(), (std::vector<std::string>{"bag_data/bagDataUpdate", "bag_data/bagDataUpdate"}));
    EXPECT_EQ(save_posts(), 0) << "spending does not save";

    // A pair whose count fell to 0 by hand is not found.
    json b = g->bag->bag_data();
    b["item_array"].push_back(json::array({9, 0}));
    // put_bag replaces the whole record, which gets a pair in that append_bag would not create.
    g->bag->put_bag(b);
    EXPECT_EQ(g->bag->find_in_bag(9), nullptr);
}

TEST_F(StoresTest, BagSpendManyIsAllOrNothing) {
    hero();
    empty_bag();
    { json b = g->bag->bag_data(); b["item_array"] = json::parse("[[5,7],[6,2],[8,0]]"); g->bag->put_bag(b); }
    struct Case {
        const char* spend;
        bool ok;
        const char* after;
    };
    // The rows run in order on one bag, so each starts from the result of the row before. The
    // refused rows leave [8,0] in place; the third, which succeeds, sweeps it out. The fourth
    // takes 3 + 4 = 7 of goods 5 and drops that pair, and the fifth spends the last 2 of goods 6.
    const Case cases[] = {
        {"[[5,3],[5,5]]", false, "[[5,7],[6,2],[8,0]]"},   // 8 of goods 5 together: refused, nothing spent
        {"[[5,3],[6,3]]", false, "[[5,7],[6,2],[8,0]]"},   // second line short: the first is not spent either
        {"[[5,0]]", true, "[[5,7],[6,2]]"},                // nothing to spend: true, and empty pairs are swept
        {"[[5,3],[5,4],[6],[6,-1]]", true, "[[6,2]]"},     // 7 of goods 5; short and non-positive lines skipped
        {"[[6,2]]", true, "[]"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(g->bag->use_from_array(json::parse(c.spend)), c.ok) << c.spend;
        EXPECT_EQ(g->bag->bag_data()["item_array"], json::parse(c.after)) << c.spend;
    }
}

TEST_F(StoresTest, BagRemoveAndFindInType) {
    hero();
    empty_bag();
    // The result below is not in bag order: goods 12 comes ahead of 36 although it was added after
    // it.
    g->bag->append_array(json::parse("[[36,2],[12,5],[999,1],[37,1]]"));
    json found = g->bag->find_in_type({"材料", "宝石"});
    ASSERT_EQ(found.size(), 3u);  // goods 999 is not in the catalogue
    EXPECT_EQ(found[0]["name"], "晶石碎片");
    EXPECT_EQ(found[0]["num"], 5);
    EXPECT_EQ(found[1]["id"], 36);
    EXPECT_EQ(found[2]["id"], 37);
    found[0]["name"] = "changed";
    EXPECT_EQ(g->goods->getGoodsId(12)["name"], "晶石碎片") << "find_in_type hands out copies";

    // Returns how many were removed. The second call finds nothing, gives 0 and adds no broadcast.
    EXPECT_EQ(g->bag->remove_bag_id(12), 5);
    EXPECT_EQ(g->bag->remove_bag_id(12), 0);
    EXPECT_EQ(flush(), std::vector<std::string>{"bag_data/bagDataUpdate"});
}

TEST_F(StoresTest, GemStacks) {
    hero();
    empty_bag();
    g->bag->append_bag_gems(36, 2, 0);
    EXPECT_TRUE(g->bag->bag_data()["gems"].empty());
    // A stack is identified by goods and level together: 3 + 1 gives 4 at level 2, while the level
    // 3 gem gets a stack of its own.
    g->bag->append_bag_gems(36, 2, 3);
    g->bag->append_bag_gems(36, 2, 1);
    g->bag->append_bag_gems(36, 3, 1);
    EXPECT_EQ(g->bag->bag_data()["gems"], json::parse(R"([{"id":36,"lv":2,"num":4},{"id":36,"lv":3,"num":1}])"));
    // Asking for 5 of 4 is refused outright and takes none, so the removal of exactly 4 still
    // succeeds and drops the stack.
    EXPECT_FALSE(g->bag->remove_in_gems_bag(36, 2, 5));
    EXPECT_FALSE(g->bag->remove_in_gems_bag(37, 1, 1));
    EXPECT_TRUE(g->bag->remove_in_gems_bag(36, 2, 4));
    EXPECT_EQ(g->bag->find_in_gems_bag(36, 2), nullptr);
    // Four matches the three appends with a positive count and the one removal that went through;
    // the append of 0 and the two refusals add nothing.
    EXPECT_EQ(flush(), std::vector<std::string>(4, "gems_bag_data/bagDataUpdate"));
}

TEST_F(StoresTest, EquipmentLoadRepairsLostEquippedFlags) {
    json& r = hero();
    // The second preset holds the piece although equ_index is 1, so being in a preset that is not
    // the current one is enough to keep the flag. The identifier is a real here and still matches
    // the integer 101.
    r["equ_2"][0] = 101.0;
    auto entry = [](int64_t id, bool on) { return json{{"id", id}, {"on_body", on}, {"lock", false}, {"qh", 0}}; };
    put_table("equ_table", json{{"equ_array", json::array({entry(100, true), entry(101, true), entry(102, false), entry(103, true)})},
                                {"role_id", 42}});
    g->bag->get_equdata();
    const auto& list = *g->bag->equ_list();
    EXPECT_FALSE(list[0]["on_body"].get<bool>());
    EXPECT_TRUE(list[1]["on_body"].get<bool>());  // held by the second preset
    EXPECT_FALSE(list[3]["on_body"].get<bool>());
    // One message for each flag cleared, here those of pieces 100 and 103.
    EXPECT_EQ(toasts(), std::vector<std::string>(2, "检测玩家穿戴装备丢失，已恢复至背包！"));
    EXPECT_EQ(flush(), std::vector<std::string>{"equ_bag/equ_update"});
    // Compares addresses, not contents: a copy with equal entries would fail.
    EXPECT_EQ(&g->bag->equ()["equ_array"], g->bag->equ_list()) << "equ_list is the stored list itself";
}

TEST_F(StoresTest, EquipmentAddFindAndCap) {
    hero();
    empty_bag();
    ASSERT_TRUE(g->bag->addEqu(body(7, "头盔", "精良")));
    EXPECT_EQ(save_posts(), 1);
    // Points into the stored list, which is why the change made through equ_piece below shows up
    // in it. It is not used after the next addEqu, since growing the list may move the entries.
    const json* e = g->bag->get_equ_id(7);
    ASSERT_NE(e, nullptr);
    // The slot name given in the body is stored on the entry as a number.
    EXPECT_EQ((*e)["type"], 2);
    EXPECT_EQ((*e)["on_body"], false);
    EXPECT_EQ((*e)["qh"], 0);
    EXPECT_EQ((*e)["blessing"], json::parse(R"({"state":"empty","stone_level":0,"blessing_id":"","blessing_level":0,"extra":{}})"));
    (*StoreTestAccess::equ_piece(*g->bag, 7))["last_equ"]["lv"] = 9;
    EXPECT_EQ((*e)["last_equ"]["lv"], 9);
    EXPECT_EQ((*e)["local_equ"]["lv"], 1) << "the generated body is kept apart";
    EXPECT_TRUE(flush().empty()) << "adding equipment does not broadcast";

    g->bag->addEqu(body(5));
    g->bag->addEqu(body(9));
    json got = g->bag->find_equ_array_id(json::array({9, nullptr, 5.0, 7, 9}));
    std::vector<int64_t> ids;
    for (auto& x : got) ids.push_back(util::whole(x["id"]));
    EXPECT_EQ(ids, (std::vector<int64_t>{7, 5, 9, 9})) << "list order, duplicates kept, nulls skipped";

    // Three pieces are held, so the padding adds identifiers 100003 to 100998 and stops at 999
    // entries. Putting the list back in one go avoids the save that each addEqu would post.
    json full = g->bag->equ();
    json& list = full["equ_array"];
    while (int64_t(list.size()) < 999) list.push_back(json{{"id", 100000 + int64_t(list.size())}});
    g->bag->put_equ(full);
    EXPECT_TRUE(g->bag->addEqu(body(1)));  // the 1000th
    EXPECT_FALSE(g->bag->addEqu(body(2)));
    EXPECT_EQ(g->bag->equ_list()->size(), 1000u);
    EXPECT_EQ(toasts().back(), "装备背包已满，最多可存放1000件装备");
}

TEST_F(StoresTest, PieceChangesWriteOnlyTheirOwnKeys) {
    hero();
    empty_bag();
    json b = body(7);
    b["base_attr"] = json::array({json{{"atk", 150}}, json{{"def", 40}}});
    ASSERT_TRUE(g->bag->addEqu(b));
    g->bag->append_bag_gems(36, 3, 1);
    flush();
    auto& bag = *g->bag;
    // A reference into the stored list. No piece is added after this, so it stays valid and shows
    // the effect of each call below.
    const json& e = *bag.get_equ_id(7);

    // Opening a piece starts its level at 0 and raising adds 1; opening it again must not reset
    // that 1 to 0.
    EXPECT_TRUE(bag.open_dark(7));
    EXPECT_EQ(e["dark"], 0);
    EXPECT_TRUE(bag.raise_dark(7));
    EXPECT_TRUE(bag.open_dark(7)) << "an opened level is kept";
    EXPECT_EQ(e["dark"], 1);

    // Two levels on generated values 150 and 41 (the list differs from the piece as it stands).
    EXPECT_TRUE(bag.strengthen(7, 2, 25, json::array({json{{"atk", 150}}, json{{"def", 41}}})));
    EXPECT_EQ(e["qh"], 2);
    EXPECT_EQ(e["qh_num"], 25.0);
    // The attack value rises by 3, from 150 to 153. Defence stays at the piece's own 40 and does
    // not become the 41 of the passed list, so the list serves to work out the rise and does not
    // replace the values.
    EXPECT_EQ(e["last_equ"]["base_attr"], json::parse(R"([{"atk":153.0},{"def":40.0}])"));
    EXPECT_EQ(e["local_equ"]["base_attr"], b["base_attr"]) << "the generated body is left as it is";

    EXPECT_EQ(bag.inlay_gem(7, 36, 3), BagDataBase::Inlay::Set);
    EXPECT_EQ(bag.inlay_gem(7, 36, 3), BagDataBase::Inlay::NoGem) << "the one gem is in the first socket";
    EXPECT_EQ(e["gems"], json::parse(R"({"gem1":{"id":36,"lv":3},"gem2":null})"));
    // With gem1 taken, one of these two gems goes into gem2. The next try finds no free socket and
    // must leave the other in its stack.
    g->bag->append_bag_gems(36, 3, 2);
    EXPECT_EQ(bag.inlay_gem(7, 36, 3), BagDataBase::Inlay::Set);
    EXPECT_EQ(bag.inlay_gem(7, 36, 3), BagDataBase::Inlay::Full);
    EXPECT_EQ(util::whole(*bag.find_in_gems_bag(36, 3), "num"), 1) << "a full piece takes no gem";
    EXPECT_FALSE(bag.take_out_gem(7, "gem3"));
    // The gem returns to its stack, so the 1 left over becomes 2.
    EXPECT_TRUE(bag.take_out_gem(7, "gem2"));
    EXPECT_FALSE(bag.take_out_gem(7, "gem2")) << "nothing left in it";
    EXPECT_EQ(util::whole(*bag.find_in_gems_bag(36, 3), "num"), 2);

    (*StoreTestAccess::equ_piece(bag, 7))["blessing"] = json{{"stone_level", 3}};
    // The stone_level already there is kept, and the keys missing from the record are filled in.
    EXPECT_TRUE(bag.bless(7, "b9", 2));
    EXPECT_EQ(e["blessing"], json::parse(R"({"stone_level":3,"state":"active","blessing_id":"b9","blessing_level":2,"extra":{}})"));

    // No piece of that id: false, and nothing changes.
    const uint64_t mark = bag.equ_mark();
    // A copy, so that a later change to the stored record would show in the comparison.
    const json before = bag.equ();
    EXPECT_FALSE(bag.wear(8, true));
    EXPECT_FALSE(bag.toggle_lock(8));
    EXPECT_FALSE(bag.open_dark(8));
    EXPECT_FALSE(bag.raise_dark(8));
    EXPECT_FALSE(bag.strengthen(8, 1, 5, json::array()));
    EXPECT_FALSE(bag.set_other_attr(8, json::array()));
    EXPECT_EQ(bag.inlay_gem(8, 36, 3), BagDataBase::Inlay::NoPiece);
    EXPECT_FALSE(bag.take_out_gem(8, "gem1"));
    EXPECT_FALSE(bag.bless(8, "b9", 1));
    // The mark tells the store that a table has changed, so a refused call must leave it alone as
    // well as the record.
    EXPECT_EQ(bag.equ_mark(), mark);
    EXPECT_EQ(bag.equ(), before);
    // Still 2: the inlay on a missing piece took no gem from the stack.
    EXPECT_EQ(util::whole(*bag.find_in_gems_bag(36, 3), "num"), 2);
}

TEST_F(StoresTest, EquipmentIdentifierRedrawnWhenTaken) {
    hero();
    empty_bag();
    g->bag->addEqu(body(55));
    g->platform.random.script({3, 3, 8});  // the first redraw clashes again
    // The fixture pins the clock to a far larger time; at 52 a draw of 3 lands on the identifier
    // already in the list.
    g->platform.clock.pin_unix_ms(52);
    g->bag->addEqu(body(55));
    const auto& list = *g->bag->equ_list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["id"], 60);  // 52 + 3 clashes twice, 52 + 8 is free
    // Both bodies arrive with the identifier 55, so the redrawn one has to be written into them as
    // well as into the entry.
    EXPECT_EQ(list[1]["id"], list[1]["last_equ"]["id"]);
    EXPECT_EQ(list[1]["id"], list[1]["local_equ"]["id"]);
}

TEST_F(StoresTest, SellOneAndSellQualityRefundStones) {
    hero();
    empty_bag();
    for (int64_t id : {1, 2, 3, 4, 5}) g->bag->addEqu(body(id, "武器", id == 5 ? "史诗" : "普通"));
    auto set = [&](int64_t id, const char* key, json v) { (*StoreTestAccess::equ_piece(*g->bag, id))[key] = v; };
    set(1, "qh_num", 7);
    set(2, "qh_num", 6);
    set(3, "lock", true);
    set(4, "on_body", true);
    flush();
    // The five additions posted saves of their own, so the count so far is the baseline.
    const int posts = save_posts();

    g->bag->remove_equ_id(1);
    EXPECT_EQ(held(22), 5);  // 7 × 0.8
    EXPECT_EQ(g->bag->get_equ_id(1), nullptr);
    EXPECT_EQ(flush(), (std::vector<std::string>{"gems_bag_data/bagDataUpdate", "bag_data/bagDataUpdate", "equ_data/equ_update"}));
    // With an unknown identifier there is no refund, yet the equipment update is still broadcast.
    g->bag->remove_equ_id(999);
    EXPECT_EQ(flush(), std::vector<std::string>{"equ_data/equ_update"});
    EXPECT_EQ(save_posts(), posts) << "selling one piece leaves the save to the caller";

    // Two pieces of 7 and 6 stones refund 10 (one truncation of the sum), not 9.
    g->bag->remove_equ_id(2);
    g->bag->addEqu(body(6));
    g->bag->addEqu(body(8));
    set(6, "qh_num", 7);
    set(8, "qh_num", 6);
    { json b = g->bag->bag_data(); b["item_array"] = json::array(); g->bag->put_bag(b); }
    flush();
    // Sells pieces 6 and 8: (7 + 6) × 0.8 = 10.4, cut to 10. Cutting each piece separately would
    // give 5 + 4 = 9.
    g->bag->remove_equ_type("普通");
    EXPECT_EQ(held(22), 10);
    std::vector<int64_t> left;
    for (const auto& e : *g->bag->equ_list()) left.push_back(util::whole(e, "id"));
    EXPECT_EQ(left, (std::vector<int64_t>{3, 4, 5})) << "locked, worn and other qualities stay";
    // Gold started at 0 and the message names the same 2000, so the two single sales before added
    // none.
    EXPECT_EQ(StoreTestAccess::role(*g->role)["gold"], 2000);
    EXPECT_EQ(toasts().back(), "获得绿宝石 2000");
    // Unlike the single sale, the bulk sale sends no equ_data/equ_update.
    EXPECT_EQ(flush(), (std::vector<std::string>{"gems_bag_data/bagDataUpdate", "bag_data/bagDataUpdate"}));

    // A quality that nobody holds still shows the message and posts one save, but broadcasts
    // nothing.
    const int before = save_posts();
    g->bag->remove_equ_type("神器");
    EXPECT_EQ(toasts().back(), "获得绿宝石 0");
    EXPECT_EQ(save_posts(), before + 1);
    EXPECT_TRUE(flush().empty());
}

TEST_F(StoresTest, DamagedBagTableIsKeptAsideAndTheBagStartsEmpty) {
    hero();
    // The file is planted before the first getBag(), with its JSON cut off in the middle of a
    // list.
    auto path = *g->sqlite->get_save_file_path(SqLiteDataBase::bag_table, 42);
    { std::ofstream(path) << "{\"item_array\": [[5, 3"; }
    g->bag->getBag();
    EXPECT_TRUE(g->bag->bag_data()["item_array"].empty());
    ASSERT_FALSE(toasts().empty());
    EXPECT_NE(toasts().back().find("背包已重置"), std::string::npos) << toasts().back();
    // Adding goods posts no save, so the addEqu after it is what gets the new bag written.
    g->bag->append_bag(6, 1);
    g->bag->addEqu(body(1));  // posts a save
    // Called for its wait, not its count: the save has to be finished before the kept file is
    // read, or an overwrite could go unnoticed.
    save_posts();
    g->sqlite->wait_idle();
    std::ifstream in(path.string() + ".damaged1");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"item_array\": [[5, 3") << "the damaged file is kept under a new name, never replaced";
}

TEST_F(StoresTest, MalformedEntriesAreSkipped) {
    hero();
    // Such records never pass the load's checks; the operations still step over odd entries.
    g->bag->put_bag(json::parse(R"({"item_array":[["x",3],5,[7],[8,2]],"gems":[3,{"id":36}],"role_id":42})"));
    g->bag->put_equ(json::parse(R"({"equ_array":[7,{"id":"a","on_body":true},{"id":3}],"role_id":42})"));
    EXPECT_EQ(held(8), 2);
    // The entry [7] has no count, so it does not match even though its identifier does.
    EXPECT_EQ(g->bag->find_in_bag(7), nullptr);
    EXPECT_TRUE(g->bag->use_from_array(json::parse("[[8,1]]")));
    EXPECT_EQ(g->bag->bag_data()["item_array"], json::parse(R"([["x",3],5,[7],[8,1]])")) << "odd entries are kept as they are";
    // The gem entry carries no level or count, so it matches no stack.
    EXPECT_EQ(g->bag->find_in_gems_bag(36, 1), nullptr);
    EXPECT_NE(g->bag->get_equ_id(3), nullptr);
    // The text identifier "a" finds nothing although an entry carries that very text; just piece 3
    // is returned.
    EXPECT_EQ(g->bag->find_equ_array_id(json::array({3, "a"})).size(), 1u);
    g->bag->remove_equ_type("普通");  // entries without a body are not sold
    EXPECT_EQ(g->bag->equ_list()->size(), 3u);
}
