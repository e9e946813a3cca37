// Every include in a game library names a header of a layer its target may use.
//
// Two sources of truth are compared with the code:
//   - the layer table of docs/architecture.md: which targets each layer holds and which targets
//     it may use (a clause "`x` also `y`" widens one target's row);
//   - the build's ownership manifest (<build>/layers.txt, cmake/DdzLayers.cmake): which target
//     owns each source and header, and which targets each target links.
// An include is allowed when the included header belongs to the including target, to another
// target of the same layer, or to a layer reachable through the may-use lists (naming one target
// of a layer opens the whole layer, and what it may use in turn); and, separately,
// only when the including target links the owner (directly or through what it links), so that a
// header-only use is declared like any other.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layers {
    std::map<std::string, std::set<std::string>> rowOf;    // target -> targets of its row
    std::map<std::string, std::set<std::string>> mayUse;   // target -> may-use targets
    std::set<std::string> mayUseAll;                       // targets that may use everything
};

struct Manifest {
    std::map<std::string, std::set<std::string>> links;  // target -> direct game dependencies
    std::map<std::string, std::string> owner;             // path -> target
    std::vector<std::pair<std::string, std::string>> files;  // (target, path)
};

std::vector<std::string> backticked(const std::string& text, const std::set<std::string>& known) {
    std::vector<std::string> out;
    for (size_t open = text.find('`'); open != std::string::npos;) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        std::string name = text.substr(open + 1, close - open - 1);
        if (known.count(name)) out.push_back(name);
        open = text.find('`', close + 1);
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "`name` also rest": the name and the rest; false for any other clause.
bool alsoClause(const std::string& clause, std::string* name, std::string* rest) {
    const std::string c = trimmed(clause);
    if (c.size() < 2 || c[0] != '`') return false;
    const size_t close = c.find('`', 1);
    if (close == std::string::npos || c.compare(close + 1, 6, " also ") != 0) return false;
    *name = c.substr(1, close - 1);
    *rest = c.substr(close + 7);
    return true;
}

// The header a line's quoted include names, or empty.
std::string quotedInclude(const std::string& line) {
    std::string c = trimmed(line);
    if (c.empty() || c[0] != '#') return {};
    c = trimmed(c.substr(1));
    if (c.rfind("include", 0) != 0) return {};
    c = trimmed(c.substr(7));
    if (c.empty() || c[0] != '"') return {};
    const size_t close = c.find('"', 1);
    return close == std::string::npos ? std::string() : c.substr(1, close - 1);
}

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|') {
            out.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

// The table under "## Layers and targets": | layer | targets | may use |.
Layers parseLayers(const std::string& doc, const std::set<std::string>& known) {
    Layers layers;
    std::istringstream in(doc);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Layers and targets";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const auto c = cells(line);
        if (c.size() < 3) continue;
        const auto targets = backticked(c[1], known);
        std::set<std::string> row(targets.begin(), targets.end());
        std::set<std::string> common;
        bool everything = c[2].find("everything") != std::string::npos ||
                          c[2].find("anything") != std::string::npos;
        std::stringstream clauses(c[2]);
        std::string clause;
        while (std::getline(clauses, clause, ';')) {
            std::string name, rest;
            if (alsoClause(clause, &name, &rest) && row.count(name)) {
                for (const auto& u : backticked(rest, known)) layers.mayUse[name].insert(u);
            } else {
                for (const auto& u : backticked(clause, known)) common.insert(u);
            }
        }
        for (const auto& t : row) {
            layers.rowOf[t] = row;
            layers.mayUse[t].insert(common.begin(), common.end());
            if (everything) layers.mayUseAll.insert(t);
        }
    }
    return layers;
}

Manifest parseManifest(const std::string& text) {
    Manifest m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, target;
        words >> kind >> target;
        if (kind == "target") {
            auto& deps = m.links[target];
            for (std::string d; words >> d;) deps.insert(d);
        } else if (kind == "file") {
            std::string path;
            words >> path;
            m.owner[path] = target;
            m.files.emplace_back(target, path);
        }
    }
    return m;
}

std::set<std::string> closure(const std::string& from,
                              const std::function<std::set<std::string>(const std::string&)>& next) {
    std::set<std::string> seen;
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        auto t = todo.back();
        todo.pop_back();
        for (const auto& u : next(t))
            if (seen.insert(u).second) todo.push_back(u);
    }
    return seen;
}

// The quoted includes of a file, with their line numbers.
using ReadFile = std::function<std::string(const std::string&)>;
using Exists = std::function<bool(const std::string&)>;

std::vector<std::string> check(const Layers& layers, const Manifest& manifest, const ReadFile& read,
                               const Exists& exists) {
    std::vector<std::string> problems;
    for (const auto& [target, path] : manifest.files) {
        if (!layers.rowOf.count(target)) {
            problems.push_back(target + " (owner of " + path + ") is in no row of the layer table");
            continue;
        }
        // Using a target is using its layer: every target of its row, and what that row may use.
        const auto allowed = closure(target, [&](const std::string& t) {
            std::set<std::string> next;
            auto it = layers.mayUse.find(t);
            if (it == layers.mayUse.end()) return next;
            for (const auto& u : it->second) {
                const auto& row = layers.rowOf.count(u) ? layers.rowOf.at(u) : std::set<std::string>{u};
                next.insert(row.begin(), row.end());
            }
            return next;
        });
        const auto linked = closure(target, [&](const std::string& t) {
            auto it = manifest.links.find(t);
            return it == manifest.links.end() ? std::set<std::string>{} : it->second;
        });
        const std::string dir = fs::path(path).parent_path().string();
        std::istringstream in(read(path));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::string header = quotedInclude(line);
            if (header.empty()) continue;
            if (!exists(header)) {
                const std::string local = (fs::path(dir) / header).lexically_normal().string();
                if (!exists(local)) continue;  // not a file of the tree
                header = local;
            }
            const std::string where = path + ":" + std::to_string(number) + " includes " + header;
            auto owner = manifest.owner.find(header);
            if (owner == manifest.owner.end()) {
                problems.push_back(where + ", which no game library owns");
                continue;
            }
            const std::string& of = owner->second;
            if (of == target) continue;
            const bool sameRow = layers.rowOf.at(target).count(of) > 0;
            if (!sameRow && !layers.mayUseAll.count(target) && !allowed.count(of))
                problems.push_back(where + " of " + of + ", a layer that " + target + " may not use");
            if (!linked.count(of))
                problems.push_back(where + " of " + of + ", which " + target + " does not link");
        }
    }
    return problems;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> targetsOf(const Manifest& m) {
    std::set<std::string> known;
    for (const auto& [t, deps] : m.links) known.insert(t);
    return known;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(Layers, EveryIncludeOfTheTreeIsOfALayerItsTargetMayUseAndLinks) {
    const fs::path source = DDZ_LAYERS_SOURCE_DIR;
    const std::string manifestText = slurp(DDZ_LAYERS_MANIFEST);
    ASSERT_FALSE(manifestText.empty()) << "no manifest at " << DDZ_LAYERS_MANIFEST;
    const Manifest manifest = parseManifest(manifestText);
    const Layers layers = parseLayers(slurp(source / "docs/architecture.md"), targetsOf(manifest));
    ASSERT_GT(manifest.files.size(), 100u);

    const auto problems = check(
        layers, manifest, [&](const std::string& p) { return slurp(source / p); },
        [&](const std::string& p) { return fs::is_regular_file(source / p); });
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The checker itself, on a small tree: a fault of each kind is named, a clean tree passes.
TEST(Layers, NamesAnUnlistedLayerAnUndeclaredLinkAndAnUnownedHeader) {
    const std::string doc =
        "## Layers and targets\n"
        "| layer | targets | may use |\n"
        "|---|---|---|\n"
        "| `low/` | `low`, `low_extra` | nothing |\n"
        "| `mid/` | `mid` | `low`; `mid` also `low_extra` |\n"
        "| `top/` | `top` | `mid` |\n"
        "| `side/` | `side` | nothing |\n";
    const std::string manifestText =
        "target low\ntarget low_extra low\ntarget mid low\ntarget top mid\ntarget side\n"
        "file low low/A.h\nfile low_extra low/B.h\nfile mid mid/M.h\nfile top top/T.cpp\n"
        "file side side/S.cpp\nfile mid mid/M.cpp\n";
    std::map<std::string, std::string> files = {
        {"low/A.h", ""},
        {"low/B.h", "#include \"A.h\"\n"},
        {"mid/M.h", "#include \"low/A.h\"\n#include \"low/B.h\"\n"},  // B: allowed, not linked
        {"mid/M.cpp", "#include \"M.h\"\n"},
        {"top/T.cpp", "#include \"mid/M.h\"\n#include \"low/A.h\"\n#include <vector>\n"},
        {"side/S.cpp", "#include \"mid/M.h\"\n#include \"testkit/X.h\"\n"},
        {"testkit/X.h", ""},
    };
    const Manifest manifest = parseManifest(manifestText);
    const Layers layers = parseLayers(doc, targetsOf(manifest));
    const auto problems = check(
        layers, manifest, [&](const std::string& p) { return files[p]; },
        [&](const std::string& p) { return files.count(p) > 0; });
    const std::vector<std::string> expected = {
        "mid/M.h:2 includes low/B.h of low_extra, which mid does not link",
        "side/S.cpp:1 includes mid/M.h of mid, a layer that side may not use",
        "side/S.cpp:1 includes mid/M.h of mid, which side does not link",
        "side/S.cpp:2 includes testkit/X.h, which no game library owns",
    };
    // top reaches low through mid's may-use list and links it through mid: allowed.
    EXPECT_EQ(problems, expected) << joined(problems);
}

}  // namespace
