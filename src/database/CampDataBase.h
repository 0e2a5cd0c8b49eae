#pragma once
// The current hero's camp: population, workers and seven buildings. Null while the hero has none.
// The record is read here and changed only through the operations below, each of which moves the
// change mark; callers save.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/Json.h"

namespace game { class Game; }

class CampDataBase {
public:
    using json = util::json;
    explicit CampDataBase(game::Game& g);

    const json& camp_data() const { return camp_data_; }
    uint64_t mark() const { return mark_; }

    void create();
    json reload();                                          // the camp record (copy of what is held) or null
    const json* findName(const std::string& building) const; // the building's record or nullptr
    void save();
    // Replace the record whole (a load, a restore).
    void put_camp(json record);

    // A building goes up a level once paid for: the main city also raises the camp's level and
    // population cap, the mine and the works take two more workers (the works lower their ore
    // per product by 5).
    void upgrade(const std::string& building);
    // A free camp worker sent to a building, or called back from it.
    void assign_worker(const std::string& building);
    void recall_worker(const std::string& building);
    // One more inhabitant, who is also a free worker (a recruitment contract).
    void recruit_worker();

    // The mine's ore (slot 0 gold ore, 1 iron ore, 2 fragments; its count is made a list of three
    // reals first). smelt_ore takes `need` when that much is held (false: nothing taken);
    // take_ore takes what the caller worked out is there.
    void add_ore(size_t slot, double n);
    bool smelt_ore(size_t slot, double need);
    void take_ore(size_t slot, double n);

    static json new_camp(const json& role_id);

private:
    friend struct StoreTestAccess;  // tests only: tests/database/StoreTestAccess.h
    game::Game& game_;
    json camp_data_;
    uint64_t mark_ = 0;
    json& rec() { ++mark_; return camp_data_; }
    json* building(const std::string& name);  // to change (moves the mark); nullptr when none
    double* ore_slot(size_t slot);             // the mine's slot made a real, to change; nullptr without a mine
};
