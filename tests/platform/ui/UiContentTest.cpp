/*
 * Writes small JSON templates as assets, loads them and checks what the widgets made of their
 * fields. Good templates are instantiated into the scene and their components read back, or tapped
 * to see an authored button call reach its target. Bad ones must raise a content error while the
 * template loads, before anything is instantiated, and the error must name the file, object and
 * field at fault. The fixture registers the component types and the sprite manifest first, because
 * templates refer to both by name.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "UiTestScene.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace {

using ui_testing::UiTestScene;

// A game panel whose Open method content binds to a button.
class Panel : public engine::Component {
 public:
  // Content reaches this method as "Panel.Open": the type name given to Register, a dot, then the
  // name given here.
  static void Describe(engine::Fields<Panel>& f) { f.Method("Open", &Panel::Open); }
  void Open() { ++opened; }
  int opened = 0;
};

// The component T on the named child of root (on root itself without a name); throws when missing.
template <class T>
T& Part(const engine::GameObject* root, const char* child = nullptr) {
  // A null root ends up as a null component too, so the caller gets the exception instead of a
  // crash. It throws because gtest's ASSERT macros need a function returning void, and this one
  // returns a reference.
  const engine::GameObject* object = root && child ? root->FindChild(child) : root;
  T* component = object ? object->GetComponent<T>() : nullptr;
  if (!component) throw std::logic_error(std::string("missing part ") + (child ? child : "root"));
  return *component;
}

class UiContent : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterUiComponents(s.t.App().Types());
    s.t.App().Types().Register<Panel>("Panel");
    // "coin" is the one sprite these tests can name; "gem" and "no such sprite" count as unknown
    // because they are not listed here.
    s.t.WriteAsset("sprites/manifest", R"({"coin": {"color": [1, 0.8, 0.2, 1], "shape": "circle"}})");
  }
  engine::GameObject* Load(const std::string& path, const std::string& json) {
    s.t.WriteAsset(path, json);
    return s.Scene().Instantiate(s.t.App().Assets().LoadTemplate(path));
  }
  // The content error raised by loading json as a template.
  // Loads json as ui/broken<n>, a fresh file each call (a file that failed once is not read again).
  engine::ContentError LoadError(const std::string& json) {
    const std::string path = "ui/broken" + std::to_string(++m_BrokenFiles);
    s.t.WriteAsset(path, json);
    // Only LoadTemplate is tried, so an error that appeared no earlier than instantiation would
    // count as missing. Exceptions of another type pass through and fail the test.
    try {
      s.t.App().Assets().LoadTemplate(path);
    } catch (const engine::ContentError& e) {
      return e;
    }
    // ADD_FAILURE records the failure but does not leave the function, so a value still has to be
    // returned below.
    ADD_FAILURE() << "expected a content error for " << json;
    return engine::ContentError("", "", "", "none");
  }

  UiTestScene s;
  int m_BrokenFiles = 0;
};

TEST_F(UiContent, WidgetsReadTheirAuthoredFields) {
  engine::GameObject* hud = Load("ui/hud", R"({"root": {"name": "Hud", "components": [
      {"type": "Canvas", "RenderMode": "ScreenSpaceCamera"}],
    "children": [
      {"name": "Coins", "position": [100, 1800, 0], "components": [
        {"type": "RectNode", "Size": [200, 80], "Pivot": [0, 1]},
        {"type": "Image", "Sprite": "coin", "Color": [1, 1, 1, 0.5]},
        {"type": "Text", "Text": "120", "Color": [1, 0, 0, 1], "FontSize": 48}]},
      {"name": "Bonus", "components": [{"type": "Slider", "Value": 3, "MinValue": 0, "MaxValue": 2}]},
      {"name": "Label", "components": [{"type": "WorldText", "Text": "x2"}]},
      {"name": "Cards", "components": [{"type": "RectNode"},
        {"type": "GridLayout", "CellSize": [50, 60], "Columns": 4}]},
      {"name": "Go", "components": [{"type": "RectNode"}, {"type": "Button", "Interactable": false}]}]}})");
  EXPECT_EQ(Part<engine::Canvas>(hud).RenderMode(), engine::CanvasRenderMode::ScreenSpaceCamera);
  // Pivot (0, 1) is the top-left corner, so a 200 x 80 node at (100, 1800) reaches down to y =
  // 1720.
  EXPECT_EQ(Part<engine::RectNode>(hud, "Coins").ScreenRect().min, engine::Vec2(100, 1720));
  EXPECT_EQ(Part<engine::Image>(hud, "Coins").GetSprite().name, "coin");
  EXPECT_EQ(Part<engine::Image>(hud, "Coins").GetColor().a, 0.5f);
  EXPECT_EQ(Part<engine::Text>(hud, "Coins").GetText(), "120");
  EXPECT_EQ(Part<engine::Text>(hud, "Coins").FontSize(), 48.0f);
  // The authored 3 lies above MaxValue 2 and is clamped to it.
  EXPECT_EQ(Part<engine::Slider>(hud, "Bonus").Value(), 2.0f);
  EXPECT_EQ(Part<engine::WorldText>(hud, "Label").GetText(), "x2");
  EXPECT_EQ(Part<engine::GridLayout>(hud, "Cards").Columns(), 4);
  EXPECT_FALSE(Part<engine::Button>(hud, "Go").Interactable());
}

TEST_F(UiContent, ButtonCallsTheAuthoredMethodOnItsTarget) {
  // The ref matches the "id" of the Collection object, not its name. The button's object has no
  // position, so it stays at the origin, where the tap lands.
  engine::GameObject* root = Load("ui/menu", R"({"root": {"name": "Menu", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Collection", "id": "panel", "components": [{"type": "Panel"}]},
      {"name": "Open", "components": [{"type": "RectNode"},
        {"type": "Button", "OnClick": [{"Target": {"ref": "panel"}, "Method": "Panel.Open"}]}]}]}})");
  // A listener added in code must run beside the authored call, each once per tap.
  int listened = 0;
  Part<engine::Button>(root, "Open").OnClick().Add([&] { ++listened; });
  s.Tap({0, 0});
  EXPECT_EQ(Part<Panel>(root, "Collection").opened, 1);
  EXPECT_EQ(listened, 1);
}

struct BadContent {
  const char* components;  // the component list of the template's root
  const char* field;       // the field the error must name
};

TEST_F(UiContent, BadWidgetContentIsRefusedAtLoadNamingFileObjectAndField) {
  // The three OnClick cases fail differently: Panel has no Close method, no type Shop is
  // registered, and "PanelOpen" has no dot between type and method. The field path carries the
  // zero-based index of the list entry.
  const BadContent cases[] = {
      {R"([{"type": "Image", "Sprite": "no such sprite"}])", "Image.Sprite"},
      {R"([{"type": "RectNode", "Size": [-1, 10]}])", "RectNode.Size"},
      {R"([{"type": "Text", "FontSize": -2}])", "Text.FontSize"},
      {R"([{"type": "GridLayout", "Spacing": [0, -5]}])", "GridLayout.Spacing"},
      {R"([{"type": "GridLayout", "Columns": -1}])", "GridLayout.Columns"},
      {R"([{"type": "Canvas", "RenderMode": "Hologram"}])", "Canvas.RenderMode"},
      {R"([{"type": "Button", "OnClick": [{"Method": "Panel.Close"}]}])", "Button.OnClick[0].Method"},
      {R"([{"type": "Button", "OnClick": [{"Method": "Shop.Open"}]}])", "Button.OnClick[0].Method"},
      {R"([{"type": "Button", "OnClick": [{"Method": "PanelOpen"}]}])", "Button.OnClick[0].Method"},
  };
  for (const BadContent& c : cases) {
    const engine::ContentError e =
        LoadError(std::string(R"({"root": {"name": "Widget", "components": )") + c.components + "}}");
    // rfind with position 0 can match only at the start, which makes this a prefix check; the
    // number after it changes with each case.
    EXPECT_EQ(e.File().rfind("ui/broken", 0), 0u) << c.components;
    EXPECT_EQ(e.Object(), "Widget") << c.components;
    EXPECT_EQ(e.Field(), c.field) << e.what();
  }
}

TEST_F(UiContent, UnknownSpriteErrorNamesTheSprite) {
  const engine::ContentError e = LoadError(
      R"({"root": {"name": "Hud", "children": [
          {"name": "Icon", "components": [{"type": "Image", "Sprite": "gem"}]}]}})");
  // A nested object is named by its path from the root, joined with slashes.
  EXPECT_EQ(e.Object(), "Hud/Icon");
  EXPECT_NE(std::string(e.what()).find("unknown sprite 'gem'"), std::string::npos) << e.what();
}

}  // namespace
