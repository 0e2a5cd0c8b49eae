#pragma once
// One slot of an inventory or reward grid: a goods record (with its count), an equipment body, or
// nothing. It keeps the two frame images of the record's quality and the label texts that its
// view draws; the grids read the record (and the stored equipment entry) back from it.
#include <cstdint>
#include <string>

#include "util/Json.h"

class GoodsDataBase;

namespace bag {

using json = util::json;

class Item {
public:
    static constexpr const char* kEmptySlot = "textrue/UI/role/All elements/Slot 32x32.png";

    // A goods record, an equipment body, a pair [goods id, count] (looked up in `goods`), or null.
    void setItemData(const GoodsDataBase* goods, const json& data);
    void showName() { name_visible_ = true; }
    // Keeps the stored equipment entry and shows its enhancement level.
    void set_sql(const json& entry);
    void changeStyle(bool is_check) { checked_ = is_check; }

    const json& itemData() const { return item_data_; }
    bool empty() const { return item_data_.is_null(); }
    bool is_equ() const;
    bool has_sql() const { return has_sql_; }
    int64_t sql_id() const { return sql_id_; }
    const std::string& frame() const { return checked_ ? frame_check_ : frame_; }
    bool checked() const { return checked_; }
    const std::string& img() const { return img_; }
    const std::string& count_text() const { return count_; }
    const std::string& name_text() const { return name_; }
    bool name_visible() const { return name_visible_; }
    const std::string& qh_text() const { return qh_; }
    const std::string& quality() const { return quality_; }

private:
    json item_data_ = nullptr;
    bool has_sql_ = false;
    int64_t sql_id_ = 0;
    bool checked_ = false, name_visible_ = false;
    std::string frame_ = kEmptySlot, frame_check_ = kEmptySlot;
    std::string img_, count_, name_, qh_, quality_;
};

// The grade word in an equipment name ("白金级" .. "天神级", the last one found wins), or "".
std::string equ_grade_label(const std::string& name);

}  // namespace bag
