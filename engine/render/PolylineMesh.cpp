#include "engine/render/PolylineMesh.h"

#include <algorithm>

namespace engine {
namespace {

// Left-hand unit normal of a segment direction.
Vec2 Normal(Vec2 from, Vec2 to) {
    Vec2 d = to - from;
    const float len = d.Length();
    return len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
}

}  // namespace

int PolylineMesh::AddVertex(Vec2 v) {
    vertices_.push_back(v);
    return static_cast<int>(vertices_.size()) - 1;
}

void PolylineMesh::AddQuad(int aLeft, int aRight, int bLeft, int bRight) {
    indices_.insert(indices_.end(), {aLeft, aRight, bLeft, bLeft, aRight, bRight});
}

void PolylineMesh::Build(const std::vector<Vec2>& points, float widthPx, Vec2 viewportMin, Vec2 viewportMax) {
    vertices_.clear();
    indices_.clear();
    kept_.clear();
    if (!(widthPx > 0)) return;
    const float halfWidth = widthPx * 0.5f;

    // A car standing still appends the same point again and again, and a long trail seen from
    // afar packs several points into one pixel. Steps shorter than half the width (or a pixel)
    // change nothing visible on a mitred strip but each costs two triangles, which the software
    // renderer blends one by one; repeated points have no direction at all.
    const float minStep = std::max(1.0f, halfWidth);
    const float minStepSq = minStep * minStep;
    for (const Vec2& p : points) {
        if (kept_.empty() || (p - kept_.back()).SqrLength() >= minStepSq) kept_.push_back(p);
    }
    // The line still ends where it was told to.
    const Vec2 last = points.empty() ? Vec2{} : points.back();
    if (!kept_.empty() && !(kept_.back() == last)) {
        if (kept_.size() >= 2) {
            kept_.back() = last;
        } else if ((last - kept_.back()).SqrLength() > 1e-8f) {
            kept_.push_back(last);
        }
    }
    if (kept_.size() < 2) return;

    // A segment's triangles, joins included, stay within a mitre's length of it.
    const float margin = halfWidth * kMiterLimit + 1.0f;
    auto visible = [&](size_t i) {
        const Vec2 a = kept_[i], b = kept_[i + 1];
        return std::max(a.x, b.x) + margin >= viewportMin.x && std::min(a.x, b.x) - margin <= viewportMax.x &&
               std::max(a.y, b.y) + margin >= viewportMin.y && std::min(a.y, b.y) - margin <= viewportMax.y;
    };
    size_t runStart = 0;
    bool inRun = false;
    for (size_t i = 0; i + 1 < kept_.size(); ++i) {
        const bool v = visible(i);
        if (v && !inRun) {
            runStart = i;
            inRun = true;
        } else if (!v && inRun) {
            BuildRun(runStart, i, halfWidth);
            inRun = false;
        }
    }
    if (inRun) BuildRun(runStart, kept_.size() - 1, halfWidth);
}

void PolylineMesh::BuildRun(size_t first, size_t last, float halfWidth) {
    Vec2 n = Normal(kept_[first], kept_[first + 1]);
    int prevLeft = AddVertex(kept_[first] + n * halfWidth);
    int prevRight = AddVertex(kept_[first] - n * halfWidth);

    for (size_t k = first + 1; k < last; ++k) {
        const Vec2 p = kept_[k];
        const Vec2 n0 = Normal(kept_[k - 1], p);
        const Vec2 n1 = Normal(p, kept_[k + 1]);
        const Vec2 sum = n0 + n1;
        const float sumLen = sum.Length();
        const float cosHalf = sumLen > 1e-6f ? Vec2::Dot(sum / sumLen, n1) : 0.0f;
        if (cosHalf >= 1.0f / kMiterLimit) {
            const Vec2 miter = sum / sumLen * (halfWidth / cosHalf);
            const int left = AddVertex(p + miter);
            const int right = AddVertex(p - miter);
            AddQuad(prevLeft, prevRight, left, right);
            prevLeft = left;
            prevRight = right;
            continue;
        }
        // Bevel: end the incoming segment square, start the outgoing one square, and fill the
        // wedge between them on both sides (one side is inside the turn and already covered).
        const int endLeft = AddVertex(p + n0 * halfWidth);
        const int endRight = AddVertex(p - n0 * halfWidth);
        AddQuad(prevLeft, prevRight, endLeft, endRight);
        const int centre = AddVertex(p);
        const int startLeft = AddVertex(p + n1 * halfWidth);
        const int startRight = AddVertex(p - n1 * halfWidth);
        indices_.insert(indices_.end(), {centre, endLeft, startLeft, centre, endRight, startRight});
        prevLeft = startLeft;
        prevRight = startRight;
    }

    n = Normal(kept_[last - 1], kept_[last]);
    const int left = AddVertex(kept_[last] + n * halfWidth);
    const int right = AddVertex(kept_[last] - n * halfWidth);
    AddQuad(prevLeft, prevRight, left, right);
}

}  // namespace engine
