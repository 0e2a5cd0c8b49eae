/*
 * Rewrites the JSON files of one folder into another as compact JSON, either encrypted or plain. A
 * problem with the folders or the password ends the run before any file is touched, with folder_ok
 * false. After that each listed file is handled alone and ends up in converted or in refused, so
 * one bad file does not stop the rest.
 */
#include "platform/DataFileTool.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/JsonRead.h"

namespace plat {

namespace fs = std::filesystem;

std::vector<fs::path> list_json_files(const fs::path& in) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(in, ec), end;
    // A folder that cannot be opened gives an empty list, not an error.
    if (ec) return out;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (p.extension() != ".json") continue;
        // The link test is needed as well, because is_regular_file follows a symbolic link and
        // would accept its target.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        out.push_back(p);
    }
    // Directory order is unspecified; sorting keeps the log and the report the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

DataFileReport convert_data_folder(DataFileMode mode, const fs::path& in, const fs::path& out,
                                   const Crypto& crypto, const std::function<void(const std::string&)>& log) {
    DataFileReport rep;
    auto say = [&](const std::string& s) {
        if (log) log(s);
    };
    std::error_code ec;
    if (!fs::is_directory(in, ec)) {
        rep.folder_ok = false;
        rep.folder_error = "input folder not found: " + in.string();
        return rep;
    }
    fs::create_directories(out, ec);
    if (!fs::is_directory(out, ec)) {
        rep.folder_ok = false;
        rep.folder_error = "cannot create output folder: " + out.string();
        return rep;
    }
    // Compares the folders themselves, not their spelling, so a second path to the input folder is
    // caught too. Both must exist for this, hence its place after create_directories.
    if (fs::equivalent(in, out, ec)) {
        rep.folder_ok = false;
        rep.folder_error = "output folder must differ from the input folder";
        return rep;
    }
    if (!crypto.has_password()) {
        rep.folder_ok = false;
        rep.folder_error = "no data-file password";
        return rep;
    }
    for (const fs::path& src : list_json_files(in)) {
        const std::string name = src.filename().string();
        say(src.string());
        auto bytes = read_file(src);
        if (!bytes) {
            rep.refused.push_back(name + ": cannot be read");
            continue;
        }
        std::optional<std::string> text;
        if (mode == DataFileMode::Encrypt) {
            // Without this check the file would fail as JSON further down and be reported with a
            // less useful reason.
            if (Crypto::has_magic(*bytes)) {
                rep.refused.push_back(name + ": already encrypted");
                continue;
            }
            text = *bytes;
        } else {
            text = crypto.decrypt(*bytes);
            if (!text) {
                rep.refused.push_back(name + ": not an encrypted file of this password (or damaged)");
                continue;
            }
        }
        // Applies to both modes, so text that does not parse never reaches the output folder.
        auto parsed = eng::read_json(*text);
        if (!parsed || text->empty()) {
            rep.refused.push_back(name + ": not valid JSON");
            continue;
        }
        // Indent -1 puts everything on one line: { "a": 1 } becomes {"a":1}. The replace handler
        // substitutes invalid UTF-8, where the default would throw and end the whole run.
        const std::string compact = parsed->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        auto encoded = encode_text(compact, mode == DataFileMode::Encrypt, crypto);
        if (!encoded || !write_atomic(out / name, *encoded)) {
            rep.refused.push_back(name + ": cannot write the output");
            continue;
        }
        // The output folder keeps no ".bak" of an earlier run's output.
        fs::remove(bak_path(out / name), ec);
        rep.converted.push_back(name);
    }
    return rep;
}

}  // namespace plat
