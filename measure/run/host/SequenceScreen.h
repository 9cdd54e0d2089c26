#pragma once

// What a test kind's sequence shows through the window: the screen it
// draws on, the texts and message boxes, the live trial's samples and the
// large parameter.

class TMeasureView;
class TMessage;

class TSequenceScreen {
public:
  virtual TMeasureView& Screen() = 0;
  // The language texts and the message boxes; null without them.
  virtual TMessage* Texts() const = 0;
  // The live trial's sample drawn; the large parameter written, and which
  // breaths show it (1 expirations, 0 inspirations).
  virtual void DrawLiveSample(short index) = 0;
  virtual void WriteLargeParameter() = 0;
  virtual short LargeParameterDirection() const = 0;

protected:
  ~TSequenceScreen() = default;
};
