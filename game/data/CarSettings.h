#pragma once
// The tuning every car shares: one per scene, found through the registry.

#include "core/ComponentDataBehaviour.h"

namespace Fennel {

class CarSettings : public ComponentDataBehaviour {
public:
    float RotateSpeed = 180.0f;             // degrees/s: a grounded car's turn toward the surface
    float AngleLimit = 60.0f;               // degrees from the level's base rotation before the tilt reset
    float FlipOverRatio = 0.3f;             // dot product: below it the car counts as flipped
    float BaseSpeed = 4.0f;                 // units/s before part boosts
    float Acceleration = 6.0f;              // units/s²
    float Deceleration = 8.0f;              // units/s²; also damps a propeller car's backward motion
    float MaxUpRbSpeed = 8.0f;              // units/s: cap of the velocity along the level's up
    float WingBoostSpeed = 1.5f;            // units/s per wing
    float SmallWheelBoost = 1.0f;           // units/s per small wheel
    float LargeWheelBoost = 2.0f;           // units/s per large wheel
    float JetBoost = 12.0f;                 // units/s² of velocity per burning jet
    float JetDuration = 2.0f;               // s: a jet's burn time
    float JetRotateSpeed = 90.0f;           // degrees/s: a burning jet's nose-up turn
    float UpAngle = 10.0f;                  // degrees of nose-up tilt per burning jet
    float WreckSpeed = 9.0f;                // units/s: pushed faster than this, a crash wrecks
    float WreckRbSpeed = 9.0f;              // units/s: moving forward faster than this, a crash wrecks
    float WreckForce = 6.0f;                // N·s: impulse given to each block of a wrecked car
    float WreckDirectionSimilarity = 0.7f;  // dot product: a crash counts from this head-on-ness
    float ShipBoost = 3.0f;                 // units/s per ship, in water
    float ShipFloatingForce = 400.0f;       // N: buoyancy shared among the ships below the surface
    float WaterResistanceFactor = 0.3f;     // multiplies the wheel-driven speed in water
    float RoughRoadSpeed = 1.5f;            // units/s on rough road
    float CaterpillarSpeed = 5.0f;          // units/s while a caterpillar wheel touches
    float PropellerUpSpeed = 30.0f;         // N: upward lift
    float PropellerFallSpeedLimit = 3.0f;   // units/s: fastest fall of a lifting propeller car
    float PropellerUpSpeedLimit = 4.0f;     // units/s: fastest climb of a lifting propeller car
    float PropellerFrontBoost = 3.0f;       // units/s per forward propeller
    float RotateSpeedWhileFalling = 0.0f;   // stored, read by nothing
    float GroundCrashThreshold = 0.0f;      // stored, read by nothing
    float GroundCrashSpeed = 0.0f;          // stored, read by nothing
    float GlideSpeed = 6.0f;                // units/s of a falling car with gliders

    template <class V>
    void Fields(V& v) {
        v("RotateSpeed", RotateSpeed);
        v("AngleLimit", AngleLimit);
        v("FlipOverRatio", FlipOverRatio);
        v("BaseSpeed", BaseSpeed);
        v("Acceleration", Acceleration);
        v("Deceleration", Deceleration);
        v("MaxUpRbSpeed", MaxUpRbSpeed);
        v("WingBoostSpeed", WingBoostSpeed);
        v("SmallWheelBoost", SmallWheelBoost);
        v("LargeWheelBoost", LargeWheelBoost);
        v("JetBoost", JetBoost);
        v("JetDuration", JetDuration);
        v("JetRotateSpeed", JetRotateSpeed);
        v("UpAngle", UpAngle);
        v("WreckSpeed", WreckSpeed);
        v("WreckRbSpeed", WreckRbSpeed);
        v("WreckForce", WreckForce);
        v("WreckDirectionSimilarity", WreckDirectionSimilarity);
        v("ShipBoost", ShipBoost);
        v("ShipFloatingForce", ShipFloatingForce);
        v("WaterResistanceFactor", WaterResistanceFactor);
        v("RoughRoadSpeed", RoughRoadSpeed);
        v("CaterpillarSpeed", CaterpillarSpeed);
        v("PropellerUpSpeed", PropellerUpSpeed);
        v("PropellerFallSpeedLimit", PropellerFallSpeedLimit);
        v("PropellerUpSpeedLimit", PropellerUpSpeedLimit);
        v("PropellerFrontBoost", PropellerFrontBoost);
        v("RotateSpeedWhileFalling", RotateSpeedWhileFalling);
        v("GroundCrashThreshold", GroundCrashThreshold);
        v("GroundCrashSpeed", GroundCrashSpeed);
        v("GlideSpeed", GlideSpeed);
    }
};

}  // namespace Fennel
