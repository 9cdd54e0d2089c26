#pragma once

// The breathing rate that the shutter test and the body box show while they
// run: the flow's reversals are followed in the link's phase table, and the
// rate of the newest half breaths is written on the screen. Both kinds' runs
// call these over the link's data; the line's place and format are the
// body box's while the box is the measure mode, the shutter test's
// otherwise.

#include <cstddef>
#include <string>

class TMeasureData;
class TMeasureView;
class TMessage;

// Sample `index` of the actual trial's flow into the phase table: a change
// of the flow's sign beyond the noise, once the phase has lasted long
// enough, opens the next entry.
void FollowBreathingPhase(TMeasureData& data, std::size_t index);

// The rate of the phase table into data.ShutterBreathingRate (kept when the
// table gives none), and its line on the screen.
void WriteBreathingRate(TMeasureData& data, TMeasureView& view, const TMessage* texts);

// The line: "Breathing rate:   17 /min" in the shutter test, "17 /min" in
// the body box; without texts the unit alone.
std::string BreathingRateText(const TMeasureData& data, const TMessage* texts);
