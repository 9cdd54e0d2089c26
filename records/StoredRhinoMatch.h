#pragma once

// Whether the rhinomanometry of a work file is in the database already: the
// patient has a rhinomanometry row holding the very pair a save stores of
// it, measured at the moment the pair was. A run may have stored it just
// before it ended (the commit came, the run did not learn of it); it must
// not be stored again. A row holding one nostril of the pair, the other
// measured after that save, is the examination the pair completes.

#include "records/ExaminationSaver.h"
#include "records/RhinoWorkFile.h"

#include <optional>

class TMeasureIndex;

namespace StoredRhinoMatch {

bool IsStored(TMeasureIndex& index, const TRhinoWorkImage& image);
// The examination whose row holds one nostril of the pair unchanged (the
// same curve, measured at the same moment) and not the other.
std::optional<TExaminationSaver::TStoredRhino> Completes(TMeasureIndex& index, const TRhinoWorkImage& image);

}  // namespace StoredRhinoMatch
