#pragma once

// The window's metronome as a test kind's sequence drives it: started with
// the trial (false, after its message, when the link has no clock), held
// while the box's zero is taken, stopped at the end of the run or when the
// box's shutter opened.

class TSequenceMetronome {
public:
  virtual bool StartMetronome() = 0;
  virtual void StopMetronome() = 0;
  virtual void HoldMetronome(bool held) = 0;

protected:
  ~TSequenceMetronome() = default;
};
