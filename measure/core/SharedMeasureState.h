#pragma once

// What every measurement window of the program shares, whichever one is
// open: whether the comparison of the actual and the previous result was
// shown last, and the metronome's tone. The program owns one and hands it
// to each window it opens; a window made without one keeps its own.

struct TSharedMeasureState {
  // A window opened again on both results shows the comparison when it
  // was shown last.
  bool PrePostShown = false;
  // The metronome's tone: its pitch in Hz and its length in ms.
  short SoundFrequency = 800;
  short SoundTime = 50;
};
