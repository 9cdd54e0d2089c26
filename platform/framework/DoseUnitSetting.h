#pragma once

// [Nebulizer] "UnitOfDose": 0 doses in ml, 1 in mg, the two entries of the
// nebulizer page's list. Every window that shows or counts a dose reads it
// here, so that a hand-edited value that is no entry of the list ("2",
// "mg") is taken alike everywhere: as ml, the default, which the
// provocation window names when it takes its settings.

#include "platform/framework/BoundedSetting.h"
#include "platform/framework/Profile.h"

#include <string_view>
#include <vector>

namespace DoseUnitSetting {

inline short Read(const TProfile& nebulizer, std::vector<TReplacedSetting>& replaced) {
  return static_cast<short>(BoundedSetting::Whole(nebulizer, "UnitOfDose", 0, 0, 1, replaced));
}

inline short Read(std::string_view iniFile) {
  std::vector<TReplacedSetting> namedByTheProvocationWindow;
  return Read(TProfile("Nebulizer", iniFile), namedByTheProvocationWindow);
}

}  // namespace DoseUnitSetting
