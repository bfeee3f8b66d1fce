#pragma once

namespace engine {

// How finely the walkable surface is sampled and what kind of walker it is
// made for. Lengths are in metres, the slope in degrees from the horizontal.
struct NavMeshSettings {
  float cellSize = 0.3f;       // horizontal sample size; > 0, smaller is finer and slower
  float cellHeight = 0.2f;     // vertical sample size; > 0
  float agentRadius = 0.5f;    // walls and obstacles are kept this far away; >= 0
  float agentHeight = 2.0f;    // headroom the walker needs; > 0
  float agentMaxClimb = 0.9f;  // highest step walked up or down; >= 0
  float agentMaxSlope = 45.0f; // steepest walkable ground; at least 0, below 90
};

}  // namespace engine
