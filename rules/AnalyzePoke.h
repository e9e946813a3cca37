#pragma once
// AnalyzePoke: cuts a hand into bombs, runs, triples, pairs and singles by one fixed
// decomposition. The computer players pick among these combinations instead of searching
// every subset of the hand.
//
// An analyser is private to one decision: create it (on the stack, or with getInstance),
// give it a hand with setPokes, read the lists, let it go. It refers to the caller's hand,
// which must not change while the results are read.

#include <memory>

#include "rules/PokeList.h"


class AnalyzePoke {
public:
    // A new, empty analyser each call; the caller owns it. Not a shared instance.
    static std::unique_ptr<AnalyzePoke> getInstance();

    // Sorts the caller's list in place into hand order, keeps the pointer and analyses it.
    void setPokes(PokeList* hand);
    // The same with only one kind of run extracted: 7 triple straights, 6 pair straights,
    // 5 straights, anything else no runs at all.
    void setPokes(PokeList* hand, int kind);

    void init();

    // Copies of the lists, each in ascending order of value.
    ComboList getCard_zhadan() const { return m_zhadan; }
    ComboList getCard_sanshun() const { return m_sanshun; }
    ComboList getCard_shuangshun() const { return m_shuangshun; }
    ComboList getCard_sanzhang() const { return m_sanzhang; }
    ComboList getCard_danshun() const { return m_danshun; }
    ComboList getCard_duipai() const { return m_duipai; }
    ComboList getCard_danpai() const { return m_danpai; }

    // The same lists without a copy, for the searches that only read them.
    const ComboList& zhadan() const { return m_zhadan; }
    const ComboList& sanshun() const { return m_sanshun; }
    const ComboList& shuangshun() const { return m_shuangshun; }
    const ComboList& sanzhang() const { return m_sanzhang; }
    const ComboList& danshun() const { return m_danshun; }
    const ComboList& duipai() const { return m_duipai; }
    const ComboList& danpai() const { return m_danpai; }

    int getCount2() const { return m_count2; }
    int getCountWang() const { return m_countWang; }

    // How many plays the analysed hand splits into.
    int remainCount() const;
    // True when the whole analysed hand is one single (1), pair (2) or triple (3) of `type`.
    bool lastCardTypeEq(int type) const;

    const PokeList* hand() const { return m_hand; }

private:
    void analyse(int kind, bool full);

    PokeList* m_hand = nullptr;
    int m_count2 = 0;
    int m_countWang = 0;
    ComboList m_zhadan;
    ComboList m_sanshun;
    ComboList m_shuangshun;
    ComboList m_sanzhang;
    ComboList m_danshun;
    ComboList m_duipai;
    ComboList m_danpai;
};
