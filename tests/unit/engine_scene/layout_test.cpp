// Layout files: a full tree with every node type, tag paths, missing and malformed files,
// timeline and skeletal animations.

#include "engine/layout/LayoutLoader.h"

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "TestFiles.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Timeline.h"
#include "engine/scene/Widget.h"

using namespace engine;

namespace {

// Loads JSON layouts and checks the node trees, the animations and the errors that come out. The
// fixture writes this table, its pictures and its skeleton files to a resource directory before
// each test; loadLayout then reads the table by path, and the tests reach nodes by tag path or
// name. Tests that play animations first add the loaded root to the scene, so that advancing the
// director moves them. Malformed input skips the table and goes to parseLayout as a string, with a
// short name that the errors repeat.
const char* kTable = R"({
  "version": 1,
  "root": {
    "type": "Node", "size": [1125, 750],
    "children": [
      { "type": "Node", "tag": 10000, "position": [0, 700], "children": [
          { "type": "TextAtlas", "tag": 10001, "text": "12", "charMap": "num.png", "itemWidth": 10,
            "itemHeight": 20, "startChar": "/", "position": [50, 10] },
          { "type": "LoadingBar", "tag": 10083, "image": "bar.png", "percent": 40, "direction": "right" },
          { "type": "Text", "tag": 10031, "text": "09:05", "fontSize": 24 }
      ]},
      { "type": "Button", "tag": 10025, "normal": "btn.png", "pressed": "btn.png", "position": [600, 100],
        "visible": false, "enabled": false, "z": 3 },
      { "type": "Button", "tag": 10026, "normal": "missing.png", "size": [80, 30] },
      { "type": "Slider", "tag": 10001, "bar": "bar.png", "percent": 30, "scale": [1.5, 0.5] },
      { "type": "Sprite", "tag": 10068, "image": "bg.png", "anchor": [0, 0], "rotation": 45, "opacity": 128,
        "color": [100, 100, 100], "name": "hand" },
      { "type": "Skeleton", "tag": 10087, "skeleton": "hero.json", "atlas": "hero.atlas",
        "timeline": { "Animation1": { "keys": [ { "time": 0, "scale": 1 }, { "time": 0.5, "scale": 2 },
                                                  { "time": 1.0, "scale": 1, "visible": true } ] } } }
    ]
  }
})";

class Layouts : public enginetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // 110 by 20 pixels make eleven cells of 10 by 20, the item size in the table. The first
        // cell stands for "/", the character just before "0" in ASCII, so "/" and the ten digits
        // fill the picture exactly.
        files.writePng("num.png", 110, 20);
        files.writePng("bar.png", 200, 16);
        files.writePng("btn.png", 120, 50);
        files.writePng("bg.png", 1334, 844);
        // Gives the two ways a clip can have a length: "animation" has no duration and lasts until
        // its latest key, 1.2 s, while "idle" states 2.0 s outright.
        files.write("hero.json", R"({"skeleton": {}, "animations": {"animation": {"bones": {"a": [{"time": 0.4},
                                    {"time": 1.2}]}}, "idle": {"duration": 2.0}}})");
        files.write("hero.atlas", "hero.png\n");
        // The content is JSON text in spite of the extension.
        files.write("res/GameMainScene.csb", kTable);
    }
    enginetest::ResourceDir files;
};

TEST_F(Layouts, BuildsTheTreeWithEveryNodeType) {
    LayoutResult r = loadLayout("res/GameMainScene.csb");
    ASSERT_TRUE(r) << r.error;
    Node* root = r.node.get();
    EXPECT_EQ(root->getContentSize(), Size(1125, 750));

    // Tags are followed level by level: 10000 under the root, then 10001 under that. A missing
    // node and one of the wrong type both give null from the cast, so the assertion below covers
    // either.
    auto* atlas = dynamic_cast<TextAtlas*>(findByTags(root, 10000, 10001));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getString(), "12");
    EXPECT_EQ(atlas->getContentSize(), Size(20, 20));
    EXPECT_EQ(atlas->getPosition(), Vec2(50, 10));
    // Changing the text resizes the node: three characters of width 10 give 30, where "12" gave
    // 20.
    atlas->setString("/30");
    EXPECT_EQ(atlas->getContentSize(), Size(30, 20));

    auto* bar = dynamic_cast<LoadingBar*>(findByTags(root, 10000, 10083));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getContentSize(), Size(200, 16));
    EXPECT_NE(dynamic_cast<Text*>(findByTags(root, 10000, 10031)), nullptr);

    // The button is found although it is both invisible and disabled; the lookup does not depend
    // on either.
    auto* play = dynamic_cast<Button*>(findByTags(root, 10025));
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->isVisible());
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->getLocalZOrder(), 3);
    EXPECT_EQ(play->getContentSize(), Size(120, 50));  // the picture's size
    EXPECT_EQ(findByTags(root, 10026)->getContentSize(), Size(80, 30));  // no picture: the layout's size

    // Tag 10001 is used twice in the table. Asked for directly under the root it must give the
    // slider, not the atlas nested in node 10000, which comes earlier in the file.
    auto* slider = dynamic_cast<Slider*>(findByTags(root, 10001));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 30);
    EXPECT_EQ(slider->getScaleX(), 1.5f);
    EXPECT_EQ(slider->getScaleY(), 0.5f);

    auto* hand = dynamic_cast<Sprite*>(root->getChildByName("hand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getTag(), 10068);
    EXPECT_EQ(hand->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(hand->getRotation(), 45);
    EXPECT_EQ(hand->getOpacity(), 128);
    EXPECT_EQ(hand->getColor(), Color3B(100, 100, 100));

    // A tag of -1 ends the path, so the result is the node reached so far.
    EXPECT_EQ(findByTags(root, 10000, 10001, -1), atlas);
    // A path that fails at its second step gives null, not the node matched by the first.
    EXPECT_EQ(findByTags(root, 10000, 99999), nullptr);
    EXPECT_EQ(findByTags(root, 4242), nullptr);
}

TEST_F(Layouts, TimelineAndSkeletonRunForTheirDurationsAndReportTheEnd) {
    LayoutResult r = loadLayout("res/GameMainScene.csb");
    ASSERT_TRUE(r) << r.error;
    scene->addChild(r.node);
    auto* hero = dynamic_cast<SkeletonAnimation*>(findByTags(r.node.get(), 10087));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->animationDuration("animation"), 1.2f);
    EXPECT_EQ(hero->animationDuration("idle"), 2.0f);

    Timeline* timeline = Timeline::of(hero);
    ASSERT_NE(timeline, nullptr);
    int timelineEnds = 0;
    timeline->setLastFrameCallback([&] { ++timelineEnds; });
    // An unknown clip name is refused by the return value; the known one can still be played after
    // it.
    EXPECT_FALSE(timeline->play("Animation2"));
    ASSERT_TRUE(timeline->play("Animation1"));
    std::string completed;
    hero->setCompleteListener([&](int track, const std::string& name) { completed = std::to_string(track) + name; });
    ASSERT_TRUE(hero->setAnimation(0, "animation", false));
    // A refused name leaves the clip on the track alone: "animation" still runs to its end below.
    EXPECT_FALSE(hero->setAnimation(0, "nope", false));

    director().advance(0.25f);
    // Halfway between the key at 0 s (scale 1) and the key at 0.5 s (scale 2), the scale is 1.5.
    EXPECT_FLOAT_EQ(hero->getScaleX(), 1.5f);
    director().advance(0.75f);
    EXPECT_EQ(timelineEnds, 1);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_FLOAT_EQ(hero->getScaleX(), 1.0f);
    // At 1.0 s the timeline has ended but the skeletal clip, 1.2 s long, has not: the two run on
    // the same node independently.
    EXPECT_TRUE(completed.empty());
    director().advance(0.2f);
    // The track number 0 followed by the clip name.
    EXPECT_EQ(completed, "0animation");
    EXPECT_FALSE(hero->isPlaying());
}

// One long advance lands on each end of a clip that its end callback plays again.
TEST_F(Layouts, ATimelinesEndIsLandedOnAndItsCallbackMayPlayItAgain) {
    LayoutResult r = loadLayout("res/GameMainScene.csb");
    ASSERT_TRUE(r) << r.error;
    scene->addChild(r.node);
    Timeline* timeline = Timeline::of(findByTags(r.node.get(), 10087));
    ASSERT_NE(timeline, nullptr);
    std::vector<int64_t> endsMs;
    timeline->setLastFrameCallback([&] {
        // Reads the director's time inside the callback, in whole milliseconds, so an end noticed
        // late, at the close of the long advance, would show as a wrong number.
        endsMs.push_back(director().totalTime().us / 1000);
        // The first two ends start the clip again; at the third the list already holds three
        // entries, so it stops there.
        if (endsMs.size() < 3) {
            EXPECT_TRUE(timeline->play("Animation1"));
        }
    });
    ASSERT_TRUE(timeline->play("Animation1"));
    // Three plays of 1 s fit, and the remaining half second passes with nothing playing.
    director().advance(3.5f);
    EXPECT_EQ(endsMs, (std::vector<int64_t>{1000, 2000, 3000}));
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(Layouts, MissingFileIsAnErrorAndALogLine) {
    // Has to exist before the load, so that the line logged by the failure is caught.
    LogCapture logged;
    LayoutResult r = loadLayout("res/Nowhere.csb");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("res/Nowhere.csb"), std::string::npos);
    EXPECT_TRUE(logged.contains("res/Nowhere.csb"));
}

TEST_F(Layouts, MalformedFilesAreErrorsNamingThePlace) {
    struct Case {
        const char* json;
        // Compared as a substring, so the rest of the message may change freely.
        const char* expected;  // part of the error
    };
    // The first four rows fail as JSON: empty input, text after the closing brace, a number beyond
    // the range of a double, and a trailing comma. The others parse but break a layout rule.
    // Places in a message count from zero: in the row with children[1] the empty object before it
    // is accepted, so a node needs no type.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"root\": {}} x", "not valid JSON"},
        {"{\"root\": {\"position\": [1e400, 0]}}", "not valid JSON"},
        {"{\"root\": {\"type\": \"Node\",}}", "not valid JSON"},
        {"[1, 2]", "the top level must be an object"},
        {"{\"version\": 2, \"root\": {}}", "unsupported layout version"},
        {"{\"nodes\": []}", "no root node"},
        {"{\"root\": []}", "t:root: a node must be an object"},
        {"{\"root\": {\"type\": \"Gizmo\"}}", "unknown node type \"Gizmo\""},
        {"{\"root\": {\"tag\": \"7\"}}", "tag must be a whole number"},
        {"{\"root\": {\"position\": [1]}}", "position must be [number, number]"},
        {"{\"root\": {\"size\": [-1, 5]}}", "size must not be negative"},
        {"{\"root\": {\"opacity\": 300}}", "opacity must be a whole number from 0 to 255"},
        {"{\"root\": {\"color\": [1, 2]}}", "color must be [r, g, b]"},
        {"{\"root\": {\"visible\": 1}}", "visible must be true or false"},
        {"{\"root\": {\"children\": {}}}", "children must be an array"},
        {"{\"root\": {\"children\": [{}, {\"type\": \"Sprite\", \"image\": 5}]}}",
         "t:root/children[1]: image must be a string"},
        {"{\"root\": {\"type\": \"Sprite\", \"image\": \"a.png\", \"frame\": \"b.png\"}}", "an image or a frame"},
        {"{\"root\": {\"type\": \"TextAtlas\", \"charMap\": \"n.png\"}}", "needs charMap, itemWidth and itemHeight"},
        {"{\"root\": {\"type\": \"Button\", \"imageType\": \"url\"}}", "imageType must be"},
        {"{\"root\": {\"timeline\": {\"A\": {\"keys\": [{\"scale\": 1}]}}}}", "/timeline/A/keys[0]: a key needs a time"},
        {"{\"root\": {\"children\": [{\"z\": 1.5}]}}", "z must be a whole number"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one below belongs to this case alone.
        LogCapture logged;
        // The name "t" is what the expected texts starting with "t:root" refer to.
        LayoutResult r = parseLayout(c.json, "t");
        EXPECT_FALSE(r) << c.json;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.json << " gave: " << r.error;
        EXPECT_EQ(logged.lines().size(), 1u) << c.json;
    }
}

TEST_F(Layouts, DeepNestingIsRefusedNotOverflowed) {
    std::string json = "{\"root\": ";
    // The braces and brackets opened here are closed again below, so the text is well-formed JSON
    // and the depth of 100 nested nodes is the reason for the refusal.
    for (int i = 0; i < 100; ++i) json += "{\"children\": [";
    json += "{}";
    for (int i = 0; i < 100; ++i) json += "]}";
    json += "}";
    LayoutResult r = parseLayout(json, "deep");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("nested too deeply"), std::string::npos);
    std::string brackets(200000, '[');  // the JSON reader itself does not recurse
    // What matters is that the call returns with an error; a reader using one stack frame per
    // bracket could run out of stack at this depth.
    EXPECT_FALSE(parseLayout(brackets, "brackets"));
}

}  // namespace
