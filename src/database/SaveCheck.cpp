/*
 * Answers the loader by forwarding to the table descriptions in savetables, keeping no state of
 * its own.
 */
#include "database/SaveCheck.h"

namespace savecheck {

std::optional<std::string> check_table(const std::string& table, const json& record, int64_t hero_id) {
    return savetables::first_fault(table, record, hero_id);
}

std::optional<std::string> check_list_entry(const std::string& table, const std::string& list, const json& entry) {
    return savetables::entry_fault(table, list, entry);
}

std::string table_part_name(const std::string& table) {
    const savetables::Table* t = savetables::find(table);
    // A table without a description goes by its own table name.
    return t ? t->part : table;
}

}  // namespace savecheck
