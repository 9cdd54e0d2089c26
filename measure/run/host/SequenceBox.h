#pragma once

// What the body box's sequence alone asks of the window: the door seen
// open, the box's settings and the patient's weight.

struct TPlethysmographSettings;

class TSequenceBox {
public:
  // The box's door was seen open: the next start waits for it and for the
  // settling again.
  virtual bool& BoxDoorOpened() = 0;
  virtual const TPlethysmographSettings& BoxSettings() const = 0;
  virtual float PatientWeightKg() const = 0;

protected:
  ~TSequenceBox() = default;
};
