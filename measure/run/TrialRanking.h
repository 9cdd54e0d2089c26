#pragma once

// The order of a kind's three trials, best first, as the window ranks them
// after every evaluation: by the kind's criterion (FVC the largest sum of
// FVC and FEV1, VC the IVC, MVV the MVV, DFC the Klco, the body box the
// sGaw, the shutter the Gaw), a tie to the trial that measured more of its
// values, then to the earlier one. A trial without a result is left out.

#include "platform/portkit/MeasureData.h"
#include "platform/portkit/spirometry/BestTrial.h"

spirometry::TrialOrder RankedTrials(short kind, const TMeasureData& data);
