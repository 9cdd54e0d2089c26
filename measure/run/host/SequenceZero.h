#pragma once

// The window's zero as a test kind's sequence takes it itself.

class TSequenceZero {
public:
  // A zero was taken; the timer that asks for the next one.
  virtual void ZeroTaken() = 0;
  virtual bool StartZeroTimer() = 0;

protected:
  ~TSequenceZero() = default;
};
