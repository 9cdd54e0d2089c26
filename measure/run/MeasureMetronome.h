#pragma once

// The breathing metronome of the window: two events a breath on the link's
// clock, in the user-interface thread. The body box hears it as a bit of
// the control word, the shutter test as a train of beeps. It writes the
// port and LastSentData, so it must never run anywhere else.

#include "platform/portkit/LinkClock.h"

#include <memory>

class TMeasureCore;

class TMeasureMetronome {
public:
  explicit TMeasureMetronome(TMeasureCore& core) : Core(core) {}

  // Starts the beat at the window's breathing rate; true without one when
  // the metronome is switched off, false (and said) without a clock.
  bool Start();
  void Stop();
  // Half a breath at the window's breathing rate.
  int PeriodMs() const;

  // Which of a breath's two events came last (0 or 1): the bit the box
  // hears and the colour of the screen's beat square.
  short StateOfMetronome = 0;
  // Set, the body box hears no beat (while its BTPS and zero are read);
  // the beat and the screen's square go on.
  bool DisableMetronome = false;

private:
  bool Beeps() const;
  void Sound();
  void NoSound();
  void HalfBreathEnd();
  void ToggleWord();

  TMeasureCore& Core;
  std::unique_ptr<TLinkClock::TTimer> Beat;
  std::unique_ptr<TLinkClock::TTimer> SoundOff;
};
