#pragma once

// What a test kind's sequence sees of the instrument link through the
// window: the link's data (the trial slots' curves and sample counts, the
// flags of the running acquisition, the zero and the factors in use), its
// clock, the words to the instrument, and the slots' curve buffers.

class TLinkClock;
class TMeasureData;

class TSequenceLink {
public:
  virtual TMeasureData& Data() = 0;
  virtual const TMeasureData& Data() const = 0;
  // A control word to the instrument; false when the port refused it.
  virtual bool SendToInstrument(unsigned short word) = 0;
  // Reads what the link has received; empties its queues.
  virtual void ReadInstrument() = 0;
  virtual void PurgeInstrument() = 0;
  // The clock of the link's timers; null before the link has one.
  virtual TLinkClock* LinkClock() = 0;
  // Samples of the demonstration trial replayed; 0 without one.
  virtual long DemoSamples() const = 0;
  // A slot's curve buffers for a kind (with a volume curve); false when
  // they could not be had.
  virtual bool AllocateBuffers(short slot, short kind, bool withVolume) = 0;
  // A slot's curves, date and sample count of a kind emptied.
  virtual void ClearSlotCurves(short kind, short slot) = 0;

protected:
  ~TSequenceLink() = default;
};
