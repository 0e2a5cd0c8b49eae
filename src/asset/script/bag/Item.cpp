/*
 * Reduces each input to one json object or null and derives from it what a slot shows: frames,
 * picture, count and name. setItemData and set_sql work on separate fields, so neither clears what
 * the other set.
 */
#include "asset/script/bag/Item.h"

#include "database/GoodsDataBase.h"
#include "util/EquUtils.h"

namespace bag {

std::string equ_grade_label(const std::string& name) {
    std::string label;
    // The loop goes on after a match, so of two grade words in a name the one later in kGrades
    // wins, wherever they stand in the name.
    for (const char* grade : EquUtils::kGrades)
        if (name.find(grade) != std::string::npos) label = grade;
    return label;
}

bool Item::is_equ() const { return item_data_.is_object() && util::str(item_data_, "class") == "装备"; }

void Item::setItemData(const GoodsDataBase* goods, const json& data) {
    json rec = data;
    if (data.is_array()) {  // [goods id, count]
        rec = nullptr;
        if (goods && data.size() >= 2 && data[0].is_number()) {
            // rec is a copy, so writing the count into it leaves the catalogue alone: [5, 3]
            // becomes the record of goods 5 with num 3. A pair that cannot be resolved ends as an
            // empty slot.
            rec = goods->getGoodsId(util::whole(data[0]));
            if (rec.is_object()) rec["num"] = util::whole(data[1]);
        }
    }
    item_data_ = rec.is_object() ? rec : json(nullptr);
    name_visible_ = false;
    name_.clear();
    count_.clear();
    img_.clear();
    quality_.clear();
    if (item_data_.is_null()) {
        frame_ = frame_check_ = kEmptySlot;
        return;
    }
    quality_ = util::str(item_data_, "quality");
    frame_ = EquUtils::get_equ_box(quality_).value_or(kEmptySlot);
    frame_check_ = EquUtils::get_equ_box_check(quality_).value_or(kEmptySlot);
    img_ = util::str(item_data_, "img");
    if (!is_equ()) {
        count_ = util::number_text(double(util::whole(item_data_, "num")));
        name_ = util::str(item_data_, "name");
        name_visible_ = true;
    } else {
        name_ = equ_grade_label(util::str(item_data_, "name"));
        name_visible_ = !name_.empty();
    }
    checked_ = false;
}

void Item::set_sql(const json& entry) {
    has_sql_ = entry.is_object();
    sql_id_ = has_sql_ ? util::whole(entry, "id") : 0;
    qh_ = has_sql_ ? "+" + std::to_string(util::whole(entry, "qh")) : "";
}

}  // namespace bag
