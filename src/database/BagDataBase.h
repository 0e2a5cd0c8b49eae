#pragma once
// Everything the current hero holds: goods stacks, gem stacks and the equipment list.
// Lookups return the live records (a change to them is a change to the bag). Adding goods neither
// broadcasts nor saves (the caller does both); spending goods broadcasts "bag_data" but does not save.
#include <cstdint>
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

class BagDataBase {
public:
    using json = util::json;
    static constexpr int64_t EQU_MAX_SIZE = 1000;
    static constexpr int64_t QH_STONE_ID = 22;  // enhancement stone, refunded at 80 % on selling

    explicit BagDataBase(game::Game& g);

    // Records of the current hero; null until loaded. `equ` is {equ_array, role_id}.
    // The non-const forms hand out the live record: the save store takes that as a change of it
    // (a change made later through a reference kept from before a save is not seen: do not keep one).
    json& bag_data() { ++bag_mark_; return bag_data_; }
    const json& bag_data() const { return bag_data_; }
    json& equ() { equ_touched(); return equ_; }
    const json& equ() const { return equ_; }
    // Change marks: they move on every change and every hand-out of a live reference.
    uint64_t bag_mark() const { return bag_mark_; }
    uint64_t equ_mark() const { return equ_mark_; }
    // The equipment mark just after its last change other than a piece appended by addEqu: from
    // there on the list only grew at its end, so a save can extend its last text.
    uint64_t equ_appends_since() const { return equ_appends_since_; }
    // Filled and read by the equipment bag screen; the store only holds it.
    json equ_temp_array = json::array();
    // The equipment list itself (equ["equ_array"]); nullptr before get_equdata.
    json* equ_data();
    const json* equ_list() const;  // the same, to read

    // Goods.
    void getBag();
    json* find_in_bag(int64_t id);  // [id, count] with count > 0, live
    void append_bag(int64_t id, int64_t count);
    void append_array(const json& pairs);
    bool use_from_id(int64_t id, int64_t count);
    bool use_from_array(const json& pairs);  // all or nothing
    int64_t remove_bag_id(int64_t id);
    json find_in_type(const std::vector<std::string>& types);  // goods copies with `num`

    // Gems.
    json* find_in_gems_bag(int64_t id, int64_t lv);
    void append_bag_gems(int64_t id, int64_t lv, int64_t count);
    bool remove_in_gems_bag(int64_t id, int64_t lv, int64_t count);

    // Equipment.
    void get_equdata();
    json* get_equ_id(int64_t id);  // live entry
    // Entries whose id is one of `ids` (nulls skipped), in equipment-list order; copies.
    json find_equ_array_id(const json& ids) const;
    bool can_add_equ() const;
    void show_equ_bag_full_toast();
    bool addEqu(json body);
    void remove_equ_id(int64_t id);
    void remove_equ_type(const std::string& quality);
    // A fresh equipment identifier (clock ms + random 0..9999) that no stored entry carries.
    int64_t unique_equ_id();
    static int64_t slot_index(const std::string& slot_name);  // "武器" 0 .. "饰品" 5, -1 otherwise

private:
    game::Game& game_;
    json bag_data_;
    json equ_;
    bool equ_loaded_ = false;  // get_equdata ran: the list is the hero's own
    uint64_t bag_mark_ = 0;
    uint64_t equ_mark_ = 0;
    uint64_t equ_appends_since_ = 0;
    void equ_touched() { equ_appends_since_ = ++equ_mark_; }
    const json* find_equ(int64_t id) const;
    bool equ_id_taken(int64_t id) const;
    void refund_qh_stones(double spent);
};
