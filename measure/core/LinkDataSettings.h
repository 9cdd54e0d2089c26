#pragma once

// What the instrument link's data takes from the settings file when the
// window opens: the hardware's delay counter ("Hardware"), which the run
// loads into its running count at every start, and the FIV/FVC limit of the
// evaluation ("Limit").

#include "common/ReplacedSetting.h"

#include <string>
#include <string_view>
#include <vector>

class TMeasureData;

class TLinkDataSettings {
public:
  // Borrows the window's settings file and the link's data.
  TLinkDataSettings(const std::string& iniFile, TMeasureData& data) : IniFile(iniFile), Data(data) {}

  void ReadDelayCounterConstants();
  void ReadLimits();

  static constexpr std::string_view LimitSection = "Limit";
  // The limits the last read did not take as they stood, for the window to name.
  std::vector<TReplacedSetting> LimitsReplaced;

private:
  const std::string& IniFile;
  TMeasureData& Data;
};
