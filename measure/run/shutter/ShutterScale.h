#pragma once

// The shutter diagram's scale: quiet breathing's curve is a stub at the
// origin on the scale of the live crosses, so the finished trials take the
// largest scale that holds each of them. Set at a test's stop and for a
// trial loaded from the database.

class TMeasureData;
class TMeasureView;

// The zoom level of the shutter trials in slots 0 to 2 (3 with none), and
// the view's factors for it.
void FitShutterScale(TMeasureData& data, TMeasureView& view);
