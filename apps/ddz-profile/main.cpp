// ddz-profile: shows the player's stored profile and settings, for players and support.
//
//   ddz-profile show [--profile DIR]
//
// Prints one JSON object with every profile and settings key and its value (the default for a
// key never written). The store is read from a copy, so that looking never changes the
// player's files, not even a damaged one.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "profile/PlayerInfo.h"

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "ddz-profile: %s\n", message.c_str());
    return 1;
}

// A private copy of the store file and its write-ahead log, removed when done.
struct Copy {
    fs::path dir;
    ~Copy() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

bool copyStore(const fs::path& file, Copy& copy, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "ddz-profile-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return false;
    }
    copy.dir = pattern;
    std::error_code ec;
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = file.string() + suffix;
        if (suffix[0] && !fs::exists(from)) continue;
        fs::copy_file(from, copy.dir / (std::string(engine::Store::kFileName) + suffix), ec);
        if (ec) {
            error = "cannot read " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

void printProfile(const engine::Store& store) {
    rapidjson::StringBuffer out;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(out);
    w.SetIndent(' ', 2);
    w.StartObject();
    for (const PlayerInfo::Key& key : PlayerInfo::keys()) {
        w.Key(key.name);
        switch (key.type) {
        case PlayerInfo::KeyType::Int:
            w.Int64(store.getInt(key.name, static_cast<int64_t>(key.defaultValue)));
            break;
        case PlayerInfo::KeyType::Bool:
            w.Bool(store.getBool(key.name, key.defaultValue != 0));
            break;
        case PlayerInfo::KeyType::Float:
            w.Double(store.getFloat(key.name, static_cast<float>(key.defaultValue)));
            break;
        }
    }
    w.EndObject();
    std::printf("%s\n", out.GetString());
}

int show(const std::string& folderOption) {
    const std::string folder = folderOption.empty() ? engine::Store::defaultFolder() : folderOption;
    if (folder.empty()) return fail("no data folder: neither XDG_DATA_HOME nor HOME is set (use --profile DIR)");
    const fs::path file = fs::path(folder) / engine::Store::kFileName;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        if (fs::is_directory(file, ec))
            return fail(file.string() + " is a folder, not a profile file; move it out of the way, or use another profile folder");
        if (fs::exists(fs::symlink_status(file, ec)))
            return fail(file.string() + " is not a profile file (a device, or a link to one or to nothing)");
        return fail("no profile at " + file.string());
    }

    Copy copy;
    std::string error;
    if (!copyStore(file, copy, error)) return fail(error);
    engine::LogCapture log;  // the store explains a damaged file in its log
    engine::StoreOpenResult opened = engine::Store::openFolder(copy.dir.string());
    if (!opened.setAside.empty()) {
        std::string why = "it cannot be read as a settings store";
        for (const std::string& line : log.lines())
            if (auto open = line.find('('), close = line.rfind(')'); open != std::string::npos && close > open)
                why = line.substr(open + 1, close - open - 1);
        return fail("the profile at " + file.string() + " is damaged (" + why + "); the game would set it aside");
    }
    if (!opened) {
        std::string why = opened.error;
        if (auto at = why.find(": "); at != std::string::npos) why = why.substr(at + 2);
        return fail("cannot read the profile at " + file.string() + ": " + why);
    }
    printProfile(*opened.store);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shows the player's stored profile and settings as one JSON object.", "ddz-profile"};
    app.set_version_flag("--version", "ddz-profile " DDZ_VERSION);
    app.require_subcommand(1);
    std::string folder;
    CLI::App* showCommand = app.add_subcommand("show", "print every profile and settings key with its value");
    showCommand->add_option("--profile", folder, "folder of the settings store (default: the player's data folder)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        if (auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
        std::fprintf(stderr, "ddz-profile: %s (see --help)\n", what.c_str());
        return 2;
    }
    return show(folder);
}
