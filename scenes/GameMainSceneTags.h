#pragma once
// The tags of the table layout "res/GameMainScene.csb". The table reaches its nodes by tag
// paths (GameMain::getNodeByCSB(a, b, c)); these names are the one place the numbers live, for
// the screen and its tests alike. Seat 0 is the player at the bottom, seat 1 the computer on the
// right, seat 2 the computer on the left. A path is written as its tags in order, e.g.
// getNodeByCSB(TopBar, WinCount).

namespace tags::table {

// Top bar and its children.
inline constexpr int TopBar = 10000;
inline constexpr int WinCount = 10001;
inline constexpr int LoseCount = 10002;
inline constexpr int BaseScore = 10003;
inline constexpr int Multiple = 10004;
inline constexpr int BottomSmall0 = 10005;  // 10005, 10006, 10007: the bottom cards' small pictures
inline constexpr int Gold = 10028;
inline constexpr int GoldButton = 10029;
inline constexpr int GoldUnit = 10090;
inline constexpr int LevelBadge = 10082;
inline constexpr int LevelBar = 10083;
inline constexpr int LevelText = 10084;
inline constexpr int Clock = 10031;
inline constexpr int ClockDot = 10032;
inline constexpr int Signal = 90031;
inline constexpr int TopBarStrip = 10094;  // the bar's backing, stretched to the window's width

// Seats: head pictures, with the bubbles, badges, card counts and turn markers inside them.
inline constexpr int Head0 = 10012;  // + seat
constexpr int head(int seat) { return Head0 + seat; }
constexpr int bubble(int seat) { return 10062 + 2 * seat; }         // child of head(seat)
constexpr int bubblePicture(int seat) { return 10063 + 2 * seat; }  // child of bubble(seat)
// The props' badges, children of head(0), carry the tags of table/Props.h.
// A computer seat's card count: head(seat) / cardCountGroup(seat) / cardCount(seat).
constexpr int cardCountGroup(int seat) { return 10006 + 2 * seat; }
constexpr int cardCount(int seat) { return 10007 + 2 * seat; }
constexpr int turnMarker(int seat) { return 10076 + seat; }  // child of head(1) or head(2)

// Buttons.
inline constexpr int PlayerInfo0 = 10015;  // + seat
constexpr int playerInfo(int seat) { return PlayerInfo0 + seat; }
inline constexpr int Bid0 = 10018;  // + bid: 10018 no bid ... 10021 three points
constexpr int bid(int points) { return Bid0 + points; }
inline constexpr int Pass = 10022;
inline constexpr int Reselect = 10023;
inline constexpr int Hint = 10024;
inline constexpr int Play = 10025;
inline constexpr int Props = 10026;
inline constexpr int CounterGroup = 10027;  // the card counter and home buttons
inline constexpr int CounterButton = 10079;
inline constexpr int Home = 10080;
inline constexpr int SettingsGroup = 10030;
inline constexpr int Settings = 10033;
inline constexpr int Community = 10081;
inline constexpr int Ready = 10085;

// Card counter panel and its fifteen labels.
inline constexpr int CounterPanel = 10040;
inline constexpr int CounterLabel0 = 10041;  // + row

// The no-bigger-card notice: its bar and the notice over it.
inline constexpr int NoBiggerBar = 10060;
inline constexpr int NoBigger = 10061;

// Hand and play areas, by seat, with their markers.
constexpr int handArea(int seat) { return 10068 + 2 * seat; }
constexpr int playArea(int seat) { return 10069 + 2 * seat; }
inline constexpr int TemplateCard = 10056;  // child of handArea(0)
inline constexpr int MarkGroup = 10057;     // child of handArea(0)
inline constexpr int MarkPlace = 10086;     // child of MarkGroup: the landlord mark on a card
inline constexpr int HumanPlayLeft = 10058;  // children of playArea(0)
inline constexpr int HumanPlayRight = 10059;
inline constexpr int Seat1Row0 = 10037;  // 10037, 10038, 10039: children of playArea(1)
inline constexpr int Seat2Row0 = 10034;  // 10034, 10035, 10036: children of playArea(2)

// The seats' characters.
constexpr int character(int seat) { return 10087 + seat; }

// Desktop extras: the line naming the table's keys (a child of the top bar) and the "let the
// computer play for me" switch.
inline constexpr int HelpLine = 10092;
inline constexpr int AutoPlay = 10093;

// Children of the table layer itself (not of the layout).
inline constexpr int LayerLayout = 0;
inline constexpr int LayerSpecial = 8;
inline constexpr int LayerDeck = 14;  // 14 ... 67; 14, 15, 16 are the bottom cards
inline constexpr int LayerBackground = 68;
inline constexpr int HandCard0 = 103;  // the player's cards in handArea(0): 103 + position
inline constexpr int kRaisedBy = 40;   // a raised card of the hand sits this much higher

}  // namespace tags::table
