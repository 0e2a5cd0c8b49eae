#pragma once
// The save store: one folder per hero ("v1role_" + whole-number id) in the user data folder, one
// JSON file per table (VERSION + table + ".json") with ".tmp" and ".bak" companions.
//
// Saving: a post() takes a snapshot of the current hero at that moment, bound to the hero: the text
// of every registered table. A table whose change mark has not moved since its last text reuses that
// text, so a post costs what changed. The saver thread writes snapshots under the save mutex; when
// several are queued only the newest of a hero is written (it holds every table), and a table whose
// text is the one already in its file is not written again. After each write the saver lets posts
// gather for a short while before it writes again, so that however fast posts come (a fast idle run)
// the files are written a bounded number of times a second, each time with the newest post; a
// waiter (wait_idle) or the store's end cuts that short. The direct full save (quit, pause) takes
// the same mutex. The saver never reads or changes a store.
//
// Stores plug in with register_table(name, serialiser); the full save writes the known tables in
// the order role, map, bag, ys, skill, equ, camp, then any other table in registration order.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "database/SaveRead.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace game { class Game; }

class SqLiteDataBase {
public:
    using json = util::json;
    using Serialiser = std::function<json()>;  // null: the store holds no record (skipped)
    using View = std::function<const json*()>;  // the live record; nullptr or null: none (skipped)
    // A count the store moves on every change of the record, which only its own operations write:
    // unchanged means the record is as it was when the count last read so.
    using ChangeMark = std::function<uint64_t()>;
    // A store that knows when the only changes to its record since a mark were entries appended to
    // one list member: the post then writes those entries into the record's last text instead of
    // writing the whole record again (a long equipment list that gains a piece).
    struct Appends {
        std::string list;                   // the list member of the record
        std::function<uint64_t()> since;    // the change mark just after the last change of another kind
    };

    static constexpr const char* role_table = "role_table";
    static constexpr const char* map_table = "map_table";
    static constexpr const char* bag_table = "bag_table";
    static constexpr const char* ys_table = "ys_table";
    static constexpr const char* skill_table = "skill_table";
    static constexpr const char* equ_table = "equ_table";
    static constexpr const char* camp_table = "camp_table";

    explicit SqLiteDataBase(game::Game& g);
    ~SqLiteDataBase();  // writes what is still queued, then stops the saver
    SqLiteDataBase(const SqLiteDataBase&) = delete;
    SqLiteDataBase& operator=(const SqLiteDataBase&) = delete;

    // ---- tables ----
    // The serialiser runs on the main thread when a save is posted or a full save runs.
    void register_table(const std::string& table, Serialiser fn);
    // The record read in place; without a change mark it is serialised at every post.
    void register_table(const std::string& table, View view, ChangeMark mark = nullptr);
    void register_table(const std::string& table, View view, ChangeMark mark, Appends appends);

    // ---- paths ----
    // "v1role_<n>" for a whole-number id (number, whole real or digit text); nullopt otherwise.
    static std::optional<std::string> hero_folder_name(const json& role_id);
    // The whole number <n> of such an id; nullopt otherwise.
    static std::optional<int64_t> hero_number(const json& role_id);
    std::optional<std::filesystem::path> hero_folder(const json& role_id) const;
    std::optional<std::filesystem::path> get_save_file_path(const std::string& table, const json& role_id) const;
    // Creates the hero folder (hero creation does it before its first write).
    bool make_hero_folder(const json& role_id) const;
    // Hero creation, all or nothing: every table is written into a temporary folder beside the
    // hero folders and read back, then the folder is renamed into place, so that a hero is either
    // absent or complete. false (and nothing left behind) when any step fails or the hero exists.
    bool create_hero(const json& role_id, const std::vector<std::pair<std::string, json>>& tables);
    // Temporary creation folders are named this prefix + the hero number.
    static constexpr const char* creation_prefix = "creating_";
    // A restore, all or nothing: the hero's files (name, bytes as stored), already checked, are written
    // into a folder beside the hero's, flushed, and swapped in for the hero folder in one step (or, where
    // the system cannot swap, by two renames that the next start completes or undoes). Copies kept
    // aside as damaged in the old folder are kept in the new one. false, and the hero as it was, on
    // any failure; `error` tells why.
    bool replace_hero(int64_t hero, const std::vector<std::pair<std::string, std::string>>& files,
                      std::string& error);
    static constexpr const char* restore_prefix = "restoring_";
    static constexpr const char* replaced_prefix = "replaced_";
    // Removes what a creation cut short left behind (done when the store starts).
    void remove_unfinished_creations() const;

    // ---- reading ----
    // How a file was read: `unreadable` is the disk's refusal (permission, I/O error), never damage;
    // `unparsable` is a file read whole that holds no record (or is too large, or in the other form).
    enum class Read { ok, missing, unreadable, unparsable };
    struct LoadResult {
        bool ok = false;
        Read read = Read::missing;
        std::string error;  // why an unreadable file could not be read
        std::string text;
        json result = nullptr;
    };
    LoadResult load_json_file(const std::filesystem::path& path) const;
    // What the save slot list shows of a hero: its role record (null when none), read as LoadData
    // reads it. The record is kept for entering play: the next LoadData of it takes it while the
    // file is unchanged, instead of reading it again. The equipment list is not read when
    // 'save.known' vouches for its main file (see stored_sound); otherwise it is loaded as LoadData
    // loads it, so that a damaged hero shows as damaged.
    json list_hero(const json& role_id);
    // True when the main file of `table` holds exactly bytes that this game wrote or read for this
    // hero and found passing the table's checks, as the hero folder's 'save.known' records them.
    bool stored_sound(const std::string& table, const json& role_id);
    // The hero folder's record of main files known to pass their checks (the equipment list): their
    // size and fingerprint. Written without a flush when such a file is written or read: a record
    // that is missing, cut short or about other bytes vouches for nothing.
    static constexpr const char* known_file = "save.known";

    // The table's record: the first of main, ".bak", ".tmp" that passes its table's checks as it
    // stands (the damaged copies tried before it are kept aside under new names); else the first
    // that its description can repair key by key (the player is told what was repaired, and the
    // copy as it was is kept aside by the first save); null when no copy is stored. When copies
    // exist but none passes or can be repaired, the player is told, and:
    // - the role record or the equipment list: saving for that hero is refused for this run and
    //   its files are kept exactly as they are (the hero shows as damaged);
    // - any other table: its copies are kept aside under new names and null is returned, so that
    //   its store starts from its defaults; saving goes on.
    json LoadData(const std::string& table, const json& role_id);
    // A long list read when first needed. Asked of LoadData for a record {list_key: [...], ...}:
    // when the main file is one 'save.known' vouches for, the list's entries are not read. LoadData
    // returns the record with the list empty, `index` tells where each entry stands in `text` (with
    // its values of `fields`), and each entry's text parses (saveread::parse) to the entry a whole
    // read gives. Otherwise LoadData reads the file whole as always and `index` stays empty.
    struct Deferral {
        std::string_view list_key;
        std::array<std::string_view, 2> fields;
        std::optional<saveread::ListIndex> index;
        std::shared_ptr<const std::string> text;
    };
    json LoadData(const std::string& table, const json& role_id, Deferral* deferral);
    // The store now holds, unchanged, the record the last LoadData of `table` returned for the
    // current hero: when that record was its main file as it stands, the first save takes the text
    // it was read from and leaves the file as it is, instead of writing the record again.
    void loaded_unchanged(const std::string& table);

    // A table of a hero that had no good copy in this run.
    struct Damage {
        std::string table;
        std::string file;               // the table's file name
        std::vector<std::string> kept;  // names the damaged copies were kept under (reset tables)
        bool unreadable = false;        // not damaged: the disk refused to read it (kept as it is)
    };
    std::vector<Damage> damage(const json& role_id) const;
    // A table of a hero that loaded once repaired in this run: which keys (or "list 移除 n 项").
    struct Repair {
        std::string table;
        std::string file;
        std::vector<std::string> repairs;
    };
    std::vector<Repair> repairs(const json& role_id) const;
    // The file whose damage keeps the hero from being played (role record or equipment list, or any
    // table that could not be read).
    std::optional<std::string> unplayable_file(const json& role_id) const;
    // A damaged file is never deleted: it is renamed to "<name>.damaged<k>" (first free k) beside
    // itself. The new path, or nullopt when it could not be renamed.
    static std::optional<std::filesystem::path> keep_aside(const std::filesystem::path& path);

    // ---- writing ----
    // One table at once on the calling thread (takes the save mutex). A null record writes nothing.
    bool save(const std::string& table, const json& role_id, const json& record);
    bool save_json_atomic(const std::filesystem::path& path, const std::string& text);
    bool write_save_text(const std::filesystem::path& path, const std::string& text);
    // The direct full save (quit, pause): every table of the hero, on the calling thread, under the
    // save mutex (a file that already holds its table's text is left as it is). Writes only the hero
    // opened for saving. true when every table was written.
    bool save_all_for_role(const json& role_id);

    // The saver writes nothing until the main scene opens the current hero for saving.
    void open_save();
    bool is_save_start() const { return is_save_start_; }
    // The save semaphore: one full save of the current hero, serialised now, written by the saver.
    void post();

    // Device-wide ad-free flag in the settings record, written at once.
    void add_mg();

    // Saving is refused for a hero once one of its tables (or a catalogue it needs) could not be
    // read: writing the stores' fallbacks would replace what is stored.
    void refuse_saving(const json& role_id, const std::string& reason, const std::string& message = "");
    bool saving_refused(const json& role_id) const;

    // The save mutex (recursive: a main-thread caller may already hold it around save()).
    std::recursive_mutex& mutex() { return mutex_; }

    // ---- when the disk refuses ----
    // What kept the newest save from reaching the disk; none once a save went through again.
    enum class Fault { none, no_space, read_only, folder_gone, io };
    static const char* fault_text(Fault f);
    // The newest save's outcome (any thread); `ok` until a save was attempted.
    bool last_save_ok() const { return last_fault_.load() == Fault::none; }
    Fault last_fault() const { return last_fault_.load(); }
    // The player is told on the main thread, once per kind of failure and again when saving works
    // again; the headless runner also has every failure printed (on standard error).
    std::function<void(const std::string&)> on_save_problem;
    // Done by every post and direct save, and by the saver through the tree's main-thread queue.
    void report_save_state();
    // Nothing is written (another game holds the user data folder): saves are refused, damaged
    // copies are not kept aside, unfinished commits are not completed.
    bool read_only() const { return read_only_; }

    // A save of several tables is written as ".tmp" files, this file in the hero folder listing them
    // with their fingerprints beside them (after them when a main file must first be checked), all
    // flushed, then the renames; it goes when all are in place.
    // Whoever finds it later (the next save, the next start) completes the renames it lists, when its
    // ".tmp" files are still those it names, so the tables of one save reach the disk together.
    static constexpr const char* commit_file = "save.commit";
    // Completes or drops what a commit cut short in `dir`; false when its renames cannot be done.
    bool settle_commit(const std::filesystem::path& dir);

    // The text a record is saved as: compact JSON, whole reals without a decimal point (the same
    // text as util::dump, written without an intermediate copy of the record).
    static std::string to_save_text(const json& record, size_t reserve = 0);

    // ---- observation (tests, the headless runner) ----
    void wait_idle();                      // until every posted save is written (now: no gathering)
    // How long the saver lets posts gather after a write (25 ms; tests set it).
    void set_gather_time(std::chrono::milliseconds t) { gather_ms_ = t.count(); }
    uint64_t posts() const { return posts_; }  // every post(), written or swallowed
    uint64_t full_saves_written() const { return full_saves_; }
    uint64_t files_written() const { return files_written_; }
    int max_concurrent_writes() const { return max_writers_; }
    uint64_t saves_superseded() const { return superseded_; }  // older queued ones and stale ones
    uint64_t tables_serialised() const { return serialised_; }
    uint64_t tables_extended() const { return extended_; }  // last text extended with appended entries
    // Files of `table` read and parsed by the loader (every copy tried, and checks of a main file).
    uint64_t tables_parsed(const std::string& table) const;
    // The next save serialises and writes every table again, whatever the change marks say.
    void forget_written();

private:
    // How files are read and written, taken on the main thread so the saver reads no shared state.
    struct Form {
        bool encrypted = false;
        plat::Crypto crypto;
    };
    Form current_form() const;
    LoadResult load_json_file(const std::filesystem::path& path, const Form& form) const;
    // The same, noting the parse of `table`, with the size and fingerprint of the bytes read.
    // `parse` false: the text alone, ok when read and decoded (the result stays null).
    LoadResult load_table_file(const std::filesystem::path& path, const Form& form, const std::string& table,
                               uint64_t* size = nullptr, uint64_t* fp = nullptr, bool parse = true) const;
    LoadResult read_table_file(const std::filesystem::path& path, const Form& form, uint64_t* size,
                               uint64_t* fp, bool parse = true) const;
    // The text read into `r` parsed into its result: ok, or unparsable.
    static void parse_text(LoadResult& r);
    // 'save.known' of `dir` vouches for `file` holding bytes of this size and fingerprint.
    bool known_vouches(const std::filesystem::path& dir, const std::string& file, int64_t hero, bool encrypted,
                       uint64_t size, uint64_t fp) const;
    void write_known(const std::filesystem::path& dir, const std::string& file, int64_t hero, bool encrypted,
                     uint64_t size, uint64_t fp);
    // ok only when the file parses and passes the checks of `table` for hero `hero`.
    LoadResult load_checked(const std::filesystem::path& path, const Form& form, const std::string& table,
                            int64_t hero) const;
    // `good`: the text is of a record that passed its table's checks. Only a main file known to
    // have passed them may become ".bak"; one found failing is kept aside first.
    bool save_json_atomic(const std::filesystem::path& path, const std::string& text, const Form& form, bool good);
    bool main_file_passes(const std::filesystem::path& path, const Form& form) const;
    bool write_save_text(const std::filesystem::path& path, const std::string& text, const Form& form);

    using Text = std::shared_ptr<const std::string>;
    struct Snapshot {
        uint64_t seq = 0;
        Form form;
        std::string folder;
        std::filesystem::path dir;
        struct Table {
            std::string name;
            Text text;
            bool good = false;  // the record passed its table's checks
        };
        std::vector<Table> tables;
    };
    struct Registered {
        std::string name;
        Serialiser fn;
        View view;
        ChangeMark mark;
        Appends appends;
    };
    // The last text of a table (main thread): reused while the folder and change mark are the same.
    struct Cached {
        std::string folder;
        bool marked = false;
        uint64_t mark = 0;
        bool none = true;  // the store held no record
        Text text;
        bool good = false;  // the record passed its table's checks
        // Tables with appends: the entries of the list in `text` and the offset of its closing bracket.
        size_t list_size = 0;
        size_t list_close = std::string::npos;
    };
    // What a file holds after the saver wrote it (under the save mutex): the text and the file's
    // identity, so that a file replaced or removed since is written again.
    struct Written {
        Text text;
        bool encrypted = false;
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime_ns = 0;
    };

    void add_table(Registered r);
    Snapshot take_snapshot(const std::string& folder);
    // The cached text extended with the list entries appended since; false when it cannot be.
    bool extend_text(const Registered& r, Cached& c, uint64_t mark);
    // Under the save mutex. Returns true when every table was written.
    bool write_snapshot(const Snapshot& s);
    bool write_snapshot_files(const Snapshot& s, Fault& fault, std::string& where);
    bool settle_commit(const std::filesystem::path& dir, const Form& form);
    // The folder exists and, when it is the hero's opened for saving, is still that same folder.
    bool folder_is_there(const std::filesystem::path& dir) const;
    void settle_unfinished_commits();
    // A copy the disk refused to read: reported by name, the hero not opened, its files untouched.
    json unreadable(const std::string& table, const json& role_id, const std::filesystem::path& file,
                    const std::string& why);
    void note_save(Fault f, const std::string& where);
    void saver_loop();

    game::Game& game_;
    std::vector<Registered> tables_;
    std::map<std::string, Cached> cache_;              // main thread
    std::map<std::filesystem::path, Written> written_;  // under mutex_

    std::recursive_mutex mutex_;
    std::counting_semaphore<> semaphore_{0};
    std::mutex queue_mu_;
    std::condition_variable idle_cv_;
    std::condition_variable gather_cv_;
    int idle_waiters_ = 0;
    std::chrono::steady_clock::time_point next_write_{};  // saver thread
    std::atomic<int64_t> gather_ms_{25};
    std::deque<Snapshot> queue_;
    int in_flight_ = 0;
    bool stop_ = false;

    std::atomic<bool> is_save_start_{false};
    bool read_only_ = false;
    std::string opened_folder_;
    // The hero folder opened for saving, as it was then (under mutex_): saves never go into a folder
    // put in its place since.
    uint64_t opened_dev_ = 0, opened_ino_ = 0;
    std::set<std::string> unsettled_;  // folders with a commit cut short in this run (under mutex_)
    // The saver's news for the main thread (under state_mu_).
    std::atomic<Fault> last_fault_{Fault::none};
    std::mutex state_mu_;
    Fault state_fault_ = Fault::none;
    std::string state_where_;
    uint64_t state_seq_ = 0, reported_seq_ = 0;
    Fault told_ = Fault::none;  // main thread: what the player was last told
    std::set<std::string> refused_;
    std::set<std::string> warned_;
    uint64_t next_seq_ = 1;
    std::map<std::string, uint64_t> last_written_;  // under mutex_
    // Main files whose content is known (under mutex_): true when it passed its table's checks
    // (loaded, or written from a record that passed), false when written from one that did not.
    std::map<std::string, bool> known_good_;
    std::map<std::string, std::vector<Damage>> damage_;  // by hero folder
    std::map<std::string, std::vector<Repair>> repairs_;  // by hero folder
    mutable std::map<std::string, uint64_t> parsed_;     // by table (under mutex_)
    // Role records read for the slot list, kept until entering play takes them (under mutex_).
    struct Listed {
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime_ns = 0;
        json record;
    };
    std::map<std::filesystem::path, Listed> listed_;
    // The text of each table's main file that LoadData last returned as it stands, with the file's
    // identity then (main thread; taken by loaded_unchanged).
    struct Loaded {
        std::string folder;
        Text text;
        bool encrypted = false;
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime_ns = 0;
    };
    std::map<std::string, Loaded> loaded_;

    std::atomic<uint64_t> posts_{0};
    std::atomic<uint64_t> full_saves_{0};
    std::atomic<uint64_t> files_written_{0};
    std::atomic<uint64_t> superseded_{0};
    std::atomic<uint64_t> serialised_{0};
    std::atomic<uint64_t> extended_{0};
    std::atomic<int> writers_{0};
    std::atomic<int> max_writers_{0};

    std::thread thread_;
};
