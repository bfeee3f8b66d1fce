#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSetup.h"
#include "platform/ui/UiSystem.h"
#include "support/TestApp.h"

namespace ui_testing {

// An application whose scenes have the user-interface system, with helpers to
// build nodes in code and to tap the screen.
class UiTestScene {
 public:
  UiTestScene() {
    engine::InstallUiSystem(t.App());
    t.App().LoadEmptyScene();
  }

  engine::Scene& Scene() { return t.Scene(); }
  engine::UiSystem& Ui() { return *t.Scene().GetSystem<engine::UiSystem>(); }

  engine::Canvas* AddCanvas(const std::string& name,
                            engine::CanvasRenderMode mode = engine::CanvasRenderMode::ScreenSpaceOverlay) {
    auto* canvas = t.Scene().CreateObject(name)->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(mode);
    return canvas;
  }
  // A node whose pivot (the centre unless given) sits at position, local to parent.
  engine::RectNode* AddNode(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                            engine::Vec2 size, engine::Vec2 pivot = engine::Vec2(0.5f)) {
    engine::GameObject* o = t.Scene().CreateObject(name, &parent);
    o->SetLocalPosition(engine::Vec3(position, 0.0f));
    auto* node = o->AddComponent<engine::RectNode>();
    node->SetSize(size);
    node->SetPivot(pivot);
    return node;
  }
  engine::Button* AddButton(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                            engine::Vec2 size) {
    return AddNode(parent, name, position, size)->Owner().AddComponent<engine::Button>();
  }

  // Presses the primary pointer at one point in a frame and releases it at another in the next.
  void Tap(engine::Vec2 press, engine::Vec2 release) {
    engine::Input& input = t.App().GetInput();
    input.BeginFrame();
    input.FeedPointer(press, true);
    t.App().Frame(1.0f / 60.0f);
    input.BeginFrame();
    input.FeedPointer(release, false);
    t.App().Frame(1.0f / 60.0f);
  }
  void Tap(engine::Vec2 at) { Tap(at, at); }

  testing_support::TestApp t;
};

}  // namespace ui_testing
