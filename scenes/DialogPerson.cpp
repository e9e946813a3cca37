/*
 * Fills the player info panel, either from the stored profile and the table's state or, for a
 * computer persona, from the text table. After create(), show() runs the whole sequence: it shifts
 * the figures, picks the portrait, hands over to showHuman() or showPersona(), then fits the
 * figures and starts the drop-in. Fitting comes after filling because it measures the texts just
 * written. The nodes are moved by relative steps, so a second show() on the same dialog would
 * shift them again. The static helpers only turn numbers into texts and need no dialog.
 */
#include "scenes/DialogPerson.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "profile/PlayerInfo.h"
#include "profile/ScoreLevel.h"
#include "profile/StringUtil.h"
#include "profile/TimeUtil.h"
#include "scenes/GameMain.h"
#include "scenes/ReviewDialog.h"
#include "scenes/ReviewRecords.h"

namespace {

constexpr float kPanelBorder = 24;  // the panel's frame and a little air inside it
constexpr float kUnitGap = 5;       // between the gold and its unit, as on the table's top bar

std::string keyOf(const char* stem, int i) { return stem + std::to_string(i); }

}  // namespace

// Null when init() fails, which is when the layout cannot be loaded; the Ptr then lets go of the
// half-built dialog.
engine::Ptr<DialogPerson> DialogPerson::create(GameMain& table) {
    engine::Ptr<DialogPerson> dialog(new DialogPerson(table));
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool DialogPerson::init() {
    Options options;
    options.layoutFile = kLayoutFile;
    options.closesOnTouchOutside = true;
    options.pausesParent = true;
    // Must come before the lookups below, which search the layout it loads.
    if (!initDialog(options)) return false;
    engine::Node* closeBtn = getNodeByCSB(kTagPanel, kTagClose);
    wire(closeBtn, [this] { _closeSetUp(); });
    moveBy(closeBtn, {60, 0});
    wire(getNodeByCSB(kTagPanel, kTagRecords), [this] { _openRecords(); });
    return true;
}

int DialogPerson::propDays(int64_t left) {
    // The whole days passed plus the started one: 172799 seconds is 1 + 1, so 2 days. The sum is
    // made and capped in 64 bits, before the cast to int.
    if (left <= 0) return 0;
    // A stored expiry far off (a profile edited by hand) shows the largest count, not a wrapped one.
    return static_cast<int>(std::min<int64_t>(left / 86400 + 1, std::numeric_limits<int>::max()));
}

int DialogPerson::winRate(int wins, int losses) {
    // Added in 64 bits, as two large int counts could overflow an int. A total of 0 becomes 1, so
    // that no games gives 0 and not a division by zero; 1 win and 2 losses give 33.
    long long total = static_cast<long long>(wins) + losses;
    if (total == 0) total = 1;
    return static_cast<int>(static_cast<double>(wins) / static_cast<double>(total) * 100);
}

// Walks the levels from 1 up and stops at the first threshold above the score. A score equal to a
// threshold has reached that level: with thresholds 100 and 300, a score of 100 goes on to the
// second and reports 200 missing.
std::string DialogPerson::nextLevelText(int score) {
    std::string text;
    for (int i = 1; i <= kScoreLevels; ++i) {
        // Set on the last pass only, for a score that has reached the top threshold too; a score
        // still below it returns its own text two lines down.
        if (i == kScoreLevels) text = StringUtil::getString(keyOf("score_level_info", kScoreLevels));
        const int64_t t = parseLeadingInt(StringUtil::getString(keyOf("score_level", i)));
        if (score < t) return StringUtil::replaceNumber(StringUtil::getString(keyOf("score_level_info", i)), t - score);
    }
    return text;
}

std::string DialogPerson::recordsLine(int landlordGames, double landlordRate, int farmerGames, double farmerRate,
                                      int longestStreak) {
    // The rate of a role with no games is not looked at; a dash stands for it.
    auto rate = [](int games, double r) { return games ? ReviewDialog::percentText(r) : std::string("-"); };
    return "地主胜率 " + rate(landlordGames, landlordRate) + "   农民胜率 " + rate(farmerGames, farmerRate) + "   最长连胜 " +
           std::to_string(longestStreak);
}

void DialogPerson::_openRecords() {
    // close() may destroy the dialog, and with it the button callback this runs in; the extra
    // reference keeps both until the function returns.
    engine::Ptr<DialogPerson> keep(this);
    close();
    (void)ReviewDialog::open();
}

void DialogPerson::show(int persona) {
    m_persona = persona;
    const engine::Vec2 down{5, -27};
    // The gold's unit goes down with its figure, onto the gold's row.
    for (int tag : {kTagScore, kTagGold, kTagGoldUnit, kTagRate, kTagWinLose, kTagInfo})
        moveBy(getNodeByCSB(kTagPanel, tag), down);
    // Persona 0 and the even ones keep the portrait the layout came with.
    if (persona % 2 == 1)
        if (auto* portrait = dynamic_cast<engine::Sprite*>(getNodeByCSB(kTagPanel, kTagPortrait)))
            portrait->setTexture("dialog/head_female.png");
    if (persona == 0)
        showHuman();
    else if (persona >= 1 && persona <= kPersonas)
        showPersona(persona);
    else
        engine::log("player info: no persona %d", persona);
    // Needs the final texts, and the unit's visibility as showGold() leaves it.
    fitFigures();
    dropIn();
}

void DialogPerson::showHuman() {
    // Read once, so that both props are counted from the same moment.
    const int64_t now = TimeUtil::millisecondNow();
    setText(getNodeByCSB(kTagPanel, kTagJPQDays), std::to_string(propDays(PlayerInfo::getJPQTime() - now)));
    setText(getNodeByCSB(kTagPanel, kTagDoubleDays), std::to_string(propDays(PlayerInfo::getDoubleTime() - now)));
    moveBy(getNodeByCSB(kTagPanel, kTagJPQDays), {5, -27});
    moveBy(getNodeByCSB(kTagPanel, kTagLucky), {5, -27});
    moveBy(getNodeByCSB(kTagPanel, kTagDoubleDays), {5, -24});
    setShown(getNodeByCSB(kTagPanel, kTagLucky), m_table.state().m_bLucky);

    const int score = PlayerInfo::getScore();
    setText(getNodeByCSB(kTagPanel, kTagScore), atlasNumber(score));
    showGold(getNodeByCSB(kTagPanel, kTagGold), getNodeByCSB(kTagPanel, kTagGoldUnit), PlayerInfo::getGold());
    const int wins = PlayerInfo::getWinCount();
    const int losses = PlayerInfo::getLoseCount();
    // The dot is what the rate's atlas draws as a percent sign: "57." reads as 57%.
    setText(getNodeByCSB(kTagPanel, kTagRate), std::to_string(winRate(wins, losses)) + ".");
    setText(getNodeByCSB(kTagPanel, kTagWinLose), std::to_string(wins) + "/" + std::to_string(losses));
    setText(getNodeByCSB(kTagPanel, kTagInfo), nextLevelText(score));
    // Worked out from the kept games at each opening; the profile's win and loss counts above are
    // a separate source, so the two need not agree.
    const review::Statistics stats = review::statistics(review::loadGames().games);
    setText(getNodeByCSB(kTagPanel, kTagRecordsLine),
            recordsLine(stats.landlordGames, stats.landlordWinRate(), stats.farmerGames, stats.farmerWinRate(),
                        stats.longestStreak));
}

void DialogPerson::fitFigures() {
    engine::Node* box = panel();
    if (!box) return;
    // The right edge for the figures, in the panel's own units: a panel 600 wide gives 576.
    const float limit = box->getContentSize().width - kPanelBorder;
    for (int tag : {kTagScore, kTagRate, kTagWinLose}) {
        engine::Node* n = getNodeByCSB(kTagPanel, tag);
        if (n) figures::fit(n, figures::roomRightOf(n, limit), n->getScale());
    }
    // The gold with its unit after it.
    engine::Node* gold = getNodeByCSB(kTagPanel, kTagGold);
    engine::Node* unit = getNodeByCSB(kTagPanel, kTagGoldUnit);
    if (gold) {
        // A hidden unit takes no room and is not moved.
        const bool withUnit = unit && unit->isVisible();
        const float unitWidth = withUnit ? unit->getContentSize().width * unit->getScaleX() : 0;
        float room = figures::roomRightOf(gold, limit, {unit});
        // The figure must leave space for the gap and the unit: with 200 free and a unit 30 wide,
        // 165 remain.
        if (withUnit) room -= kUnitGap + unitWidth;
        figures::fit(gold, room, gold->getScale());
        // Placed only after the fit, since that can change where the figure ends. The anchor share
        // turns the wanted left edge into a position: a figure ending at 300 and a 30 wide unit
        // anchored at its middle give 300 + 5 + 15 = 320.
        if (withUnit)
            unit->setPositionX(gold->getBoundingBox().maxX() + kUnitGap + unit->getAnchorPoint().x * unitWidth);
    }
    // The days of the props: their "days" follow the figure (a child of the figure's text).
    for (int tag : {kTagJPQDays, kTagDoubleDays}) {
        engine::Node* days = getNodeByCSB(kTagPanel, tag);
        if (!days) continue;
        // Children are placed in the figure's own space, so its unscaled content width is the
        // right measure.
        const float end = days->getContentSize().width + figures::kGap;
        // Only children the figure would run into are pushed right; those left of it or already
        // clear stay where the layout has them.
        for (const auto& child : days->getChildren())
            if (child->getPositionX() >= 0 && child->getPositionX() < end) child->setPositionX(end);
    }
}

void DialogPerson::showPersona(int persona) {
    // The prop rows are the human's: a computer persona owns no props.
    for (int tag : {kTagJPQDays, kTagDoubleDays, kTagLucky, kTagRecords, kTagRecordsLine})
        setShown(getNodeByCSB(kTagPanel, tag), false);
    setText(getNodeByCSB(kTagPanel, kTagInfo), StringUtil::getString(keyOf("introduce_", persona)));
    setText(getNodeByCSB(kTagPanel, kTagScore), StringUtil::getString(keyOf("score_", persona)));
    // The rate's atlas draws its percent sign for ".".
    std::string rate = StringUtil::getString(keyOf("win_", persona));
    for (char& c : rate)
        if (c == '%') c = '.';
    setText(getNodeByCSB(kTagPanel, kTagRate), rate);
    // Written as the text table has it, without the ten-thousands rule of showGold().
    setText(getNodeByCSB(kTagPanel, kTagGold), StringUtil::getString(keyOf("content_", persona)));
}
