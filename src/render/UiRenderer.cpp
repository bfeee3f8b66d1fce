/*
 * Draws the interface in one pass per frame through a private ImGui context. Draw opens the ImGui
 * frame, puts the world labels into the background draw list, then walks each outermost
 * screen-space canvas with DrawNode, and finally hands the collected lists to the OpenGL backend.
 * Frame carries the list and the scale from game pixels to framebuffer pixels through these calls.
 * Later shapes cover earlier ones, so the order of the calls is the order of the layers.
 */
#include "render/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "render/RenderError.h"

namespace render {

namespace {

constexpr float kFontBakeSize = 48.0f;        // pixels the font is rasterised at; drawn scaled
constexpr float kDisabledShade = 0.6f;        // a button that cannot be pressed is darker
constexpr float kPanelCorner = 24.0f;         // game pixels of a panel's rounded corners
const engine::Color kSliderTrack{0.0f, 0.0f, 0.0f, 0.45f};
const engine::Color kSliderFill{1.0f, 0.85f, 0.2f, 1.0f};

ImU32 ToImColor(engine::Color c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

}  // namespace

// One frame's mapping from game pixels to the framebuffer.
struct UiRenderer::Frame {
  engine::Application& app;
  ImDrawList* list;
  float scale;        // framebuffer pixels per game pixel
  float gameHeight;   // game pixels

  // Flips Y, because game pixels count up from the bottom and ImGui counts down from the top. With
  // gameHeight 1920 and scale 0.5, the game point (100, 1920) lands at (50, 0).
  ImVec2 Point(engine::Vec2 game) const { return ImVec2(game.x * scale, (gameHeight - game.y) * scale); }
  // Top-left and bottom-right corners of a game-pixel rectangle.
  std::pair<ImVec2, ImVec2> Corners(const engine::PixelRect& r) const {
    return {Point(engine::Vec2(r.min.x, r.max.y)), Point(engine::Vec2(r.max.x, r.min.y))};
  }
};

UiRenderer::UiRenderer(const std::filesystem::path& fontFile) {
  IMGUI_CHECKVERSION();
  m_Context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_Context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the interface is kept between runs
  io.LogFilename = nullptr;
  // A missing file is never offered to the font loader; m_Font stays null and the default font
  // below takes over.
  if (std::filesystem::is_regular_file(fontFile)) {
    m_Font = io.Fonts->AddFontFromFileTTF(fontFile.string().c_str(), kFontBakeSize);
    m_BundledFont = m_Font != nullptr;
  }
  if (!m_Font) m_Font = io.Fonts->AddFontDefault();
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    // The destructor does not run when a constructor throws, so the context has to be released
    // here.
    ImGui::DestroyContext(m_Context);
    throw RenderError("the interface renderer could not start on this OpenGL");
  }
}

UiRenderer::~UiRenderer() {
  // The backend keeps its state in the current ImGui context and deletes OpenGL objects, so this
  // context is made current first and destroyed last.
  ImGui::SetCurrentContext(m_Context);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(m_Context);
}

// Looks up the manifest once per sprite name and keeps the result, unknown names included. The
// returned reference survives later insertions, since an unordered_map does not move its elements
// when it grows.
const SpriteLook& UiRenderer::Look(engine::Application& app, const std::string& sprite) {
  auto it = m_Looks.find(sprite);
  if (it == m_Looks.end()) it = m_Looks.emplace(sprite, LookOfSprite(app.Assets(), sprite)).first;
  return it->second;
}

void UiRenderer::DrawWorldTexts(Frame& f, engine::Scene& scene) {
  const engine::Camera* camera = engine::Camera::Main(scene);
  if (!camera) return;
  std::vector<engine::WorldText*> labels;
  scene.FindObjectsOfType(labels);
  // Game pixels covered by one metre at depth 1. With a 60 degree field of view and a height of
  // 1920 that is 1920 / (2 * 0.577), about 1663; a FontSize of 50 at depth 10 then becomes 0.5 *
  // 1663 / 10, about 83 game pixels, before the framebuffer scale.
  const float pixelsPerMetreAtUnitDepth =
      f.gameHeight / (2.0f * std::tan(glm::radians(camera->FieldOfView()) * 0.5f));
  for (const engine::WorldText* label : labels) {
    if (label->GetText().empty()) continue;
    const engine::Vec3 screen = camera->WorldToScreen(label->Owner().Position());
    // Runs before the division by depth below, so labels nearer than the near plane never reach
    // it.
    if (screen.z < camera->NearClipPlane() || screen.z > camera->FarClipPlane()) continue;
    // Font size counts hundredths of a metre in the world.
    const float size = label->FontSize() / 100.0f * pixelsPerMetreAtUnitDepth / screen.z * f.scale;
    // Text under 4 framebuffer pixels is skipped before the cost of measuring it.
    if (size < 4.0f) continue;
    const ImVec2 extent = m_Font->CalcTextSizeA(size, FLT_MAX, 0.0f, label->GetText().c_str());
    const ImVec2 centre = f.Point(engine::Vec2(screen));
    const ImVec2 at(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f);
    // A dim plate behind keeps the label readable on any ground (cheaper than an outline: a crowd has hundreds).
    const float pad = size * 0.15f;
    f.list->AddRectFilled(ImVec2(at.x - pad, at.y), ImVec2(at.x + extent.x + pad, at.y + extent.y),
                          ToImColor(engine::Color(0.0f, 0.0f, 0.0f, 0.35f)));
    f.list->AddText(m_Font, size, at, ToImColor(label->GetColor()), label->GetText().c_str());
  }
}

// Draws a node's own components first and its children after them, so children lie on top and
// later siblings cover earlier ones. An inactive node hides its whole subtree, while a node
// without a RectNode draws nothing itself but still passes the call on to its children.
void UiRenderer::DrawNode(Frame& f, const engine::GameObject& node) {
  if (!node.ActiveInHierarchy()) return;
  const auto* rect = node.GetComponent<engine::RectNode>();
  bool clipped = false;
  for (const auto& component : node.Components()) {
    if (!component->Enabled() || !rect) continue;
    const auto [topLeft, bottomRight] = f.Corners(rect->ScreenRect());
    const float shortSide = std::min(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
      const SpriteLook& look = Look(f.app, image->GetSprite().name);
      // The manifest colour is multiplied by the image's own, so a white image colour leaves the
      // sprite's colour unchanged.
      engine::Color color = look.color * image->GetColor();
      // The button is looked up on the image's own node; disabling it darkens the colour but keeps
      // the alpha.
      if (const auto* button = node.GetComponent<engine::Button>(); button && !button->Interactable())
        color = engine::Color(engine::Vec3(color) * kDisabledShade, color.a);
      // Panels get soft corners of a fixed size (a full-screen backdrop stays a rectangle); portraits round with their size.
      const float rounding = look.shape == SpriteLook::Shape::Panel
                                 ? std::min(shortSide * 0.18f, kPanelCorner * f.scale)
                                 : shortSide * (look.shape == SpriteLook::Shape::Rounded ? 0.3f : 0.5f);
      f.list->AddRectFilled(topLeft, bottomRight, ToImColor(color), rounding);
      if (!look.initial.empty() && shortSide > 6.0f) {
        // The letter takes 55% of the short side and is centred by its measured extent; its alpha
        // follows the image's, so both fade together.
        const float size = shortSide * 0.55f;
        const ImVec2 extent = m_Font->CalcTextSizeA(size, FLT_MAX, 0.0f, look.initial.c_str());
        const ImVec2 at((topLeft.x + bottomRight.x - extent.x) * 0.5f, (topLeft.y + bottomRight.y - extent.y) * 0.5f);
        f.list->AddText(m_Font, size, at, ToImColor(engine::Color(1.0f, 1.0f, 1.0f, 0.85f * color.a)),
                        look.initial.c_str());
      }
    } else if (const auto* slider = dynamic_cast<const engine::Slider*>(component.get())) {
      const float share = slider->NormalizedValue();
      const float x = topLeft.x + (bottomRight.x - topLeft.x) * share;
      f.list->AddRectFilled(topLeft, bottomRight, ToImColor(kSliderTrack), shortSide * 0.5f);
      f.list->AddRectFilled(topLeft, ImVec2(x, bottomRight.y), ToImColor(kSliderFill), shortSide * 0.5f);
      // The knob's radius is 0.7 of the short side, so on a horizontal slider it stands out above
      // and below the track.
      f.list->AddCircleFilled(ImVec2(x, (topLeft.y + bottomRight.y) * 0.5f), shortSide * 0.7f,
                              ToImColor(engine::Color(1.0f)));
    } else if (const auto* text = dynamic_cast<const engine::Text*>(component.get())) {
      if (text->GetText().empty()) continue;
      const float size = text->FontSize() * f.scale;
      // ImGui takes a wrap width of zero as no wrapping, so the width is kept to at least one font
      // size even for a collapsed rectangle.
      const float wrap = std::max(bottomRight.x - topLeft.x, size);
      const ImVec2 extent = m_Font->CalcTextSizeA(size, FLT_MAX, wrap, text->GetText().c_str());
      const ImVec2 at((topLeft.x + bottomRight.x - extent.x) * 0.5f, (topLeft.y + bottomRight.y - extent.y) * 0.5f);
      f.list->AddText(m_Font, size, at, ToImColor(text->GetColor()), text->GetText().c_str(), nullptr, wrap);
    } else if (dynamic_cast<const engine::ScrollView*>(component.get()) && !clipped) {
      // The new rectangle is intersected with the current one, so nested scroll views cannot draw
      // outside the outer one. It stays in force for the node's remaining components and all its
      // children; the flag allows one push per node, matching the single pop at the end.
      f.list->PushClipRect(topLeft, bottomRight, true);
      clipped = true;
    }
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) DrawNode(f, *node.GetChild(i));
  if (clipped) f.list->PopClipRect();
}

int UiRenderer::Draw(engine::Application& app, engine::Scene& scene, int width, int height) {
  ImGui::SetCurrentContext(m_Context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // ImGui expects a time step each frame; a constant will do, as the shapes and texts drawn here
  // do not depend on time.
  io.DeltaTime = 1.0f / 60.0f;
  // The backend goes first because it prepares the OpenGL objects ImGui's frame is rendered with.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();

  const engine::Vec2 game = app.Service<engine::Screen>().Size();
  // The background list can be drawn to without opening an ImGui window. The scale comes from the
  // width alone and serves both axes: 540 framebuffer pixels for 1080 game pixels give 0.5.
  Frame f{app, ImGui::GetBackgroundDrawList(), static_cast<float>(width) / game.x, game.y};
  DrawWorldTexts(f, scene);

  std::vector<engine::Canvas*> canvases;
  scene.FindObjectsOfType(canvases);
  std::erase_if(canvases, [](const engine::Canvas* c) {
    // A canvas inside another is drawn with the outer one; world-space canvases are not drawn yet.
    const engine::GameObject* parent = c->Owner().Parent();
    return !c->IsScreenSpace() || (parent && parent->GetComponentInParent<engine::Canvas>());
  });
  // A stable sort keeps canvases of equal DrawOrder in the order the scene listed them, so ties do
  // not depend on the sorting algorithm.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->DrawOrder() < b->DrawOrder(); });
  for (const engine::Canvas* canvas : canvases) DrawNode(f, canvas->Owner());

  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  ImGui_ImplOpenGL3_RenderDrawData(data);
  int calls = 0;
  // Counts draw commands, not shapes: ImGui merges neighbouring shapes that share texture and clip
  // rectangle into one command.
  for (int i = 0; i < data->CmdListsCount; ++i) calls += data->CmdLists[i]->CmdBuffer.Size;
  return calls;
}

}  // namespace render
