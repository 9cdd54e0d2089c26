/*
 * Turns a command id or a component window into a help context number, and a context number into a
 * page path in the help folder. ContextFor and WindowContext produce the numbers, and
 * TPages::ForContext falls back to the contents page when the folder holds no file named after the
 * number.
 */
#include "shell/client/HelpContext.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"

#include <array>
#include <string>
#include <system_error>

namespace Help {

int ContextFor(unsigned id, std::optional<int> measureType) {
  switch (id) {
  case CM_ZOOM:
  case CM_STOP:
  case CM_START:
  case CM_START2:
  case CM_START3:
  case CM_TABLE1:
  case CM_TABLE2:
  case CM_TABLE3:
    // Returns 0 unless the type is a test kind whose traits set CommandsShowKindHelp, so these
    // buttons fall back to the contents page.
    if (!measureType || !IsTestKind(*measureType) || !KindTraits(static_cast<short>(*measureType)).CommandsShowKindHelp)
      return 0;
    return static_cast<int>(KindTraits(static_cast<short>(*measureType)).Command);
  case CM_ABOUT:
  case CM_HELP_MODE:
  case CM_HELP_INDEX:
  case CM_HELP_ON_HELP:
  case CM_FILEPRINTERSETUP:
    return 0;
  case CM_PREPOST:
    if (!measureType || !IsTestKind(*measureType))
      return 0;
    return KindTraits(static_cast<short>(*measureType)).PrePostHelpContext;
  default:
    // Any other command is its own context, so its page is named after its id.
    return static_cast<int>(id);
  }
}

int WindowContext(TClientSlot slot, std::optional<int> measureType) {
  switch (slot) {
  case TClientSlot::Patient:
    return CM_OPEN_PATIENT;
  case TClientSlot::Audiometer:
    return CM_AUDIOMETER;
  case TClientSlot::Trend:
    return CM_TREND;
  case TClientSlot::Provocation:
    return CM_PROVOCATION;
  case TClientSlot::Note:
    return CM_PATIENT_NOTE;
  case TClientSlot::Measure:
    break;
  }
  // The measurement window's own page: its test's, the shutter's included.
  if (!measureType || !IsTestKind(*measureType))
    return 0;
  return static_cast<int>(KindTraits(static_cast<short>(*measureType)).Command);
}

bool TPages::Exists() const {
  std::error_code ec;
  // The error_code overload makes a filesystem error read as a missing page instead of throwing.
  return std::filesystem::is_regular_file(Index(), ec);
}

std::filesystem::path TPages::ForContext(int context) const {
  const std::filesystem::path page = Folder / (std::to_string(context) + ".html");
  std::error_code ec;
  // The contents path is returned even when index.html itself is missing; callers check Exists for
  // that.
  return std::filesystem::is_regular_file(page, ec) ? page : Index();
}

}  // namespace Help
