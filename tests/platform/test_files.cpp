/*
 * Exercises the platform layer against real files in scratch folders. Text passes through Crypto
 * on its way to disk when the encrypted form is wanted, and reading back must name the same form.
 * Writes go either straight to a path or through write_atomic, which keeps the previous content
 * under a backup name. The service tests build several Platform objects over one folder to tell
 * what is stored on disk from what an object merely remembers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDir.h"
#include "platform/Files.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

fs::path fresh_dir(const std::string& tag) { return scratch::fresh_dir("plat_" + tag); }

// Two calls with the same password give objects that share nothing but that password, so one can
// check what the other wrote.
plat::Crypto crypto_with(const std::string& pw) {
    plat::Crypto c;
    c.set_password(pw);
    return c;
}

}  // namespace

TEST(EncryptedFiles, RoundTripAndFreshNonce) {
    auto c = crypto_with("heroidle-v1");
    // The text holds multi-byte characters, so the size check below counts bytes, not characters.
    const std::string text = R"({"名字":"勇者","n":[1,2,3]})";
    auto a = c.encrypt(text), b = c.encrypt(text);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b) << "each write draws a new nonce";
    EXPECT_TRUE(plat::Crypto::has_magic(*a));
    // The overhead is a constant: magic, nonce and tag are added and the body is not padded, so
    // even an empty text gives kOverhead bytes.
    EXPECT_EQ(a->size(), text.size() + plat::Crypto::kOverhead);
    EXPECT_EQ(c.decrypt(*a).value(), text);
    EXPECT_EQ(c.decrypt(*c.encrypt("")).value(), "");
}

// The key is derived when first needed, not when the password is set; the saver thread and the main
// thread may be the first at once.
TEST(EncryptedFiles, TheKeyIsDerivedOnFirstUseEvenByTwoThreadsAtOnce) {
    auto c = crypto_with("first-use");
    // True as soon as the password is set, before any key exists.
    EXPECT_TRUE(c.has_password());
    // Sized up front: each thread writes only its own element and the vector never reallocates, so
    // the results need no lock.
    std::vector<std::string> blobs(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < blobs.size(); ++i)
        threads.emplace_back([&c, &blobs, i] { blobs[i] = c.encrypt("表" + std::to_string(i)).value_or(""); });
    for (auto& t : threads) t.join();
    // A separate object derives its key on its own, so it can read all four blobs only if every
    // thread encrypted with the finished key. A failed encryption leaves an empty blob, which
    // shows up here as "?".
    auto other = crypto_with("first-use");
    for (size_t i = 0; i < blobs.size(); ++i) EXPECT_EQ(other.decrypt(blobs[i]).value_or("?"), "表" + std::to_string(i));
    // One character short of the password must already give a different key.
    EXPECT_FALSE(crypto_with("first-us").decrypt(blobs[0]).has_value());
}

TEST(EncryptedFiles, RefusesPlainTamperedTruncatedAndWrongKey) {
    auto c = crypto_with("heroidle-v1");
    const std::string blob = *c.encrypt(R"({"gold":10000})");
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped_body = blob, flipped_tag = blob, flipped_nonce = blob, flipped_magic = blob;
    // The layout is magic, nonce, body, tag. This index is the third byte of the body, past both
    // headers, so only the ciphertext changes.
    flipped_body[plat::Crypto::kMagic.size() + plat::Crypto::kNonceLen + 2] ^= 1;
    flipped_tag.back() ^= 0x80;
    flipped_nonce[plat::Crypto::kMagic.size()] ^= 1;
    flipped_magic[0] = 'X';
    // Each entry departs from the good blob in one way, so a failure names the check that let it
    // through. "header only" is one byte shorter than the smallest possible blob, the encryption
    // of an empty text.
    const Case cases[] = {
        {"plain json", R"({"gold":10000})"},
        {"empty", ""},
        {"body bit", flipped_body},
        {"tag bit", flipped_tag},
        {"nonce bit", flipped_nonce},
        {"magic", flipped_magic},
        {"truncated by one", blob.substr(0, blob.size() - 1)},
        {"header only", blob.substr(0, plat::Crypto::kOverhead - 1)},
        {"extra byte", blob + "x"},
    };
    for (const auto& k : cases) EXPECT_FALSE(c.decrypt(k.bytes).has_value()) << k.what;
    EXPECT_FALSE(crypto_with("another-key").decrypt(blob).has_value());
    // Without a password both directions give no value rather than falling back to plain text.
    plat::Crypto none;
    EXPECT_FALSE(none.encrypt("x").has_value());
    EXPECT_FALSE(none.decrypt(blob).has_value());
}

TEST(EncryptedFiles, BuildFormIsEnforcedBothWays) {
    auto dir = fresh_dir("form");
    auto c = crypto_with("k");
    const fs::path plain = dir / "plain.json", enc = dir / "enc.json";
    ASSERT_TRUE(plat::write_file_synced(plain, R"({"a":1})"));
    // The flag asks for the encrypted form; the flag of read_text below states which form the
    // reader expects, and a mismatch is refused instead of being detected and accepted.
    ASSERT_TRUE(plat::write_file_synced(enc, *plat::encode_text(R"({"a":1})", true, c)));
    EXPECT_EQ(plat::read_text(plain, false, c).value(), R"({"a":1})");
    EXPECT_EQ(plat::read_text(enc, true, c).value(), R"({"a":1})");
    EXPECT_FALSE(plat::read_text(plain, true, c)) << "plain where encryption is expected";
    EXPECT_FALSE(plat::read_text(enc, false, c)) << "encrypted where plain is expected";
    EXPECT_FALSE(plat::read_text(dir / "missing.json", false, c));
}

// Every byte at every size, around the sizes the reader reads in and its one byte of room over.
TEST(ReadFile, GivesEveryByteOfFilesOfAnySize) {
    auto dir = fresh_dir("read");
    // 65535, 65536 and 65537 straddle one block of 64 KiB, 131073 is two blocks and one byte, and
    // 725508 is eleven blocks and 4612 bytes. Zero checks that an empty file gives an empty
    // string, not a failure.
    for (size_t n : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(131073), size_t(725508)}) {
        std::string bytes(n, '\0');
        // 131 is odd, so any 256 neighbouring bytes all differ, and adding n shifts the pattern
        // per size. For n = 65537 the file starts with 1, 132, 7.
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + n) % 256);
        const fs::path p = dir / ("f" + std::to_string(n));
        ASSERT_TRUE(plat::write_file_synced(p, bytes));
        const auto got = plat::read_file(p);
        ASSERT_TRUE(got.has_value()) << n;
        EXPECT_EQ(got->size(), n);
        // Compared inside EXPECT_TRUE so that a mismatch does not print both contents, up to
        // 725508 bytes each.
        EXPECT_TRUE(*got == bytes) << "bytes differ at size " << n;
    }
    EXPECT_FALSE(plat::read_file(dir / "missing"));
    EXPECT_FALSE(plat::read_file(dir)) << "a folder";
    // A file whose size the system does not know in advance is read to its end all the same.
    const auto status = plat::read_file("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
    EXPECT_NE(status->find("VmSize:"), std::string::npos) << "read to the end, not cut at a first block";
}

TEST(AtomicWrite, KeepsPreviousAsBakAndLeavesNoTmp) {
    auto dir = fresh_dir("atomic");
    const fs::path p = dir / "f.json";
    ASSERT_TRUE(plat::write_atomic(p, "one"));
    EXPECT_EQ(plat::read_file(p).value(), "one");
    // The first write has no previous content to keep, so no backup appears.
    EXPECT_FALSE(fs::exists(plat::bak_path(p)));
    ASSERT_TRUE(plat::write_atomic(p, "two"));
    EXPECT_EQ(plat::read_file(p).value(), "two");
    EXPECT_EQ(plat::read_file(plat::bak_path(p)).value(), "one");
    EXPECT_FALSE(fs::exists(plat::tmp_path(p)));
    // A stale ".tmp" from an interrupted write is replaced, not appended to.
    ASSERT_TRUE(plat::write_file_synced(plat::tmp_path(p), "garbage-garbage-garbage"));
    // The new content is one byte against 23 of garbage: a write that did not cut the old file
    // would leave 22 stray bytes behind the 3.
    ASSERT_TRUE(plat::write_atomic(p, "3"));
    EXPECT_EQ(plat::read_file(p).value(), "3");
    // The parent folder is not created on demand; the write reports failure.
    EXPECT_FALSE(plat::write_atomic(dir / "no_such_folder" / "f.json", "x"));
}

// A crash between naming the old main file for the backup and the rename leaves that name behind,
// perhaps as a second name of a file the game still uses: the next write takes the name anew and
// writes through nothing.
TEST(AtomicWrite, ABackupNameLeftByACrashIsTakenAnew) {
    auto dir = fresh_dir("atomic_left");
    const fs::path p = dir / "f.json", left = fs::path(plat::bak_path(p).string() + ".new");
    const fs::path other = dir / "other.json";
    ASSERT_TRUE(plat::write_atomic(p, "one"));
    ASSERT_TRUE(plat::write_atomic(other, "kept"));
    // Both names now stand for one file, so anything written through the leftover name would show
    // up in other.json.
    fs::create_hard_link(other, left);
    ASSERT_TRUE(plat::write_atomic(p, "two"));
    EXPECT_EQ(plat::read_file(p).value(), "two");
    EXPECT_EQ(plat::read_file(plat::bak_path(p)).value(), "one");
    EXPECT_EQ(plat::read_file(other).value(), "kept");
    EXPECT_FALSE(fs::exists(left));
}

TEST(PlatformServices, DeviceIdIsMadeOnceAndKept) {
    auto dir = fresh_dir("device");
    plat::Platform a;
    // The folder must be set before the first device_id() call, which reads or creates the id
    // there.
    a.paths.set_user_data(dir);
    const std::string id = a.device_id();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(a.device_id(), id);
    // A second object has no id in memory, so an equal answer can only come from the folder.
    plat::Platform b;
    b.paths.set_user_data(dir);
    EXPECT_EQ(b.device_id(), id) << "read back from the user data folder";
    plat::Platform c;
    c.paths.set_user_data(fresh_dir("device2"));
    EXPECT_NE(c.device_id(), id);
    // A damaged id file is replaced by a fresh valid one.
    plat::write_file_synced(dir / "device_id", "not-an-id");
    // Again a new object, so that the damaged file is really looked at. Its nine characters cannot
    // pass for an id of 32.
    plat::Platform d;
    d.paths.set_user_data(dir);
    EXPECT_EQ(d.device_id().size(), 32u);
    EXPECT_NE(d.device_id(), "not-an-id");
}

TEST(PlatformServices, OsNameChoosesTheFileForm) {
    plat::Platform p;
    EXPECT_FALSE(p.encrypted_files());
    p.set_os_name("Windows");
    EXPECT_FALSE(p.is_phone());
    p.set_os_name("Android");
    EXPECT_TRUE(p.is_phone());
    EXPECT_TRUE(p.encrypted_files());
    // encode() takes the encrypted form from the OS name but still needs a password to produce it.
    p.crypto.set_password("k");
    auto bytes = p.encode("{}");
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(plat::Crypto::has_magic(*bytes));
}

TEST(PlatformServices, ClockDateCanBeWithheld) {
    plat::Clock c;
    // Pinning gives the clock a known time, so the missing date below is due to the switch alone.
    c.pin_unix_ms(1700000000000LL);
    ASSERT_TRUE(c.local_date_opt().has_value());
    c.set_date_available(false);
    EXPECT_FALSE(c.local_date_opt().has_value());
}

TEST(PlatformServices, DefaultResRootDoesNotDependOnTheWorkingFolder) {
    // The variable overrides the default root, which would leave nothing to test here.
    if (std::getenv("HEROIDLE_RES")) GTEST_SKIP() << "res root set by the environment";
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. It is changed only while Paths is built and
    // put back before the check, so a failure cannot leave later tests in the scratch folder.
    fs::current_path(fresh_dir("cwd"));
    plat::Paths p;
    fs::current_path(before);
    EXPECT_TRUE(fs::is_directory(p.res_root() / "database")) << p.res_root();
}
