/*
 * Loads renderer templates from JSON written into a test app and checks both what arrives in the
 * component and what is refused. A mesh name is looked up in the mesh manifest while the template
 * loads, so a test must write its manifest before it loads. Refusals surface as a ContentError,
 * whose file, object and field are compared with where the bad value was written. The last test
 * leaves the fixture aside and asks the mesh catalog of an application running on the shipped
 * assets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/effects/EffectsSetup.h"
#include "platform/effects/MeshCatalog.h"
#include "platform/effects/MeshRenderer.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

constexpr const char* kManifest = R"({"Zurling_Body": {"shape": "capsule", "color": [0.5, 0.8, 0.4, 1]}})";

class MeshContent : public ::testing::Test {
 protected:
  // Runs before each test on that test's own new app, so templates can name MeshRenderer by the
  // time they are loaded.
  void SetUp() override { engine::RegisterEffectsComponents(t.App().Types()); }
  // Hands back the error by value so the caller can compare its parts. If nothing is thrown, the
  // failure is recorded without ending the test, and a filler error is returned because the
  // function must return something.
  engine::ContentError LoadError(const std::string& json) {
    t.WriteAsset("models/broken", json);
    try {
      t.App().Assets().LoadTemplate("models/broken");
    } catch (const engine::ContentError& e) {
      return e;
    }
    ADD_FAILURE() << "expected a content error";
    return engine::ContentError("", "", "", "none");
  }
  TestApp t;
};

TEST_F(MeshContent, RendererReadsMeshMaterialsAndColour) {
  t.WriteAsset("meshes/manifest", kManifest);
  t.WriteAsset("models/zurling", R"({"root": {"name": "Zurling", "components": [
      {"type": "MeshRenderer", "Mesh": "Zurling_Body", "Materials": ["skin", "eyes"], "Color": [1, 0, 0, 1]}]}})");
  engine::GameObject* o = t.Scene().Instantiate(t.App().Assets().LoadTemplate("models/zurling"));
  auto* renderer = o->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->Mesh(), "Zurling_Body");
  EXPECT_EQ(renderer->Materials(), (std::vector<std::string>{"skin", "eyes"}));
  EXPECT_EQ(renderer->GetColor(), engine::Color(1, 0, 0, 1));
  // Setting replaces the whole list: two names become one, with nothing appended.
  renderer->SetMaterials({"gold"});
  EXPECT_EQ(renderer->Materials(), (std::vector<std::string>{"gold"}));
}

TEST_F(MeshContent, UnknownMeshIsRefusedAtLoadNamingFileObjectAndField) {
  t.WriteAsset("meshes/manifest", kManifest);
  // The name lacks the "o" of the manifest's Zurling_Body. The renderer sits on a child, so the
  // error must give the path from the root, Zurling/Body.
  const engine::ContentError e = LoadError(R"({"root": {"name": "Zurling", "children": [
      {"name": "Body", "components": [{"type": "MeshRenderer", "Mesh": "Zurling_Bdy"}]}]}})");
  EXPECT_EQ(e.File(), "models/broken");
  EXPECT_EQ(e.Object(), "Zurling/Body");
  EXPECT_EQ(e.Field(), "MeshRenderer.Mesh");
  EXPECT_NE(std::string(e.what()).find("unknown mesh 'Zurling_Bdy'"), std::string::npos) << e.what();
}

TEST_F(MeshContent, WithoutAManifestNoMeshIsKnown) {
  const engine::ContentError e =
      LoadError(R"({"root": {"name": "Rock", "components": [{"type": "MeshRenderer", "Mesh": "box"}]}})");
  EXPECT_EQ(e.Field(), "MeshRenderer.Mesh");
}

TEST_F(MeshContent, BrokenManifestIsNamedInTheError) {
  t.WriteAsset("meshes/manifest", R"({"box": {"shape": "pyramid", "color": [1, 1, 1, 1]}})");
  const engine::ContentError e =
      LoadError(R"({"root": {"name": "Rock", "components": [{"type": "MeshRenderer", "Mesh": "box"}]}})");
  // The error's file is the template being loaded; the manifest at fault, with its own object and
  // field, appears only in the message text.
  EXPECT_EQ(e.File(), "models/broken");
  const std::string what = e.what();
  EXPECT_NE(what.find("meshes/manifest: object 'box': field 'shape'"), std::string::npos) << what;
}

TEST(MeshManifest, ShippedManifestNamesTheBasicShapes) {
  engine::ApplicationConfig config;
  config.assetRoot = ZURLINGS_ASSET_DIR;
  config.echoLog = false;
  engine::Application app(std::move(config));
  auto& catalog = app.Service<engine::MeshCatalog>();
  const std::pair<const char*, engine::MeshShape> expected[] = {{"capsule", engine::MeshShape::Capsule},
                                                                {"sphere", engine::MeshShape::Sphere},
                                                                {"box", engine::MeshShape::Box},
                                                                {"cylinder", engine::MeshShape::Cylinder},
                                                                {"ring", engine::MeshShape::Ring},
                                                                {"plane", engine::MeshShape::Plane}};
  for (const auto& [name, shape] : expected) {
    const engine::MeshInfo* info = catalog.Find(app.Assets(), name);
    // Find answers null for an unknown name, so the test stops here before the pointer is read.
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->shape, shape) << name;
  }
  EXPECT_EQ(catalog.Find(app.Assets(), "teapot"), nullptr);
}

}  // namespace
