#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

// The islands of one step (dynamic bodies joined by their broadphase pairs) and their
// solve, with Bullet's own results for a world without joints: the same bodies put to
// sleep and woken, the same island numbers on the bodies, and the same bodies and
// contact manifolds handed to the solver in the same batches, the manifolds in the
// same order. Bullet's island manager does this in several passes over every object
// and sorts all of the dynamic bodies at every step; here the objects are walked once
// and only the few manifolds are sorted (with Bullet's own sort, so that manifolds of
// one island keep Bullet's order). Bullet's own sequential impulse solver works on each
// body apart and on the manifolds in their order, so with it the bodies of a batch may
// come in another order, an awake island without manifolds gets the solver's result
// for it without the solver, and an empty batch is not handed to the solver.
class SimulationIslands {
 public:
  // As Bullet's calculateSimulationIslands without joints: numbers the dynamic bodies,
  // joins the islands of every pair of bodies that merge islands and of every
  // predictive manifold, and marks each body with its island.
  void Find(btCollisionWorld& world, const btAlignedObjectArray<btPersistentManifold*>& predictive);

  // As Bullet's solveConstraints without joints, after Find in the same step: puts to
  // sleep the islands of which no body is awake, wakes the rest, and solves the
  // manifolds of the islands with an awake body.
  void Solve(btCollisionWorld& world, btConstraintSolver& solver, btContactSolverInfo& info, btIDebugDraw* drawer);

 private:
  int& ParentOf(int element) { return m_Parent[static_cast<size_t>(element)]; }
  int Root(int element);
  void Unite(int a, int b);
  void SolveBatch(btCollisionWorld& world, btConstraintSolver& solver, btContactSolverInfo& info, btIDebugDraw* drawer);

  std::vector<btCollisionObject*> m_Bodies;  // the dynamic bodies, by island element (m_Count of them)
  std::vector<int> m_Parent;                 // union-find, by element
  int m_Count = 0;
  std::vector<int> m_Start;                  // by island number: its first body in m_ByIsland
  std::vector<int> m_Next;                   // by island number: where its next body goes
  std::vector<btCollisionObject*> m_ByIsland;
  std::vector<unsigned char> m_Flags;        // by island number
  btAlignedObjectArray<btPersistentManifold*> m_Manifolds;  // of the islands, sorted by island
  std::vector<btCollisionObject*> m_BatchBodies;
  std::vector<btPersistentManifold*> m_BatchManifolds;
};

}  // namespace engine
