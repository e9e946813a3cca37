#pragma once
// Loads a screen's layout file into a node tree. The files keep the names the screens use
// ("res/GameMainScene.csb") but hold our own JSON format, described in docs/layout-format.md.
//
// A missing or malformed file gives an error through the result (with where in the file it
// went wrong) and a log line; nothing is half-built. Pictures that cannot be found are not
// errors: their nodes take the size the layout gives them, so a layout works headless.

#include <string>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {

struct LayoutResult {
    Ptr<Node> node;     // the layout root; null on error
    std::string error;  // empty on success
    explicit operator bool() const { return node != nullptr; }
};

[[nodiscard]] LayoutResult loadLayout(const std::string& path);
// Builds from JSON text; `name` is used in error messages.
[[nodiscard]] LayoutResult parseLayout(std::string_view json, const std::string& name = "layout");

// Follows a path of tags from `root`, each a child of the previous; -1 ends the path early.
// Null when a tag is missing.
Node* findByTags(Node* root, int a, int b = -1, int c = -1);

}  // namespace engine
