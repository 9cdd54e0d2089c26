#pragma once

// What a run leaves for the screens, the parts and the sequences to read:
// the command that runs, what the status line says of the last trial, the
// trials the link ended early, those that ended before a manoeuvre they
// measure, and the demonstration trial the client handed over for a window
// without an instrument.

#include "measure/run/LinkCutTrials.h"
#include "measure/run/ManoeuvreCuts.h"

struct TRunState {
  unsigned StartId = 0;          // the running command; 0 idle
  short NoBreathTrial = 0;       // the last trial, 1 to 3, stopped before any breath began; 0 none
  short NoResultTrial = 0;       // the last trial, 1 to 3, that gave no result to store; 0 none
  int NoResultText = 0;          // what the status line says of it (the trial's number in it)
  TLinkCutTrials LinkCut;        // trials the instrument link ended before the manoeuvre did
  TManoeuvreCuts ManoeuvreCuts;  // trials that ended before a manoeuvre they measure
  // The client's last answer to WM_LOAD_DEMO_DATA (DemoDataAnswer), and
  // the samples of the demonstration trial it gave.
  int DemoAnswer = 0;
  short DemoLimit = 0;
};
