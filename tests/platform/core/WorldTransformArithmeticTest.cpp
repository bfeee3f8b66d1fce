// Fixed-seed play depends on the last bit of every world position: reading and
// placing objects must give exactly what glm's matrix arithmetic gives, however the
// engine caches or shortens it.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "support/TestApp.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using testing_support::TestApp;

// The world matrix from the local values alone, as glm multiplies it out.
glm::mat4 Matrix(const GameObject& o) {
  glm::mat4 local = glm::mat4_cast(o.LocalRotation());
  local[0] *= o.LocalScale().x;
  local[1] *= o.LocalScale().y;
  local[2] *= o.LocalScale().z;
  local[3] = glm::vec4(o.LocalPosition(), 1.0f);
  return o.Parent() ? Matrix(*o.Parent()) * local : local;
}

std::array<uint32_t, 3> Bits(Vec3 v) {
  return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)};
}

Vec3 Times(const glm::mat4& m, Vec3 p) { return Vec3(m * glm::vec4(p, 1.0f)); }

// Two turned, unevenly scaled parents under a moved root, so that no product or
// inverse comes out round.
struct Rig {
  TestApp t;
  GameObject* root = t.Scene().CreateObject("root");
  GameObject* a = t.Scene().CreateObject("a", root);
  GameObject* b = t.Scene().CreateObject("b", root);
  GameObject* childOfA = t.Scene().CreateObject("childOfA", a);
  GameObject* childOfB = t.Scene().CreateObject("childOfB", b);
  Rig() {
    root->SetPosition({1.3f, -0.7f, 2.9f});
    root->SetEulerAngles({11.0f, 37.0f, -5.0f});
    a->SetLocalPosition({0.31f, 1.7f, -2.2f});
    a->SetLocalEulerAngles({-23.0f, 71.0f, 13.0f});
    a->SetLocalScale({1.1f, 0.9f, 1.37f});
    b->SetLocalPosition({-3.3f, 0.2f, 0.45f});
    b->SetLocalEulerAngles({5.0f, -133.0f, 41.0f});
    b->SetLocalScale({0.7f, 1.9f, 0.6f});
  }
};

TEST(WorldTransformArithmetic, ReadsAreGlmsMatrixTimesThePointBitForBit) {
  Rig rig;
  rig.childOfA->SetLocalPosition({0.123f, -4.56f, 7.89f});
  rig.childOfB->SetLocalPosition({-9.87f, 6.54f, -3.21f});
  for (GameObject* o : {rig.root, rig.a, rig.b, rig.childOfA, rig.childOfB}) {
    const glm::mat4 parent = o->Parent() ? Matrix(*o->Parent()) : glm::mat4(1.0f);
    EXPECT_EQ(Bits(o->Position()), Bits(Times(parent, o->LocalPosition()))) << o->Name();
    for (const Vec3 p : {Vec3(0.0f), Vec3(1.5f, -2.25f, 3.125f), Vec3(-0.3f, 0.7f, 11.0f)}) {
      EXPECT_EQ(Bits(o->TransformPoint(p)), Bits(Times(Matrix(*o), p))) << o->Name();
      EXPECT_EQ(Bits(o->InverseTransformPoint(p)), Bits(Times(glm::inverse(Matrix(*o)), p))) << o->Name();
    }
  }
}

// Placements under parents that alternate, move, turn or scale in between: each one
// is exactly glm's inverse of the parent's matrix as it stands then, times the point.
TEST(WorldTransformArithmetic, PlacementsAreGlmsInverseOfTheParentAsItStandsBitForBit) {
  Rig rig;
  const std::array<void (*)(Rig&), 6> between = {
      [](Rig&) {},
      [](Rig& r) { r.a->SetLocalPosition({0.5f, 0.25f, -1.0f}); },
      [](Rig& r) { r.root->SetEulerAngles({-31.0f, 7.0f, 19.0f}); },
      [](Rig& r) { r.b->SetLocalScale({1.3f, 0.4f, 2.2f}); },
      [](Rig& r) { r.a->SetPosition(r.a->Position()); },  // the same place, made again
      [](Rig& r) { r.b->SetParent(r.a, true); },
  };
  float step = 0.37f;
  for (size_t i = 0; i < between.size(); ++i) {
    for (GameObject* placed : {rig.childOfA, rig.childOfB, rig.childOfA, rig.childOfB}) {
      between[i](rig);
      const Vec3 world(step, 2.0f - step, -1.5f * step);
      placed->SetPosition(world);
      const Vec3 expected = Times(glm::inverse(Matrix(*placed->Parent())), world);
      EXPECT_EQ(Bits(placed->LocalPosition()), Bits(expected)) << placed->Name() << " after change " << i;
      step += 0.61f;
    }
  }
}

// Turning in world space under parents that alternate or turn in between: each local
// rotation is exactly glm's inverse of the parent's world rotation then, times the turn.
TEST(WorldTransformArithmetic, TurnsAreGlmsInverseOfTheParentsRotationAsItStandsBitForBit) {
  Rig rig;
  float angle = 0.3f;
  for (int change = 0; change < 4; ++change) {
    for (GameObject* turned : {rig.childOfA, rig.childOfB, rig.childOfA}) {
      if (change == 1) rig.a->SetLocalEulerAngles({angle * 10.0f, 3.0f, -angle});
      if (change == 2) rig.root->SetRotation(glm::angleAxis(angle, glm::normalize(Vec3(1, 2, 3))));
      const engine::Quat world = glm::angleAxis(angle, glm::normalize(Vec3(-2, 1, 0.5f)));
      turned->SetRotation(world);
      const engine::Quat expected = glm::normalize(glm::inverse(turned->Parent()->Rotation()) * world);
      const engine::Quat local = turned->LocalRotation();
      EXPECT_EQ(Bits(Vec3(local.x, local.y, local.z)), Bits(Vec3(expected.x, expected.y, expected.z)))
          << turned->Name() << " after change " << change;
      EXPECT_EQ(std::bit_cast<uint32_t>(local.w), std::bit_cast<uint32_t>(expected.w)) << turned->Name();
      angle += 0.47f;
    }
  }
}

std::array<uint32_t, 4> Bits(engine::Quat q) {
  return {std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z),
          std::bit_cast<uint32_t>(q.w)};
}

// Placing and turning in one call ends exactly where SetPosition then SetRotation end,
// local and world values alike, for roots and under parents that change in between; the
// objects below follow. Twins side by side, one placed each way, must agree.
TEST(WorldTransformArithmetic, PlacingAndTurningAtOnceIsSetPositionThenSetRotationBitForBit) {
  Rig rig;
  struct Twins {
    GameObject* once;
    GameObject* apart;
    GameObject* belowOnce;
    GameObject* belowApart;
  };
  const auto twinsUnder = [&rig](GameObject* parent) {
    Twins twins{rig.t.Scene().CreateObject("once", parent), rig.t.Scene().CreateObject("apart", parent), nullptr, nullptr};
    twins.belowOnce = rig.t.Scene().CreateObject("below", twins.once);
    twins.belowApart = rig.t.Scene().CreateObject("below", twins.apart);
    for (GameObject* below : {twins.belowOnce, twins.belowApart}) {
      below->SetLocalPosition({1.0f, -2.0f, 0.5f});
      below->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
    }
    return twins;
  };
  const std::array<Twins, 4> all = {twinsUnder(nullptr), twinsUnder(rig.a), twinsUnder(rig.childOfB), twinsUnder(rig.a)};
  float step = 0.29f;
  for (int change = 0; change < 3; ++change) {
    if (change == 1) rig.root->SetEulerAngles({step * 20.0f, -9.0f, 4.0f});
    if (change == 2) rig.a->SetLocalScale({0.8f, 1.6f, 1.05f});
    for (size_t i = 0; i < all.size(); ++i) {
      const Twins& twins = all[i];
      const Vec3 position(step, -1.0f + step, 3.0f * step);
      const engine::Quat rotation = glm::angleAxis(step * 3.0f, glm::normalize(Vec3(1.0f, -2.0f, step)));
      twins.once->SetPositionAndRotation(position, rotation);
      twins.apart->SetPosition(position);
      twins.apart->SetRotation(rotation);
      EXPECT_EQ(Bits(twins.once->LocalPosition()), Bits(twins.apart->LocalPosition())) << i << " after change " << change;
      EXPECT_EQ(Bits(twins.once->LocalRotation()), Bits(twins.apart->LocalRotation())) << i << " after change " << change;
      EXPECT_EQ(Bits(twins.once->Position()), Bits(twins.apart->Position())) << i << " after change " << change;
      EXPECT_EQ(Bits(twins.once->Rotation()), Bits(twins.apart->Rotation())) << i << " after change " << change;
      EXPECT_EQ(Bits(twins.once->LossyScale()), Bits(twins.apart->LossyScale())) << i << " after change " << change;
      EXPECT_EQ(Bits(twins.belowOnce->Position()), Bits(twins.belowApart->Position())) << i << " below";
      EXPECT_EQ(Bits(twins.belowOnce->Rotation()), Bits(twins.belowApart->Rotation())) << i << " below";
      step += 0.53f;
    }
  }
}

}  // namespace
