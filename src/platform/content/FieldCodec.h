#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/CloneContext.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {

class AssetLoader;

// Where decoding stands, for error messages and for references resolved once the
// whole file is built.
struct DecodeContext {
  AssetLoader& assets;
  std::string file;
  std::string object;
  // The field being read; a codec that names places below it (a list's entries, a
  // record's fields) writes them after it and leaves it as it found it on return.
  std::string field;
  std::unordered_map<std::string, GameObject*> ids;
  std::vector<std::function<void()>> fixups;
  // Templates this file names in component fields or places as instances.
  std::vector<TemplateLink> links;

  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(file, object, field, what); }
  // Fails here as a consequence of a fault in another file.
  [[noreturn]] void FailBecause(const std::string& what, const ContentError& cause) const {
    throw ContentError(file, object, field, what + cause.what()).Because(cause);
  }
  void Expect(bool ok, const char* what) const {
    if (!ok) Fail(what);
  }
};

// Sprite: a named picture under assets/sprites (see the sprite manifest).
struct Sprite {
  std::string name;
  bool IsSet() const { return !name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// Checks a sprite name against the content; defined with the asset loader.
bool SpriteExists(AssetLoader& assets, const std::string& name);
// Loads a template by resource path for a reference; defined with the asset loader.
TemplateRef ResolveTemplateReference(AssetLoader& assets, const std::string& path, DecodeContext& ctx);
// Loads (or finds) a data asset of the given type name; defined with the asset loader.
std::shared_ptr<void> ResolveDataAsset(AssetLoader& assets, const std::string& path,
                                       const std::string& typeName,
                                       const std::function<std::shared_ptr<void>()>& make,
                                       const std::function<void(void*, const nlohmann::json&, DecodeContext&)>& fill,
                                       DecodeContext& ctx);

// A shared, read-only data asset loaded from its own file ("asset": path).
template <class T>
struct AssetRef {
  std::shared_ptr<const T> asset;
  const T* operator->() const { return asset.get(); }
  const T& operator*() const { return *asset; }
  explicit operator bool() const { return asset != nullptr; }
};

// Names of an enumeration's values, in value order, found by argument-dependent
// lookup: `std::span<const std::string_view> EnumNames(MyEnum)`.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

template <class V, class = void>
struct FieldCodec;

template <class V>
void DecodeField(const nlohmann::json& j, V& out, DecodeContext& ctx) {
  FieldCodec<V>::Decode(j, out, ctx);
}
template <class V>
void CopyField(const V& from, V& to, CloneContext& ctx) {
  FieldCodec<V>::Copy(from, to, ctx);
}

// Plain values copy by assignment.
template <class V>
struct PlainCopy {
  static void Copy(const V& from, V& to, CloneContext&) { to = from; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
  static void Decode(const nlohmann::json& j, bool& out, DecodeContext& ctx) {
    ctx.Expect(j.is_boolean(), "expected true or false");
    out = j.get<bool>();
  }
};

template <>
struct FieldCodec<int> : PlainCopy<int> {
  static void Decode(const nlohmann::json& j, int& out, DecodeContext& ctx) {
    ctx.Expect(j.is_number_integer(), "expected a whole number");
    // Whole numbers past the signed 64-bit range arrive unsigned: never read them as negative.
    ctx.Expect(!j.is_number_unsigned() || j.get<uint64_t>() <= INT32_MAX, "number out of the 32-bit range");
    const auto v = j.get<int64_t>();
    ctx.Expect(v >= INT32_MIN && v <= INT32_MAX, "number out of the 32-bit range");
    out = static_cast<int>(v);
  }
};

template <>
struct FieldCodec<float> : PlainCopy<float> {
  static void Decode(const nlohmann::json& j, float& out, DecodeContext& ctx) {
    ctx.Expect(j.is_number(), "expected a number");
    out = j.get<float>();
  }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
  static void Decode(const nlohmann::json& j, std::string& out, DecodeContext& ctx) {
    ctx.Expect(j.is_string(), "expected a text");
    out = j.get<std::string>();
  }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> : PlainCopy<glm::vec<N, float, glm::defaultp>> {
  static void Decode(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& out, DecodeContext& ctx) {
    ctx.Expect(j.is_array() && j.size() == static_cast<size_t>(N), "expected a list of numbers of the vector's size");
    for (glm::length_t i = 0; i < N; ++i) {
      ctx.Expect(j[static_cast<size_t>(i)].is_number(), "expected a list of numbers");
      out[i] = j[static_cast<size_t>(i)].template get<float>();
    }
  }
};

template <>
struct FieldCodec<Sprite> : PlainCopy<Sprite> {
  static void Decode(const nlohmann::json& j, Sprite& out, DecodeContext& ctx) {
    if (j.is_null()) {
      out = {};
      return;
    }
    ctx.Expect(j.is_string(), "expected a sprite name");
    out.name = j.get<std::string>();
    if (!SpriteExists(ctx.assets, out.name)) ctx.Fail("unknown sprite '" + out.name + "'");
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
  static void Decode(const nlohmann::json& j, E& out, DecodeContext& ctx) {
    if constexpr (NamedEnum<E>) {
      const auto names = EnumNames(E{});
      if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
          if (names[i] == s) {
            out = static_cast<E>(i);
            return;
          }
        ctx.Fail("unknown value '" + s + "'");
      }
      ctx.Expect(j.is_number_integer(), "expected a value name or number");
      ctx.Expect(!j.is_number_unsigned() || j.get<uint64_t>() < names.size(), "value out of range");
      const auto v = j.get<int64_t>();
      ctx.Expect(v >= 0 && static_cast<size_t>(v) < names.size(), "value out of range");
      out = static_cast<E>(v);
    } else {
      ctx.Expect(j.is_number_integer(), "expected a number");
      out = static_cast<E>(j.get<int64_t>());
    }
  }
};

// The object a reference names: "id" is the object of the same file with that id;
// "id/Child/Grandchild" walks down from it by child names, which reaches into a
// template placed in the file. Throws ContentError at the given place when the
// object is not there.
GameObject& ResolveObjectReference(const std::unordered_map<std::string, GameObject*>& ids, const std::string& ref,
                                   const std::string& file, const std::string& object, const std::string& field);

// {"ref": "id"} or {"ref": "id/Child/..."} names an object of the same file (see
// ResolveObjectReference); null is none. For a component type the object's first
// component of that type is taken.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Decode(const nlohmann::json& j, Ref<T>& out, DecodeContext& ctx) {
    out = nullptr;
    if (j.is_null()) return;
    ctx.Expect(j.is_object() && j.contains("ref") && j["ref"].is_string() && j.size() == 1,
               "expected {\"ref\": \"<object id>\"} or null");
    const std::string id = j["ref"].get<std::string>();
    // Resolved once every object of the file exists; the error keeps this place.
    ctx.fixups.push_back([&out, id, file = ctx.file, object = ctx.object, field = ctx.field, &ids = ctx.ids] {
      GameObject& found = ResolveObjectReference(ids, id, file, object, field);
      if constexpr (std::is_same_v<T, GameObject>) {
        out = &found;
      } else {
        T* target = found.template GetComponent<T>();
        if (!target) throw ContentError(file, object, field, "object '" + id + "' has no component of the field's type");
        out = target;
      }
    });
  }
  static void Copy(const Ref<T>& from, Ref<T>& to, CloneContext& ctx) { to = ctx.Remap(from.Get()); }
};

// {"template": "path"} names another template by resource path; null is none.
template <>
struct FieldCodec<TemplateRef> : PlainCopy<TemplateRef> {
  static void Decode(const nlohmann::json& j, TemplateRef& out, DecodeContext& ctx) {
    out = {};
    if (j.is_null()) return;
    ctx.Expect(j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string(),
               "expected {\"template\": \"<path>\"} or null");
    out = ResolveTemplateReference(ctx.assets, j["template"].get<std::string>(), ctx);
    ctx.links.push_back({out.Path(), ctx.object, ctx.field});
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static void Decode(const nlohmann::json& j, std::vector<V>& out, DecodeContext& ctx) {
    ctx.Expect(j.is_array(), "expected a list");
    out.clear();
    out.resize(j.size());  // sized first: references into the list stay put
    const size_t outer = ctx.field.size();  // each entry's place is the list's with "[i]" after it
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field.resize(outer);
      ctx.field += '[';
      ctx.field += std::to_string(i);
      ctx.field += ']';
      DecodeField(j[i], out[i], ctx);
    }
    ctx.field.resize(outer);
  }
  static void Copy(const std::vector<V>& from, std::vector<V>& to, CloneContext& ctx) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) CopyField(from[i], to[i], ctx);
  }
};

// A number as an author would write it ("1", "0.5"), for messages.
std::string FormatNumber(double value);

// Refuses a component or record entry that leaves out a required field.
void ExpectRequiredFields(const std::vector<FieldInfo>& fields, const nlohmann::json& entry, DecodeContext& ctx);

// Plain records with a Describe list are JSON objects of their fields.
void DecodeRecord(void* record, const std::vector<FieldInfo>& fields, const nlohmann::json& j, DecodeContext& ctx);
void CopyRecord(const void* from, void* to, const std::vector<FieldInfo>& fields, CloneContext& ctx);

template <DescribedRecord R>
struct FieldCodec<R, std::enable_if_t<!std::is_base_of_v<Component, R>>> {
  static void Decode(const nlohmann::json& j, R& out, DecodeContext& ctx) { DecodeRecord(&out, RecordFields<R>(), j, ctx); }
  static void Copy(const R& from, R& to, CloneContext& ctx) { CopyRecord(&from, &to, RecordFields<R>(), ctx); }
};

// {"asset": "path"}: a data asset file whose "type" is the record's registered name
// (R::kAssetType). Shared between all users; never copied.
template <class R>
struct FieldCodec<AssetRef<R>> : PlainCopy<AssetRef<R>> {
  static void Decode(const nlohmann::json& j, AssetRef<R>& out, DecodeContext& ctx) {
    out = {};
    if (j.is_null()) return;
    ctx.Expect(j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string(),
               "expected {\"asset\": \"<path>\"} or null");
    auto made = ResolveDataAsset(
        ctx.assets, j["asset"].get<std::string>(), std::string(R::kAssetType),
        [] { return std::static_pointer_cast<void>(std::make_shared<R>()); },
        [](void* record, const nlohmann::json& body, DecodeContext& c) { DecodeRecord(record, RecordFields<R>(), body, c); },
        ctx);
    out.asset = std::static_pointer_cast<const R>(made);
  }
};

template <class T>
template <class V, class Base>
Fields<T>& Fields<T>::Add(std::string name, V Base::*member) {
  static_assert(std::is_base_of_v<Base, T>, "the member must belong to the described type or a base");
  FieldInfo info;
  info.name = std::move(name);
  info.decode = [member](void* object, const nlohmann::json& j, DecodeContext& ctx) {
    DecodeField(j, static_cast<T*>(object)->*member, ctx);
  };
  info.copy = [member](const void* from, void* to, CloneContext& ctx) {
    CopyField(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, ctx);
  };
  m_Fields.push_back(std::move(info));
  return *this;
}

template <class T>
Fields<T>& Fields<T>::AtLeast(double minimum) {
  FieldInfo& field = m_Fields.back();
  field.decode = [minimum, decode = std::move(field.decode)](void* object, const nlohmann::json& j,
                                                             DecodeContext& ctx) {
    decode(object, j, ctx);
    if (j.is_number() && !(j.get<double>() >= minimum)) ctx.Fail("must be at least " + FormatNumber(minimum));
  };
  return *this;
}

template <class T>
template <class Base>
Fields<T>& Fields<T>::Method(std::string name, void (Base::*method)()) {
  static_assert(std::is_base_of_v<Base, T>, "the method must belong to the described type or a base");
  m_Methods.push_back(MethodInfo{std::move(name), [method](void* object) { (static_cast<T*>(object)->*method)(); }});
  return *this;
}

}  // namespace engine
