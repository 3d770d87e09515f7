#include "framework/prepared_assets.hpp"

#include "framework/page_links.hpp"

namespace tessvane::framework {

void PreparedAssets::prepare(const ResolvedAsset& asset) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  const std::string key(asset.entry.key);
  if (entries_.contains(key)) return;
  // Decoded on a thread where one can be had, otherwise by the request that takes it.
  entries_.emplace(key, Entry{std::async(std::launch::async | std::launch::deferred, load_asset, asset), now});
}

bool PreparedAssets::prepare_links_of(const Assets& assets, std::string_view html) {
  bool any = false;
  for (const auto& key : page_links(html))
    if (const AssetEntry* entry = assets.find(key)) {
      prepare({*entry, content_type_for(key)});
      any = true;
    }
  return any;
}

std::optional<Result<ServedAsset>> PreparedAssets::take(std::string_view key) {
  std::future<Result<ServedAsset>> answer;
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    answer = std::move(found->second.answer);
    entries_.erase(found);
  }
  return answer.get();
}

void PreparedAssets::drop_stale() {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  // Each is decoded long before it is this old, so letting go of it does not wait.
  std::erase_if(entries_, [&](const auto& entry) { return now - entry.second.started >= kept_for; });
}

}  // namespace tessvane::framework
