#pragma once

// The measurement window's part in a bronchial provocation: whether a
// provocation opened it, whether it shows a stored provocation test's
// stages, whether the nebulizer holds its instrument link, the key results
// a step carries from it, and the provoked stage it shows. The program and
// the provocation's driver set them; the storage subsystem loads and
// stores them; the screen, the printout, the exports and the commands read
// them.

#include "common/ProvocationState.h"
#include "measure/results/ProvocationBlock.h"

struct TProvocationState {
  bool StageView = false;        // the stored stages of a provocation test
  bool ProvocationMode = false;  // opened while the program runs a provocation
  bool LinkLent = false;         // the provocation's nebulizer drives the link
  // The key results a provocation step carries from this window.
  TProvocationResults Results;
  // The provoked stage's agent, concentration and dose and the solvent, as
  // the stored provocation test gives them (provocation view).
  TProvocationBlock ProvocationStep;
};
