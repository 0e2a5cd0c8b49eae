// Converts the game-data JSON files of a folder to the encrypted form the phone build reads, or back.
//   datafile encrypt <input-folder> <output-folder>
//   datafile decrypt <input-folder> <output-folder>
// The password is the build's data-file password, or HEROIDLE_DATA_KEY from the environment
// (never from the command line, where other users could read it). Sources are never replaced;
// a file that cannot be read or parsed is reported and skipped. Exit status 1 when any was skipped.
#include <cstdio>
#include <string>

#include "config/Config.h"
#include "platform/DataFileTool.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s encrypt|decrypt <input-folder> <output-folder>\n", argv[0]);
        return 2;
    }
    const std::string cmd = argv[1];
    plat::DataFileMode mode;
    if (cmd == "encrypt") mode = plat::DataFileMode::Encrypt;
    else if (cmd == "decrypt") mode = plat::DataFileMode::Decrypt;
    else {
        std::fprintf(stderr, "unknown command: %s\n", cmd.c_str());
        return 2;
    }
    plat::Crypto crypto;
    crypto.set_password(ConfigClass::data_key());
    auto rep = plat::convert_data_folder(mode, argv[2], argv[3], crypto,
                                         [](const std::string& p) { std::printf("%s\n", p.c_str()); });
    if (!rep.folder_ok) {
        std::fprintf(stderr, "%s\n", rep.folder_error.c_str());
        return 2;
    }
    for (const auto& r : rep.refused) std::fprintf(stderr, "skipped %s\n", r.c_str());
    std::printf("%zu converted, %zu skipped\n", rep.converted.size(), rep.refused.size());
    return rep.refused.empty() ? 0 : 1;
}
