#pragma once
// The game's voice lines and effects: every bid, play and pass is voiced, the last one or two
// cards are announced, and the result and a few interface touches have their sounds. Each file
// name is built from fixed parts, the seat's voice (non-zero: the female "W" files, zero: the
// male "M" files) and, for the taunts and the male passes, a draw of lrand48().
//
// Every sound is a one-shot effect on the current sound engine (engine::soundEngine()).

class AudioUtil {
public:
    AudioUtil() = delete;

    static constexpr const char* kBackgroundMusic = "sound/music/game_music.mp3";

    // A bid of 0 (none) to 3. Other values are not voiced.
    static void soundQDZ(int bid, int voice);
    // A play of the given hand type and value. `cardsLeft` is not used. `lead` is true when the
    // play opens a circle; a play that beats another is taunted three times in four instead of
    // being announced.
    static void soundCard(int type, int value, int voice, int cardsLeft, bool lead);
    // A pass while playing.
    static void soundBuYao(int voice);
    // The warning for 1 or 2 cards left (other counts do nothing); asks the host to vibrate
    // when vibration is on.
    static void soundLast(int cardsLeft, int voice);
    static void soundWin(bool won);
    // 0: the click, 1: the deal. Other values play nothing.
    static void soundControl(int which);
    // Resumes the background music and the effects whatever the music switch says (the switch
    // works on the volumes), and returns the switch.
    static bool getMusicPlay();
};
