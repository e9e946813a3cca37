// ddz-profile: shows the player's stored profile and settings, and the records of the games
// played, for players and support (docs/selfplay.md).
//
//   ddz-profile show [--profile DIR]
//   ddz-profile games [--profile DIR] [--last N]
//
// `show` prints one JSON object with every profile and settings key and its value (the default
// for a key never written). `games` prints the records, oldest first, as the game log's lines,
// and the game in progress last, without its end. The store is read from a copy, so that
// looking never changes the player's files, not even a damaged one.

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
#include "profile/GameRecords.h"
#include "profile/PlayerInfo.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the store file and its write-ahead log, removed when done.
struct Copy {
    // Empty until the folder exists, which tells the destructor whether there is anything to
    // remove.
    fs::path dir;
    ~Copy() {
        std::error_code ec;
        // The error_code form reports a failed removal in `ec` instead of throwing out of a
        // destructor.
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
    for (const char* suffix : {"", "-wal", "-draft"}) {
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
        // One numeric defaultValue serves all the types and is converted per case, with nonzero
        // meaning true for Bool. A new KeyType needs its own case, or its name would be written
        // without a value.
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

// The records, oldest first, then the game in progress; what cannot be read is named on
// standard error.
int printGames(const cli::Command& cmd, engine::Store& store, size_t last) {
    engine::Store::setCurrent(&store);
    struct Uninstall {
        ~Uninstall() { engine::Store::setCurrent(nullptr); }
    } uninstall;
    const record::Records records = record::load(last);
    for (const record::Game& game : records.games) std::fwrite(game.text.data(), 1, game.text.size(), stdout);
    int status = cli::kOk;
    for (const std::string& skipped : records.skipped) {
        std::fprintf(stderr, "%s: %s; it cannot be read and is skipped\n", cmd.name().c_str(), skipped.c_str());
        status = cli::kFailed;
    }
    record::Game inProgress;
    std::string problem;
    if (record::readGameInProgress(inProgress, problem)) {
        std::fwrite(inProgress.text.data(), 1, inProgress.text.size(), stdout);
    } else if (!problem.empty()) {
        std::fprintf(stderr, "%s: the game in progress cannot be read (%s); it is not shown\n", cmd.name().c_str(),
                     problem.c_str());
        status = cli::kFailed;
    }
    return cmd.finish(status);
}

int show(const cli::Command& cmd, const std::string& folderOption, bool games, size_t last) {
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
    if (games) return printGames(cmd, *opened.store, last);
    printProfile(*opened.store);
    return cmd.finish(cli::kOk);
}

}  // namespace

int main(int argc, char** argv) {
    // The data folder, the store file and the window are named for the game.
    engine::setApplicationName("ddz");
    cli::Command cmd("ddz-profile", "Shows the player's stored profile and settings, or the records of the games played.");
    return cmd.run([&] {
        CLI::App& app = cmd.app();
        app.require_subcommand(1);
        std::string folder;
        int64_t last = static_cast<int64_t>(record::kKept);
        CLI::App* showCommand = app.add_subcommand("show", "print every profile and settings key with its value");
        cmd.path(*showCommand, "--profile", folder, "folder of the settings store (default: the player's data folder)");
        CLI::App* gamesCommand =
            app.add_subcommand("games", "print the records of the games, oldest first, as game log lines, then the game "
                                        "in progress");
        cmd.path(*gamesCommand, "--profile", folder, "folder of the settings store (default: the player's data folder)");
        cmd.integer(*gamesCommand, "--last", last, 1, 1000000000, "only the last N records (default: every record kept)");
        if (const auto status = cmd.parse(argc, argv)) return *status;
        return show(cmd, folder, gamesCommand->parsed(), static_cast<size_t>(last));
    });
}
