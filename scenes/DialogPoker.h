#pragma once
// DialogPoker: the props dialog. For each of the four props it shows the owned count and
// either its buy button (none owned; enabled when the gold pays the price) or its use button;
// buying and using go through PropsShop, so that a buy pays and counts in one group of
// profile writes. The table is paused while the dialog is open; the close button, a touch
// that ends outside the panel and the back key close it.
//
// Ownership: added to the table (z order 99) by the table's props and card counter buttons;
// the table outlives it.

#include "scenes/DialogLayer.h"
#include "table/PropsShop.h"

class GameMain;

class DialogPoker final : public DialogLayer {
public:
    static constexpr const char* kLayoutFile = "res/GameProp.csb";
    // Buttons and labels by prop, in the order double score, card counter, lucky card, redeal.
    static constexpr int kTagBuy0 = 10001;
    static constexpr int kTagUse0 = 10005;
    static constexpr int kTagCount0 = 10010;
    static constexpr int kTagClose = 10009;
    static constexpr int kTagGold = 10014;
    static constexpr int kTagGoldUnit = 10019;

    static engine::Ptr<DialogPoker> create(GameMain& table);

    void show();
    void updataGold();
    void checkBtnEnable();

    void _BuyScoreDouble() { buy(0); }
    void _BuyCardCompute() { buy(1); }
    void _BuyLuckyCard() { buy(2); }
    void _BuyRedeal() { buy(3); }
    void _UseScoreDouble() { use(0); }
    void _UseCardCompute() { use(1); }
    void _UseLuckyCard() { use(2); }
    void _UseRedeal() { use(3); }
    void _closeLayer() { close(); }

    explicit DialogPoker(GameMain& table);

protected:
    ~DialogPoker() override = default;
    bool init() override;

private:
    void drawDecorate();
    void drawButton();
    void buy(int index);
    void use(int index);

    GameMain& m_table;
    PropsShop m_shop;
};
