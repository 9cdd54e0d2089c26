#include "measure/core/LinkDataSettings.h"

#include "platform/framework/Profile.h"
#include "platform/framework/ShortSetting.h"
#include "platform/portkit/MeasureData.h"

void TLinkDataSettings::ReadDelayCounterConstans() {
  Data.PortConfig.DelayCounter = 12;
  const TProfile profile("Hardware", IniFile);
  Data.PortConfig.DelayCounter = ReadShortSetting(profile, "DelayCounter", 12);
}

void TLinkDataSettings::ReadLimits() {
  const TProfile profile("Limit", IniFile);
  Data.FivFvcLimit = ReadShortSetting(profile, "PercentOfFIV/FVC", 50);
}
