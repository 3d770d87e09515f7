/*
 * `gl_is_software` decides from a DRI device folder and an optional environment value whether GL
 * renders in software. Only a render node such as "renderD128" counts as a GPU. A truthy forcing
 * value overrides even that. The fixture creates a fresh folder under /tmp, fills it with empty
 * node files and removes it afterwards.
 */
#include "framework/software_gl.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace tessvane::framework {
namespace {

namespace fs = std::filesystem;

class SoftwareGl : public ::testing::Test {
 protected:
  SoftwareGl() {
    char pattern[] = "/tmp/tessvane-dri-XXXXXX";
    // `mkdtemp` replaces the X's in the local pattern in place, and the path keeps a copy of the
    // resulting name.
    dri_ = ::mkdtemp(pattern);
  }
  ~SoftwareGl() override { fs::remove_all(dri_); }

  void node(const char* name) { std::ofstream(dri_ / name) << ""; }

  fs::path dri_;
};

TEST_F(SoftwareGl, OnlyARenderNodeMeansAGpu) {
  // A missing folder or an empty one means software. A null value means no forcing value was
  // given.
  EXPECT_TRUE(gl_is_software(dri_ / "missing", nullptr));
  EXPECT_TRUE(gl_is_software(dri_, nullptr));
  // A display-only device (simpledrm, a bare KMS driver) has a card node and no render node.
  node("card0");
  node("by-path");
  EXPECT_TRUE(gl_is_software(dri_, nullptr));
  node("renderD128");
  EXPECT_FALSE(gl_is_software(dri_, nullptr));
}

TEST_F(SoftwareGl, MesaToldToRenderInSoftwareWinsOverAGpu) {
  node("renderD128");
  struct Case {
    const char* value;
    bool software;
  } const cases[] = {
      {"1", true}, {"true", true}, {"YES", true}, {"y", true}, {"T", true},
      {"0", false}, {"false", false}, {"no", false}, {"", false}, {"2", false},
  };
  // "1", "true", "yes", "y" and "t" in any letter case force software. Anything else, including ""
  // and "2", leaves the GPU in use.
  for (const auto& c : cases) EXPECT_EQ(gl_is_software(dri_, c.value), c.software) << '"' << c.value << '"';
}

}  // namespace
}  // namespace tessvane::framework
