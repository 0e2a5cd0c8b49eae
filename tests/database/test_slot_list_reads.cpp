// The save slot list reads what it shows: the role records, and the equipment lists only where
// the hero folder's record of known files does not vouch for them; entering play then reads each
// table once. Damage made after the record was written shows on the slot all the same.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "PlaySession.h"
#include "asset/login/Login.h"
#include "asset/login/SaveSlots.h"
#include "asset/login/Shell.h"
#include "asset/main/MainScene.h"
#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"

using namespace testsupport;

namespace {

struct Listing {
    std::unique_ptr<game::Game> g;
    std::vector<shell::SaveSlot> slots;
    uint64_t parsed(const std::string& table) const { return g->sqlite->tables_parsed(table); }
};

// The slot list a fresh start shows for `p`.
Listing list(const Played& p) {
    game::Game::Options o;
    o.user_data = p.user;
    o.res_root = p.res;
    Listing l;
    l.g = std::make_unique<game::Game>(o);
    l.slots = shell::find_save(*l.g);
    return l;
}

fs::path hero_folder(const Played& p) { return p.user / ("v1role_" + std::to_string(p.hero)); }
fs::path equ_file(const Played& p) { return hero_folder(p) / "batev3equ_table.json"; }

// The file as an earlier session left it: last written an hour ago.
void age(const fs::path& f) {
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Bytes of the same size that are no equipment list of this hero: broken text, or the list of
// another hero (one digit of its owner changed).
std::string damaged(const std::string& good, bool syntax) {
    std::string bad = good;
    if (syntax) {
        bad[0] = '[';
    } else {
        const size_t at = bad.find("\"role_id\":") + 10;
        bad[at] = bad[at] == '9' ? '8' : static_cast<char>(bad[at] + 1);
    }
    return bad;
}

// A fresh start on `p` at the login screen (its list read), then through the hero's tile to the main scene.
struct AtLogin {
    std::unique_ptr<game::Game> g;
    std::unique_ptr<shell::Shell> sh;
    Login* login = nullptr;
    explicit AtLogin(const Played& p) {
        game::Game::Options o;
        o.user_data = p.user;
        o.res_root = p.res;
        g = std::make_unique<game::Game>(o);
        sh = std::make_unique<shell::Shell>(*g);
        StoreTestAccess::settings(*g->settings)["policy"] = true;
        StoreTestAccess::settings(*g->settings)["tip"] = true;
        login = sh->change_to<Login>(false);
        g->tree.step(1.0 / 60);
    }
    bool enter() {
        login->press_next_game();
        login->press_tile(1);
        for (int n = 0; n < 600 && !dynamic_cast<MainScene*>(g->tree.current_scene()); ++n) g->tree.step(1.0 / 60);
        return dynamic_cast<MainScene*>(g->tree.current_scene()) != nullptr;
    }
    ~AtLogin() { g->sqlite->wait_idle(); }
};

// The same, entered.
struct Entered : AtLogin {
    explicit Entered(const Played& p) : AtLogin(p) { EXPECT_TRUE(enter()); }
};

}  // namespace

TEST(SlotListReads, TheListSkipsAVouchedEquipmentListAndEntryReadsEachTableOnce) {
    const Played p = play_a_hero("slot_reads");
    ASSERT_TRUE(fs::exists(hero_folder(p) / SqLiteDataBase::known_file)) << "the saver records the list it wrote";
    for (bool aged : {false, true}) {
        if (aged) age(equ_file(p));
        AtLogin at(p);
        game::Game& g = *at.g;
        Login* login = at.login;
        ASSERT_EQ(login->roleData().size(), 1u);
        EXPECT_TRUE(login->roleData()[0].damaged.empty());
        EXPECT_EQ(g.sqlite->tables_parsed("role_table"), 1u);
        EXPECT_EQ(g.sqlite->tables_parsed("equ_table"), 0u) << "aged " << aged;
        ASSERT_TRUE(at.enter());
        EXPECT_EQ(util::whole(StoreTestAccess::role(*g.role), "id", -1), p.hero);
        ASSERT_NE(g.bag->equ_list(), nullptr);
        EXPECT_FALSE(g.bag->equ_list()->empty());
        for (const char* t : {"role_table", "equ_table", "bag_table", "map_table", "ys_table", "skill_table"})
            EXPECT_EQ(g.sqlite->tables_parsed(t), 1u) << t << " aged " << aged;
    }
}

TEST(SlotListReads, DamageMadeAfterTheRecordShowsOnTheSlot) {
    // In place and of the same size, at once after the game wrote the list (its time may not move)
    // and after the record took the file's identity; broken text and another hero's list alike.
    for (bool aged : {false, true}) {
        for (bool syntax : {true, false}) {
            const Played p = play_a_hero("slot_damage");
            const fs::path f = equ_file(p);
            fs::remove(plat::bak_path(f));
            fs::remove(plat::tmp_path(f));
            if (aged) {
                age(f);
                ASSERT_EQ(list(p).parsed("equ_table"), 0u);  // vouched, and its identity noted
            }
            const std::string good = read_raw(f);
            const std::string bad = damaged(good, syntax);
            ASSERT_EQ(bad.size(), good.size());
            ASSERT_TRUE(plat::write_file_synced(f, bad));  // the same file, written over
            Listing l = list(p);
            ASSERT_EQ(l.slots.size(), 1u);
            EXPECT_EQ(l.slots[0].damaged, f.filename().string()) << "aged " << aged << " syntax " << syntax;
            EXPECT_EQ(read_raw(f), bad) << "the damaged list is left as it is";
        }
    }
}

TEST(SlotListReads, WithoutAUsableRecordTheListReadsTheEquipmentListAsBefore) {
    const Played p = play_a_hero("slot_norecord");
    const fs::path known = hero_folder(p) / SqLiteDataBase::known_file;
    const std::string record = read_raw(known);
    const std::string other = [&] {
        std::string s = record;
        const size_t at = s.find('\n') + 1;  // the hero's number
        s[at] = s[at] == '9' ? '8' : static_cast<char>(s[at] + 1);
        return s;
    }();
    // No record (a folder an older build wrote), one cut short, one of another hero, garbage.
    for (const std::string& bytes : {std::string("<none>"), record.substr(0, record.size() - 4), other,
                                     std::string("heroidle-known 1\nxx\n")}) {
        if (bytes == "<none>") fs::remove(known);
        else ASSERT_TRUE(plat::write_file_synced(known, bytes));
        Listing l = list(p);
        ASSERT_EQ(l.slots.size(), 1u);
        EXPECT_TRUE(l.slots[0].damaged.empty());
        EXPECT_EQ(l.parsed("equ_table"), 1u) << bytes;
        l.g.reset();
        // The list it read is recorded again: the next start skips it.
        EXPECT_EQ(list(p).parsed("equ_table"), 0u) << bytes;
    }
}

namespace {

json equ_text_record(const Played& p) { return util::parse(read_raw(equ_file(p))).value_or(json()); }

}  // namespace

TEST(SlotListReads, AVouchedListIsReadWhenFirstNeededAsAWholeReadGivesIt) {
    const Played p = play_a_hero("entry_unread");
    const json stored = equ_text_record(p);
    ASSERT_TRUE(stored.is_object());
    const json& list = stored["equ_array"];
    ASSERT_GT(list.size(), 1u);
    // The pieces each preset holds, in list order, as a whole read finds them.
    auto held = [&](const json& ids) {
        json out = json::array();
        for (const auto& e : list)
            for (const auto& id : ids)
                if (id.is_number() && e["id"] == id) out.push_back(e);
        return out;
    };
    {
        Entered in(p);
        const json& role = in.g->role->role_data();
        bool worn = false;
        for (const char* key : {"equ_1", "equ_2", "equ_3"}) {
            EXPECT_EQ(in.g->bag->find_equ_array_id(role[key]), held(role[key])) << key;
            worn = worn || !held(role[key]).empty();
        }
        EXPECT_TRUE(worn) << "the hero wears a piece";
        EXPECT_TRUE(in.g->bag->can_add_equ());
        EXPECT_EQ(in.g->bag->equ(), stored) << "the list read whole once needed";
    }
    // A piece added first thing: the list is read, the piece appended, and the file holds both.
    json body = list.back()["last_equ"];
    body["id"] = 4242;
    {
        Entered in(p);
        ASSERT_TRUE(in.g->bag->addEqu(body));
    }
    const json after = equ_text_record(p);
    ASSERT_EQ(after["equ_array"].size(), list.size() + 1);
    EXPECT_EQ(json(after["equ_array"].begin(), after["equ_array"].end() - 1), list);
    EXPECT_EQ(after["equ_array"].back()["last_equ"], body);
    Entered again(p);
    EXPECT_EQ(again.g->bag->equ(), after);
}

TEST(SlotListReads, APieceWornByNoPresetIsGivenBackFromAVouchedList) {
    const Played p = play_a_hero("entry_lost");
    const fs::path role_file = hero_folder(p) / "batev3role_table.json";
    json role = util::parse(read_raw(role_file)).value_or(json());
    ASSERT_TRUE(role["equ_1"].is_array() && role["equ_1"][0].is_number()) << "the starting weapon is worn";
    const json lost = role["equ_1"][0];
    role["equ_1"][0] = nullptr;  // the role record no longer holds it; the list, untouched, still says worn
    fs::remove(plat::bak_path(role_file));
    ASSERT_TRUE(plat::write_file_synced(role_file, SqLiteDataBase::to_save_text(role)));
    {
        Entered in(p);
        const auto& log = in.g->toast_log;
        EXPECT_NE(std::find(log.begin(), log.end(), "检测玩家穿戴装备丢失，已恢复至背包！"), log.end());
        in.g->sqlite->post();
    }
    size_t found = 0;
    const json stored = equ_text_record(p);
    for (const auto& e : stored["equ_array"]) {
        if (e["id"] != lost) continue;
        ++found;
        EXPECT_EQ(e["on_body"], false);
    }
    EXPECT_EQ(found, 1u) << "the piece stays in the bag";
}
