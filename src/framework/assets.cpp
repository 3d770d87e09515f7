#include "framework/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace tessvane::framework {

Assets::Assets(std::vector<AssetEntry> files, std::vector<std::string_view> script_digests,
               std::map<std::string, std::vector<std::string>> inline_script_digests)
    : files_(std::move(files)),
      script_digests_(std::move(script_digests)),
      inline_script_digests_(std::move(inline_script_digests)) {}

const AssetEntry* Assets::find(std::string_view key) const {
  const auto it = std::find_if(files_.begin(), files_.end(),
                               [&](const AssetEntry& e) { return e.key == key; });
  return it == files_.end() ? nullptr : &*it;
}

std::optional<std::vector<std::uint8_t>> Assets::get(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (!entry) return std::nullopt;
  return decompress(*entry);
}

std::vector<std::string> Assets::digests_for(std::string_view page_key) const {
  std::vector<std::string> out(script_digests_.begin(), script_digests_.end());
  if (const auto it = inline_script_digests_.find(std::string(page_key));
      it != inline_script_digests_.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

std::optional<std::vector<std::uint8_t>> decompress(const AssetEntry& entry) {
  std::vector<std::uint8_t> out(entry.size);
  std::size_t decoded = out.size();
  // The decoder wants somewhere to write even when there is nothing to write.
  std::uint8_t nowhere = 0;
  // A stream that decodes to more than the recorded size fails here for want of
  // room; one that decodes to less is caught by the size check.
  if (BrotliDecoderDecompress(entry.compressed.size(), entry.compressed.data(), &decoded,
                              out.empty() ? &nowhere : out.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != out.size())
    return std::nullopt;
  return out;
}

}  // namespace tessvane::framework
