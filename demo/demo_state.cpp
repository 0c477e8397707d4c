/*
 * Holds the shared record and gives some fields their start values or clears them all.
 */
#include "demo/demo_state.h"

#include "demo/media.h"
#include "optics/optics_math.h"

DemoState Demo{};

void InitState() {
    Demo.PrevIncidence = 0;
    Demo.Incidence = 0;
    Demo.PrevOutgoing = 0;
    Demo.Outgoing = 0;
    Demo.Index = 0.6;
    // Needs Index set first; 0.6 gives about 36.87 degrees.
    Demo.Critical = CriticalAngle(Demo.Index);
    Demo.ShowProjections = false;
    Demo.RayLength = 196;
    // 0.6 is no pair of the panel's media.
    Demo.Upper = kNoMedium;
    Demo.Lower = kNoMedium;
}

void ResetDemoState() { Demo = DemoState{}; }
