#include "engine/render/ConvexFill.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ConvexFill::Fill(SDL_Surface* frame, const std::array<SDL_FPoint, 4>& corners, uint32_t argb) {
    if (!frame || frame->format->BytesPerPixel != 4 || !frame->pixels) return false;
    // In doubles: a quad seen from close up may reach far past the frame.
    std::array<double, 4> x{}, y{};
    for (size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return false;
        x[i] = corners[i].x;
        y[i] = corners[i].y;
    }
    // Convex with an area: every turn at a corner the same way round.
    int sign = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t j = (i + 1) % 4, k = (i + 2) % 4;
        const double cross = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
        if (cross == 0) return false;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    const double minY = *std::min_element(y.begin(), y.end()), maxY = *std::max_element(y.begin(), y.end());
    const double w = frame->w, h = frame->h;
    // Rows whose centre lies in [minY, maxY).
    const int row0 = static_cast<int>(std::max(0.0, std::ceil(minY - 0.5)));
    const int row1 = static_cast<int>(std::min(h, std::ceil(maxY - 0.5)));
    for (int row = row0; row < row1; ++row) {
        const double py = row + 0.5;
        double lo = w, hi = 0;
        int crossings = 0;
        for (size_t i = 0; i < 4; ++i) {
            const size_t j = (i + 1) % 4;
            const double ya = y[i], yb = y[j];
            // Each edge covers [top, bottom) of the rows: a centre on a corner's row counts once.
            if (!((ya <= py && py < yb) || (yb <= py && py < ya))) continue;
            const double at = x[i] + (py - ya) * (x[j] - x[i]) / (yb - ya);
            lo = crossings == 0 ? at : std::min(lo, at);
            hi = crossings == 0 ? at : std::max(hi, at);
            ++crossings;
        }
        if (crossings < 2) continue;
        // Pixels whose centre lies in [lo, hi).
        const int col0 = static_cast<int>(std::max(0.0, std::ceil(lo - 0.5)));
        const int col1 = static_cast<int>(std::min(w, std::ceil(hi - 0.5)));
        if (col0 >= col1) continue;
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                 static_cast<ptrdiff_t>(row) * frame->pitch);
        std::fill(line + col0, line + col1, argb);
    }
    return true;
}

}  // namespace engine
