#pragma once

// The room air of the window's BTPS panel (or of the box's sensors it took
// over), as a test kind's sequence reads and sets it.

namespace plethysmography {
struct SensorReading;
}

class TSequenceAir {
public:
  virtual void AirConditions(float& temperatureC, float& pressureHpa) const = 0;
  virtual float AirHumidityPercent() const = 0;
  // A reading of the box's sensors goes to the panel (into its ini section
  // when `writeSection`) and the BTPS factors follow it.
  virtual void AdoptBtpsReading(const plethysmography::SensorReading& reading, bool writeSection) = 0;

protected:
  ~TSequenceAir() = default;
};
