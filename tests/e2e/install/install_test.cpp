// The game installed as a desktop program: `cmake --install` into a temporary prefix, which is
// then moved (so nothing can lean on where it was installed), and played from there with the
// source and build trees out of reach. Every file the programs touch is traced, so that a
// lookup that still reaches into either tree fails the test even when it happens to succeed.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tools/Run.h"

namespace fs = std::filesystem;

namespace {

const std::string kCommands[] = {"ddz", "ddz-selfplay", "ddz-engine", "ddz-profile", "ddz-arena"};
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

std::string canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? path : p.string();
}

// The sanitizers' own settings, carried into the programs run here. The leak checker cannot run
// under a tracer, so it is left to the other tests when one is used.
std::string sanitizerEnv(bool traced) {
    std::string env;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        std::string value = std::getenv(name) ? std::getenv(name) : "";
        if (traced && std::string(name) == "ASAN_OPTIONS") value += (value.empty() ? "" : ":") + std::string("detect_leaks=0");
        if (!value.empty()) env += std::string(name) + "=" + value + " ";
    }
    return env;
}

// Width and height from a PNG's header; {0, 0} when it is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::string head = e2e::readFile(path).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
        return static_cast<int>(v);
    };
    return {be32(16), be32(20)};
}

// Every absolute path in a trace of file system calls (strace writes them quoted).
std::vector<std::string> tracedPaths(const std::string& trace) {
    std::vector<std::string> paths;
    for (size_t at = trace.find("\"/"); at != std::string::npos; at = trace.find("\"/", at)) {
        const size_t end = trace.find('"', at + 1);
        if (end == std::string::npos) break;
        paths.push_back(trace.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return paths;
}

// The long options a --help text lists ("--size", ...).
std::vector<std::string> longOptions(const std::string& help) {
    std::vector<std::string> options;
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at)) {
        size_t end = at + 2;
        while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
        if (end > at + 2) options.push_back(help.substr(at, end - at));
        at = end;
    }
    return options;
}

// The text between `open` and the next `close` after it; empty when there is none.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t at = text.find(open);
    if (at == std::string::npos) return {};
    const size_t end = text.find(close, at + open.size());
    return end == std::string::npos ? std::string() : text.substr(at + open.size(), end - at - open.size());
}

bool under(const std::string& path, const std::string& dir) {
    return path == dir || path.rfind(dir + "/", 0) == 0;
}

// One installation for the test: installed into <tmp>/stage, then moved to <tmp>/prefix.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.empty());
        e2e::Result r = e2e::run(std::string(DDZ_CMAKE) + " --install " + DDZ_BINARY_DIR + " --prefix " + m_dir + "/stage");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        fs::rename(m_dir + "/stage", prefix);
        fs::create_directories(work);
    }

    // Runs `command` (a program of the prefix and its arguments) from a working folder outside
    // both trees, with the trace of its file system calls in `trace`.
    e2e::Result traced(const std::string& command, std::string& trace) {
        const std::string file = m_dir + "/trace-" + std::to_string(m_traces++) + ".txt";
        e2e::Result r = e2e::run("cd " + work + " && env -u DDZ_RESOURCE_PATH HOME=" + work + " SDL_AUDIODRIVER=dummy " +
                                 sanitizerEnv(true) + "strace -f -qq -e trace=%file -o " + file + " " + command);
        trace = e2e::readFile(file);
        return r;
    }

    // The paths of a trace that lie in the source or the build tree.
    static std::set<std::string> reachedIntoTheTrees(const std::string& trace) {
        std::set<std::string> bad;
        const std::set<std::string> trees = {DDZ_SOURCE_DIR, DDZ_BINARY_DIR, canonical(DDZ_SOURCE_DIR),
                                             canonical(DDZ_BINARY_DIR)};
        for (const std::string& p : tracedPaths(trace))
            for (const std::string& tree : trees)
                if (under(p, tree)) bad.insert(p);
        return bad;
    }

    e2e::TempDir m_dir{"install"};
    const std::string prefix = m_dir + "/prefix";
    const std::string work = m_dir + "/work";
    int m_traces = 0;
};

TEST_F(Installed, TheGamePlaysAScriptWithTheTreesOutOfReach) {
    if (e2e::run("strace -V").status != 0) FAIL() << "strace is needed to watch the files the game reads (scripts/packages.txt)";
    std::ofstream(work + "/script.txt") << "tap 1\nwait 1\nautoplay on\nuntil end 600\nscreenshot end.png\n";
    std::string trace;
    e2e::Result game = traced(prefix + "/bin/ddz --headless --script script.txt --start 1700000000 --profile p1 --log ddz.jsonl",
                              trace);
    ASSERT_EQ(game.status, 0) << game.err;
    ASSERT_NE(trace.find("execve(\"" + prefix + "/bin/ddz\""), std::string::npos) << "the trace saw nothing:\n" << trace;
    // The resources came from the moved prefix ...
    EXPECT_NE(trace.find("\"" + prefix + "/share/ddz/res/cardList.plist\""), std::string::npos);
    EXPECT_NE(trace.find("\"" + prefix + "/share/ddz/res/GameMainScene.csb\""), std::string::npos);
    // ... and nothing was looked for in either tree, found or not.
    EXPECT_EQ(reachedIntoTheTrees(trace), std::set<std::string>{});
    EXPECT_GT(fs::file_size(work + "/end.png"), 1000u);

    // The installed self-play plays the same game at the same table, byte for byte.
    e2e::Result selfplay = traced(prefix + "/bin/ddz-selfplay --games 1 --start 1700000001 --log selfplay.jsonl", trace);
    ASSERT_EQ(selfplay.status, 0) << selfplay.err;
    EXPECT_NE(trace.find("\"" + prefix + "/share/ddz/res/GameMainScene.csb\""), std::string::npos);
    EXPECT_EQ(reachedIntoTheTrees(trace), std::set<std::string>{});
    const std::string ours = e2e::readFile(work + "/ddz.jsonl");
    EXPECT_NE(ours.find("{\"event\":\"end\""), std::string::npos) << ours;
    EXPECT_EQ(ours, e2e::readFile(work + "/selfplay.jsonl"));
}

// DDZ_RESOURCE_PATH names the folders to search in place of the installed ones.
TEST_F(Installed, TheResourcePathNamesTheFoldersInPlaceOfThePrefix) {
    fs::create_directories(m_dir + "/empty");
    std::ofstream(work + "/script.txt") << "wait 1\nquit\n";
    const struct {
        std::string path;
        int status;
    } cases[] = {{m_dir + "/empty", 1}, {m_dir + "/empty:" + prefix + "/share/ddz", 0}};
    for (const auto& c : cases) {
        e2e::Result r = e2e::run("cd " + work + " && HOME=" + work + " SDL_AUDIODRIVER=dummy DDZ_RESOURCE_PATH=" + c.path +
                                 " " + sanitizerEnv(false) + prefix + "/bin/ddz --headless --script script.txt --profile p");
        EXPECT_EQ(r.status, c.status) << c.path << ": " << r.err;
        if (c.status) {
            EXPECT_NE(r.err.find("game_scene_btn0.plist"), std::string::npos) << r.err;
        }
    }
}

TEST_F(Installed, TheLayoutIsADesktopProgramsWithValidEntries) {
    std::set<std::string> bin;
    for (const fs::directory_entry& e : fs::directory_iterator(prefix + "/bin")) bin.insert(e.path().filename());
    EXPECT_EQ(bin, std::set<std::string>(std::begin(kCommands), std::end(kCommands)));
    // No library: the phone host's native one (libddz_native.so) is not the desktop's.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix))
        EXPECT_EQ(e.path().filename().string().find(".so"), std::string::npos) << e.path();

    // The resources hold neither the generators' bookkeeping nor the desktop files.
    const std::string res = prefix + "/share/ddz/res";
    EXPECT_TRUE(fs::is_regular_file(res + "/strings.xml"));
    EXPECT_TRUE(fs::is_regular_file(res + "/Resources/game_scene_btn/game_scene_btn0.plist"));
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(res)) {
        const std::string name = e.path().filename();
        EXPECT_NE(name[0], '.') << e.path();
        EXPECT_TRUE(name != "icons" && name != "desktop") << e.path();
    }

    const std::string id = DDZ_APP_ID;
    const std::string desktop = prefix + "/share/applications/" + id + ".desktop";
    e2e::Result valid = e2e::run("desktop-file-validate " + desktop);
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");  // not even a hint
    const std::string entry = e2e::readFile(desktop);
    EXPECT_NE(entry.find("\nExec=ddz\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
    for (int size : kIconSizes) {
        const std::string icon = prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                 "/apps/" + id + ".png";
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }

    const std::string metainfo = prefix + "/share/metainfo/" + id + ".metainfo.xml";
    e2e::Result meta = e2e::run("appstreamcli validate --no-net --pedantic " + metainfo);
    EXPECT_EQ(meta.status, 0) << meta.out << meta.err;
    EXPECT_EQ(meta.out.find("I:"), std::string::npos) << meta.out;  // pedantic: no remark either
    const std::string text = e2e::readFile(metainfo);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
    EXPECT_EQ(between(text, "<release version=\"", "\""), DDZ_VERSION)
        << "the newest release in the metainfo is not the project's version";
}

// Each command's manual page explains every option its --help lists, and formats cleanly.
TEST_F(Installed, EveryCommandHasAManualPageWithEveryOption) {
    const struct {
        std::string command, help, page;
    } pages[] = {
        {"ddz", "--help", "man6/ddz.6.gz"},
        {"ddz-selfplay", "--help", "man1/ddz-selfplay.1.gz"},
        {"ddz-engine", "--help", "man1/ddz-engine.1.gz"},
        {"ddz-profile", "--help", "man1/ddz-profile.1.gz"},
        {"ddz-profile", "show --help", "man1/ddz-profile.1.gz"},
        {"ddz-arena", "--help", "man1/ddz-arena.1.gz"},
    };
    for (const auto& p : pages) {
        const std::string page = prefix + "/share/man/" + p.page;
        e2e::Result source = e2e::run("gzip -dc " + page);
        ASSERT_EQ(source.status, 0) << page;
        EXPECT_NE(source.out.find(".TH " ), std::string::npos) << page;
        EXPECT_NE(source.out.find("\"ddz " DDZ_VERSION "\""), std::string::npos) << page << " does not carry the version";
        e2e::Result help = e2e::run(prefix + "/bin/" + p.command + " " + p.help);
        ASSERT_EQ(help.status, 0) << p.command;
        const std::vector<std::string> options = longOptions(help.out);
        for (const std::string& o : options) {
            std::string roff;  // as the page writes it: every '-' escaped
            for (char c : o) roff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(source.out.find(roff), std::string::npos) << p.page << " does not explain " << o;
        }
        EXPECT_GE(options.size(), 2u) << p.command << " " << p.help << ":\n" << help.out;
        // groff's warnings (a wrong macro, a character it cannot draw) are faults of the page.
        e2e::Result format = e2e::run("gzip -dc " + page + " | groff -man -ww -z -Tutf8");
        EXPECT_EQ(format.status, 0);
        EXPECT_EQ(format.err, "") << page;
    }
}

// The Debian package: the installed layout under /usr, with the libraries and the font it needs.
TEST_F(Installed, TheDebianPackageHoldsTheLayoutAndItsDependencies) {
    const std::string out = m_dir + "/deb";
    e2e::Result made = e2e::run(std::string(DDZ_CPACK) + " -G DEB --config " + DDZ_BINARY_DIR + "/CPackConfig.cmake -B " + out);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    std::string deb;
    for (const fs::directory_entry& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << made.out;
    EXPECT_EQ(fs::path(deb).filename().string().rfind("ddz_" DDZ_VERSION "_", 0), 0u) << deb;

    e2e::Result control = e2e::run("dpkg-deb -f " + deb + " Package Version Depends Section");
    ASSERT_EQ(control.status, 0) << control.err;
    EXPECT_NE(control.out.find("Package: ddz\n"), std::string::npos) << control.out;
    EXPECT_NE(control.out.find("Version: " DDZ_VERSION "\n"), std::string::npos) << control.out;
    EXPECT_NE(control.out.find("Section: games\n"), std::string::npos) << control.out;
    for (const char* needed : {"fonts-wqy-microhei", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsqlite3-0", "libc6"})
        EXPECT_NE(control.out.find(needed), std::string::npos) << needed << " is not declared:\n" << control.out;

    // Every file of the prefix is in the package under /usr, and nothing else is.
    e2e::Result listing = e2e::run("dpkg-deb --fsys-tarfile " + deb + " | tar -t");
    ASSERT_EQ(listing.status, 0);
    std::set<std::string> packaged, installed;
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.back() != '/') packaged.insert(line.substr(line.find("usr/")));
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix))
        if (!e.is_directory()) installed.insert("usr/" + e.path().lexically_relative(prefix).string());
    EXPECT_EQ(packaged, installed);
}

}  // namespace
