#include "measure/core/LinkDataSettings.h"

#include "platform/framework/BoundedSetting.h"
#include "platform/framework/Profile.h"
#include "platform/framework/ShortSetting.h"
#include "platform/portkit/MeasureData.h"

void TLinkDataSettings::ReadDelayCounterConstants() {
  Data.PortConfig.DelayCounter = 12;
  const TProfile profile("Hardware", IniFile);
  Data.PortConfig.DelayCounter = ReadShortSetting(profile, "DelayCounter", 12);
}

void TLinkDataSettings::ReadLimits() {
  // The share of the FVC the inspiration must reach, in per cent.
  static constexpr TSettingKey FivFvcLimit{LimitSection, "PercentOfFIV/FVC", 50, 1, 100};
  const TProfile profile(LimitSection, IniFile);
  LimitsReplaced.clear();
  Data.FivFvcLimit = static_cast<short>(BoundedSetting::Held(profile, FivFvcLimit, LimitsReplaced));
}
