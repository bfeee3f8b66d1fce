/*
 * Loads small JSON templates through the asset loader, places copies of them in a scene, and
 * checks the fields, references and errors that come out. Three component types made for the tests
 * describe their fields by name, and are registered before any file that uses them is loaded. The
 * usual path is WriteAsset, LoadTemplate, Instantiate, then a look at the copy's components. Other
 * tests check that faults name the file, object and field, that a failed file stays failed, and
 * that resource paths stay inside the assets folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

// A record nested in a component. It describes its own fields, so a fault inside it is reported
// with the full path, such as "Widget.stats.health".
struct Stats {
  int health = 0;
  std::string label;
  static void Describe(engine::Fields<Stats>& f) { f.Add("health", &Stats::health).Add("label", &Stats::label); }
};

enum class Side { Left, Right };
// The order must follow the enumerators: "Right" stands at index 1, the value of Side::Right.
constexpr std::string_view kSideNames[] = {"Left", "Right"};
// The argument's type selects this overload for Side; its value is ignored.
[[maybe_unused]] std::span<const std::string_view> EnumNames(Side) { return kSideNames; }

// Has one field of each kind the tests decode: numbers, a vector, an enum, a record, references to
// an object and to a component, a template and a list. The names given in Describe are the keys
// content must use.
class Widget : public engine::Component {
 public:
  static void Describe(engine::Fields<Widget>& f) {
    f.Add("speed", &Widget::speed)
        .Add("count", &Widget::count)
        .Add("offset", &Widget::offset)
        .Add("side", &Widget::side)
        .Add("stats", &Widget::stats)
        .Add("target", &Widget::target)
        .Add("partner", &Widget::partner)
        .Add("spawn", &Widget::spawn)
        .Add("list", &Widget::list);
  }
  // Records the speed seen at this moment, which shows whether fields were filled in before Awake
  // ran.
  void Awake() override { awokeWithSpeed = speed; }
  float speed = 1.0f;
  int count = 0;
  engine::Vec3 offset{0.0f};
  Side side = Side::Left;
  Stats stats;
  engine::Ref<engine::GameObject> target;
  // Content names an object here as well; the reference resolves to the Widget on that object and
  // is an error if it has none.
  engine::Ref<Widget> partner;
  engine::TemplateRef spawn;
  std::vector<engine::Ref<engine::GameObject>> list;
  // -1 means Awake has not run, which is how a test tells an untouched template from a living
  // copy.
  float awokeWithSpeed = -1.0f;
};

// A component with a field content must give, and give at least 1.
class Gauge : public engine::Component {
 public:
  static void Describe(engine::Fields<Gauge>& f) { f.Add("level", &Gauge::level).Required().AtLeast(1); }
  // The default 0 lies below the least value content may give, so it cannot be mistaken for a
  // level read from a file.
  int level = 0;
};

class Content : public ::testing::Test {
 protected:
  // googletest runs this before each test on a new fixture, so registered types and loaded
  // templates start afresh. The registered name is what content writes as "type".
  void SetUp() override {
    t.App().Types().Register<Widget>("Widget");
    t.App().Types().Register<Gauge>("Gauge");
  }
  TestApp t;
};

// The root's component refers to "hand" before the child with that id appears, so references can
// be resolved only after the objects are known. The list's null must remain as an empty entry
// rather than be dropped.
constexpr const char* kCrowd = R"({"root": {"name": "Crowd", "id": "crowd", "components": [
    {"type": "Widget", "speed": 2.5, "count": 3, "offset": [1, 2, 3], "side": "Right",
     "stats": {"health": 50, "label": "boss"}, "target": {"ref": "hand"}, "partner": {"ref": "crowd"},
     "list": [{"ref": "hand"}, null]}],
  "children": [{"name": "Hand", "id": "hand", "position": [0, 1, 0], "active": false}]}})";

TEST_F(Content, TemplateInstancesGetFieldsAndReferencesIntoTheirOwnCopy) {
  t.WriteAsset("crowd", kCrowd);
  engine::TemplateRef tmpl = t.App().Assets().LoadTemplate("crowd");
  auto* a = t.Scene().Instantiate(tmpl, engine::Vec3(5, 0, 0), engine::kIdentity);
  // A second copy of the same template shows that each copy's references lead to its own child,
  // not to a shared one.
  auto* b = t.Scene().Instantiate(tmpl);
  auto* wa = a->GetComponent<Widget>();
  auto* wb = b->GetComponent<Widget>();
  EXPECT_FLOAT_EQ(wa->awokeWithSpeed, 2.5f);  // fields are set before Awake
  EXPECT_EQ(wa->count, 3);
  EXPECT_EQ(wa->offset, engine::Vec3(1, 2, 3));
  EXPECT_EQ(wa->side, Side::Right);
  EXPECT_EQ(wa->stats.health, 50);
  EXPECT_EQ(wa->stats.label, "boss");
  EXPECT_EQ(wa->target.Get(), a->GetChild(0));
  EXPECT_EQ(wb->target.Get(), b->GetChild(0));
  // The partner names "crowd", the very object the widget sits on, so the reference must come back
  // to the widget itself.
  EXPECT_EQ(wa->partner.Get(), wa);
  ASSERT_EQ(wa->list.size(), 2u);
  EXPECT_EQ(wa->list[0].Get(), a->GetChild(0));
  EXPECT_FALSE(wa->list[1]);
  EXPECT_FALSE(a->GetChild(0)->ActiveSelf());
  EXPECT_EQ(a->Position(), engine::Vec3(5, 0, 0));
  // The template itself is untouched and never awakes.
  const Widget* prototype = tmpl.Prototype<Widget>();
  // The prototype is the template's own Widget, from which copies are made.
  ASSERT_NE(prototype, nullptr);
  EXPECT_FLOAT_EQ(prototype->awokeWithSpeed, -1.0f);
}

TEST_F(Content, ACopyOfABigTreePointsEveryInnerReferenceAtItsOwnCopyAndLeavesOuterOnesAlone) {
  // Hundreds of objects and components, each naming the next, so every copy has many
  // sources to tell apart; the last one names an object outside the copied tree.
  constexpr int kLinks = 300;
  std::string children;
  for (int i = 0; i < kLinks; ++i) {
    // Link 0 names "link1", and link 299, the last, names "outside".
    const std::string next = i + 1 < kLinks ? "\"link" + std::to_string(i + 1) + "\"" : "\"outside\"";
    // Both references carry the same id: target resolves to the object and partner to the Widget
    // on it. The count stores the link's index, so the loop below can tell that each copy kept its
    // place.
    children += (i ? "," : "") + std::string(R"({"name": "Link", "id": "link)") + std::to_string(i) +
                R"(", "components": [{"type": "Widget", "count": )" + std::to_string(i) + R"(, "target": {"ref": )" +
                next + R"(}, "partner": {"ref": )" + next + "}}]}";
  }
  // The object outside needs a Widget too, or the last link's partner could not be resolved and
  // the file would fail to load.
  t.WriteAsset("chain", R"({"root": {"name": "Field", "children": [{"name": "Chain", "children": [)" + children +
                            R"(]}, {"name": "Outside", "id": "outside", "components": [{"type": "Widget"}]}]}})");
  engine::GameObject* field = t.Scene().Instantiate(t.App().Assets().LoadTemplate("chain"));
  ASSERT_NE(field, nullptr);
  engine::GameObject* chain = field->GetChild(0);
  engine::GameObject* outside = field->GetChild(1);
  ASSERT_EQ(chain->ChildCount(), static_cast<size_t>(kLinks));
  // A copy of the chain alone: references between its links follow the copy, the last
  // one keeps pointing at the one object left out of it.
  engine::GameObject* copy = t.Scene().Instantiate(*chain);
  ASSERT_EQ(copy->ChildCount(), static_cast<size_t>(kLinks));
  for (size_t i = 0; i < static_cast<size_t>(kLinks); ++i) {
    const auto* widget = copy->GetChild(i)->GetComponent<Widget>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->count, static_cast<int>(i));
    const bool last = i + 1 == static_cast<size_t>(kLinks);
    // For link 0 of the copy this expects link 1 of the copy, not link 1 of the original. The last
    // link must still name the original outside object.
    EXPECT_EQ(widget->target.Get(), last ? outside : copy->GetChild(i + 1)) << i;
    EXPECT_EQ(widget->partner.Get(), last ? outside->GetComponent<Widget>() : copy->GetChild(i + 1)->GetComponent<Widget>())
        << i;
  }
}

TEST_F(Content, ACopyRemapsOnlyIntoItselfNotIntoACopyMadeBeforeIt) {
  // A scene keeps its cloner's tables from copy to copy: what the first copy recorded
  // must not leak into the next. The second copy's widget names the first copy's
  // source from outside its own tree, so it must keep naming exactly that object.
  t.WriteAsset("pair", R"({"root": {"name": "Field", "children": [
      {"name": "Source", "id": "source", "components": [{"type": "Widget", "count": 1}]},
      {"name": "Pointer", "components": [{"type": "Widget", "count": 2, "target": {"ref": "source"},
                                          "partner": {"ref": "source"}}]}]}})");
  engine::GameObject* field = t.Scene().Instantiate(t.App().Assets().LoadTemplate("pair"));
  ASSERT_NE(field, nullptr);
  engine::GameObject* source = field->GetChild(0);
  engine::GameObject* pointer = field->GetChild(1);
  // The order matters: copying the source first gives the cloner a pair of source and copy that it
  // could wrongly apply to the pointer's copy made next.
  engine::GameObject* sourceCopy = t.Scene().Instantiate(*source);
  engine::GameObject* pointerCopy = t.Scene().Instantiate(*pointer);
  // Without two distinct objects, the checks below could not tell a wrong remapping from a right
  // one.
  ASSERT_NE(sourceCopy, source);
  const auto* widget = pointerCopy->GetComponent<Widget>();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->count, 2);
  EXPECT_EQ(widget->target.Get(), source);
  EXPECT_EQ(widget->partner.Get(), source->GetComponent<Widget>());
  // And a copy of both together still points inside itself.
  engine::GameObject* fieldCopy = t.Scene().Instantiate(*field);
  // Child 1 is the pointer and child 0 the source, both now inside one copied tree, so this time
  // the references must follow the copy.
  const auto* inner = fieldCopy->GetChild(1)->GetComponent<Widget>();
  EXPECT_EQ(inner->target.Get(), fieldCopy->GetChild(0));
  EXPECT_EQ(inner->partner.Get(), fieldCopy->GetChild(0)->GetComponent<Widget>());
}

// A component whose making places a copy of another template into the scene while
// its own copy is being made: the scene's cloner is busy then.
class Spawner : public engine::Component {
 public:
  static void Describe(engine::Fields<Spawner>& f) { f.Add("count", &Spawner::count); }
  // Runs whenever a Spawner is made, and does nothing unless a test has set spawnWhileMade.
  Spawner() {
    if (engine::TemplateRef* what = spawnWhileMade) {
      // Cleared before the nested copy starts, so another Spawner made during it would not spawn
      // again.
      spawnWhileMade = nullptr;
      made = engine::Application::Current().ActiveScene()->Instantiate(*what);
    }
  }
  int count = 0;
  // Static, because a constructor called by the engine gets no arguments from the test. Both
  // pointers outlive a single test and have to be null again when it ends.
  static inline engine::TemplateRef* spawnWhileMade = nullptr;
  static inline engine::GameObject* made = nullptr;
};

TEST_F(Content, ACopyAskedForWhileAnotherIsBeingMadeLeavesBothWhole) {
  t.App().Types().Register<Spawner>("Spawner");
  // The Spawner stands between two Widgets, so the nested copy interrupts the outer one halfway.
  // The first Widget tests what was done before it, the second what remains to be done after it.
  t.WriteAsset("outer", R"({"root": {"name": "Outer", "id": "outer", "components": [
      {"type": "Widget", "count": 7, "target": {"ref": "outer"}}, {"type": "Spawner", "count": 3},
      {"type": "Widget", "count": 8, "target": {"ref": "child"}}],
      "children": [{"name": "Child", "id": "child"}]}})");
  engine::TemplateRef outer = t.App().Assets().LoadTemplate("outer");
  t.WriteAsset("inner", R"({"root": {"name": "Inner", "id": "inner", "components": [
      {"type": "Widget", "count": 5, "target": {"ref": "inner"}}]}})");
  engine::TemplateRef inner = t.App().Assets().LoadTemplate("inner");
  // Set only once both templates are loaded, so that the Spawner made for the copy below uses it
  // rather than one made while loading.
  Spawner::spawnWhileMade = &inner;
  engine::GameObject* copy = t.Scene().Instantiate(outer);
  ASSERT_NE(copy, nullptr);
  // Proves that the nested copy did take place; otherwise the rest would test an ordinary copy.
  ASSERT_NE(Spawner::made, nullptr);
  const auto* innerWidget = Spawner::made->GetComponent<Widget>();
  EXPECT_EQ(innerWidget->count, 5);
  // The inner copy must refer to itself even though it was made with the outer copy's work
  // unfinished.
  EXPECT_EQ(innerWidget->target.Get(), Spawner::made);
  std::vector<Widget*> widgets;
  copy->GetComponents(widgets);
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(widgets[0]->count, 7);
  EXPECT_EQ(widgets[0]->target.Get(), copy);
  EXPECT_EQ(widgets[1]->count, 8);
  EXPECT_EQ(widgets[1]->target.Get(), copy->GetChild(0));
  EXPECT_EQ(copy->GetComponent<Spawner>()->count, 3);
  // The object belongs to this test's scene, so the static pointer must not be left for later
  // tests.
  Spawner::made = nullptr;
}

// The two files form a circle: level places ball twice, and ball's spawn field names level.
// Loading must end even so, since a spawn field only names a template while a child entry places
// its content. The name and position in a child entry replace those of the placed template.
TEST_F(Content, TemplatesNestAndReferToEachOther) {
  t.WriteAsset("ball", R"({"root": {"name": "Ball", "components": [{"type": "Widget", "spawn": {"template": "level"}}]}})");
  t.WriteAsset("level", R"({"root": {"name": "Level", "children": [
      {"template": "ball", "name": "Ball A", "position": [1, 0, 0]},
      {"template": "ball", "name": "Ball B", "position": [2, 0, 0]}]}})");
  auto* level = t.Scene().Instantiate(t.App().Assets().LoadTemplate("level"));
  ASSERT_EQ(level->ChildCount(), 2u);
  EXPECT_EQ(level->GetChild(1)->Name(), "Ball B");
  EXPECT_EQ(level->GetChild(1)->LocalPosition().x, 2.0f);
  // The field leads back to the template that contains the ball, which closes the circle.
  EXPECT_EQ(level->GetChild(0)->GetComponent<Widget>()->spawn.Path(), "level");
}

TEST_F(Content, ReferencesReachIntoAPlacedTemplateByChildNames) {
  // The cells have no ids, so the only way to them from another file is by child name.
  t.WriteAsset("board", R"({"root": {"name": "Board", "children": [
      {"name": "Cells", "children": [{"name": "Cell0"}, {"name": "Cell1", "components": [{"type": "Widget"}]}]}]}})");
  // In "board/Cells/Cell0" the first part is an id given in this file, and the parts after it are
  // child names inside the placed template.
  t.WriteAsset("scene", R"({"root": {"name": "Scene", "components": [
      {"type": "Widget", "target": {"ref": "board/Cells/Cell0"}, "partner": {"ref": "board/Cells/Cell1"}}],
    "children": [{"template": "board", "id": "board"}]}})");
  auto* scene = t.Scene().Instantiate(t.App().Assets().LoadTemplate("scene"));
  ASSERT_NE(scene, nullptr);
  const engine::GameObject* cells = scene->GetChild(0)->GetChild(0);
  auto* w = scene->GetComponent<Widget>();
  ASSERT_NE(cells, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->target.Get(), cells->GetChild(0)) << "the copy's own cell, not the template's";
  EXPECT_EQ(w->partner.Get(), cells->GetChild(1)->GetComponent<Widget>());
}

// A missing file gives an empty reference instead of an error, and instantiating an empty
// reference gives null, so callers can test either result.
TEST_F(Content, MissingTemplateReadsAsAbsent) {
  EXPECT_FALSE(t.App().Assets().TryLoadTemplate("levels/Gameplay 99 Variant"));
  EXPECT_EQ(t.Scene().Instantiate(engine::TemplateRef{}), nullptr);
}

// One faulty file and the place its error must name. Object paths run from the root by name, as in
// "A/B"; object and field are empty when the text fails before any object is read.
struct BadContent {
  // Becomes part of the test's name, so it may hold only characters googletest accepts there.
  const char* name;
  const char* json;
  const char* object;    // expected object path in the error
  const char* field;     // expected field in the error
  const char* fragment;  // expected words of the message
};

// Joins the fixture, with its registered types, to googletest's parameter, so one test body serves
// the whole table.
class ContentErrors : public Content, public ::testing::WithParamInterface<BadContent> {};

TEST_P(ContentErrors, NameFileObjectAndField) {
  const BadContent& c = GetParam();
  t.WriteAsset("bad", c.json);
  try {
    t.App().Assets().LoadTemplate("bad");
    // Reached only if loading raises nothing, so content that is wrongly accepted fails by its
    // name.
    FAIL() << "no error for " << c.name;
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), "bad");
    EXPECT_EQ(e.Object(), c.object) << e.what();
    EXPECT_EQ(e.Field(), c.field) << e.what();
    // Only a fragment is compared, which leaves the rest of the wording free to change.
    EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
  }
  EXPECT_FALSE(t.App().Assets().TryLoadTemplate("crowd"));  // nothing half-loaded stays cached
}

// The number cases fail at different limits. 1e999 and the 400-digit number exceed the largest
// double, about 1.8e308, and are out of range as numbers. 18446744073709551615, which is 2^64 - 1,
// is a readable number but exceeds the 32-bit field. The long template path is a single name of
// 305 characters, more than the 255 common file systems allow, so the lookup itself fails instead
// of finding nothing.
INSTANTIATE_TEST_SUITE_P(
    Content, ContentErrors,
    ::testing::Values(
        BadContent{"Malformed", R"({"root": {)", "", "", "malformed JSON"},
        BadContent{"UnknownComponent", R"({"root": {"name": "A", "components": [{"type": "Nope"}]}})", "A", "type",
                   "unknown component type"},
        BadContent{"UnknownField", R"({"root": {"name": "A", "components": [{"type": "Widget", "sped": 1}]}})", "A",
                   "Widget.sped", "unknown field"},
        BadContent{"WrongType", R"({"root": {"name": "A", "children": [{"name": "B", "components": [{"type": "Widget", "count": "x"}]}]}})",
                   "A/B", "Widget.count", "whole number"},
        BadContent{"WrongTypeInRecord", R"({"root": {"name": "A", "components": [{"type": "Widget", "stats": {"health": 1.5}}]}})",
                   "A", "Widget.stats.health", "whole number"},
        BadContent{"UnknownEnumValue", R"({"root": {"name": "A", "components": [{"type": "Widget", "side": "Up"}]}})", "A",
                   "Widget.side", "unknown value"},
        BadContent{"UnresolvedReference", R"({"root": {"name": "A", "components": [{"type": "Widget", "target": {"ref": "ghost"}}]}})",
                   "A", "Widget.target", "unknown object id 'ghost'"},
        BadContent{"ReferencePathToMissingChild", R"({"root": {"name": "A", "id": "a", "children": [{"name": "B"}], "components": [{"type": "Widget", "target": {"ref": "a/B/C"}}]}})",
                   "A", "Widget.target", "no child 'C' under 'B'"},
        BadContent{"ReferenceWithoutComponent", R"({"root": {"name": "A", "children": [{"name": "B", "id": "b"}], "components": [{"type": "Widget", "partner": {"ref": "b"}}]}})",
                   "A", "Widget.partner", "no component"},
        BadContent{"MissingTemplateReference", R"({"root": {"name": "A", "components": [{"type": "Widget", "spawn": {"template": "nowhere"}}]}})",
                   "A", "Widget.spawn", "missing template 'nowhere'"},
        BadContent{"PathLeavingAssets", R"({"root": {"name": "A", "components": [{"type": "Widget", "spawn": {"template": "../../etc/passwd"}}]}})",
                   "A", "Widget.spawn", "leaves the assets folder"},
        BadContent{"UnknownObjectKey", R"({"root": {"name": "A", "colour": 1}})", "A", "colour", "unknown object key"},
        BadContent{"NumberPastTheLargestDouble", R"({"root": {"name": "A", "components": [{"type": "Widget", "speed": 1e999}]}})",
                   "A", "Widget.speed", "number out of range"},
        BadContent{"FourHundredDigitWholeNumber",
                   R"({"root": {"name": "A", "children": [{"name": "B", "components": [{"type": "Widget", "count": )"
                   "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
                   "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
                   "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
                   "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
                   R"(}]}]}})",
                   "A/B", "Widget.count", "number out of range"},
        BadContent{"WholeNumberPastSigned64Bits", R"({"root": {"name": "A", "components": [{"type": "Widget", "count": 18446744073709551615}]}})",
                   "A", "Widget.count", "out of the 32-bit range"},
        BadContent{"TemplatePathTooLongForTheFileSystem",
                   R"({"root": {"name": "A", "components": [{"type": "Widget", "spawn": {"template": ")"
                   "a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-"
                   "a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-"
                   "a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name-a-very-long-name"
                   R"("}}]}})",
                   "A", "Widget.spawn", "cannot be looked up"},
        BadContent{"RequiredFieldLeftOut", R"({"root": {"name": "A", "components": [{"type": "Gauge"}]}})", "A",
                   "Gauge.level", "required field is missing"},
        BadContent{"FieldBelowItsLeast", R"({"root": {"name": "A", "components": [{"type": "Gauge", "level": -3}]}})", "A",
                   "Gauge.level", "must be at least 1"},
        BadContent{"DuplicateId", R"({"root": {"name": "A", "id": "x", "children": [{"name": "B", "id": "x"}]}})", "A/B", "id",
                   "used twice"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Content, VariantNeedNotRepeatARequiredFieldItsTemplateGives) {
  t.WriteAsset("gauge", R"({"root": {"name": "G", "components": [{"type": "Gauge", "level": 4}]}})");
  // The override names Gauge but gives no level. The placed template already gives 4, so the
  // required field counts as present, whereas in a component of its own this would be an error.
  t.WriteAsset("variant", R"({"root": {"name": "V", "children": [{"template": "gauge", "overrides": [{"type": "Gauge"}]}]}})");
  EXPECT_TRUE(t.App().Assets().LoadTemplate("variant"));
}

// The first error is kept with its wording, and later loads of the same path raise it again even
// after the file on disk has changed.
TEST_F(Content, FileThatFailedIsRememberedAndNotReadAgain) {
  t.WriteAsset("flaky", R"({"root": {"name": "A", "components": [{"type": "Nope"}]}})");
  std::string first;
  try {
    t.App().Assets().LoadTemplate("flaky");
  } catch (const engine::ContentError& e) {
    first = e.what();
  }
  // Makes sure the first load did fail; with no message there would be nothing to compare below.
  ASSERT_FALSE(first.empty());
  // Were it read again, the sound file now there would load.
  t.WriteAsset("flaky", R"({"root": {"name": "A"}})");
  // Twice, because the remembered failure must still be there after it has been raised again once.
  for (int use = 0; use < 2; ++use) {
    try {
      // The Try form gives an empty result only for an absent file; one known to be faulty still
      // raises its error.
      t.App().Assets().TryLoadTemplate("flaky");
      FAIL() << "the failed file was read again";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(first, e.what());
    }
  }
}

// The error names the file and field that held the reference, while Cause() keeps the full text of
// the fault in the referenced file. Someone reading it sees both the way in and the place to mend.
TEST_F(Content, FaultMetThroughAReferenceKeepsItsOwnPlaceAsCause) {
  t.WriteAsset("broken", R"({"root": {"name": "B", "components": [{"type": "Widget", "count": "x"}]}})");
  t.WriteAsset("user", R"({"root": {"name": "U", "components": [{"type": "Widget", "spawn": {"template": "broken"}}]}})");
  try {
    t.App().Assets().LoadTemplate("user");
    FAIL();
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), "user");
    EXPECT_EQ(e.Field(), "Widget.spawn");
    EXPECT_EQ(e.Cause(), "broken: object 'B': field 'Widget.count': expected a whole number");
  }
}

// A link is recorded for a template named in a field and for one placed as a child. Both entries
// are kept although they lead to the same target, since they arise in different places.
TEST_F(Content, TemplatesRecordTheTemplatesTheySpawnAndPlace) {
  t.WriteAsset("puff", R"({"root": {"name": "P"}})");
  t.WriteAsset("maker", R"({"root": {"name": "M", "components": [{"type": "Widget", "spawn": {"template": "puff"}}],
                            "children": [{"name": "Child", "template": "puff"}]}})");
  const auto& links = t.App().Assets().LoadTemplate("maker").Get()->Links();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].target, "puff");
  // Links from fields carry the component type and field name, in the same form the errors use.
  EXPECT_EQ(links[0].field, "Widget.spawn");
  EXPECT_EQ(links[1].target, "puff");
  // The path uses the name given where the template is placed, "Child", not the template's own
  // root name "P".
  EXPECT_EQ(links[1].object, "M/Child");
}

TEST_F(Content, ResourcePathsMayNotLeaveTheAssetsFolder) {
  // "a/../../b" enters a folder and then climbs two levels, ending one above the assets. Absolute
  // paths, backslashes and the empty path are refused as well. The refusal is an error even from
  // TryLoadTemplate, so it is not confused with a missing file.
  for (const char* path : {"../secret", "/etc/passwd", "a/../../b", "a\\b", ""})
    EXPECT_THROW(t.App().Assets().TryLoadTemplate(path), engine::ContentError) << path;
}

TEST_F(Content, AFolderWhereAFileShouldBeCannotBeReadAndAMissingFileReadsAsNothing) {
  // FileOf gives the path where the loader looks for the file, so a folder made there stands
  // exactly in the file's place.
  std::filesystem::create_directories(t.App().Assets().FileOf("levels/Folder"));
  // This also creates the "battle" folder, which the file written further down needs, since an
  // output stream does not create folders.
  std::filesystem::create_directories(t.App().Assets().FileOf("battle/Folder", ".navmesh"));
  EXPECT_THROW(t.App().Assets().ReadJson("levels/Folder"), engine::ContentError);
  EXPECT_THROW(t.App().Assets().ReadBytes("battle/Folder", ".navmesh"), engine::ContentError);
  // Absence is reported as an empty optional, which sets it apart from an unreadable path and from
  // a file with no bytes.
  EXPECT_EQ(t.App().Assets().ReadBytes("battle/Nothing", ".navmesh"), std::nullopt);
  // The length 3 is given because a plain C string would end at the zero byte. The temporary
  // stream closes at the end of the statement, so the bytes are written out before the read below.
  std::ofstream(t.App().Assets().FileOf("battle/Some", ".navmesh"), std::ios::binary) << std::string("a\0b", 3);
  EXPECT_EQ(t.App().Assets().ReadBytes("battle/Some", ".navmesh"), std::string("a\0b", 3));
  EXPECT_THROW(t.App().Assets().ReadBytes("../Some", ".navmesh"), engine::ContentError);
}

}  // namespace
