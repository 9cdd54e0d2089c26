#include "shell/bars/TestToolBox.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "shell/bars/KindOffer.h"

namespace TestToolBox {

std::vector<unsigned> Buttons(const TInstallFlags& install) {
  std::vector<unsigned> ids;
  for (short kind = 0; IsTestKind(kind); ++kind)
    if (KindOffer::InToolBox(install, kind))
      ids.push_back(KindTraits(kind).Command);
  ids.push_back(CM_MEASURE_MENU_CLOSE);
  return ids;
}

}  // namespace TestToolBox
