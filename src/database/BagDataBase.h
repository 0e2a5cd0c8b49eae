#pragma once
// Everything the current hero holds: goods stacks, gem stacks and the equipment list.
// Lookups hand out read-only views; changes go through the operations. Adding goods neither
// broadcasts nor saves (the caller does both); spending goods broadcasts "bag_data" but does not save.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/SaveRead.h"
#include "util/Json.h"

namespace game { class Game; }

class BagDataBase {
public:
    using json = util::json;
    static constexpr int64_t EQU_MAX_SIZE = 1000;
    static constexpr int64_t QH_STONE_ID = 22;  // enhancement stone, refunded at 80 % on selling

    explicit BagDataBase(game::Game& g);

    // Records of the current hero; null until loaded. `equ` is {equ_array, role_id}. Read here;
    // every change goes through the operations below, which move the change marks.
    const json& bag_data() const { return bag_data_; }
    const json& equ() const {
        read_list();
        return equ_;
    }
    // Replace a record whole (a load, a restore). Whether the equipment list is saved still
    // follows from its having loaded for the hero (get_equdata).
    void put_bag(json record);
    void put_equ(json record);
    // Change marks: they move on every change.
    uint64_t bag_mark() const { return bag_mark_; }
    uint64_t equ_mark() const { return equ_mark_; }
    // The equipment mark just after its last change other than a piece appended by addEqu: from
    // there on the list only grew at its end, so a save can extend its last text.
    uint64_t equ_appends_since() const { return equ_appends_since_; }
    // Filled and read by the equipment bag screen; the store only holds it.
    json equ_temp_array = json::array();
    // The equipment list itself (equ["equ_array"]); nullptr before get_equdata.
    const json* equ_list() const;

    // Goods.
    void getBag();
    const json* find_in_bag(int64_t id) const;  // [id, count] with count > 0
    int64_t held(int64_t id) const;              // the count of one goods, 0 when none
    void append_bag(int64_t id, int64_t count);
    void append_array(const json& pairs);
    bool use_from_id(int64_t id, int64_t count);
    bool use_from_array(const json& pairs);  // all or nothing
    int64_t remove_bag_id(int64_t id);
    json find_in_type(const std::vector<std::string>& types);  // goods copies with `num`

    // Gems.
    const json* find_in_gems_bag(int64_t id, int64_t lv) const;
    void append_bag_gems(int64_t id, int64_t lv, int64_t count);
    bool remove_in_gems_bag(int64_t id, int64_t lv, int64_t count);

    // Equipment.
    void get_equdata();
    const json* get_equ_id(int64_t id) const;
    // Changes of one piece, each false when no piece has the id (nothing changes then).
    bool wear(int64_t id, bool on);
    bool toggle_lock(int64_t id);
    bool open_dark(int64_t id);   // dark level 0 on a piece that has none yet
    bool raise_dark(int64_t id);  // one dark level up (paid by the caller)
    // `levels` enhancement levels bought with `stones`: each adds 1 % of `reference` (the generated
    // base attributes, by position) to the base attribute at the same position, cut to a whole number.
    bool strengthen(int64_t id, int64_t levels, int64_t stones, const json& reference);
    bool set_other_attr(int64_t id, json other_attr);  // a reroll's result, or its undo
    enum class Inlay { Set, Full, NoGem, NoPiece };
    // Into the first empty socket, one gem of (gem_id, lv) taken from the gem bag.
    Inlay inlay_gem(int64_t id, int64_t gem_id, int64_t lv);
    // The socket's gem back into the gem bag; false when the socket holds none.
    bool take_out_gem(int64_t id, const std::string& socket);
    // The blessing stone active with this blessing (the stone at level 1 at least).
    bool bless(int64_t id, const std::string& blessing_id, int64_t level);
    static json empty_blessing();  // a new piece's blessing stone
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
    friend struct StoreTestAccess;  // tests only: tests/database/StoreTestAccess.h
    game::Game& game_;
    json bag_data_;
    // Entering play reads of a long equipment list only what it shows (the worn pieces, the count):
    // the rest is read from the loaded text on first need, into the tree a whole read gives. The
    // list and the flag change then, from const reads too; the record's content does not.
    mutable json equ_;
    mutable bool equ_loaded_ = false;  // get_equdata ran: the list is the hero's own
    struct Unread {
        std::shared_ptr<const std::string> text;
        saveread::ListIndex index;
    };
    mutable std::optional<Unread> unread_;
    void read_list() const;
    uint64_t bag_mark_ = 0;
    uint64_t equ_mark_ = 0;
    uint64_t equ_appends_since_ = 0;
    void equ_touched() { equ_appends_since_ = ++equ_mark_; }
    // The records and their parts, to change: each hand-out moves the record's mark.
    json& bag_rec() { ++bag_mark_; return bag_data_; }
    json& equ_rec() { equ_touched(); return equ_; }
    json* stack_of(int64_t id);
    json* gems_stack_of(int64_t id, int64_t lv);
    json* equ_data();
    json* piece(int64_t id);  // to change (moves the mark); nullptr when no piece has the id
    const json* find_equ(int64_t id) const;
    bool equ_id_taken(int64_t id) const;
    void refund_qh_stones(double spent);
};
