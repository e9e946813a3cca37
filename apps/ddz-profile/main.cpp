// ddz-profile: shows the player's stored profile and settings, for players and support.
//
//   ddz-profile show [--profile DIR]
//
// Prints one JSON object with every profile and settings key and its value (the default for a
// key never written). The store is read from a copy, so that looking never changes the
// player's files, not even a damaged one.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "apps/common/Cli.h"
#include "engine/core/AppInfo.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "profile/PlayerInfo.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the store file and its write-ahead log, removed when done.
struct Copy {
    fs::path dir;
    ~Copy() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

bool copyStore(const fs::path& file, Copy& copy, std::string& error) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "no folder for a temporary copy of the store (" + ec.message() + "; set TMPDIR to a folder)";
        return false;
    }
    std::string pattern = (temp / "ddz-profile-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder in " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    copy.dir = pattern;
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = file.string() + suffix;
        if (suffix[0] && !fs::exists(from, ec)) continue;
        fs::copy_file(from, copy.dir / (engine::Store::fileName() + suffix), ec);
        if (ec) {
            error = "cannot read " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

void printProfile(const engine::Store& store) {
    std::string out;
    engine::JsonWriter w(out, 2);
    w.startObject();
    for (const PlayerInfo::Key& key : PlayerInfo::keys()) {
        w.key(key.name);
        switch (key.type) {
        case PlayerInfo::KeyType::Int:
            w.integer(store.getInt(key.name, static_cast<int64_t>(key.defaultValue)));
            break;
        case PlayerInfo::KeyType::Bool:
            w.boolean(store.getBool(key.name, key.defaultValue != 0));
            break;
        case PlayerInfo::KeyType::Float:
            w.number(store.getFloat(key.name, static_cast<float>(key.defaultValue)));
            break;
        }
    }
    w.endObject();
    std::printf("%s\n", out.c_str());
}

int show(const cli::Command& cmd, const std::string& folderOption) {
    const std::string folder = folderOption.empty() ? engine::Store::defaultFolder() : folderOption;
    if (folder.empty()) return cmd.fail("no data folder: neither XDG_DATA_HOME nor HOME is set (use --profile DIR)");
    const fs::path file = fs::path(folder) / engine::Store::fileName();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        if (fs::is_directory(file, ec))
            return cmd.fail(file.string() + " is a folder, not a profile file; move it out of the way, or use another profile folder");
        if (fs::exists(fs::symlink_status(file, ec)))
            return cmd.fail(file.string() + " is not a profile file (a device, or a link to one or to nothing)");
        return cmd.fail("no profile at " + file.string());
    }

    Copy copy;
    std::string error;
    if (!copyStore(file, copy, error)) return cmd.fail(error);
    engine::LogCapture log;  // the store explains a damaged file in its log
    engine::StoreOpenResult opened = engine::Store::openFolder(copy.dir.string());
    if (!opened.setAside.empty()) {
        std::string why = "it cannot be read as a settings store";
        for (const std::string& line : log.lines())
            if (auto open = line.find('('), close = line.rfind(')'); open != std::string::npos && close > open)
                why = line.substr(open + 1, close - open - 1);
        return cmd.fail("the profile at " + file.string() + " is damaged (" + why + "); the game would set it aside");
    }
    if (!opened) {
        std::string why = opened.error;
        if (auto at = why.find(": "); at != std::string::npos) why = why.substr(at + 2);
        return cmd.fail("cannot read the profile at " + file.string() + ": " + why);
    }
    printProfile(*opened.store);
    return cmd.finish(cli::kOk);
}

}  // namespace

int main(int argc, char** argv) {
    // The data folder, the store file and the window are named for the game.
    engine::setApplicationName("ddz");
    cli::Command cmd("ddz-profile", "Shows the player's stored profile and settings as one JSON object.");
    return cmd.run([&] {
        CLI::App& app = cmd.app();
        app.require_subcommand(1);
        std::string folder;
        CLI::App* showCommand = app.add_subcommand("show", "print every profile and settings key with its value");
        cmd.path(*showCommand, "--profile", folder, "folder of the settings store (default: the player's data folder)");
        if (const auto status = cmd.parse(argc, argv)) return *status;
        return show(cmd, folder);
    });
}
