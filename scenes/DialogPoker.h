#pragma once
// DialogPoker: the props dialog. For each prop (the rows of table/Props.h, in their order) it
// shows the owned count and either its buy button (none owned; enabled when the gold pays the
// price) or its use button; buying and using go through PropsShop, so that a buy pays and
// counts in one group of profile writes. The table is paused while the dialog is open; the
// close button, a touch that ends outside the panel and the back key close it.
//
// Ownership: added to the table (z order 99) by the table's props and card counter buttons;
// the table outlives it.

#include "scenes/DialogLayer.h"
#include "table/PropsShop.h"

class GameMain;

class DialogPoker final : public DialogLayer {
public:
    static constexpr const char* kLayoutFile = "res/GameProp.csb";
    // The dialog's own nodes, children of its panel; each prop's buttons and count carry the
    // tags of its row in table/Props.h.
    static constexpr int kTagClose = 10009;
    static constexpr int kTagGold = 10014;
    static constexpr int kTagGoldUnit = 10019;

    static engine::Ptr<DialogPoker> create(GameMain& table);

    void show();
    void updataGold();
    void checkBtnEnable();

    // The buttons of prop row `index` (of kProps).
    void buy(int index);
    void use(int index);
    void _closeLayer() { close(); }

    explicit DialogPoker(GameMain& table);

protected:
    ~DialogPoker() override = default;
    bool init() override;

private:
    void drawDecorate();
    void drawButton();

    GameMain& m_table;
    PropsShop m_shop;
};
