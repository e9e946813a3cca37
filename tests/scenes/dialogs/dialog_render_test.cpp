// What the dialogs show, drawn off screen by the desktop renderer with the generated pictures:
// the dim over the table, the panel, the greyed buy buttons, the result's title dropping in.

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/core/Files.h"
#include "engine/scene/Director.h"
#include "profile/PlayerInfo.h"
#include "scenes/DialogPerson.h"
#include "scenes/DialogPoker.h"
#include "scenes/DialogSucceed.h"
#include "tests/scenes/table/TableFixture.h"

namespace scenetest {
namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

class DialogPictures : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = DDZ_BUILD_TREE;
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        ASSERT_TRUE(src) << "run through ctest";
        saved = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths(
            {bin, std::string(bin) + "/res", src, std::string(src) + "/res"});
        ASSERT_TRUE(engine::FileUtils::instance().isFileExist("dialog/panel_prop.png"))
            << "the dialogs' pictures are made by the build (ddz-art-resources)";
        std::string why;
        platform = engine::SdlPlatform::openOffscreen(kW, kH, &why);
        ASSERT_TRUE(platform) << why;
        platform->fonts().setDefaultFont(engine::findDefaultCjkFont());
        driver = std::make_unique<testkit::TableDriver>(kStart);
        ASSERT_TRUE(driver->ok());
        engine::Director::instance().setFrameSize(platform->frameSize());
        engine::Director::instance().setDesignResolutionSize(kW, kH);
    }
    void TearDown() override {
        driver.reset();
        platform.reset();
        engine::FileUtils::instance().setSearchPaths(saved);
    }

    void render() {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(&platform->renderer());
        d.drawScene();
        d.setRenderer(nullptr);
        frame.reset(platform->sdlRenderer().readPixels());
        ASSERT_TRUE(frame);
    }
    // The mean colour of a design rectangle (origin at the bottom left).
    Rgb mean(int x0, int y0, int w, int h) const {
        Rgb sum;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const auto* p = static_cast<const Uint8*>(frame->pixels) + (kH - 1 - y) * frame->pitch + x * 3;
                sum.r += p[0];
                sum.g += p[1];
                sum.b += p[2];
            }
        const double n = static_cast<double>(w) * h;
        return {sum.r / n, sum.g / n, sum.b / n};
    }
    // The mean colour inside a node's picture, a few pixels in from its edges.
    Rgb meanOver(engine::Node* node) const {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0});
        const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        return mean(static_cast<int>(a.x) + 6, static_cast<int>(a.y) + 6, static_cast<int>(b.x - a.x) - 12,
                    static_cast<int>(b.y - a.y) - 12);
    }
    // How many pixel rows of a number label's cell hold the glyph's dark outline.
    int inkRows(engine::Node* label, int cell, int cellW) const {
        const engine::Size size = label->getContentSize();
        const engine::Vec2 a = label->convertToWorldSpace({0, 0});
        int rows = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(a.y + size.height); ++y) {
            bool ink = false;
            for (int x = static_cast<int>(a.x) + cell * cellW; x < static_cast<int>(a.x) + (cell + 1) * cellW; ++x) {
                const auto* p = static_cast<const Uint8*>(frame->pixels) + (kH - 1 - y) * frame->pitch + x * 3;
                ink = ink || (p[0] < 140 && p[2] < 90);
            }
            rows += ink;
        }
        return rows;
    }
    void advance(double s) { engine::Director::instance().advance(engine::Duration::seconds(s)); }

    static constexpr int kW = 1125, kH = 750;
    std::vector<std::string> saved;
    Profile profile;
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<testkit::TableDriver> driver;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> frame{nullptr, &SDL_FreeSurface};
};

TEST_F(DialogPictures, PropsDialogDimsTheTableAndGreysTheBuysTheGoldCannotPay) {
    PlayerInfo::setDoubleProp(0);
    PlayerInfo::setGold(100);  // the lucky card and the redeal, not the timed props
    render();
    const Rgb corner = mean(1080, 20, 40, 40);
    DialogPoker* props = driver->table().dialogs().openProps();
    ASSERT_NE(props, nullptr);
    advance(0.3);
    render();
    // The dim: black at alpha 100 over the table.
    const Rgb dimmed = mean(1080, 20, 40, 40);
    for (auto [before, after] : {std::pair{corner.r, dimmed.r}, {corner.g, dimmed.g}, {corner.b, dimmed.b}})
        EXPECT_NEAR(after, before * (155.0 / 255.0), 4.0);
    // The panel is a light board over the dark table.
    const Rgb board = mean(kW / 2 - 20, kH / 2 - 10, 40, 20);
    EXPECT_GT(board.r, 150);
    EXPECT_GT(board.r + board.g + board.b, 3 * (dimmed.r + dimmed.g + dimmed.b));
    // The double score's buy button is greyed; the others show their use buttons in colour.
    const Rgb buy = meanOver(props->getNodeByCSB(DialogLayer::kTagPanel, kProps[0].buyTag));
    EXPECT_LT(std::abs(buy.r - buy.g) + std::abs(buy.g - buy.b), 30) << "grey: " << buy.r << " " << buy.g << " " << buy.b;
    const Rgb use = meanOver(props->getNodeByCSB(DialogLayer::kTagPanel, kProps[1].useTag));
    EXPECT_GT(use.g, use.r + 20) << "the use button is green";
}

TEST_F(DialogPictures, ResultTitleDropsInAfterFourSeconds) {
    engine::Ptr<DialogSucceed> dialog = DialogSucceed::create(driver->table());
    ASSERT_TRUE(dialog);
    driver->table().addChild(dialog, 99);
    int record[7] = {3, 2, 12, -6, -6, 12, 12};
    dialog->show(true, record, 0, 1, 0, "", "", "");
    engine::Node* title = dialog->getNodeByCSB(DialogSucceed::kTagTitle);
    const engine::Vec2 at = dialog->restingPosition() + title->getPosition();
    auto titleArea = [&] { return mean(static_cast<int>(at.x) - 100, static_cast<int>(at.y) - 20, 200, 40); };
    advance(3.9);
    render();
    const Rgb waiting = titleArea();
    advance(0.5);
    render();
    const Rgb shown = titleArea();
    // The red and gold title over the green table.
    EXPECT_GT(shown.r, waiting.r + 60);
    EXPECT_GT(shown.r, shown.g);
}

TEST_F(DialogPictures, LosePicturesStayBehindTheBoardUntilTheyRiseAboveIt) {
    engine::Ptr<DialogSucceed> dialog = DialogSucceed::create(driver->table());
    ASSERT_TRUE(dialog);
    driver->table().addChild(dialog, 99);
    int record[7] = {3, 2, -6, 3, 3, -6, 0};
    dialog->show(true, record, 1, 0, 0, "", "", "");  // the human farmer lost
    engine::Node* cloud = dialog->getNodeByCSB(DialogSucceed::kTagLose0);
    ASSERT_NE(cloud, nullptr);
    const engine::Vec2 at = dialog->restingPosition() + cloud->getPosition();
    const engine::Size size = cloud->getContentSize();
    auto area = [&](float dy) {
        return mean(static_cast<int>(at.x - size.width / 2) + 10, static_cast<int>(at.y + dy - size.height / 2) + 10,
                    static_cast<int>(size.width) - 20, static_cast<int>(size.height) - 20);
    };
    // Dropped in, before the pictures rise: the figures' row shows the warm board, not the grey cloud.
    advance(4.28);
    render();
    const Rgb covered = area(0);
    EXPECT_GT(covered.r, covered.b + 15) << covered.r << " " << covered.g << " " << covered.b;
    // Risen above the board, the cloud shows (greyish blue over the green table).
    advance(2.0);
    render();
    const float laidAt = at.y - dialog->restingPosition().y;
    const Rgb risen = area(cloud->getPositionY() - laidAt);
    EXPECT_GT(risen.b, risen.r) << risen.r << " " << risen.g << " " << risen.b;
}

TEST_F(DialogPictures, PlayerInfoDrawsTheMinusAsADashAndTheWinsLossesSlashAsASlash) {
    PlayerInfo::setScore(-30);
    PlayerInfo::setWinCount(3);
    PlayerInfo::setLoseCount(1);
    DialogPerson* info = driver->table().dialogs().openPlayerInfo(0);
    ASSERT_NE(info, nullptr);
    advance(0.5);
    render();
    engine::Node* score = info->getNodeByCSB(DialogLayer::kTagPanel, DialogPerson::kTagScore);
    engine::Node* counts = info->getNodeByCSB(DialogLayer::kTagPanel, DialogPerson::kTagWinLose);
    ASSERT_TRUE(score && counts);
    const int minus = inkRows(score, 0, 20);   // "/30": the minus
    const int digit = inkRows(score, 1, 20);   // the 3
    const int slash = inkRows(counts, 1, 20);  // "3/1": the separator
    EXPECT_GT(minus, 0);
    EXPECT_LT(minus, digit / 2) << "a minus is a flat dash";
    EXPECT_GT(slash, digit * 3 / 4) << "the separator is a slash as tall as the digits";
}

}  // namespace
}  // namespace scenetest
