// Draws the application's mark (an outlined rounded square with an accent square in
// its lower right corner, on the dark ground): as the 512 x 512 RGBA default window
// icon, written as raw bytes, or at any size as a PNG for the desktop's icon theme.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Colour {
  double r, g, b, a;
};

// Signed distance to a rounded rectangle centred at (cx, cy).
double rounded_rect(double x, double y, double cx, double cy, double half, double radius) {
  const double qx = std::abs(x - cx) - (half - radius), qy = std::abs(y - cy) - (half - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

Colour over(Colour top, Colour bottom) {
  const double a = top.a + bottom.a * (1 - top.a);
  if (a == 0) return {0, 0, 0, 0};
  auto mix = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// The mark at size x size pixels, RGBA, rows from the top. The drawing is laid out
// on a 512-unit square; smaller sizes take more samples per pixel so that the thin
// outline still shows.
std::vector<std::uint8_t> draw_mark(int size) {
  const int samples = std::min(32, 4 * 512 / size);
  const double units_per_pixel = 512.0 / size;
  const Colour ground{0x14 / 255.0, 0x12 / 255.0, 0x13 / 255.0, 1};
  const Colour ink{0xe8 / 255.0, 0xe4 / 255.0, 0xdf / 255.0, 1};
  const Colour accent{0xd8 / 255.0, 0xb2 / 255.0, 0x6a / 255.0, 1};
  // The splash page's mark is 34 px with a 1.5 px border and an 11 px accent inset
  // by 5 px; the same proportions at icon size.
  const double scale = 300.0 / 34.0, mark_half = 150, centre = 256;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double px = (x + (sx + 0.5) / samples) * units_per_pixel;
          const double py = (y + (sy + 0.5) / samples) * units_per_pixel;
          Colour c{0, 0, 0, 0};
          if (rounded_rect(px, py, centre, centre, 240, 56) <= 0) c = ground;
          const double d = rounded_rect(px, py, centre, centre, mark_half, 6 * scale);
          if (d <= 0 && d > -1.5 * scale) c = over(ink, c);
          const double accent_half = 5.5 * scale;
          const double ac = centre + mark_half - 5 * scale - accent_half;
          if (rounded_rect(px, py, ac, ac, accent_half, 2 * scale) <= 0) c = over(accent, c);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      const double n = samples * samples;
      auto* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * r / a) : 0);
      p[1] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * g / a) : 0);
      p[2] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * b / a) : 0);
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a / n));
    }
  }
  return rgba;
}

bool write_raw(const char* path) {
  const auto rgba = draw_mark(512);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
  return static_cast<bool>(out);
}

bool write_png(int size, const char* path) {
  auto rgba = draw_mark(size);
  GdkPixbuf* image = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4,
                                              nullptr, nullptr);
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(image, path, "png", &error, nullptr);
  g_object_unref(image);
  if (!saved) {
    std::cerr << "window_icon: " << path << ": " << error->message << "\n";
    g_error_free(error);
  }
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return write_raw(argv[1]) ? 0 : 1;
  if (argc == 4 && std::string(argv[1]) == "--png") {
    const int size = std::atoi(argv[2]);
    if (size >= 16 && size <= 512) return write_png(size, argv[3]) ? 0 : 1;
  }
  std::cerr << "usage: window_icon OUT.rgba | window_icon --png SIZE OUT.png (SIZE 16 to 512)\n";
  return 2;
}
