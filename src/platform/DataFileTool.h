#pragma once
// Converting game-data JSON files between the plain and the encrypted form, for preparing a phone
// build. Results always go to a separate output folder: a source file is never replaced, and a file
// that cannot be read or parsed is reported and not written.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace plat {

enum class DataFileMode { Encrypt, Decrypt };

struct DataFileReport {
    std::vector<std::string> converted;  // file names written to the output folder
    std::vector<std::string> refused;    // "name: reason"
    bool folder_ok = true;               // false when the folders could not be used
    std::string folder_error;
};

// Every regular "*.json" file directly in `in` (sorted by name).
std::vector<std::filesystem::path> list_json_files(const std::filesystem::path& in);

DataFileReport convert_data_folder(DataFileMode mode, const std::filesystem::path& in,
                                   const std::filesystem::path& out, const Crypto& crypto,
                                   const std::function<void(const std::string&)>& log = {});

}  // namespace plat
