#pragma once

// What the incentive animation's cake is made of for the patient: its
// candles and the predicted value it measures the breath against.

class TMeasureData;
class TWindowTrials;

// The predicted value a kind's cake measures the breath against: FVC, IVC
// or MVV; 0 for the kinds that show no cake.
float CakePredicted(const TWindowTrials& trials, short kind);
// The candles a cake has: the patient's age.
short CakeAge(const TMeasureData& data);
