#include "tools/artwork/knob_strip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvara::artwork {

namespace {

struct Vec3 {
  double x, y, z;
};

Vec3 normalised(Vec3 v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

constexpr int ribCount = 28;
constexpr double capEdge = 0.68;     // top face, as a fraction of the radius
constexpr double skirtStart = 0.76;  // ribbed skirt from here to the rim
constexpr int supersampling = 5;

// Light from above and in front; screen y grows downwards.
const Vec3 light = normalised({0.0, -0.9, 1.0});
const Vec3 halfway = normalised({light.x, light.y, light.z + 1.0});

// Brightness (0..1) of the knob surface at (x, y) from the centre, in units of the radius.
// `turn` rotates the ribs with the pointer while the lighting stays put.
double surfaceBrightness(double x, double y, double turn) {
  const double u = std::hypot(x, y);
  const double rx = u > 0 ? x / u : 0.0, ry = u > 0 ? y / u : 0.0;  // outward
  const double tx = -ry, ty = rx;                                   // clockwise along the rim

  if (u < capEdge) {
    // Gently domed top with a soft sheen near its upper edge.
    const Vec3 n = normalised({0.35 * x, 0.35 * y, 1.0});
    const double sheenX = x / 0.30, sheenY = (y + 0.40) / 0.20;
    const double sheen = 0.26 * std::exp(-0.5 * (sheenX * sheenX + sheenY * sheenY));
    return 0.25 * (0.35 + 0.8 * std::max(0.0, dot(n, light))) +
           0.18 * std::pow(std::max(0.0, dot(n, halfway)), 30.0) + sheen;
  }
  if (u < skirtStart) {
    // Chamfer falling from the top face to the skirt.
    const Vec3 n = normalised({0.9 * rx, 0.9 * ry, 1.0});
    return 0.24 * (0.30 + 0.9 * std::max(0.0, dot(n, light))) +
           0.22 * std::pow(std::max(0.0, dot(n, halfway)), 16.0);
  }
  // Ribbed skirt: the ribs tilt the surface along the rim, the rim rolls off outwards.
  const double theta = std::atan2(x, -y) - turn;
  const double phase = ribCount * theta;
  const double ribSlope = std::sin(phase);
  const double roll = 0.25 + 1.6 * smoothstep(0.88, 1.0, u);
  const Vec3 n = normalised({roll * rx + ribSlope * tx, roll * ry + ribSlope * ty, 1.0});
  const double groove = std::pow(0.5 + 0.5 * std::cos(phase), 3.0);
  const double occlusion = 1.0 - 0.45 * groove;
  return occlusion * (0.21 * (0.30 + 0.9 * std::max(0.0, dot(n, light))) +
                      0.20 * std::pow(std::max(0.0, dot(n, halfway)), 14.0));
}

void paintBody(Canvas& canvas, int frameSize, int frameTop, double turn) {
  const double radius = knobRadius(frameSize);
  const double centre = 0.5 * frameSize;
  for (int py = 0; py < frameSize; ++py) {
    for (int px = 0; px < frameSize; ++px) {
      double sum = 0.0;
      int inside = 0;
      for (int sy = 0; sy < supersampling; ++sy) {
        for (int sx = 0; sx < supersampling; ++sx) {
          const double x = (px + (sx + 0.5) / supersampling - centre) / radius;
          const double y = (py + (sy + 0.5) / supersampling - centre) / radius;
          if (x * x + y * y > 1.0) continue;
          sum += surfaceBrightness(x, y, turn);
          ++inside;
        }
      }
      if (inside == 0) continue;  // stays fully transparent
      const double grey = std::clamp(sum / inside, 0.0, 1.0) * 255.0;
      const double coverage = static_cast<double>(inside) / (supersampling * supersampling);
      const auto g = static_cast<std::uint8_t>(std::lround(grey));
      canvas.setPixel(px, frameTop + py,
                      {g, g, g, static_cast<std::uint8_t>(std::lround(coverage * 255.0))});
    }
  }
}

void paintPointer(Canvas& canvas, int frameSize, int frameTop, double turn) {
  cairo_t* cr = canvas.cr();
  const double radius = knobRadius(frameSize);
  const double centre = 0.5 * frameSize;
  const double width = std::max(2.0, radius * 0.085);
  const double dx = std::sin(turn), dy = -std::cos(turn);
  const double inner = 0.06 * radius, outer = 0.64 * radius;

  cairo_save(cr);
  cairo_translate(cr, centre, frameTop + centre);
  cairo_arc(cr, 0, 0, capEdge * radius, 0, 2 * std::numbers::pi);
  cairo_clip(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  // A dark groove under the line keeps it readable where the top face is light.
  cairo_set_line_width(cr, width + 1.6);
  setGrey(cr, 0, 0.55);
  cairo_move_to(cr, inner * dx, inner * dy + 0.6);
  cairo_line_to(cr, outer * dx, outer * dy + 0.6);
  cairo_stroke(cr);

  cairo_set_line_width(cr, width);
  setGrey(cr, 252);
  cairo_move_to(cr, inner * dx, inner * dy);
  cairo_line_to(cr, outer * dx, outer * dy);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

double knobRadius(int frameSize) { return 0.46 * frameSize; }

Canvas paintKnobStrip(int frameSize) {
  Canvas canvas(frameSize, frameSize * knobFrameCount);
  for (int frame = 0; frame < knobFrameCount; ++frame) {
    const double degrees = firstPointerDegrees + pointerStepDegrees * frame;
    const double turn = degrees * std::numbers::pi / 180.0;
    paintBody(canvas, frameSize, frame * frameSize, turn);
    paintPointer(canvas, frameSize, frame * frameSize, turn);
  }
  return canvas;
}

}  // namespace kelvara::artwork
