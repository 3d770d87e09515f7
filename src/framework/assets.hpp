#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::framework {

// One embedded file: its key ("/" + path in the front-end folder) and its bytes,
// brotli-compressed.
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
};

// The embedded pages, compiled into the program.
class Assets {
 public:
  Assets() = default;
  Assets(std::vector<AssetEntry> files, std::vector<std::string_view> script_digests,
         std::map<std::string, std::vector<std::string>> inline_script_digests = {});

  // The file decompressed in full into a new buffer; every call decompresses afresh.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
  const std::vector<AssetEntry>& list() const { return files_; }
  // The script digests followed by the page's inline-script digests.
  std::vector<std::string> digests_for(std::string_view page_key) const;
  const std::vector<std::string_view>& script_digests() const { return script_digests_; }

 private:
  std::vector<AssetEntry> files_;
  std::vector<std::string_view> script_digests_;
  std::map<std::string, std::vector<std::string>> inline_script_digests_;
};

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> data);

}  // namespace tessvane::framework
