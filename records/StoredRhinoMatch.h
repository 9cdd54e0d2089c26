#pragma once

// Whether the rhinomanometry of a work file is in the database already: the
// patient has a rhinomanometry row holding the very pair a save stores of
// it, measured at the moment the pair was. A run may have stored it just
// before it ended (the commit came, the run did not learn of it); it must
// not be stored again.

#include "records/RhinoWorkFile.h"

class TMeasureIndex;

namespace StoredRhinoMatch {

bool IsStored(TMeasureIndex& index, const TRhinoWorkImage& image);

}  // namespace StoredRhinoMatch
