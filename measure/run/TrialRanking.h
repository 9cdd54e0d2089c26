#pragma once

// The order of a kind's three trials, best first, as the window ranks them
// after every evaluation: the trials the standards accept before those they
// do not, then by the kind's criterion (FVC the largest sum of FVC and
// FEV1, VC the IVC, MVV the MVV, DFC the Klco, the body box the sGaw, the
// shutter the Gaw), a tie to the trial that measured more of its values,
// then to the earlier one. A trial without a result is left out.
//
// A diffusion manoeuvre is accepted when it inspired enough test gas
// against the session's largest vital capacity (TMeasureData::
// CheckDfcInspirations, with the dead space of the link's diffusion
// settings); what the kind's evaluation found of its other trials comes in
// `whole` (the body box: a trial whose IVC was cut is not).

#include "measure/core/WindowTrials.h"
#include "platform/portkit/MeasureData.h"
#include "platform/portkit/spirometry/BestTrial.h"

// Whether the window's DFC trials inspired enough test gas against the
// session's largest vital capacity.
diffusion::InspirationChecks DfcInspirations(const TWindowTrials& trials, const TMeasureData& data);

spirometry::TrialOrder RankedTrials(short kind, const TWindowTrials& trials, const TMeasureData& data,
                                    const std::array<bool, 3>& whole = {true, true, true});
