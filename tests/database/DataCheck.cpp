/*
 * Checks the game's JSON data files, and on request the art and sound files, against the rules the
 * game relies on, and gives back each breach as a line of text. check_game_data builds a Checker
 * and calls run, which goes through the data sets in a fixed order. Early steps fill indexes of
 * goods, monsters and skills, and later steps look their references up there. Problems are added
 * to a shared list and do not stop the run, so one pass can report many of them. Loading a data
 * file also gathers the image names in it, which the art step tests at the end.
 */
#include "database/DataCheck.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "util/Json.h"

namespace datacheck {
namespace {

namespace fs = std::filesystem;
using util::json;

// The accepted quality names, matched by exact text. Goods must carry one of them, and so must the
// optional "equ" field of a level gift.
const std::vector<std::string> kQualities = {"普通", "精良", "极品", "史诗", "传说", "神器", "远古"};

std::string qt(const std::string& s) { return "\"" + s + "\""; }

// Holds the state of a single run. The caches and indexes are filled as run goes along and are not
// cleared, so a second run on the same object would find its own goods, monsters and skills and
// report them as duplicates.
class Checker {
public:
    Checker(fs::path root, Options opt) : root_(std::move(root)), opt_(opt) {}

    // The order is part of the contract. goods must come before whatever resolves a goods id or
    // name (monsters, world_bosses, maps, cards, level_gifts, shop, element_files), monsters
    // before maps and cards, and skills before blessings. art needs the skill and monster indexes
    // and the image names of all the files loaded before it. If an early file is missing, its
    // index stays empty and each later reference into it is reported as well.
    std::vector<std::string> run() {
        goods();
        hq();
        dungeons();
        monsters();
        world_bosses();
        maps();
        cards();
        skills();
        books();
        transfers();
        talents();
        blessings();
        equipment_bands();
        level_gifts();
        shop();
        element_files();
        if (opt_.art) art();
        return errors_;
    }

private:
    fs::path root_;
    Options opt_;
    std::vector<std::string> errors_;
    // Cache by relative path. An empty optional records that loading failed, so the file is not
    // tried or reported again. A std::map does not move its elements when it grows, so the
    // pointers handed out by file() stay valid while more files are loaded.
    std::map<std::string, std::optional<json>> files_;
    // Keyed by double because JSON numbers are read that way here. 23 and 23.0 are the same key,
    // and the int ids used in the checks below convert exactly.
    std::map<double, std::string> goods_by_id_;
    // Copies of the full records. goods() fills this together with goods_by_id_, so a name found
    // there has a record here. operator[] would insert a null record for an unknown name, which is
    // why the lookups test count or find first.
    std::map<std::string, json> goods_by_name_;
    // Holds just the records that passed monster_record, so later code can read attr, quality and
    // anim without checking them again.
    std::map<std::string, json> monsters_;
    // Records whose basic fields have the right kinds. A record that breaks a finer rule, such as
    // an unexpected job number, is still in here.
    std::map<std::string, json> skills_;
    std::set<std::string> png_refs_;

    // Builds "file: entry: what". The entry part is a quoted name, a row label such as "map 3", or
    // a bracketed word such as "(file)" when the problem is not tied to one record.
    void fail(const std::string& file, const std::string& entry, const std::string& what) {
        errors_.push_back(file + ": " + entry + ": " + what);
    }

    // Loads a data file once; a missing or malformed file is reported once and gives null.
    const json* file(const std::string& rel) {
        auto it = files_.find(rel);
        if (it == files_.end()) {
            std::optional<json> v;
            std::ifstream f(root_ / rel, std::ios::binary);
            if (!f) {
                fail(rel, "(file)", "missing");
            } else {
                std::stringstream ss;
                ss << f.rdbuf();
                v = util::parse(ss.str());
                if (!v) fail(rel, "(file)", "not valid JSON");
                else collect_pngs(*v);
            }
            // A failed load is stored too, as an empty optional. Without that, a second request
            // for the same path would open the file again and report it twice.
            it = files_.emplace(rel, std::move(v)).first;
        }
        return it->second ? &*it->second : nullptr;
    }
    // For files whose top level must be a list. Null means the problem has already been reported,
    // so the callers simply return or go on to the next file.
    const json* list_file(const std::string& rel) {
        const json* j = file(rel);
        if (j && !j->is_array()) {
            fail(rel, "(file)", "top level is not a list");
            return nullptr;
        }
        return j;
    }
    // Walks lists and records to any depth and keeps strings that end in ".png" and have something
    // before the ending. Record keys are not looked at, just values. The set drops duplicates, so
    // an image named by many records is tested once.
    void collect_pngs(const json& j) {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s.size() > 4 && s.ends_with(".png")) png_refs_.insert(s);
        } else if (j.is_structured()) {
            for (const auto& v : j) collect_pngs(v);
        }
    }

    // Field checks; each returns false (and reports) when the field is absent or of the wrong kind.
    bool need(const std::string& f, const std::string& e, const json& o, const char* key,
              json::value_t kind) {
        // This test must come before the lookup below: operator[] on a const json needs the key to
        // exist. It also lets callers pass a value that is not a record and get a report for it.
        if (!o.is_object() || !o.contains(key)) {
            fail(f, e, std::string("missing key ") + qt(key));
            return false;
        }
        const json& v = o[key];
        bool ok = false;
        switch (kind) {
            // number_float stands for any number here, so 5 and 5.0 both pass. The default branch
            // compares the exact type and would tell integers from floats, which is why num() asks
            // for this kind.
            case json::value_t::number_float: ok = v.is_number(); break;
            case json::value_t::string: ok = v.is_string(); break;
            case json::value_t::array: ok = v.is_array(); break;
            case json::value_t::object: ok = v.is_object(); break;
            case json::value_t::boolean: ok = v.is_boolean(); break;
            default: ok = v.type() == kind;
        }
        if (!ok) fail(f, e, std::string("key ") + qt(key) + " has the wrong type");
        return ok;
    }
    bool num(const std::string& f, const std::string& e, const json& o, const char* k) {
        return need(f, e, o, k, json::value_t::number_float);
    }
    bool text(const std::string& f, const std::string& e, const json& o, const char* k) {
        return need(f, e, o, k, json::value_t::string);
    }
    bool list(const std::string& f, const std::string& e, const json& o, const char* k) {
        return need(f, e, o, k, json::value_t::array);
    }
    bool dict(const std::string& f, const std::string& e, const json& o, const char* k) {
        return need(f, e, o, k, json::value_t::object);
    }
    bool flag(const std::string& f, const std::string& e, const json& o, const char* k) {
        return need(f, e, o, k, json::value_t::boolean);
    }
    // Keys present in exactly this order (several readers depend on the order of keys).
    void key_order(const std::string& f, const std::string& e, const json& o, const std::vector<std::string>& keys) {
        if (!o.is_object()) return;
        // Walks the record once and moves on in the wanted list at each match, so extra keys
        // between the wanted ones are allowed. For the wanted order id, name, type and a record
        // holding id, type, name: id gives pos 1, type is passed over, name gives pos 2, and the
        // walk ends with 2 below 3, which is reported.
        size_t pos = 0;
        for (auto it = o.begin(); it != o.end() && pos < keys.size(); ++it)
            if (it.key() == keys[pos]) ++pos;
        if (pos < keys.size()) fail(f, e, "keys are not in the order " + join(keys));
    }
    static std::string join(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
        return s;
    }
    // Counts "{}" without overlap, since the search goes on two bytes after each hit. "{} of {}"
    // gives 2 and a text without the pair gives 0.
    static size_t placeholders(const std::string& s) {
        size_t n = 0;
        for (size_t p = s.find("{}"); p != std::string::npos; p = s.find("{}", p + 2)) ++n;
        return n;
    }
    // Resolves a goods id to its name and returns an empty string after reporting a failure.
    // id_pairs and shop call it for the report and drop the name.
    std::string goods_ref(const std::string& f, const std::string& e, const json& id) {
        if (!id.is_number()) {
            fail(f, e, "goods identifier is not a number");
            return "";
        }
        auto it = goods_by_id_.find(id.get<double>());
        if (it == goods_by_id_.end()) {
            fail(f, e, "goods " + util::number_text(id.get<double>()) + " is not in database/GoodsDataBase.json");
            return "";
        }
        return it->second;
    }
    void goods_name_ref(const std::string& f, const std::string& e, const std::string& name) {
        if (!goods_by_name_.count(name)) fail(f, e, "goods " + qt(name) + " is not in database/GoodsDataBase.json");
    }
    // [[id, count], ...]
    void id_pairs(const std::string& f, const std::string& e, const json& v) {
        if (!v.is_array()) {
            fail(f, e, "goods list is not a list");
            return;
        }
        // A bad entry is reported and passed over so that the rest of the list is still checked.
        // The id itself is not tested here because goods_ref reports one that is not a number.
        for (const auto& p : v) {
            if (!p.is_array() || p.size() != 2 || !p[1].is_number()) {
                fail(f, e, "goods entry is not a pair [id, count]");
                continue;
            }
            goods_ref(f, e, p[0]);
        }
    }

    // ------------------------------------------------------------ goods and soul artifacts
    void goods() {
        const std::string f = "database/GoodsDataBase.json";
        const json* g = list_file(f);
        if (!g) return;
        for (const auto& r : *g) {
            std::string e = r.is_object() && r.contains("name") && r["name"].is_string()
                                ? qt(r["name"].get<std::string>()) : "(entry)";
            // The single & is deliberate in effect: it evaluates all the operands, so a record
            // with three bad fields gives three messages, where && would stop at the first. The
            // language does not fix the order in which the operands run, so the order of those
            // messages is not fixed either. The same pattern is used for the other record types.
            bool ok = num(f, e, r, "id") & text(f, e, r, "name") & text(f, e, r, "type") & text(f, e, r, "class") &
                      text(f, e, r, "quality") & text(f, e, r, "img") & text(f, e, r, "info") & flag(f, e, r, "is_use");
            // The lines below convert fields straight to string and number, which throws on the
            // wrong kind, so an incomplete record must stop here. It also stays out of both
            // indexes, and references to it are then reported too.
            if (!ok) continue;
            key_order(f, e, r, {"id", "name", "type", "class", "quality", "img", "info", "is_use"});
            std::string name = r["name"];
            double id = r["id"];
            if (goods_by_id_.count(id)) fail(f, e, "identifier " + util::number_text(id) + " is used twice");
            if (goods_by_name_.count(name)) fail(f, e, "name is used twice");
            // After a duplicate has been reported the later record replaces the earlier one, so
            // the checks further down see the last of the two.
            goods_by_id_[id] = name;
            goods_by_name_[name] = r;
            if (std::find(kQualities.begin(), kQualities.end(), r["quality"].get<std::string>()) == kQualities.end())
                fail(f, e, "quality " + qt(r["quality"]) + " is not a quality name");
            std::string type = r["type"];
            // This is one half of a two-way rule: no other goods may be a box. The loop over 23 to
            // 27 further down is the other half, that these goods must be boxes. The gem range 36
            // to 49 is handled the same way.
            if (type == "宝箱" && !(id >= 23 && id <= 27)) fail(f, e, "only goods 23 to 27 may be of type \"宝箱\"");
            if (type == "宝石") {
                if (!(id >= 36 && id <= 49)) fail(f, e, "only goods 36 to 49 may be of type \"宝石\"");
                // Zero placeholders and two placeholders both fail, because the count has to be
                // exactly one.
                if (placeholders(r["info"]) != 1) fail(f, e, "a gem's info needs exactly one \"{}\"");
            }
            if (type == "称号" && !(r.contains("attr") && r["attr"].is_object()))
                fail(f, e, "a title needs an \"attr\" record");
        }
        // Ties fixed ids to fixed names. An absent id and an id that carries another name give
        // different messages. Renaming or renumbering one of these goods in the data therefore
        // needs the matching change here.
        const std::vector<std::pair<int, std::string>> fixed = {
            {1, "铁块"}, {2, "金块"}, {3, "木材"}, {4, "石块"}, {5, "劣等晶石"}, {6, "中等晶石"}, {7, "上等晶石"},
            {8, "完美晶石"}, {9, "神级晶石"}, {11, "招募合同"}, {12, "晶石碎片"}, {13, "天赋重置药水"},
            {20, "协会突破证书"}, {21, "磨刀石"}, {22, "强化石"}, {23, "黑石宝箱"}, {24, "秘银宝箱"}, {25, "水晶宝箱"},
            {26, "圣物宝箱"}, {27, "恶魔宝箱"}, {28, "魂器之魄"}, {29, "魂器之魄-圣"}, {30, "魂器之魄-魔"},
            {31, "魂器碎片"}, {35, "宝石精华"}, {53, "领悟之石"}, {54, "暗黑碎片"}, {72, "永恒水晶"}, {74, "破封之钥"},
            {75, "灵魂战士"}, {76, "世界之心"}, {77, "祝福之石"}, {78, "神圣赐福石"}};
        for (const auto& [id, name] : fixed) {
            auto it = goods_by_id_.find(id);
            if (it == goods_by_id_.end()) fail(f, qt(name), "goods " + std::to_string(id) + " is missing");
            else if (it->second != name)
                fail(f, qt(name), "goods " + std::to_string(id) + " is named " + qt(it->second));
        }
        for (int id = 14; id <= 19; ++id)
            if (!goods_by_id_.count(id)) fail(f, "goods " + std::to_string(id), "missing (one of 14 to 19 comes with every box)");
        for (int id : {32, 33})
            if (!goods_by_id_.count(id)) fail(f, "goods " + std::to_string(id), "missing");
        // An absent box is passed over here because the table above already lists 23 to 27 and has
        // reported it. The count test also keeps operator[] from adding empty entries to the
        // indexes.
        for (int id = 23; id <= 27; ++id)
            if (goods_by_id_.count(id) && goods_by_name_[goods_by_id_[id]]["type"] != "宝箱")
                fail(f, qt(goods_by_id_[id]), "a box must be of type \"宝箱\"");
        // Unlike the boxes, the gems are not in the fixed table, so this loop reports absence as
        // well as a wrong type.
        for (int id = 36; id <= 49; ++id) {
            if (!goods_by_id_.count(id)) fail(f, "goods " + std::to_string(id), "gem kind missing");
            else if (goods_by_name_[goods_by_id_[id]]["type"] != "宝石")
                fail(f, qt(goods_by_id_[id]), "a gem kind must be of type \"宝石\"");
        }
        if (goods_by_name_.count("灵魂战士") && goods_by_name_["灵魂战士"]["type"] != "称号")
            fail(f, "\"灵魂战士\"", "must be of type \"称号\"");
        if (goods_by_name_.count("宝石精华") && goods_by_name_["宝石精华"]["is_use"] != true)
            fail(f, "\"宝石精华\"", "must be usable (is_use true)");
        // Blueprints are looked up by name, so their ids are free. The type is tested only when
        // the goods exist, which gives one message per blueprint and not two.
        for (const char* bp : {"武器部件图纸", "护甲部件图纸", "副手部件图纸", "头盔部件图纸", "鞋子部件图纸", "饰品部件图纸"}) {
            if (!goods_by_name_.count(bp)) fail(f, qt(bp), "blueprint missing");
            else if (goods_by_name_[bp]["type"] != "部件") fail(f, qt(bp), "a blueprint must be of type \"部件\"");
        }
        for (const char* p : {"体力药水", "冲刺药水"})
            if (!goods_by_name_.count(p)) fail(f, qt(p), "potion missing");
    }

    void hq() {
        const std::string f = "database/HqDataBase.json";
        const json* h = list_file(f);
        if (!h) return;
        std::set<std::string> names;
        const std::set<std::string> elements = {"fire", "water", "flash", "wind", "poison"};
        for (const auto& r : *h) {
            std::string e = r.is_object() && r.contains("name") ? qt(r.value("name", "")) : "(entry)";
            if (!(text(f, e, r, "name") & text(f, e, r, "img") & num(f, e, r, "lv") & list(f, e, r, "attr") &
                  list(f, e, r, "base")))
                continue;
            key_order(f, e, r, {"name", "img", "lv", "attr", "base"});
            // insert tells through its second value whether the name was new. Records dropped
            // above do not reach this line, so a required artifact with a broken field is also
            // reported as missing at the end.
            if (!names.insert(r["name"]).second) fail(f, e, "name is used twice");
            // An entry is a record with a single key: {"fire": 10} passes, while {"fire": 10,
            // "wind": 5} fails on its size. The size test has to stand before begin(), which must
            // not be dereferenced on an empty record. The base entries below follow the same
            // shape, but their key may have any name.
            for (const auto& a : r["attr"])
                if (!a.is_object() || a.size() != 1 || !elements.count(a.begin().key()) || !a.begin()->is_number())
                    fail(f, e, "each attr entry must be one element key (fire, water, flash, wind, poison) with a number");
            for (const auto& b : r["base"])
                if (!b.is_object() || b.size() != 1 || !b.begin()->is_number())
                    fail(f, e, "each base entry must be one key with a number");
        }
        for (const char* n : {"火元素之剑", "三元素之剑", "雷元素之剑", "双生匕首", "自然之力匕首", "淬毒匕首", "精灵之弓",
                              "烈阳神枪", "神圣之翼", "神圣裁决者", "恶梦裁决者", "暗影之力", "噬魂者", "凤凰之力"})
            if (!names.count(n)) fail(f, qt(n), "soul artifact drawn by the artifact boxes is missing");
    }

    // ------------------------------------------------------------ dungeons
    void dungeons() {
        const std::vector<std::pair<std::string, std::string>> kinds = {
            {"database/FireFbDataBase.json", "熔岩副本"}, {"database/SwFbDataBase.json", "剑王副本"},
            {"database/FkFbDataBase.json", "火神副本"}, {"database/LegFbDataBase.json", "传奇副本"},
            {"database/AngelFbDataBase.json", "天使之怒"}};
        const std::set<std::string> debuffs = {"atk", "def", "hp", "speed", "crit", "xx_max", "speed_max",
                                               "hurt_exempt_max", "atk_def_max"};
        // Each kind has its own file, and the kind word must appear in the dungeon names in it. A
        // file that cannot be loaded is passed over, so the checks on the whole kind at the end of
        // the loop run just for files that were read.
        for (const auto& [f, kind] : kinds) {
            const json* l = list_file(f);
            if (!l) continue;
            if (l->empty()) fail(f, kind, "no dungeon of this kind");
            bool top = false, angel = false;
            for (const auto& r : *l) {
                std::string e = r.is_object() && r.contains("name") ? qt(r.value("name", "")) : "(entry)";
                if (!(text(f, e, r, "name") & num(f, e, r, "id") & dict(f, e, r, "debuff") & text(f, e, r, "boss_name") &
                      dict(f, e, r, "footman_attr") & dict(f, e, r, "boss_attr")))
                    continue;
                key_order(f, e, r, {"name", "id", "debuff", "boss_name", "footman_attr", "boss_attr"});
                // The name is decoded because its rules count characters, and a Chinese character
                // takes three bytes in UTF-8. "上神级天使之怒" has 7 characters: name[2] is 级 and rest is
                // "天使之怒", which holds its kind. The length test comes first so that name[2] exists
                // and at least one character follows the grade word.
                std::u32string name = to_u32(r["name"]);
                if (name.size() < 4 || name[2] != U'级') fail(f, e, "name must begin with a three-character grade word");
                else {
                    // The battlefield picks the monster kind by the name and tests it for "神" (the
                    // god-grade drops): the fire-god kind carries the word in its own name.
                    std::u32string rest = name.substr(3);
                    const std::u32string k = to_u32(kind);
                    if (rest.find(k) == std::u32string::npos) fail(f, e, "name must hold its kind " + qt(kind));
                    // Removes one occurrence of the four-character kind word. "上神级火神副本" leaves an
                    // empty rest and passes. Any 神 still standing after the removal is reported,
                    // whatever the kind.
                    if (auto at = rest.find(U"火神副本"); at != std::u32string::npos) rest.erase(at, 4);
                    if (rest.find(U'神') != std::u32string::npos)
                        fail(f, e, "\"神\" may stand only in the grade word (the battlefield tests the name for it)");
                }
                // Both flags are gathered for all kinds, but top is read just for "传奇副本" and angel
                // just for "天使之怒". One matching dungeon in the file is enough.
                if (name.rfind(U"上神级", 0) == 0) top = true;
                if (name.rfind(U"上神级天使之怒", 0) == 0) angel = true;
                // The keys are optional, so an empty record passes. What is present must be a
                // known key with a number.
                for (auto it = r["debuff"].begin(); it != r["debuff"].end(); ++it) {
                    if (!debuffs.count(it.key())) fail(f, e, "unknown debuff key " + qt(it.key()));
                    else if (!it->is_number()) fail(f, e, "debuff " + qt(it.key()) + " is not a number");
                }
                // dict() above has made sure that both parts are records, so r[part] exists. The
                // part name is added to the entry label so that a message tells the footman's
                // values from the boss's.
                for (const char* part : {"footman_attr", "boss_attr"})
                    for (const char* k : {"hp", "atk", "def", "speed"}) num(f, e + " " + part, r[part], k);
            }
            if (kind == "传奇副本" && !top) fail(f, kind, "needs a \"上神级\" dungeon (its boss drops the seal key)");
            if (kind == "天使之怒" && !angel) fail(f, kind, "needs a dungeon named \"上神级天使之怒...\" (clear-time upload)");
        }
    }
    // Decodes UTF-8 into one element per character. The lead byte gives the length n, and the mask
    // 0xFF >> (n + 1) keeps its payload bits. For 级, bytes E7 BA A7: n is 3 and the mask 0x0F
    // leaves 7, adding BA gives 0x1FA, and adding A7 gives 0x7EA7.
    static std::u32string to_u32(const std::string& s) {
        std::u32string out;
        for (size_t i = 0; i < s.size();) {
            unsigned char c = s[i];
            int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
            // Each following byte adds its low six bits. The bound on i + k stops a character cut
            // off at the end of the string from reading past it.
            for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            out.push_back(cp);
            i += n;
        }
        return out;
    }

    // ------------------------------------------------------------ monsters
    bool monster_record(const std::string& f, const std::string& e, const json& r) {
        // Shared by monsters and world_bosses. True means that the fields named here and the
        // numbers in attr, goods and node have the right kinds. Problems inside the goods list or
        // in other_attr are reported without changing the result, so such a record is still used
        // by the caller.
        bool ok = text(f, e, r, "name") & text(f, e, r, "quality") & dict(f, e, r, "attr") & dict(f, e, r, "goods") &
                  text(f, e, r, "anim") & dict(f, e, r, "node");
        // The lines below index attr, goods and node on a const record, which needs those keys to
        // exist, so this return cannot move down.
        if (!ok) return false;
        // With &= the call on the right runs even when ok is already false, so all the bad numbers
        // of one monster are reported together.
        for (const char* k : {"max_hp", "hp", "atk", "def", "speed"}) ok &= num(f, e + " attr", r["attr"], k);
        for (const char* k : {"exp", "gold", "adv"}) ok &= num(f, e + " goods", r["goods"], k);
        if (list(f, e + " goods", r["goods"], "goods")) id_pairs(f, e, r["goods"]["goods"]);
        for (const char* k : {"pos_x", "pos_y", "size", "title_y"}) ok &= num(f, e + " node", r["node"], k);
        ok &= flag(f, e + " node", r["node"], "is_flip");
        // This part is optional: a record without it passes. When it is present, its keys are
        // limited to the four names below.
        if (r.contains("other_attr")) {
            if (!r["other_attr"].is_object()) fail(f, e, "other_attr must be a record");
            else
                for (auto it = r["other_attr"].begin(); it != r["other_attr"].end(); ++it)
                    if (!std::set<std::string>{"atk_pass", "hurt_exempt", "atk_def", "atk_true"}.count(it.key()))
                        fail(f, e, "unknown other_attr key " + qt(it.key()));
        }
        return ok;
    }

    void monsters() {
        const std::string f = "database/mosterData.json";
        const json* l = list_file(f);
        if (!l) return;
        for (const auto& r : *l) {
            std::string e = r.is_object() && r.contains("name") ? qt(r.value("name", "")) : "(entry)";
            if (!monster_record(f, e, r)) continue;
            key_order(f, e, r, {"name", "quality", "attr", "goods", "anim", "node"});
            if (monsters_.count(r["name"])) fail(f, e, "name is used twice");
            monsters_[r["name"]] = r;
        }
        // Names that must be in the index once the whole file is read. A monster that is in the
        // file but failed monster_record is not indexed, so it shows up here as missing in
        // addition to its own message.
        const std::vector<std::string> needed = {
            "哥布林", "史莱姆", "蘑菇怪", "骷髅战士", "强盗忍者", "持盾战士", "刨泥怪", "烛火", "烛月", "机械人", "小法师",
            "盒子战士", "暗影鬼", "暗影傀儡", "深渊领主", "灵魂主宰", "灵魂试炼体"};
        for (const auto& n : needed)
            if (!monsters_.count(n)) fail(f, qt(n), "monster looked up by name is missing");
        // The quality is compared only if the monster exists; the list above has already reported
        // it otherwise, and operator[] would create an empty entry.
        if (monsters_.count("暗影傀儡") && monsters_["暗影傀儡"]["quality"] != "领主级")
            fail(f, "\"暗影傀儡\"", "the dark world's lord must be \"领主级\"");
        for (const char* n : {"流放的落魄勇者", "丛林猎杀者", "怒海操纵者", "魂武士", "白银守卫者", "火焰操纵者", "黑暗大法师",
                              "荒漠领主", "主宰者"})
            if (!monsters_.count(n)) fail(f, qt(n), "monster with its own combat effect is missing");
    }

    // Bosses follow the monster layout plus three fields of their own. They are not added to
    // monsters_, so a boss name does not satisfy a map lord or a monster card.
    void world_bosses() {
        const std::string f = "database/WorldBossData.json";
        const json* l = list_file(f);
        if (!l) return;
        if (l->empty()) fail(f, "(file)", "no world boss");
        std::set<std::string> keys;
        double last_lv = 0, last_hp = 0;
        for (const auto& r : *l) {
            std::string e = r.is_object() && r.contains("name") ? qt(r.value("name", "")) : "(entry)";
            if (!monster_record(f, e, r)) continue;
            if (!(num(f, e, r, "need_lv") & list(f, e, r, "reward_goods") & text(f, e, r, "info"))) continue;
            // A drop in either value is a breach, and equal values pass. A boss with need_lv 20
            // after one with 30 is reported even if its max_hp is higher. The values below are
            // updated after a breach too, so the next boss is compared with its direct neighbour
            // and one misplaced row does not mark all the rows after it.
            if (r["need_lv"].get<double>() < last_lv || util::num(r["attr"], "max_hp") < last_hp)
                fail(f, e, "bosses are listed by rising level and strength");
            last_lv = r["need_lv"];
            last_hp = util::num(r["attr"], "max_hp");
            // The key is the id when there is one, with a non-string id turned into text, and
            // otherwise the name. It must be unique among the bosses, so a boss without an id may
            // not have the id text of another as its name.
            std::string key = r.contains("id") ? (r["id"].is_string() ? r["id"].get<std::string>() : util::dump(r["id"]))
                                               : r["name"].get<std::string>();
            if (!keys.insert(key).second) fail(f, e, "boss key " + qt(key) + " is used twice");
            id_pairs(f, e, r["reward_goods"]);
            const json& rg = r["reward_goods"];
            // Each test guards the next one, so the chain must keep its order: the list is not
            // empty, the first entry is a list, it holds something, and that is a number. id_pairs
            // has already reported malformed pairs; this adds the rule about which goods stand
            // first.
            if (rg.empty() || !rg[0].is_array() || rg[0].empty() || !rg[0][0].is_number() || rg[0][0].get<double>() != 76)
                fail(f, e, "the first reward pair must be goods 76 (the screen shows its count as world hearts)");
        }
    }

    // ------------------------------------------------------------ maps and cards
    void maps() {
        const std::string f = "database/MapDataBase.json";
        const json* l = list_file(f);
        if (!l) return;
        if (l->size() != 10) fail(f, "(file)", "needs exactly 10 maps, has " + std::to_string(l->size()));
        int expect = 1;
        double last_exp = 0, last_gold = 0, last_lord_hp = 0, last_lord_atk = 0;
        for (const auto& r : *l) {
            // The label uses the position in the file, and the count goes up before the field
            // check. A row that is dropped still uses up its number, so the rows after it are not
            // reported as out of order.
            std::string e = "map " + std::to_string(expect);
            ++expect;
            if (!(num(f, e, r, "id") & text(f, e, r, "name") & num(f, e, r, "distance") & text(f, e, r, "boss_name") &
                  dict(f, e, r, "goods") & text(f, e, r, "sprite") & dict(f, e, r, "size") & text(f, e, r, "info")))
                continue;
            key_order(f, e, r, {"id", "name", "distance", "boss_name", "goods", "sprite", "size", "info"});
            // expect has already moved on, so this row's number is expect - 1. For the second row
            // the label is "map 2", expect is 3 and the id must be 2.
            if (r["id"].get<double>() != expect - 1) fail(f, e, "ids must run 1 to 10 in order");
            if (r["distance"].get<double>() <= 0) fail(f, e, "distance must be above 0");
            std::string boss = r["boss_name"];
            auto it = monsters_.find(boss);
            if (it == monsters_.end()) fail(f, e, "lord " + qt(boss) + " is not in database/mosterData.json");
            else if (it->second["quality"] != "领主级") fail(f, e, "lord " + qt(boss) + " must be \"领主级\"");
            else {  // later maps are harder: their lords are not weaker than the ones before
                // A lord is compared with the last one that was found and had the right quality.
                // An unknown lord leaves the remembered values alone. Falling below in either
                // max_hp or atk is a breach; equal is allowed.
                double hp = util::num(it->second["attr"], "max_hp"), atk = util::num(it->second["attr"], "atk");
                if (hp < last_lord_hp || atk < last_lord_atk) fail(f, e, "lord " + qt(boss) + " is weaker than the previous map's");
                last_lord_hp = hp;
                last_lord_atk = atk;
            }
            double exp = util::num(r["goods"], "exp"), gold = util::num(r["goods"], "gold");
            if (exp < last_exp || gold < last_gold) fail(f, e, "stage reward is smaller than the previous map's");
            last_exp = exp;
            last_gold = gold;
            for (const char* k : {"scale", "offset_x", "offset_y"}) num(f, e + " size", r["size"], k);
            // Apart from the "goods" list, all the keys of the reward record must be numbers,
            // including ones that no other check names.
            const json& g = r["goods"];
            for (auto kv = g.begin(); kv != g.end(); ++kv)
                if (kv.key() != "goods" && !kv->is_number()) fail(f, e, "reward " + qt(kv.key()) + " is not a number");
            if (list(f, e + " goods", g, "goods"))
                for (const auto& p : g["goods"]) {
                    // These pairs start with a goods name, where monster, boss and gift rewards
                    // start with an id, so id_pairs cannot be used here.
                    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_number())
                        fail(f, e, "stage rewards are pairs [goods name, count]");
                    else goods_name_ref(f, e, p[0]);
                }
            // The sprite is a folder path relative to the resource root. It touches the disk and
            // not just the JSON, so it depends on the art option like the art step does.
            if (opt_.art) {
                const std::string spr = r["sprite"];
                if (!fs::exists(root_ / spr / "anim.json")) fail(f, e, "lord sprite " + qt(spr) + " has no anim.json");
            }
        }
    }

    void cards() {
        const std::string f = "database/CardDataBase.json";
        const json* l = list_file(f);
        if (!l) return;
        if (l->size() < 18) fail(f, "(file)", "the card pick uses indexes 0 to 17; only " + std::to_string(l->size()) + " rows");
        const std::set<std::string> types = {"材料", "货币", "事件", "怪物", "药水", "宝箱"};
        std::map<std::string, std::string> by_name;
        // The rows at which a card name stands. A name may occur more than once, so a set of
        // positions is kept, while by_name keeps the type of the last occurrence.
        std::map<std::string, std::set<int>> at;
        int idx = 0;
        for (const auto& r : *l) {
            // idx goes up inside the label, so from here to the end of the loop body this row's
            // index is idx - 1. The first row is "card 0". Dropped rows are counted as well, which
            // keeps the positions equal to those in the file.
            std::string e = "card " + std::to_string(idx++);
            if (!(text(f, e, r, "card_name") & text(f, e, r, "card_img") & text(f, e, r, "card_type") &
                  list(f, e, r, "card_count") & dict(f, e, r, "card_json") & flag(f, e, r, "walk_stop")))
                continue;
            key_order(f, e, r, {"card_name", "card_img", "card_type", "card_count", "card_json", "walk_stop"});
            // The name can join the label only now, after the field check has shown that it is a
            // string.
            e += " " + qt(r["card_name"]);
            at[r["card_name"]].insert(idx - 1);
            std::string type = r["card_type"];
            by_name[r["card_name"]] = type;
            if (!types.count(type)) fail(f, e, "unknown card_type " + qt(type));
            const json& c = r["card_count"];
            if (c.size() != 2 || !c[0].is_number() || !c[1].is_number()) fail(f, e, "card_count must be two numbers");
            const json& j = r["card_json"];
            // text() runs first and reports a missing or wrong name; the lookup after && then has
            // a string to work with. The currency and monster cards below use the same guard.
            if (type == "材料" && text(f, e + " card_json", j, "name")) goods_name_ref(f, e, j["name"]);
            if (type == "货币" && text(f, e + " card_json", j, "name")) {
                if (j["name"] != "绿宝石" && j["name"] != "红宝石") fail(f, e, "a currency card names \"绿宝石\" or \"红宝石\"");
                text(f, e + " card_json", j, "img");
                text(f, e + " card_json", j, "quality");
            }
            if (type == "宝箱") {
                // A chest card has no goods name in its card_json; the card name itself must be
                // that of a goods record, and that record must be a box.
                auto it = goods_by_name_.find(r["card_name"]);
                if (it == goods_by_name_.end() || it->second["type"] != "宝箱")
                    fail(f, e, "a chest card is named after a goods of type \"宝箱\"");
            }
            if (type == "药水" && r["card_name"] != "体力药水" && r["card_name"] != "冲刺药水")
                fail(f, e, "a potion card is \"体力药水\" or \"冲刺药水\"");
            if (type == "怪物" && text(f, e + " card_json", j, "moster_name")) {
                auto it = monsters_.find(j["moster_name"]);
                if (it == monsters_.end()) fail(f, e, "monster " + qt(j["moster_name"]) + " is not in database/mosterData.json");
                else if (it->second["quality"] == "领主级") fail(f, e, "a card monster must not be \"领主级\"");
            }
            if (type == "事件" && r["card_name"] == "野外开采") num(f, e + " card_json", j, "count");
            if (type == "事件" && (r["card_name"] == "打工赚钱" || r["card_name"] == "历练")) {
                list(f, e + " card_json", j, "card_dims");
                list(f, e + " card_json", j, "card_adv");
            }
        }
        for (const char* ev : {"野外锻造所", "神秘旅行者", "野外开采", "打工赚钱", "历练", "冒险者协会", "祝福之神"}) {
            auto it = by_name.find(ev);
            if (it == by_name.end()) fail(f, qt(ev), "event card missing");
            else if (it->second != "事件") fail(f, qt(ev), "must be of card_type \"事件\"");
            // The walking events deal rows 0 to 17, row 16 only to a hero after the job transfer.
            bool dealt = false;
            // One suitable row is enough. An event at rows 3 and 16 passes because of 3, while one
            // that stands just at 16, or just at 20, is reported. For a missing event at[ev] is an
            // empty set, so dealt stays false, and the test on it below prevents a second message.
            for (int i : at[ev]) dealt |= i < 18 && i != 16;
            if (it != by_name.end() && !dealt) fail(f, qt(ev), "stands at no row that every hero is dealt (0 to 17 but 16)");
        }
        for (const char* p : {"体力药水", "冲刺药水"})
            if (!by_name.count(p)) fail(f, qt(p), "potion card missing");
    }

    // ------------------------------------------------------------ skills, books, transfers
    struct SkillRule {
        // -1 marks a skill shared by all jobs; otherwise this is the job number, 0 to 7, that the
        // record must carry.
        int job;
        const char* type;  // "c" chance, "h" on hit, "p" passive
        // 0 does not mean an empty list: it means that any size but zero is accepted.
        size_t values;     // exact size of json_array (the last value of 3 or more is a fixed duration)
        int min_frames;    // frames of its own animation (0: none)
    };
    // One table for two users: skills() checks the records against it, and art() checks the frame
    // counts. It is a function-local static, so it is built on the first call and then shared. An
    // example row: {0, "c", 4, 7} is a skill of job 0 that is rolled by chance, has exactly 4
    // values and needs an animation of at least 7 frames.
    const std::map<std::string, SkillRule>& skill_rules() {
        static const std::map<std::string, SkillRule> r = {
            {"攻速提升", {-1, "c", 3, 0}}, {"极速突破", {-1, "c", 3, 0}}, {"伤害突破", {-1, "c", 3, 0}},
            {"缓速打击", {-1, "c", 3, 0}}, {"真实之剑", {-1, "c", 3, 0}}, {"魔能龙卷", {-1, "c", 2, 0}},
            {"回复", {-1, "c", 3, 0}}, {"背刺", {-1, "c", 3, 0}}, {"护甲增强", {-1, "h", 3, 0}},
            {"冲锋", {-1, "p", 0, 0}},
            {"二连击", {0, "c", 2, 12}}, {"勇者重劈", {0, "c", 2, 9}}, {"斩击", {0, "c", 2, 9}},
            {"破甲之刃", {0, "c", 4, 7}}, {"勇者护体", {0, "p", 2, 0}}, {"攻击削弱", {0, "p", 2, 0}},
            {"双刀", {1, "c", 2, 10}}, {"魔能冲击", {1, "c", 2, 0}}, {"魔能爆裂", {1, "c", 2, 0}},
            {"充能", {1, "c", 3, 0}}, {"魔化之剑", {1, "c", 3, 0}}, {"魔能护甲", {1, "p", 2, 0}},
            {"刺杀", {2, "c", 2, 0}}, {"致命一击", {2, "c", 2, 0}}, {"闪光之剑", {2, "c", 4, 0}},
            {"躲闪", {2, "c", 4, 0}}, {"暴击增强", {2, "c", 3, 0}},
            {"铠甲防御", {3, "c", 3, 0}}, {"攻防转换", {3, "c", 3, 0}}, {"战盾", {3, "c", 3, 0}},
            {"反击", {3, "p", 2, 0}}, {"反击风暴", {3, "h", 2, 0}}, {"反射", {3, "h", 2, 0}},
            {"强力护盾", {3, "p", 2, 0}}, {"血之力", {3, "p", 0, 0}},
            {"冰晶冲击", {4, "c", 2, 0}}, {"寒冰护盾", {4, "p", 2, 0}}, {"附魔之手", {4, "p", 2, 0}},
            {"召唤射手", {4, "p", 2, 0}}, {"召唤刺客", {4, "p", 2, 0}}, {"吸血射手", {4, "p", 2, 0}},
            {"魔能射手", {4, "p", 2, 0}},
            {"连击术", {5, "c", 2, 0}}, {"天穹", {5, "c", 2, 0}}, {"殒命", {5, "c", 2, 0}},
            {"强化术", {5, "p", 2, 0}}, {"透视之眼", {5, "p", 2, 0}}, {"血魔", {5, "p", 0, 0}},
            {"爆炎弹", {6, "c", 2, 0}}, {"炽焰连星", {6, "c", 2, 0}}, {"灼甲术", {6, "c", 4, 0}},
            {"炎核共鸣", {6, "c", 3, 0}}, {"余烬烙印", {6, "c", 3, 0}}, {"元素亲和", {6, "p", 2, 0}},
            {"元素升灵", {6, "p", 2, 0}},
            {"黑刃斩", {7, "c", 4, 0}}, {"暗蚀", {7, "c", 5, 0}}, {"双极共鸣", {7, "c", 4, 0}},
            {"深渊裂光", {7, "c", 4, 0}}, {"噬魂", {7, "c", 3, 0}}, {"魔渊壁垒", {7, "p", 2, 0}},
        };
        return r;
    }

    void skills() {
        const std::string f = "database/SkillData.json";
        const json* l = list_file(f);
        if (!l) return;
        for (const auto& r : *l) {
            std::string e = r.is_object() && r.contains("name") ? qt(r.value("name", "")) : "(entry)";
            if (!(text(f, e, r, "name") & text(f, e, r, "title") & text(f, e, r, "info") & text(f, e, r, "img") &
                  num(f, e, r, "job") & text(f, e, r, "type") & text(f, e, r, "skill_frames") &
                  list(f, e, r, "json_array") & num(f, e, r, "lv")))
                continue;
            if (skills_.count(r["name"])) fail(f, e, "name is used twice");
            // Stored before the finer checks, so a skill that breaks one of them is still found by
            // the rule table, the blessings and the art step. After a repeated name the last
            // record is the one kept.
            skills_[r["name"]] = r;
            double job = r["job"];
            if (job != -1 && !(job >= 0 && job <= 7)) fail(f, e, "job must be -1 or 0 to 7");
            const json& arr = r["json_array"];
            for (const auto& v : arr)
                if (!v.is_number()) fail(f, e, "json_array holds a value that is not a number");
            // Having fewer placeholders than values is fine, since a value need not be shown. With
            // 3 values, two "{}" pass and four are reported.
            if (placeholders(r["info"]) > arr.size()) fail(f, e, "info has more \"{}\" than json_array has values");
            std::string type = r["type"], frames = r["skill_frames"];
            // The two tests are a pair. A chance skill of a class must have something in
            // skill_frames, either "n" or an animation name, and a shared one with job -1 must
            // leave it empty. Skills of other types are not bound by either.
            if (type == "概率触发" && job >= 0 && frames.empty())
                fail(f, e, "a class skill rolled by chance needs skill_frames \"n\" or an animation name");
            if (type == "概率触发" && job == -1 && !frames.empty())
                fail(f, e, "a shared skill acts at once: skill_frames must be empty");
            if (r["lv"].get<double>() < 1) fail(f, e, "lv must be at least 1");
        }
        // Runs after the whole file is indexed, because it asks which skills are absent. A skill
        // dropped for a wrong field above counts as absent here.
        for (const auto& [name, rule] : skill_rules()) {
            auto it = skills_.find(name);
            const std::string e = qt(name);
            if (it == skills_.end()) {
                fail(f, e, "skill used by the hero classes is missing");
                continue;
            }
            const json& r = it->second;
            if (r["job"].get<double>() != rule.job) fail(f, e, "must belong to job " + std::to_string(rule.job));
            // Only the first letter of the rule's type is read: c and h each stand for one type
            // text, and p leaves want empty. With an empty want any type is accepted except those
            // two, which the next test but one makes sure of.
            std::string want = rule.type[0] == 'c' ? "概率触发" : rule.type[0] == 'h' ? "受击触发" : "";
            if (!want.empty() && r["type"] != want) fail(f, e, "type must be " + qt(want));
            if (want.empty() && (r["type"] == "概率触发" || r["type"] == "受击触发"))
                fail(f, e, "a battle-start skill must not be rolled (type " + qt(r["type"]) + ")");
            if (rule.values && r["json_array"].size() != rule.values)
                fail(f, e, "json_array must hold exactly " + std::to_string(rule.values) + " values");
            if (rule.values == 0 && r["json_array"].empty()) fail(f, e, "json_array must not be empty");
            // An empty string and "n" both name no animation, so neither will do for a skill with
            // a minimum frame count. Whether the animation exists and is long enough is checked in
            // art().
            if (rule.min_frames && (r["skill_frames"] == "" || r["skill_frames"] == "n"))
                fail(f, e, "strikes on frames of its own animation: skill_frames must name one");
        }
    }

    void books() {
        const std::string f = "database/BookData.json";
        const json* b = file(f);
        if (!b) return;
        if (!b->is_object()) {
            fail(f, "(file)", "top level must map the job number to its list");
            return;
        }
        std::set<std::string> names;
        // JSON record keys are strings, so the job number is turned into text for the lookup. A
        // missing job is reported and the others are still read.
        for (int job = 0; job < 8; ++job) {
            std::string k = std::to_string(job);
            if (!b->contains(k) || !(*b)[k].is_array()) {
                fail(f, "job " + k, "missing list");
                continue;
            }
            for (const auto& r : (*b)[k]) {
                std::string e = "job " + k + " " + (r.is_object() ? qt(r.value("name", "")) : "(entry)");
                // The names of all eight jobs go into one set, so the list below asks whether a
                // book skill exists at all and not under which job it stands.
                if (text(f, e, r, "name") & text(f, e, r, "info") & text(f, e, r, "img")) names.insert(r["name"]);
            }
        }
        for (const char* n : {
                 "秘笈勇者", "勇者无敌", "技能大师", "传奇剑技", "传奇勇者", "绝对输出", "至尊法师", "传奇法师", "资深法师",
                 "星爆气流斩", "传奇二连击", "完美二连击", "天崩地裂", "强化重劈", "破碎之枪", "碎甲之剑", "强力破甲",
                 "教主", "教皇", "当我不会远程？", "究极冲击", "冲击炮", "究极连环爆裂", "连环爆裂", "超级充能", "魔盾",
                 "强化魔盾", "魔法终结者", "强化刺杀术", "刺杀之术", "致命打击", "射手之魂", "顶级反击", "天启铠甲",
                 "强化铠甲", "特级攻防转换", "强化战盾", "究极战盾", "强化血之力", "强力冰魄冲击", "冰魄冲击", "召唤强化",
                 "极速弓手", "快速弓手", "裂变弓手", "究极弓手", "究极护盾", "强力护盾", "强化附魔", "高等连击术",
                 "顶击连击术", "天穹之力", "殒命附魔", "湮灭炎冠", "传奇炎术", "炎术精修", "焚世法典", "爆炎增幅",
                 "流星爆裂", "灼甲崩灭", "超载共鸣", "元素共鸣", "升灵咏叹", "魔武共鸣", "终焉魔剑录", "深渊终解",
                 "传奇双修", "黑刃极意", "暗蚀王印", "双极超载", "裂光终式", "永夜噬魂"})
            if (!names.count(n)) fail(f, qt(n), "legend-book skill tested by the hero classes is missing");
    }

    void transfers() {
        const std::string f = "database/TransferData.json";
        const json* t = file(f);
        if (!t) return;
        if (!t->is_object()) {
            fail(f, "(file)", "top level must map the job number to its list");
            return;
        }
        // Values each transfer's level rows must hold (a, b, c of the class rules).
        const int width[25] = {0, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 2, 3, 1, 3, 2, 1, 1, 2};
        for (int job = 0; job < 8; ++job) {
            std::string k = std::to_string(job);
            if (!t->contains(k) || !(*t)[k].is_array()) {
                fail(f, "job " + k, "missing list");
                continue;
            }
            // Kept per job: a transfer skill that is filed under the wrong job does not fill the
            // gap under the right one.
            std::set<int> ids;
            for (const auto& r : (*t)[k]) {
                std::string e = "job " + k + " " + (r.is_object() ? qt(r.value("name", "")) : "(entry)");
                if (!(num(f, e, r, "id") & text(f, e, r, "name") & list(f, e, r, "array"))) continue;
                int id = int(r["id"].get<double>());
                ids.insert(id);
                if (r["array"].empty()) fail(f, e, "needs at least one level row");
                for (const auto& row : r["array"]) {
                    if (!row.is_array()) {
                        fail(f, e, "a level row is not a list");
                        continue;
                    }
                    // The range test on id has to come before width[id], because an id from the
                    // data could lie outside the table.
                    if (id >= 1 && id <= 24 && row.size() < size_t(width[id]))
                        fail(f, e, "each level row needs " + std::to_string(width[id]) + " values");
                    for (const auto& v : row)
                        if (!v.is_number()) fail(f, e, "a level row holds a value that is not a number");
                    // The size and number tests come first so that a short or malformed row,
                    // already reported above, is not read here.
                    if (id == 18 && row.size() > 1 && row[1].is_number() && row[1].get<double>() <= 0)
                        fail(f, e, "the storm's interval (second value) must be above 0");
                }
            }
            // Three consecutive ids belong to each job: job 0 needs 1 to 3, job 2 needs 7 to 9 and
            // job 7 needs 22 to 24. Further ids under a job are not reported.
            for (int id = 3 * job + 1; id <= 3 * job + 3; ++id)
                if (!ids.count(id)) fail(f, "job " + k, "transfer skill " + std::to_string(id) + " is missing");
        }
    }

    // ------------------------------------------------------------ talents and blessings
    void talents() {
        const std::string f = "database/Talent.json";
        const json* t = list_file(f);
        if (!t) return;
        if (t->size() != 3) fail(f, "(file)", "needs exactly three lists");
        // Talent name to icon path, filled across all three grids, so a name may not repeat even
        // in another grid. It serves both the presence list and the two icon rules at the end.
        std::map<std::string, std::string> img;
        for (const auto& l : *t) {
            if (!l.is_array()) {
                fail(f, "(file)", "each of the three grids is a list");
                continue;
            }
            for (const auto& r : l) {
                std::string e = r.is_object() ? qt(r.value("name", "")) : "(entry)";
                if (!(text(f, e, r, "name") & text(f, e, r, "img") & text(f, e, r, "info") & num(f, e, r, "lv"))) continue;
                key_order(f, e, r, {"name", "img", "info", "lv"});
                if (img.count(r["name"])) fail(f, e, "name is used twice");
                img[r["name"]] = r["img"];
            }
        }
        for (const char* n : {"初级剑技", "防御加强", "魔能提升", "血雾", "坚不可摧", "魔能强化", "战意", "血之剑", "生命之剑",
                              "干扰", "剑意突破", "剑意风暴", "撕咬", "剑心", "战锤", "眩晕打击", "合金装甲", "岩石冲击", "荆棘",
                              "洞察之眼", "水墙", "气泡打击", "能量结晶", "雷霆一击", "魔能漩涡", "秘术探察", "禁术", "魔剑士",
                              "背水一战", "战前准备", "眩晕"})
            if (!img.count(n)) fail(f, qt(n), "talent named by the rules is missing");
        // The icon path is compared as exact text. The count test avoids a second message when the
        // talent is missing, and keeps operator[] from adding an empty entry.
        if (img.count("剑意风暴") && img["剑意风暴"] != "textrue/tf/48x48/skill_icons43.png")
            fail(f, "\"剑意风暴\"", "its icon must be \"textrue/tf/48x48/skill_icons43.png\" (the hero removes that icon)");
        if (img.count("背水一战") && img["背水一战"] != "textrue/tf/48x48/skill_icons34.png")
            fail(f, "\"背水一战\"", "its icon must be \"textrue/tf/48x48/skill_icons34.png\"");
    }

    void blessings() {
        const std::string f = "BlessingDataBase.json";
        const json* b = file(f);
        if (!b) return;
        // Brings both accepted layouts to one list of id and record, so the rules below are
        // written once. In the record form the id is the key; in the list form it is the "id"
        // field, turned into text if it is not a string.
        std::vector<std::pair<std::string, json>> defs;
        if (b->is_object()) {
            for (auto it = b->begin(); it != b->end(); ++it) defs.push_back({it.key(), *it});
        } else if (b->is_array()) {
            for (const auto& r : *b) {
                if (!r.is_object() || !r.contains("id")) fail(f, "(entry)", "a definition in the list form needs \"id\"");
                else defs.push_back({r["id"].is_string() ? r["id"].get<std::string>() : util::dump(r["id"]), r});
            }
        } else {
            fail(f, "(file)", "top level must be a record or a list");
            return;
        }
        std::set<std::string> ids;
        std::set<int> jobs;
        const std::set<std::string> mechanic_keys = {"atk_buff", "mtk_buff", "def_buff", "hp_buff", "hurt_buff",
                                                     "skill_buff", "crit_hrut", "dodge", "hurt_exempt", "speed_buff"};
        // Names the classes look up that are not catalogue skills.
        const std::set<std::string> extra_names = {"双修普攻", "生命抹除"};
        for (const auto& [id, r] : defs) {
            std::string e = qt(id);
            // The set is needed for the list form, where nothing else keeps two definitions from
            // sharing an id. It also serves the check on stored identifiers at the end, which a
            // definition passes by its id even if its other fields are wrong.
            if (!ids.insert(id).second) fail(f, e, "identifier is used twice");
            if (!(text(f, e, r, "name") & text(f, e, r, "type") & list(f, e, r, "value"))) continue;
            if (r["value"].empty()) fail(f, e, "value needs at least one level");
            for (const auto& v : r["value"])
                if (!v.is_number()) fail(f, e, "value holds a level that is not a number");
            // A definition without a numeric job is filed under -1 and so counts for none of the
            // eight jobs. Definitions dropped above do not count for their job either.
            jobs.insert(r.contains("job") && r["job"].is_number() ? int(r["job"].get<double>()) : -1);
            std::string type = r["type"];
            // The type decides which field must be there: skill_name for these two types and
            // stat_key for mechanic_bonus. A skill name is looked up in the index made by
            // skills(), or in the short list of extra names.
            if (type == "skill_multiplier" || type == "skill_buff_bonus") {
                if (text(f, e, r, "skill_name") && !skills_.count(r["skill_name"]) && !extra_names.count(r["skill_name"]))
                    fail(f, e, "skill " + qt(r["skill_name"]) + " is not in database/SkillData.json");
            } else if (type == "mechanic_bonus") {
                if (text(f, e, r, "stat_key") && !mechanic_keys.count(r["stat_key"]))
                    fail(f, e, "stat_key " + qt(r["stat_key"]) + " raises nothing");
            } else {
                fail(f, e, "unknown type " + qt(type));
            }
            // skill_multiplier is exempt from having a desc_template at all. For the other types
            // the template must exist and hold at least one "{}".
            if (type != "skill_multiplier" && text(f, e, r, "desc_template") && placeholders(r["desc_template"]) == 0)
                fail(f, e, "desc_template needs a \"{}\" for the value");
        }
        for (const char* id : {"bless_double_slash", "bless_brave_heavy_slash", "bless_magic_blast", "bless_magic_burst",
                               "bless_assassin_kill", "bless_deadly_strike", "bless_blade_shield", "bless_skyfall",
                               "bless_black_blade", "bless_abyss_light", "bless_fire_bullet", "bless_flame_chain",
                               "bless_ice_impact"})
            if (!ids.count(id)) fail(f, qt(id), "identifier stored by older saves is missing");
        for (int job = 0; job < 8; ++job)
            if (!jobs.count(job)) fail(f, "job " + std::to_string(job), "no blessing for the holy blessing of this job");
    }

    // ------------------------------------------------------------ equipment, gifts, shop, element
    void equipment_bands() {
        const std::string f = "EquDataBase.json";
        const json* l = list_file(f);
        if (!l) return;
        const std::vector<std::string> base = {"atk", "power", "speed", "agile", "def", "strong", "hp", "uncrit", "mtk",
                                               "intel", "crit"};
        const std::set<std::string> other = {
            "atk_buff", "mtk_buff", "def_buff", "hp_buff", "hurt_buff", "skill_buff", "atk_attr", "hp_attr", "def_attr",
            "mp_attr", "mtk_attr", "speed_attr", "crit_attr", "uncrit_attr", "atk_hf_hp", "atk_hf_mp", "atk_hf_xx",
            "atk_def", "atk_true", "atk_now_hp", "atk_max_hp", "atk_mp", "crit_hrut", "atk_mtk", "hurt_exempt", "dodge",
            "atk_pass", "mtk_pass", "hf_buff"};
        // The level at which the next band must begin. Bands have to be in rising order and join
        // without gaps, starting at level 1.
        double next = 1;
        std::vector<std::string> order;
        for (size_t i = 0; i < l->size(); ++i) {
            const json& r = (*l)[i];
            std::string e = "band " + std::to_string(i + 1);
            if (!(list(f, e, r, "lv") & dict(f, e, r, "base_attr") & dict(f, e, r, "other_attr"))) continue;
            const json& lv = r["lv"];
            if (lv.size() != 2 || !lv[0].is_number() || !lv[1].is_number()) {
                fail(f, e, "lv must be [first, last]");
                continue;
            }
            double a = lv[0], b = lv[1];
            e = "band " + util::number_text(a) + "-" + util::number_text(b);
            // After a band 1-10 next is 11. A band starting at 15 is reported as levels 11 to 14
            // being in no band, and one starting at 8 as an overlap. next is then taken from the
            // present band either way, so a single gap gives a single message.
            if (a != next) fail(f, e, a > next ? "levels " + util::number_text(next) + " to " + util::number_text(a - 1) + " are in no band"
                                              : "overlaps the band before it");
            if (b < a) fail(f, e, "last level is below the first");
            next = b + 1;
            // Captures the label by reference, so it must be used after e has been set to the
            // band's levels. Equal bounds are allowed: [5, 5] passes and [6, 5] does not.
            auto range = [&](const std::string& k, const json& v) {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() || v[0].get<double>() > v[1].get<double>())
                    fail(f, e, "range of " + qt(k) + " must be [low, high] with low <= high");
            };
            // All of these keys must be in base_attr, and their absence is reported. other_attr
            // below works the other way round: its keys come from the data, and unknown ones are
            // reported.
            for (const auto& k : base) {
                if (!r["base_attr"].contains(k)) fail(f, e, "base_attr lacks " + qt(k));
                else range(k, r["base_attr"][k]);
            }
            std::vector<std::string> keys;
            for (auto it = r["other_attr"].begin(); it != r["other_attr"].end(); ++it) {
                keys.push_back(it.key());
                if (!other.count(it.key())) fail(f, e, "other_attr key " + qt(it.key()) + " has no display text");
                range(it.key(), *it);
            }
            if (keys.empty()) fail(f, e, "other_attr is empty");
            // The first band sets the pattern. Comparing the vectors tests both which keys there
            // are and their order, so two swapped keys in a later band are a breach even if all
            // the ranges are right.
            if (i == 0) order = keys;
            else if (keys != order) fail(f, e, "other_attr keys differ from the first band's (their position scales the rolls)");
        }
        // A last band ending at 1500 leaves next at 1501 and passes. One ending at 1499 leaves
        // 1500, and that level is reported as uncovered.
        if (next <= 1500) fail(f, "(file)", "levels " + util::number_text(next) + " to 1500 are in no band");
    }

    void level_gifts() {
        const std::string f = "LvGifsDataBase.json";
        const json* l = list_file(f);
        if (!l) return;
        std::set<std::string> names;
        double last = 0;
        for (const auto& r : *l) {
            std::string e = r.is_object() ? qt(r.value("name", "")) : "(entry)";
            if (!(text(f, e, r, "name") & text(f, e, r, "img") & num(f, e, r, "lv") & dict(f, e, r, "goods"))) continue;
            key_order(f, e, r, {"name", "img", "lv", "goods"});
            if (!names.insert(r["name"]).second) fail(f, e, "name is used twice (it keys the claimed list)");
            // Equal levels may follow each other; just a drop is reported. last is taken from this
            // gift even after a drop, so the comparison stays between neighbours.
            if (r["lv"].get<double>() < last) fail(f, e, "gifts are offered in file order: levels must not fall");
            last = r["lv"];
            const json& g = r["goods"];
            if (list(f, e + " goods", g, "goods")) id_pairs(f, e, g["goods"]);
            // The field is optional. When it is there it must be a string before it can be
            // compared with the quality names, and the || keeps that order.
            if (g.contains("equ") && (!g["equ"].is_string() ||
                                      std::find(kQualities.begin(), kQualities.end(), g["equ"].get<std::string>()) == kQualities.end()))
                fail(f, e, "\"equ\" must be a quality name");
        }
        if (l->empty()) fail(f, "(file)", "no level gift");
    }

    void shop() {
        const std::string f = "ShopDataBase.json";
        const json* l = list_file(f);
        if (!l) return;
        for (const auto& r : *l) {
            std::string e = r.is_object() ? qt(r.value("name", "")) : "(entry)";
            if (!(text(f, e, r, "name") & num(f, e, r, "num") & text(f, e, r, "info") & list(f, e, r, "goods") &
                  list(f, e, r, "ids")))
                continue;
            key_order(f, e, r, {"name", "num", "info", "goods", "ids"});
            goods_name_ref(f, e, r["name"]);
            // The three parts must agree in number: with 3 entries in goods there have to be 3 ids
            // and 3 "{}" in info. Too many placeholders are as wrong as too few.
            if (r["goods"].size() != r["ids"].size()) fail(f, e, "goods and ids must be parallel lists");
            if (placeholders(r["info"]) != r["goods"].size()) fail(f, e, "info needs one \"{}\" per required count");
            for (const auto& id : r["ids"]) goods_ref(f, e, id);
        }
    }

    void element_files() {
        std::string f = "database/YsSzData.json";
        // A null from file() has been reported already, so there is no else branch. The other file
        // in this method is treated the same way.
        if (const json* y = file(f)) {
            if (!y->is_object()) fail(f, "(file)", "top level must map the job number to its entries");
            else
                for (int job = 0; job < 8; ++job) {
                    std::string k = std::to_string(job);
                    if (!y->contains(k) || !(*y)[k].is_object()) {
                        fail(f, "job " + k, "missing entries");
                        continue;
                    }
                    // The entries of a job form a record, and the loop goes over its values; the
                    // keys are not used.
                    for (const auto& r : (*y)[k]) {
                        std::string e = "job " + k + " " + qt(r.value("name", ""));
                        if (!(text(f, e, r, "name") & text(f, e, r, "info") & num(f, e, r, "lv") & dict(f, e, r, "lean_array")))
                            continue;
                        num(f, e + " lean_array", r["lean_array"], "gold");
                        num(f, e + " lean_array", r["lean_array"], "dims");
                    }
                }
        }
        f = "database/TaskData.json";
        if (const json* t = file(f)) {
            const json* gifts = nullptr;
            // Goes down one level at a time, testing that the key exists and has the right kind
            // before it is indexed, because the file is const here and indexing a missing key is
            // not allowed. If any level fails, gifts stays null and one message covers the whole
            // path.
            if (t->is_object() && t->contains("gems_task") && (*t)["gems_task"].is_object() &&
                (*t)["gems_task"].contains("gems_task_1") && (*t)["gems_task"]["gems_task_1"].is_array())
                gifts = &(*t)["gems_task"]["gems_task_1"];
            if (!gifts) fail(f, "(file)", "the gifts are the list under \"gems_task\" -> \"gems_task_1\"");
            else
                for (const auto& r : *gifts) {
                    std::string e = qt(r.value("name", ""));
                    if (!(text(f, e, r, "name") & text(f, e, r, "info") & dict(f, e, r, "task"))) continue;
                    // The goods list is examined only when all three fields are right, since
                    // id_pairs is handed the value directly.
                    if (text(f, e + " task", r["task"], "type") & num(f, e + " task", r["task"], "task_num") &
                        list(f, e + " task", r["task"], "goods"))
                        id_pairs(f, e, r["task"]["goods"]);
                }
        }
        // No rule is applied to the content. The call still reports a missing or malformed file
        // and adds the images it names to the set tested by art().
        file("database/Wh.json");
    }

    // ------------------------------------------------------------ art and sound
    json anim_set(const std::string& set, const std::string& who) {
        const std::string rel = "textrue/anim/" + set + "/anim.json";
        std::ifstream f(root_ / rel);
        if (!f) {
            fail(rel, who, "sprite set missing");
            return nullptr;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        auto j = util::parse(ss.str());
        if (!j || !j->is_object() || !j->contains("anims") || !(*j)["anims"].is_object() || !j->contains("size")) {
            fail(rel, who, "not a frame-data file {\"size\", \"anims\"}");
            return nullptr;
        }
        for (auto it = (*j)["anims"].begin(); it != (*j)["anims"].end(); ++it) {
            // Frames are numbered from 0, so a count of 3 for "atk" in hero_0 means
            // textrue/anim/hero_0/atk/0.png to 2.png.
            int n = int(util::num(*it, "frames"));
            for (int i = 0; i < n; ++i) {
                fs::path p = root_ / "textrue/anim" / set / it.key() / (std::to_string(i) + ".png");
                if (!fs::exists(p)) {
                    fail(rel, who, "frame " + it.key() + "/" + std::to_string(i) + ".png is missing");
                    // Stops at the first missing frame of an animation, so a folder that is gone
                    // gives one message and not one per frame.
                    break;
                }
            }
        }
        return (*j)["anims"];
    }
    void frames_at_least(const json& anims, const std::string& set, const std::string& who, const std::string& anim, int n) {
        // Null means that anim_set has reported the set already, so nothing is added. This lets
        // callers pass its result on without a test.
        if (anims.is_null()) return;
        const std::string rel = "textrue/anim/" + set + "/anim.json";
        if (!anims.contains(anim)) fail(rel, who, "animation " + qt(anim) + " is missing");
        else if (util::num(anims[anim], "frames") < n)
            fail(rel, who, "animation " + qt(anim) + " needs at least " + std::to_string(n) + " frames");
    }

    // The paths here are relative to the resource root. The step depends on the earlier ones
    // having run: the image names, skills_, monsters_ and the cached boss file all come from them.
    void art() {
        for (const auto& p : png_refs_)
            if (!fs::exists(root_ / p)) fail("(images)", qt(p), "named by the game data but missing under res/");
        // Frames each class acts on in its "atk" animation (counted from 0), plus the stances.
        const int atk_min[8] = {6, 7, 9, 12, 6, 5, 6, 12};
        for (int job = 0; job < 8; ++job) {
            std::string set = "hero_" + std::to_string(job), who = "job " + std::to_string(job);
            json a = anim_set(set, who);
            for (const char* an : {"idle", "run", "die", "hurt"}) frames_at_least(a, set, who, an, 1);
            // The entry is a frame count, not a frame number: job 3 needs 12 frames, which are 0
            // to 11.
            frames_at_least(a, set, who, "atk", atk_min[job]);
            if (job == 1) frames_at_least(a, set, who, "skill_4", 7);
            if (job == 2) frames_at_least(a, set, who, "skill_4", 9);
        }
        for (const auto& [name, rule] : skill_rules()) {
            auto it = skills_.find(name);
            // Passes over skills missing from the data, which skills() has reported, and rules
            // without a frame count. The job test keeps a shared skill, with -1, from being turned
            // into a set name.
            if (it == skills_.end() || rule.min_frames == 0 || rule.job < 0) continue;
            std::string anim = it->second["skill_frames"], set = "hero_" + std::to_string(rule.job);
            if (anim.empty() || anim == "n") continue;
            frames_at_least(anim_set(set, qt(name)), set, qt(name), anim, rule.min_frames);
        }
        // A wider but weaker check than the one above: it covers all the skills in the data and
        // not just those in the rule table, and asks for a single frame.
        for (const auto& [name, r] : skills_) {  // every animation a skill names exists for its job
            std::string anim = r["skill_frames"];
            int job = int(r["job"].get<double>());
            if (anim.empty() || anim == "n" || job < 0 || job > 7) continue;
            std::string set = "hero_" + std::to_string(job);
            frames_at_least(anim_set(set, qt(name)), set, qt(name), anim, 1);
        }
        json archer = anim_set("archer", "summoned archer");
        frames_at_least(archer, "archer", "summoned archer", "atk", 1);
        // A set, because several monsters can share an animation; each distinct one is then read
        // from disk once in the loop below.
        std::set<std::string> anims;
        for (const auto& [name, m] : monsters_) anims.insert(m["anim"]);
        // The bosses are not in monsters_, so their animations come from the cached file. The
        // cache is read directly here, and the pointer is null if the file could not be loaded.
        // Rows rejected earlier are still in it, which is why the fields are tested again.
        if (const json* wb = files_["database/WorldBossData.json"] ? &*files_["database/WorldBossData.json"] : nullptr)
            for (const auto& m : *wb)
                if (m.is_object() && m.contains("anim") && m["anim"].is_string()) anims.insert(m["anim"]);
        for (const auto& an : anims) {
            std::string set = "moster_" + an;
            json a = anim_set(set, "anim " + qt(an));
            for (const char* n : {"idle", "run", "atk", "die"}) frames_at_least(a, set, "anim " + qt(an), n, 1);
        }
        // Frames count from 0, so reaching frame 9 takes 10 of them.
        for (const char* set : {"moster_fb", "moster_angel", "moster_angl_boss"})  // strike on frames 3 and 9
            frames_at_least(anim_set(set, "dungeon monster"), set, "dungeon monster", "atk", 10);
        // Paths written out by hand, to which the loops below add the numbered series. Images that
        // are named inside the data files need no entry here, since the first loop of this method
        // tests them.
        std::vector<std::string> fixed = {"textrue/UI/question.png", "textrue/UI/role/All elements/Slot 32x32.png",
                                          "textrue/background/2_game_background/layers/6.png",
                                          "textrue/skill/ys/release_v1.2_61.png", "textrue/equ/File_01.png",
                                          "asset/audio/damaged1.wav", "asset/audio/burn.wav", "asset/audio/tornado.wav",
                                          "asset/audio/bgm.wav"};
        for (const char* b : {"Layers/sky_lightened.png", "Layers/cloud_lonely.png", "Layers/clouds_bg.png",
                              "Layers/glacial_mountains_lightened.png", "Layers/clouds_mg_3.png", "Layers/clouds_mg_2.png",
                              "Layers/clouds_mg_1.png", "map3/far.png", "map3/foregound-merged.png",
                              "map4/Hills Layer 01.png", "map4/Hills Layer 02.png", "map4/Hills Layer 03.png",
                              "map4/Hills Layer 04.png", "map4/Hills Layer 05.png", "ysmap/background1.png",
                              "ysmap/background2.png", "ysmap/background3.png", "ysmap2/background.png",
                              "ysmap2/background2.png", "ysmap2/background3.png", "ysmap2/background4.png"})
            fixed.push_back(std::string("textrue/background/") + b);
        // One loop serves folders of different length: three of the series run to 7, and the tests
        // inside cut the other two at 6 and 5.
        for (int i = 1; i <= 7; ++i) {
            fixed.push_back("textrue/background/ay/BG " + std::to_string(i) + ".png");
            fixed.push_back("textrue/background/1_game_background/layers/" + std::to_string(i) + ".png");
            fixed.push_back("textrue/background/3_game_background/layers/" + std::to_string(i) + ".png");
            if (i <= 6) fixed.push_back("textrue/background/NightForest/Layers/" + std::to_string(i) + ".png");
            // Stops at 5 because layer 6 of this background already stands in the list above.
            if (i <= 5) fixed.push_back("textrue/background/2_game_background/layers/" + std::to_string(i) + ".png");
        }
        for (int i = 1; i <= 7; ++i) fixed.push_back("textrue/UI/bd_" + std::to_string(i) + ".png");
        for (int i = 1; i <= 6; ++i) {
            fixed.push_back("textrue/UI/bd_lv" + std::to_string(i) + "_check.png");
            fixed.push_back("textrue/UI/lv" + std::to_string(i) + ".png");
            fixed.push_back("textrue/UI/equ_" + std::to_string(i) + ".png");
        }
        for (int i = 1; i <= 5; ++i) fixed.push_back("textrue/UI/role/All elements/Icon 0" + std::to_string(i) + "s.png");
        for (int i = 1; i <= 3; ++i) fixed.push_back("asset/audio/attack" + std::to_string(i) + ".wav");
        for (const auto& p : fixed)
            if (!fs::exists(root_ / p)) fail("(art)", qt(p), "missing under res/");
        for (const char* d : {"textrue/weapon/images/", "textrue/chests/", "textrue/shield/", "textrue/rings/",
                              "textrue/helms/", "textrue/boots/"}) {
            bool any = false;
            // The test has to come before the iterator, whose constructor throws if the folder
            // does not exist. A missing folder therefore ends in the same message as one without a
            // PNG. Subfolders are not searched, and the extension must be lower case.
            if (fs::is_directory(root_ / d))
                for (const auto& e : fs::directory_iterator(root_ / d)) any |= e.path().extension() == ".png";
            if (!any) fail("(art)", qt(d), "equipment icon folder holds no PNG");
        }
    }
};

}  // namespace

// The one entry point. Each call works on a fresh Checker, so nothing is carried over from one
// call to the next, and files changed on disk in between are read again. An empty result means
// that no rule was found broken.
std::vector<std::string> check_game_data(const std::filesystem::path& res_root, const Options& opt) {
    return Checker(res_root, opt).run();
}

}  // namespace datacheck
