#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::framework {

// One embedded file: its key ("/" + path in the front-end folder), its bytes,
// brotli-compressed, and its size once decompressed. Key and bytes lie in the
// program's own data, so an entry stays valid on any thread for the program's life.
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
  std::size_t size = 0;
};

// The embedded pages, compiled into the program.
class Assets {
 public:
  Assets() = default;
  Assets(std::vector<AssetEntry> files, std::vector<std::string_view> script_digests,
         std::map<std::string, std::vector<std::string>> inline_script_digests = {});

  // The file decompressed in full into a new buffer; every call decompresses afresh.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
  // The entry of the key, without decompressing it.
  const AssetEntry* find(std::string_view key) const;
  const std::vector<AssetEntry>& list() const { return files_; }
  // The script digests followed by the page's inline-script digests.
  std::vector<std::string> digests_for(std::string_view page_key) const;
  const std::vector<std::string_view>& script_digests() const { return script_digests_; }

 private:
  std::vector<AssetEntry> files_;
  std::vector<std::string_view> script_digests_;
  std::map<std::string, std::vector<std::string>> inline_script_digests_;
};

// The entry's bytes, decompressed in one step into a buffer of the recorded size;
// nothing when the stream is corrupt or its size is not the recorded one.
std::optional<std::vector<std::uint8_t>> decompress(const AssetEntry& entry);

}  // namespace tessvane::framework
