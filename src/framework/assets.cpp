#include "framework/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace tessvane::framework {

Assets::Assets(std::vector<AssetEntry> files, std::vector<std::string_view> script_digests,
               std::map<std::string, std::vector<std::string>> inline_script_digests)
    : files_(std::move(files)),
      script_digests_(std::move(script_digests)),
      inline_script_digests_(std::move(inline_script_digests)) {}

std::optional<std::vector<std::uint8_t>> Assets::get(std::string_view key) const {
  const auto it = std::find_if(files_.begin(), files_.end(),
                               [&](const AssetEntry& e) { return e.key == key; });
  if (it == files_.end()) return std::nullopt;
  return brotli_decompress(it->compressed);
}

std::vector<std::string> Assets::digests_for(std::string_view page_key) const {
  std::vector<std::string> out(script_digests_.begin(), script_digests_.end());
  if (const auto it = inline_script_digests_.find(std::string(page_key));
      it != inline_script_digests_.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> data) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::size_t available_in = data.size();
  const std::uint8_t* next_in = data.data();
  std::uint8_t buffer[1 << 16];
  for (;;) {
    std::size_t available_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    const auto result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
    out.insert(out.end(), buffer, next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    // A truncated stream needs more input than there is: as corrupt as an error.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

}  // namespace tessvane::framework
