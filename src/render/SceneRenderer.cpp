/*
 * Draws one frame in two steps: Collect sorts what is visible into lists of instances, and Draw
 * sends each list to the graphics card in one call. Mesh renderers go into a batch chosen by shape
 * and detail, split into solid and see-through; shadows and particles have lists of their own and
 * share one disc shape. The lists are members refilled each frame. The passes run in a fixed
 * order, because the see-through ones test against the depth that the solid one wrote.
 */
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/effects/MeshRenderer.h"
#include "platform/effects/ParticleEffect.h"
#include "render/ViewMath.h"

namespace render {

namespace {

// The mat4 attribute takes four locations, 2 to 5, which is why the colour sits at 6. The numbers
// must match the attributes that ShapeBuffers sets up.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
  gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
  vNormal = mat3(aModel) * aNormal;
  vColor = aColor;
}
)";

// With uLit at 1 the light runs from 0.5 on faces turned away to 1.1 on faces square to it; a
// facing of 0.5 gives 0.8. With uLit at 0 the colour passes unchanged.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uToLight;
uniform float uLit;
out vec4 fragColor;
void main() {
  float facing = max(dot(normalize(vNormal), uToLight), 0.0);
  float light = mix(1.0, 0.5 + 0.6 * facing, uLit);
  fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

// The sun: from above, a little from the camera's side and the left.
const engine::Vec3 kToLight = glm::normalize(engine::Vec3(-0.35f, 1.0f, -0.45f));
// Blended at alpha 0.28, black leaves 72 percent of the colour beneath.
const engine::Color kShadowColor{0.0f, 0.0f, 0.0f, 0.28f};
constexpr int kSpritesPerEffect = 8;
constexpr float kCoarseBelowPixels = 48.0f;  // shapes smaller than this on screen are drawn coarse
constexpr float kSeeThrough = 0.999f;        // alpha below this is drawn in the see-through pass
constexpr float kEffectCoreShrink = 0.6f;    // share of its size an effect's core loses over a play

// Applied from right to left: scale, rotate, then move. The scale is a parameter because Collect
// shrinks it for playing effects.
glm::mat4 ModelMatrix(const engine::GameObject& o, engine::Vec3 scale) {
  return glm::translate(glm::mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation()) *
         glm::scale(glm::mat4(1.0f), scale);
}

}  // namespace

SceneRenderer::SceneRenderer()
    : m_Shader("scene", kVertexShader, kFragmentShader), m_Disc(BuildShape(ExtraShape::Disc)) {
  // The push order has to agree with BufferIndex: shape value 2 puts its fine version at 4 and its
  // coarse one at 5.
  for (size_t s = 0; s < kShapeCount; ++s)
    for (const ShapeDetail detail : {ShapeDetail::Fine, ShapeDetail::Coarse})
      m_Shapes.push_back(std::make_unique<ShapeBuffers>(BuildShape(static_cast<engine::MeshShape>(s), detail)));
}

void SceneRenderer::Collect(engine::Application& app, engine::Scene& scene, const engine::Camera& camera,
                            float viewHeight, FrameStats& stats) {
  // Clearing keeps the vectors' memory, so later frames can refill them without allocating afresh.
  for (Batch& b : m_Batches) {
    b.solid.clear();
    b.seeThrough.clear();
  }
  m_Shadows.clear();
  m_Particles.clear();

  auto& catalog = app.Service<engine::MeshCatalog>();
  const engine::Vec3 eye = camera.Owner().Position();
  const engine::Vec3 forward = camera.Owner().Forward();
  // At depth 1 the picture's height spans 2 tan(fov / 2) metres. With a 90 degree field and 960
  // pixels that is 480 pixels per metre, so a 1 metre shape at depth 20 covers 24 pixels and is
  // drawn coarse.
  const float pixelsPerMetreAtUnitDepth = viewHeight / (2.0f * std::tan(glm::radians(camera.FieldOfView()) * 0.5f));
  std::vector<engine::MeshRenderer*> renderers;
  scene.FindObjectsOfType(renderers);
  for (const engine::MeshRenderer* r : renderers) {
    const engine::MeshInfo* info = catalog.Find(app.Assets(), r->Mesh());
    if (!info) continue;
    const engine::GameObject& o = r->Owner();
    engine::Color color = info->color * r->GetColor();
    engine::Vec3 scale = o.LossyScale();
    if (const auto* effect = o.GetComponent<engine::ParticleEffect>()) {
      // An effect's own shape is its core: shown only while it plays, shrinking and fading with the play.
      if (!effect->IsPlaying()) continue;
      // Halfway through a play, t = 0.5 halves the alpha and leaves 0.7 of the size.
      const float t = effect->PlayedShare();
      color.a *= 1.0f - t;
      scale *= 1.0f - kEffectCoreShrink * t;
    }
    if (color.a <= 0.0f) continue;
    // Depth is measured along the view direction. The lower limit avoids a division by zero and
    // gives objects at or behind the camera a huge pixel size, so they count as near.
    const float depth = std::max(glm::dot(o.Position() - eye, forward), 0.01f);
    const float pixels = std::max({scale.x, scale.y, scale.z}) * pixelsPerMetreAtUnitDepth / depth;
    Batch& batch =
        m_Batches[BufferIndex(info->shape, pixels < kCoarseBelowPixels ? ShapeDetail::Coarse : ShapeDetail::Fine)];
    (color.a < kSeeThrough ? batch.seeThrough : batch.solid).push_back({ModelMatrix(o, scale), color});
    ++stats.meshes;
    // A see-through capsule gets no shadow.
    if (info->shape == engine::MeshShape::Capsule && color.a >= kSeeThrough) {
      // A blob on the ground under the feet, a little wider than the body.
      engine::Vec3 foot = o.Position() - engine::Vec3(0.0f, 0.5f * scale.y, 0.0f);
      // Lifted slightly so that the disc does not lie in the same plane as ground at foot height.
      foot.y += 0.02f;
      // The disc is 1 wide and the capsule 0.7, so at scale 1 the shadow reaches 0.15 past the
      // body on each side.
      const float width = 1.0f * std::max(scale.x, scale.z);
      m_Shadows.push_back({glm::translate(glm::mat4(1.0f), foot) * glm::scale(glm::mat4(1.0f), engine::Vec3(width)),
                           kShadowColor});
    }
  }

  // Particles: sprites flying out of the effect's centre, shrinking and fading as the play runs.
  std::vector<engine::ParticleEffect*> effects;
  scene.FindObjectsOfType(effects);
  // The disc is built lying flat and facing up; the quarter turn stands it upright across the
  // camera's view.
  const engine::Quat facing =
      camera.Owner().Rotation() * glm::angleAxis(-std::numbers::pi_v<float> / 2, engine::kRight);
  for (const engine::ParticleEffect* e : effects) {
    if (!e->IsPlaying()) continue;
    const float t = e->PlayedShare();
    const engine::GameObject& o = e->Owner();
    const auto* tint = o.GetComponent<engine::MeshRenderer>();
    // The sprites take the renderer's own colour without the catalogue's, or a pale yellow when
    // the object has no renderer.
    engine::Color color = tint ? tint->GetColor() : engine::Color(1.0f, 0.95f, 0.7f, 1.0f);
    color.a *= 1.0f - t;
    // The lower limit keeps the sprites from vanishing on an object scaled to almost nothing.
    const float size = std::max(o.LossyScale().x, 0.05f);
    for (int i = 0; i < kSpritesPerEffect; ++i) {
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSpritesPerEffect;
      const engine::Vec3 out = facing * engine::Vec3(std::cos(angle), 0.0f, std::sin(angle));
      // The ring widens from 0.2 to 1.1 times the size while each sprite shrinks from 0.35 to 0.14
      // times it. At size 2 and t = 0.5 the radius is 1.3 and the sprite 0.49.
      const engine::Vec3 at = o.Position() + out * (0.2f + 0.9f * t) * size;
      const float sprite = size * 0.35f * (1.0f - 0.6f * t);
      m_Particles.push_back({glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(facing) *
                                 glm::scale(glm::mat4(1.0f), engine::Vec3(sprite)),
                             color});
    }
    stats.particles += kSpritesPerEffect;
  }
}

FrameStats SceneRenderer::Draw(engine::Application& app, engine::Scene& scene, int width, int height) {
  FrameStats stats;
  glViewport(0, 0, width, height);
  glClearColor(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const engine::Camera* camera = engine::Camera::Main(scene);
  if (!camera) return stats;
  Collect(app, scene, *camera, static_cast<float>(height), stats);

  // The aspect ratio comes from the camera's screen size, not from width and height; if their
  // proportions differ, the picture is stretched.
  const engine::Vec2 screen = camera->ScreenSize();
  const glm::mat4 viewProjection =
      ProjectionMatrix(camera->FieldOfView(), screen.x / screen.y, camera->NearClipPlane(), camera->FarClipPlane()) *
      ViewMatrix(camera->Owner().Position(), camera->Owner().Rotation());

  m_Shader.Use();
  glUniformMatrix4fv(m_Shader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(m_Shader.Uniform("uToLight"), 1, glm::value_ptr(kToLight));
  const GLint lit = m_Shader.Uniform("uLit");

  // The view mirrors Z, so outward faces wind clockwise on screen.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glUniform1f(lit, 1.0f);
  for (size_t s = 0; s < kBufferCount; ++s) stats.drawCalls += m_Shapes[s]->Draw(m_Batches[s].solid);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through shapes are still hidden by solid ones in front, but write no depth, so they do not
  // cut holes into each other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);  // flat shapes and sprites show from both sides
  glUniform1f(lit, 0.0f);
  stats.drawCalls += m_Disc.Draw(m_Shadows);
  glUniform1f(lit, 1.0f);
  for (size_t s = 0; s < kBufferCount; ++s) stats.drawCalls += m_Shapes[s]->Draw(m_Batches[s].seeThrough);
  glUniform1f(lit, 0.0f);
  stats.drawCalls += m_Disc.Draw(m_Particles);

  // glClear obeys the depth mask: left off, the next frame could not clear its depth buffer.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  return stats;
}

}  // namespace render
