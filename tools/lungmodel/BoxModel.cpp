/*
 * Simulates a patient in the body box one 10 ms sample at a time, and plays a scripted box test
 * for the demonstration file. TBoxModel::Next steps a state machine through quiet breathing,
 * panting and the RV/TLC/FRC manoeuvre. Each call advances the phase clock, moves the lung volume,
 * and turns the driving flow into an alveolar pressure. Boyle's law over the corrected cabin then
 * gives the box pressure. ScriptedBoxTrial drives Next and decides when to close and open the
 * shutter from the flows and mouth pressures it has already recorded.
 */
#include "tools/lungmodel/BoxModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace LungModel {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double BodyK = 310.15;
constexpr double ManoeuvreS = 3.0;  // out to RV, in to TLC, back to FRC
constexpr double HoldS = 0.5;

}  // namespace

double SaturatedVapourPa(double celsius) { return 610.94 * std::exp(17.625 * celsius / (celsius + 243.04)); }

double BtpsExpansion(const TBoxAir& air) {
  const double pb = air.PressureHpa * 100.0;
  const double ambientWater = air.HumidityPercent / 100.0 * SaturatedVapourPa(air.TemperatureC);
  // This is the temperature ratio times the dry-pressure ratio. At the defaults, about 1.040 ×
  // (101325 − 1581) / (101325 − 6271) ≈ 1.09.
  return BodyK / (air.TemperatureC + 273.15) * (pb - ambientWater) / (pb - SaturatedVapourPa(37.0));
}

double ArtefactPa(const TBoxAir& air) { return air.PressureHpa * 100.0 * (BtpsExpansion(air) - 1.0); }

TBoxModel::TBoxModel(const TPatient& patient, const TBoxSettings& settings)
    : Patient(patient), Settings(settings), Vc(settings.CorrectedCabinL()), PbPa(settings.Air.PressureHpa * 100.0),
      DryPa(PbPa - SaturatedVapourPa(37.0)), Artefact(ArtefactPa(settings.Air)), Frc(patient.TgvL), Volume(Frc),
      BreathStartVolume(Frc) {}

double TBoxModel::BoxOfAlveolarPressure(double alveolarPa, double gasL) const {
  // Boyle's law on the dry gas: (Pdry) V = (Pdry + Palv)(V + dV).
  const double expansionL = -alveolarPa * gasL / (DryPa + alveolarPa);
  return PbPa * expansionL / Vc;
}

// The new phase starts from the current volume. Tau is the duration only of moving phases; holds
// last HoldS.
void TBoxModel::Enter(TPhase phase, double targetL, double seconds) {
  Phase = phase;
  From = Volume;
  To = targetL;
  PhaseS = 0.0;
  Tau = seconds;
}

TBoxModel::TSignals TBoxModel::Next(bool shutterClosed) {
  ++Samples;
  // Shutter changes take effect before this sample is computed. Opening from panting always starts
  // the expiration to RV.
  if (shutterClosed && Phase != TPhase::Panting) {
    Phase = TPhase::Panting;
    PantingVolume = Volume;
    PhaseS = 0.0;
  } else if (!shutterClosed && Phase == TPhase::Panting) {
    Enter(TPhase::ToRv, Patient.RvL, ManoeuvreS);
  }

  TSignals s;
  const double before = Volume;
  double drivingFlow = 0.0;  // the flow of this instant, L/s
  if (Phase == TPhase::Breathing) {
    PhaseS += SampleSeconds;
    // The tolerance makes the breath clock, summed in steps of 0.01, wrap after 200 samples of a 2
    // s breath.
    if (PhaseS >= Settings.BreathS - 1e-9) {
      PhaseS -= Settings.BreathS;
      BreathStartVolume = Frc;
    }
    const double phase = 2.0 * Pi * PhaseS / Settings.BreathS;
    Volume = Frc + Settings.TidalL * 0.5 * (1.0 - std::cos(phase));
    // This is the analytic derivative of the volume above. It drives the pressures, while FlowLps
    // is the difference quotient.
    drivingFlow = Pi * Settings.TidalL / Settings.BreathS * std::sin(phase);
  } else if (Phase == TPhase::Panting) {
    PhaseS += SampleSeconds;
    // Volume stays at PantingVolume, so the flow is zero, and the box follows the mouth pressure
    // through the thoracic gas.
    s.MouthPa = Settings.PantingKPa * 1000.0 * std::sin(2.0 * Pi * Settings.PantingHz * PhaseS);
    s.BoxPa = BoxOfAlveolarPressure(s.MouthPa, ThoracicGasL());
  } else {
    PhaseS += SampleSeconds;
    const bool moving = Phase == TPhase::ToRv || Phase == TPhase::ToTlc || Phase == TPhase::ToFrc;
    const double duration = moving ? Tau : HoldS;
    const double done = std::min(PhaseS / duration, 1.0);
    if (moving) {
      Volume = From + (To - From) * 0.5 * (1.0 - std::cos(Pi * done));
      drivingFlow = (To - From) * Pi / (2.0 * duration) * std::sin(Pi * done);
    }
    // ToFrc reaches the default case: quiet breathing restarts from FRC with its clock at zero.
    if (done >= 1.0) {
      switch (Phase) {
      case TPhase::ToRv: Enter(TPhase::AtRv, Volume, HoldS); break;
      case TPhase::AtRv:
        if (Settings.Ivc)
          Enter(TPhase::ToTlc, Patient.RvL + Patient.FivcL, ManoeuvreS);
        else
          Enter(TPhase::ToFrc, Frc, ManoeuvreS);
        break;
      case TPhase::ToTlc: Enter(TPhase::AtTlc, Volume, HoldS); break;
      case TPhase::AtTlc: Enter(TPhase::ToFrc, Frc, ManoeuvreS); break;
      default:
        Phase = TPhase::Breathing;
        Volume = Frc;
        PhaseS = 0.0;
        BreathStartVolume = Frc;
        break;
      }
    }
  }
  s.FlowLps = (Volume - before) / SampleSeconds;
  if (Phase != TPhase::Panting) {
    const double k1 = Patient.RawKpaSpL;
    const double alveolarPa = -(k1 * drivingFlow + Settings.RohrerK2 * drivingFlow * std::fabs(drivingFlow)) * 1000.0;
    s.BoxPa = BoxOfAlveolarPressure(alveolarPa, Volume);
    if (Phase == TPhase::Breathing)
      s.BoxPa += Settings.ArtefactShare * Artefact * (Volume - BreathStartVolume) / Vc;
  }
  // The drift grows with the total sample count and applies in every phase, panting included.
  s.BoxPa += Settings.DriftPaPerS * static_cast<double>(Samples) * SampleSeconds;
  return s;
}

TScriptedBoxTrial ScriptedBoxTrial(const TPatient& patient, const TBoxSettings& settings) {
  TBoxModel model(patient, settings);
  TScriptedBoxTrial t;
  int inspirations = 0;
  int crossings = 0;
  int nextEvent = 0;
  bool closed = false;
  // After the shutter opens: out to RV, hold, in to TLC and hold when
  // asked, back to FRC, and a second of quiet breathing.
  const double afterS = ManoeuvreS + HoldS + (settings.Ivc ? ManoeuvreS + HoldS : 0.0) + ManoeuvreS + 1.0;
  // Without Ivc this is 3 + 0.5 + 3 + 1 = 7.5 s, or 750 samples; with Ivc it is 1100.
  const int after = static_cast<int>(std::lround(afterS / SampleSeconds));
  // The loop is capped at the window's 6000 samples, even if the shutter never reopens.
  for (int i = 0; i < 6000; ++i) {
    const TBoxModel::TSignals s = model.Next(closed);
    t.FlowLps.push_back(s.FlowLps);
    t.BoxPa.push_back(s.BoxPa);
    t.MouthPa.push_back(s.MouthPa);
    if (i == 0)
      continue;
    // nextEvent ignores sign changes within 10 samples of the last counted event.
    const bool inspirationStart = t.FlowLps[i - 1] <= 0.0 && s.FlowLps > 0.0 && i > nextEvent;
    if (t.TgvStart == 0 && inspirationStart) {
      nextEvent = i + 10;
      ++inspirations;
      if (inspirations == 3)
        t.ResistanceStart = i - 1;
      if (inspirations == 3 + 4) {  // four loops recorded: the shutter closes
        // The closed shutter acts from the next call of Next, which is sample i + 1. That call
        // freezes this sample's volume, so ThoracicGasL matches the gas the model compresses.
        t.TgvStart = i + 1;
        closed = true;
        t.ThoracicGasL = model.LungVolumeL() + settings.SensorDeadSpaceL;
      }
    } else if (closed && i > t.TgvStart && t.MouthPa[i - 1] > 0.0 && s.MouthPa <= 0.0 && i > nextEvent) {
      nextEvent = i + 10;
      if (++crossings == 5) {
        t.End = i;
        closed = false;
      }
    }
    if (t.End != 0 && i >= t.End + after)
      break;
  }
  return t;
}

}  // namespace LungModel
