#include "html_waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrel {

namespace {

// Vertical layout of the svg, in pixels.
constexpr int kLabelBaseline = 10;  // labels of shortened durations
constexpr int kMarkTop = 13;
constexpr int kMarkHeight = 20;
constexpr double kAxisY = 36.5;
constexpr int kTickLength = 4;
constexpr int kTickLabelBaseline = 50;
constexpr int kHeight = 53;
// Room right of the signal for the last tick label, and the least distance
// between two tick labels (pixels): ticks are a step apart in drawn time,
// and one after a shortened duration at least kLongDuration after the one
// before it, so no two labels overlap.
constexpr int kRightMargin = 48;
constexpr int kMinLabelSpacing = 48;
static_assert(kTickStep / kMicrosPerPixel >= kMinLabelSpacing &&
                  kLongDuration / kMicrosPerPixel >= kMinLabelSpacing,
              "tick labels would overlap");
// Half the width and the height of one stroke of the "cut" mark.
constexpr int kCutHalfWidth = 2;
constexpr int kCutHeight = 8;

// A pixel position with at most one decimal.
std::string px(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", x);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
    s.resize(s.size() - 2);
  return s;
}

}  // namespace

std::string waveform_svg(const std::vector<int>& durations) {
  if (durations.empty()) return "";
  std::string marks = "M0 1";
  std::string cuts, labels, longs;
  std::string axis;
  long long drawn = 0, real = 0;  // µs so far, as drawn and in truth
  auto tick = [&](long long at_real, long long at_drawn) {
    double x = static_cast<double>(at_drawn) / kMicrosPerPixel;
    axis += "M" + px(x) + " " + px(kAxisY - 0.5) + "v" +
            std::to_string(kTickLength);
    labels += "<text x=\"" + px(x) + "\" y=\"" +
              std::to_string(kTickLabelBaseline) + "\">" +
              std::to_string(at_real) + "</text>";
  };
  for (size_t i = 0; i < durations.size(); ++i) {
    long long d = std::max(durations[i], 0);
    long long w = std::min<long long>(d, kLongDuration);
    std::string width = std::to_string(w);
    marks += i % 2 == 0 ? "V0h" + width + "V1" : "h" + width;
    if (d > w) {
      double xc = (static_cast<double>(drawn) + w / 2.0) / kMicrosPerPixel;
      for (int side : {-1, 1}) {
        double x0 = xc + side * 2 * kCutHalfWidth - kCutHalfWidth;
        cuts += "M" + px(x0) + " " + px(kAxisY + kCutHeight / 2.0) + "l" +
                std::to_string(2 * kCutHalfWidth) + "-" +
                std::to_string(kCutHeight);
      }
      labels += "<text class=\"gl\" x=\"" + px(xc) + "\" y=\"" +
                std::to_string(kLabelBaseline) + "\">" + std::to_string(d) +
                "</text>";
      if (!longs.empty()) longs += ' ';
      longs += std::to_string(i) + ":" + std::to_string(d);
    } else {
      // Ticks at the multiples of the step within this duration; none
      // inside a shortened one, whose drawn time is not real time.
      for (long long t = (real + kTickStep - 1) / kTickStep * kTickStep;
           t < real + d; t += kTickStep)
        tick(t, drawn + (t - real));
    }
    drawn += w;
    real += d;
  }
  marks += "z";
  long long width_px =
      (drawn + kMicrosPerPixel - 1) / kMicrosPerPixel + kRightMargin;
  std::string svg = "<svg class=\"w\" width=\"" + std::to_string(width_px) +
                    "\" height=\"" + std::to_string(kHeight) +
                    "\" role=\"img\" aria-label=\"" +
                    std::to_string(durations.size()) + " durations, " +
                    std::to_string(real) + " \xC2\xB5s\"";
  if (!longs.empty()) svg += " data-long=\"" + longs + "\"";
  svg += ">";
  char transform[64];
  std::snprintf(transform, sizeof transform, "matrix(%g 0 0 %d 0 %d)",
                1.0 / kMicrosPerPixel, kMarkHeight, kMarkTop);
  svg += "<path class=\"m\" transform=\"" + std::string(transform) + "\" d=\"" +
         marks + "\"/>";
  svg += "<path class=\"ax\" d=\"M0 " + px(kAxisY) + "H" +
         px(static_cast<double>(drawn) / kMicrosPerPixel) + axis + "\"/>";
  if (!cuts.empty()) svg += "<path class=\"cut\" d=\"" + cuts + "\"/>";
  svg += labels;
  svg += "</svg>";
  return svg;
}

}  // namespace tavrel
