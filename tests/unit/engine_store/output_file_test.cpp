// The program's own output files (logs, screenshots) never write over an open profile, and a
// file that cannot be written whole is an error, never a success with a truncated file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "tests/unit/engine_store/TempDir.h"
#include "testkit/GameName.h"

namespace {

namespace fs = std::filesystem;

// An open profile with a value written, so that its journal is there; `other` holds a file that
// is not the store's.
struct OpenProfile {
    OpenProfile() {
        auto r = engine::Store::openFolder(folder());
        store = std::move(r.store);
        if (store) (void)store->setInt("key_coin", 3);
        writeFile(dir.file("other.png"), "an old picture");
    }
    std::string folder() const { return dir.file("p"); }
    std::string db() const { return folder() + "/ddz.db"; }
    TempDir dir;
    std::unique_ptr<engine::Store> store;
};

// The store's files by every name that leads to them, those not made yet included.
const struct {
    const char* name;
    std::string (*make)(const OpenProfile& p);
} kStoreNames[] = {
    {"TheFile", [](const OpenProfile& p) { return p.db(); }},
    {"ItsJournal", [](const OpenProfile& p) { return p.db() + "-wal"; }},
    {"ItsLock", [](const OpenProfile& p) { return p.db() + ".lock"; }},
    {"ARollbackJournalNotMadeYet", [](const OpenProfile& p) { return p.db() + "-journal"; }},
    {"AnotherSpelling", [](const OpenProfile& p) { return p.folder() + "/../p/./ddz.db"; }},
    {"ALinkToTheFile",
     [](const OpenProfile& p) {
         fs::create_symlink(p.db(), p.dir.file("link"));
         return p.dir.file("link");
     }},
    {"ALinkToAFileNotMadeYet",
     [](const OpenProfile& p) {
         fs::create_symlink(p.db() + "-journal", p.dir.file("later"));
         return p.dir.file("later");
     }},
    {"ALinkToTheFolder",
     [](const OpenProfile& p) {
         fs::create_directory_symlink(p.folder(), p.dir.file("alias"));
         return p.dir.file("alias/ddz.db-shm");
     }},
};

TEST(OutputFiles, NeverWriteOverAnOpenStoreByAnyNameAndLeaveNothingBehind) {
    for (const auto& c : kStoreNames) {
        OpenProfile p;
        ASSERT_TRUE(p.store) << c.name;
        const std::string name = c.make(p);
        const std::string before = readWholeFile(p.db());
        const std::string journal = readWholeFile(p.db() + "-wal");

        engine::OutputOpen opened = engine::openOutputFile(name);
        EXPECT_FALSE(opened) << c.name;
        if (opened) ::close(opened.fd);
        EXPECT_NE(opened.protectedFile.find(p.folder()), std::string::npos) << c.name << ": " << opened.protectedFile;
        std::string why;
        EXPECT_FALSE(engine::writeWholeFile(name, "\x89PNG", why)) << c.name;
        EXPECT_NE(why.find("would overwrite the profile's store"), std::string::npos) << c.name << ": " << why;

        EXPECT_EQ(readWholeFile(p.db()), before) << c.name;
        EXPECT_EQ(readWholeFile(p.db() + "-wal"), journal) << c.name;
        EXPECT_FALSE(fs::exists(p.db() + "-journal")) << c.name << ": an empty file is left behind";
        // The store writes on as before.
        EXPECT_TRUE(p.store->setInt("key_coin", 4)) << c.name;
        EXPECT_EQ(p.store->unsaved(), 0u) << c.name;
    }
}

TEST(OutputFiles, OtherFilesAreWrittenWholeAndTheStoreIsFreeOnceClosed) {
    OpenProfile p;
    ASSERT_TRUE(p.store);
    std::string why;
    // A longer file there before is replaced, not written over in part.
    ASSERT_TRUE(engine::writeWholeFile(p.dir.file("other.png"), "new", why)) << why;
    EXPECT_EQ(readWholeFile(p.dir.file("other.png")), "new");
    ASSERT_TRUE(engine::writeWholeFile(p.folder() + "/notes.txt", "beside the store", why)) << why;
    EXPECT_EQ(readWholeFile(p.folder() + "/notes.txt"), "beside the store");

    // The names were the store's only while it was open.
    p.store.reset();
    ASSERT_TRUE(engine::writeWholeFile(p.db() + "-journal", "x", why)) << why;
    // Names a caller protects are refused as the store's are.
    engine::OutputOpen opened = engine::openOutputFile(p.dir.file("other.png"), {p.dir.file("other.png")});
    EXPECT_FALSE(opened);
    EXPECT_EQ(readWholeFile(p.dir.file("other.png")), "new");
}

// A disk that is full: the write fails, the reason says so, and no truncated file is kept.
TEST(OutputFiles, AFileThatCannotBeWrittenWholeIsAnErrorAndNothingHalfWrittenStays) {
    std::string why;
    EXPECT_FALSE(engine::writeWholeFile("/dev/full", std::string(100000, 'x'), why));
    EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;

    TempDir dir;
    const int rc = inPrivateMount(dir.path(), "size=64k", [](const std::string& d) {
        std::string reason;
        writeFile(d + "/old.png", "an old picture");
        const bool newFile = engine::writeWholeFile(d + "/shot.png", std::string(256 * 1024, 'x'), reason);
        std::fprintf(stderr, "%s\n", reason.c_str());
        const bool overOld = engine::writeWholeFile(d + "/old.png", std::string(256 * 1024, 'x'), reason);
        struct stat st {};
        return !newFile && !overOld && reason.find("No space left") != std::string::npos &&
               ::stat((d + "/shot.png").c_str(), &st) != 0 && ::stat((d + "/old.png").c_str(), &st) == 0 &&
               st.st_size == 0;
    });
    if (rc == 77) GTEST_SKIP() << "no right to mount a small file system here";
    EXPECT_EQ(rc, 0);
}

}  // namespace
