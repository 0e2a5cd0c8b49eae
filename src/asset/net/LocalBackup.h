#pragma once
// The local backup `Bf`: "data.compress" in the user data folder holds every JSON table of every
// hero folder, each compressed as one Zstandard frame, in a small tagged binary encoding:
//   u32 L | dictionary {path text: [byte array, whole number]}
// with every value led by a 4-byte header (2 whole number, 4 text, 18 dictionary, 19 array,
// 20 byte array; bit 16 marks a 64-bit whole number), all little-endian, texts and bytes padded to
// 4. It is written on the component's timer while the setting `bf` is on, and on demand by the
// login screen's export, which copies it to the device's shared storage.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

namespace game { class Game; }
namespace plat { class StoragePermission; }

namespace backup {

struct Entry {
    std::string path;   // the path by which the game opens the file
    std::string bytes;  // the file's bytes as stored on disk
};

// The whole archive for these entries (compressed in order). nullopt when compression fails.
std::optional<std::string> encode(const std::vector<Entry>& entries);
// What the entries of one archive may hold together once decompressed (eight heroes stay far below).
constexpr uint64_t kMaxDecodedBytes = 256ull << 20;
// The entries of an archive, decompressed; nullopt for anything that is not a whole archive, or one
// that would expand beyond kMaxDecodedBytes.
std::optional<std::vector<Entry>> decode(std::string_view archive, uint64_t max_total = kMaxDecodedBytes);

}  // namespace backup

class Bf : public eng::Node {
public:
    static constexpr double kPeriod = 300.0;  // seconds between timed backups
    static constexpr const char* kFile = "data.compress";

    explicit Bf(game::Game& g);
    void _ready() override;

    // Where the export copies the archive; "/sdcard/aaaaaa/" on the phone build.
    std::filesystem::path export_dir;
    // The phone build's storage permission; none on the desktop build.
    std::shared_ptr<plat::StoragePermission> permission;

    // One backup run; false when a table could not be read (the previous archive stays) or the
    // archive could not be written.
    bool backup_run();
    // Export: permission, a backup run, then the copy to export_dir; a toast tells where it went
    // or that it failed.
    void update();
    // The timer's tick: a run while `bf` is on.
    void on_timer();

    std::filesystem::path archive_path() const;

private:
    game::Game& g_;
};
