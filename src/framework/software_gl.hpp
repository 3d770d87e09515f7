#pragma once
#include <filesystem>

namespace tessvane::framework {

// Whether GL in this process would be Mesa's software rasteriser: Mesa is told to
// render in software (always_software, LIBGL_ALWAYS_SOFTWARE's value or null), or
// none of the GPU render nodes (renderD*) in dri_folder is one this process may open.
// Only names and permissions are looked at, so no GL driver is loaded to know.
bool gl_is_software(const std::filesystem::path& dri_folder, const char* always_software);

}  // namespace tessvane::framework
