#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/AssetLoader.h"
#include "platform/content/FieldCodec.h"

namespace zurlings {

// The data asset of type R (a record with R::kAssetType and Describe) at a resource
// path, loaded once and shared like every {"asset": path} field. Throws
// engine::ContentError naming the file and field when it is missing, of another
// type or malformed.
template <class R>
engine::AssetRef<R> LoadDataAsset(engine::AssetLoader& assets, const std::string& resourcePath) {
  std::shared_ptr<void> made = assets.LoadData(
      resourcePath, std::string(R::kAssetType), [] { return std::static_pointer_cast<void>(std::make_shared<R>()); },
      [](void* record, const nlohmann::json& body, engine::DecodeContext& ctx) {
        engine::DecodeRecord(record, engine::RecordFields<R>(), body, ctx);
      });
  return engine::AssetRef<R>{std::static_pointer_cast<const R>(made)};
}

}  // namespace zurlings
