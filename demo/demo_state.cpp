#include "demo/demo_state.h"

#include "optics/optics_math.h"

DemoState Demo{};

void InitState() {
    Demo.PrevIncidence = 0;
    Demo.Incidence = 0;
    Demo.PrevOutgoing = 0;
    Demo.Outgoing = 0;
    Demo.Index = 0.6;
    Demo.Critical = CriticalAngle(Demo.Index);
    Demo.ShowProjections = false;
    Demo.RayLength = 196;
}

void ResetDemoState() { Demo = DemoState{}; }
