#include "shell/bars/KindOffer.h"

#include "common/KindTraits.h"

namespace KindOffer {

namespace {

bool HeadFitted(const TInstallFlags& install, short kind) {
  const int bit = KindTraits(kind).HardwareModeBit;
  return bit != 0 && (install.HardwareMode & bit) != 0;
}

}  // namespace

bool InMenu(const TInstallFlags& install, short kind) {
  switch (KindTraits(kind).Instrument) {
  case TKindInstrument::Spirometer:
    return install.HardwareInstalled || install.DiffusionInstalled || install.PlethysmographInstalled;
  case TKindInstrument::DiffusionUnit:
    return install.DiffusionInstalled;
  case TKindInstrument::BodyBox:
    return install.PlethysmographInstalled;
  case TKindInstrument::ShutterHead:
  case TKindInstrument::Rhinomanometer:
    return install.HardwareInstalled && HeadFitted(install, kind);
  case TKindInstrument::None:
    break;
  }
  return false;
}

bool InToolBox(const TInstallFlags& install, short kind) {
  switch (KindTraits(kind).Instrument) {
  case TKindInstrument::Spirometer:
    return true;
  case TKindInstrument::ShutterHead:
    return HeadFitted(install, kind);
  case TKindInstrument::Rhinomanometer:
  case TKindInstrument::None:
    return false;
  case TKindInstrument::DiffusionUnit:
  case TKindInstrument::BodyBox:
    break;
  }
  return InMenu(install, kind);
}

}  // namespace KindOffer
