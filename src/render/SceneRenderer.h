#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/effects/MeshCatalog.h"
#include "render/GlShader.h"
#include "render/ShapeBuffers.h"

namespace engine {
class Application;
class Camera;
class Scene;
}  // namespace engine

namespace render {

// What drawing one frame cost.
struct FrameStats {
  int drawCalls = 0;
  int meshes = 0;     // mesh renderers drawn
  int particles = 0;  // particle sprites drawn
};

// Draws the scene's 3D content through its main camera: every mesh renderer as a
// lit shape in its colour (the manifest's colour times the renderer's), a soft
// shadow under every capsule (the characters), and playing particle effects as
// camera-facing sprites that spread and fade around their own shape, which shrinks
// and fades with them (an effect that does not play shows nothing). Round shapes small on screen are drawn
// coarser. Copies are drawn instanced, one call per shape, detail and pass (solid,
// then see-through). Needs a current context.
class SceneRenderer {
 public:
  SceneRenderer();

  // Clears the bound framebuffer (size in pixels) and draws the scene into it.
  // Without a main camera only the background is drawn.
  FrameStats Draw(engine::Application& app, engine::Scene& scene, int width, int height);

  // The background colour where nothing is drawn.
  static constexpr engine::Color kBackground{0.53f, 0.74f, 0.86f, 1.0f};

 private:
  static constexpr size_t kShapeCount = 6;  // the MeshShape values
  static constexpr size_t kBufferCount = 2 * kShapeCount;  // each shape fine and coarse
  static size_t BufferIndex(engine::MeshShape shape, ShapeDetail detail) {
    return 2 * static_cast<size_t>(shape) + (detail == ShapeDetail::Coarse ? 1 : 0);
  }
  struct Batch {
    std::vector<ShapeInstance> solid;
    std::vector<ShapeInstance> seeThrough;
  };

  void Collect(engine::Application& app, engine::Scene& scene, const engine::Camera& camera, float viewHeight,
               FrameStats& stats);

  GlShader m_Shader;
  std::vector<std::unique_ptr<ShapeBuffers>> m_Shapes;  // by BufferIndex
  ShapeBuffers m_Disc;
  std::array<Batch, kBufferCount> m_Batches;
  std::vector<ShapeInstance> m_Shadows;
  std::vector<ShapeInstance> m_Particles;
};

}  // namespace render
