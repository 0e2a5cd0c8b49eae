#pragma once
// The shell on a temporary folder, the stand-in game server and a zip writer for archives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <functional>
#include <thread>

#include "asset/net/CloudSave.h"
#include "asset/net/StandinServer.h"
#include "database/StoreTestAccess.h"
#include "game/ShellFixture.h"

#include "asset/net/RealTimePump.h"

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool link = false;  // marked as a symbolic link
};

// A failed ASSERT returns from this helper only, and the calling test runs on.
inline void write_zip(const fs::path& path, const std::vector<ZipEntry>& entries) {
    fs::create_directories(path.parent_path());
    int err = 0;
    zip_t* z = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        // The last argument 0 leaves the buffer with the caller: libzip reads it at zip_close, so
        // entries must outlive that call.
        zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.name;
        // Unix keeps the file mode in the upper 16 bits: 0120777 is 0xA1FF, stored as 0xA1FF0000.
        if (e.link)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

struct OnlineFixture : ShellFixture {
    net::StandinServer server;

    void SetUp() override {
        ShellFixture::SetUp();
        auto& st = StoreTestAccess::settings(*g.settings);
        st["server_host"] = "127.0.0.1";
        st["server_api_port"] = server.api_port();
        st["server_user_port"] = server.user_port();
        st["server_chat_port"] = server.chat_port();
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(cloud::work_dir(g), ec);
    }
    // Frames on real time until pred holds (false after the deadline).
    bool pump_until(const std::function<bool()>& pred, int ms = 4000) {
        return nettest::pump_until([this] { frame(); }, pred, ms);
    }
    void pump_ms(int ms) {
        pump_until([] { return false; }, ms);
    }
    std::string read(const fs::path& p) {
        auto b = plat::read_file(p);
        return b ? *b : std::string();
    }
};
