#pragma once

// Whether a trial of a work file is in the database already: the patient
// has a row of its kind holding the values a save stores of it. Results a
// run left unsaved may have been stored by that run just before it ended
// (the commit came, the run did not learn of it); they must not be stored
// again.

#include "records/MeasureWorkFiles.h"

class TMeasureIndex;

namespace StoredTrialMatch {

// A row of the kind of one of the patient's examinations holds the values
// a save of `image` stores (the FEV/IVC ratios of an FVC aside, which a
// save works out again over the session's VC), measured at the moment of
// one of the file's trials.
bool IsStored(TMeasureIndex& index, short kind, const TWorkFileImage& image);

}  // namespace StoredTrialMatch
