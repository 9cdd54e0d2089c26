#pragma once

// What a kind's settings read of the window: its ini file, which holds the
// kind's own settings beside the window's, and the ini's corrections of the
// shutter curve ("Shutter"), as factors.

#include <string_view>

class TSequenceSettings {
public:
  virtual std::string_view SettingsFile() const = 0;
  virtual float ShutterFlowCorrection() const = 0;
  virtual float ShutterPressureCorrection() const = 0;

protected:
  ~TSequenceSettings() = default;
};
