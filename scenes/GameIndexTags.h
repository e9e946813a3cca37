#pragma once
// The tags of the home layouts "res/GameIndex1.csb" (wide windows) and "res/GameIndex2.csb"
// (3:2 and narrower), which share one tree of tags, and of the home layer's own children. The
// home screen reaches the layout's nodes by tag paths (GameIndex::getNodeByCSB(a, b, c)).

namespace tags::home {

// Layout nodes.
inline constexpr int Background = 90001;
inline constexpr int FlyOrigin = 10001;     // child of Background: where the decorations fly out from
inline constexpr int Glow = 10004;          // child of Background: fades in and out
inline constexpr int Float0 = 10005;        // 10005 ... 10011: the seven floating decorations
inline constexpr int kFloats = 7;
inline constexpr int FirstFlash = 10012;    // children of Background: the light flashes
inline constexpr int Flash1 = 10013;        // 10013, 10014, 10015: started one after the other
inline constexpr int LastFlash = 10016;

// Children of the home layer.
inline constexpr int LayerLayout = 0;
inline constexpr int Start = 1;
inline constexpr int MoreGames = 2;
inline constexpr int SoundOn = 3;
inline constexpr int SoundOff = 4;
inline constexpr int Version = 5;
inline constexpr int Puzzles = 6;  // the way into the endgame puzzles (scenes/PuzzleList)
inline constexpr int Review = 7;  // the recent games (scenes/ReviewDialog.h)

}  // namespace tags::home
