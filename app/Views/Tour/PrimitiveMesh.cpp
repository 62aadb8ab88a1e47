/*
 * Builds the vertex and index arrays of five solids. Sphere, capsule, cylinder and torus describe
 * an outline as ProfilePoints and pass it to lathe(), which sweeps it around the y axis. The box
 * is made face by face instead, by moving a grid of points onto the rounded surface. Both ways
 * write through addVertex() and end with computeBounds(), so the bounds belong to the finished
 * positions.
 */
#include "app/Views/Tour/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace hovrin {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// One point of a solid of revolution's outline: distance from the y axis, height, and the
// outline's outward normal in that plane.
struct ProfilePoint {
    float rho;
    float y;
    float normalRho;
    float normalY;
};

void addVertex(PrimitiveMesh& mesh, float x, float y, float z, float nx, float ny, float nz) {
    mesh.vertices.insert(mesh.vertices.end(), {x, y, z, nx, ny, nz});
}

// The limits start at the far ends of the float range, the wrong way round, so the first vertex
// replaces both. A mesh without vertices would keep them inverted.
void computeBounds(PrimitiveMesh& mesh) {
    constexpr float big = std::numeric_limits<float>::max();
    std::fill(std::begin(mesh.minimum), std::end(mesh.minimum), big);
    std::fill(std::begin(mesh.maximum), std::end(mesh.maximum), -big);
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const float value = mesh.vertices[v * PrimitiveMesh::floatsPerVertex + axis];
            mesh.minimum[axis] = std::min(mesh.minimum[axis], value);
            mesh.maximum[axis] = std::max(mesh.maximum[axis], value);
        }
    }
}

// Sweeps an outline, given from bottom to top, once around the y axis.
PrimitiveMesh lathe(const std::vector<ProfilePoint>& profile, int radialSegments) {
    PrimitiveMesh mesh;
    const int columns = std::max(3, radialSegments);
    const auto rows = static_cast<std::uint32_t>(profile.size());
    for (const ProfilePoint& p : profile) {
        // One column more than there are segments: the last repeats the first one's place, so 48
        // segments give 49 vertices per row and the seam closes without wrapping an index.
        for (int j = 0; j <= columns; ++j) {
            const float theta = 2 * pi * static_cast<float>(j) / static_cast<float>(columns);
            const float c = std::cos(theta);
            // The minus sign sweeps from +x towards -z. Together with an outline that runs
            // upwards, this makes the triangles below face outwards; a plain sine would turn them
            // inside out.
            const float s = -std::sin(theta);
            addVertex(mesh, p.rho * c, p.y, p.rho * s, p.normalRho * c, p.normalY, p.normalRho * s);
        }
    }
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    // Adding 1 on the left keeps an empty profile from wrapping round, as the unsigned rows - 1
    // would.
    for (std::uint32_t i = 0; i + 1 < rows; ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(columns); ++j) {
            const std::uint32_t a = i * stride + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride;
            const std::uint32_t d = c + 1;
            // Each quad becomes two triangles. With 3 columns the stride is 4, and the first quad
            // gives 0, 1, 4 and 1, 5, 4. Rows on the axis or at the same place yield some
            // triangles without area.
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    computeBounds(mesh);
    return mesh;
}

// A quarter circle of the outline, from angle `from` to `to` (radians, 0 = outward), around
// the height `centre`.
void appendArc(std::vector<ProfilePoint>& profile, float radius, float centre, float from, float to,
               int steps) {
    // Both ends are included, so `steps` intervals give steps + 1 points. Callers pass at least 2,
    // which keeps the division below valid.
    for (int k = 0; k <= steps; ++k) {
        const float phi = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        profile.push_back({radius * c, centre + radius * s, c, s});
    }
}

} // namespace

PrimitiveMesh PrimitiveMesh::sphere(float radius, int segments) {
    std::vector<ProfilePoint> profile;
    // Half as many steps from pole to pole as around: 48 segments give 24, which is 7.5 degrees in
    // either direction.
    appendArc(profile, radius, 0, -pi / 2, pi / 2, std::max(2, segments / 2));
    return lathe(profile, segments);
}

PrimitiveMesh PrimitiveMesh::capsule(float capRadius, float height, int radialSegments) {
    // Half the straight part: height 2 and radius 0.5 put the cap centres at -0.5 and 0.5. A
    // height below two radii gives 0, and the result is a full sphere of that radius.
    const float half = std::max(0.0f, height / 2 - capRadius);
    const int steps = std::max(2, radialSegments / 4);
    std::vector<ProfilePoint> profile;
    appendArc(profile, capRadius, -half, -pi / 2, 0, steps);
    // No wall is added between the caps: lathe() joins the last row of the lower arc to the first
    // of this one, and both have outward normals there.
    appendArc(profile, capRadius, half, 0, pi / 2, steps);
    return lathe(profile, radialSegments);
}

PrimitiveMesh PrimitiveMesh::cylinder(float radius, float height, int radialSegments) {
    const float h = height / 2;
    // Each edge twice, with the normal of either face, so the rims stay sharp.
    return lathe({{0, -h, 0, -1},
                  {radius, -h, 0, -1},
                  {radius, -h, 1, 0},
                  {radius, h, 1, 0},
                  {radius, h, 0, 1},
                  {0, h, 0, 1}},
                 radialSegments);
}

PrimitiveMesh PrimitiveMesh::box(float width, float height, float length, float chamfer) {
    PrimitiveMesh mesh;
    const float half[3] = {width / 2, height / 2, length / 2};
    // The sizes must not be negative, since std::clamp needs its upper limit to be at least its
    // lower one.
    const float r = std::clamp(chamfer, 0.0f, std::min({half[0], half[1], half[2]}));
    // The box shrunk by the chamfer: each point of the surface lies `r` out from it.
    const float inner[3] = {std::max(0.0f, half[0] - r), std::max(0.0f, half[1] - r),
                            std::max(0.0f, half[2] - r)};
    // Along a face's side: its two edges' bands (steps across the rounding), flat between.
    constexpr int bandSteps = 4;
    // Ascending grid positions along an axis. Half 1 with r 0.4 gives -1, -0.9, -0.8, -0.7, -0.6
    // and the same mirrored, ten in all; without a chamfer only the two ends remain.
    auto stations = [&](int axis) {
        std::vector<float> at;
        const int steps = r > 0 ? bandSteps : 0;
        for (int i = 0; i <= steps; ++i) {
            at.push_back(-half[axis] + r * static_cast<float>(i) / bandSteps);
        }
        for (int i = steps; i >= 0; --i) {
            at.push_back(half[axis] - r * static_cast<float>(i) / bandSteps);
        }
        return at;
    };
    // Each face: its normal axis and sign, then two axes with u × v along the normal.
    struct Face {
        int axis;
        float sign;
        int u;
        int v;
    };
    // u and v swap with the sign: y × z points along +x, z × y along -x. One index pattern
    // therefore serves all six faces.
    const Face faces[] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                          {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};
    for (const Face& face : faces) {
        // Faces share no vertices, so each one's indices start from the count so far.
        const auto base = static_cast<std::uint32_t>(mesh.vertexCount());
        const std::vector<float> us = stations(face.u);
        const std::vector<float> vs = stations(face.v);
        for (float v : vs) {
            for (float u : us) {
                float q[3] = {0, 0, 0};
                q[face.axis] = face.sign * half[face.axis];
                q[face.u] = u;
                q[face.v] = v;
                float n[3];
                float length2 = 0;
                for (int k = 0; k < 3; ++k) {
                    // The offset of q, a point on the sharp box, from the nearest point of the
                    // inner box. With halves 1 and r 0.4, q = (1, 0.8, 0) gives (0.4, 0.2, 0),
                    // normal (0.894, 0.447, 0) and final position (0.958, 0.779, 0).
                    n[k] = q[k] - std::clamp(q[k], -inner[k], inner[k]);
                    length2 += n[k] * n[k];
                }
                const float scale = length2 > 0 ? 1 / std::sqrt(length2) : 0;
                for (float& component : n) {
                    component *= scale;
                }
                // Without a chamfer the inner box is the whole box and the offset is zero, so the
                // face's own direction serves as normal.
                if (length2 == 0) {
                    n[face.axis] = face.sign;
                }
                float p[3];
                for (int k = 0; k < 3; ++k) {
                    p[k] = std::clamp(q[k], -inner[k], inner[k]) + r * n[k];
                }
                addVertex(mesh, p[0], p[1], p[2], n[0], n[1], n[2]);
            }
        }
        const auto columns = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::uint32_t i = 0; i + 1 < columns; ++i) {
                const std::uint32_t a = base + j * columns + i;
                const std::uint32_t b = a + 1;
                const std::uint32_t c = a + columns + 1;
                const std::uint32_t d = a + columns;
                mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
            }
        }
    }
    computeBounds(mesh);
    return mesh;
}

PrimitiveMesh PrimitiveMesh::torus(float ringRadius, float pipeRadius, int ringSegments,
                                   int pipeSegments) {
    std::vector<ProfilePoint> profile;
    const int steps = std::max(3, pipeSegments);
    // The last point repeats the first to close the pipe. The outline climbs on the outer side and
    // descends on the inner one, which keeps the faces turned away from the pipe's centre all the
    // way round.
    for (int k = 0; k <= steps; ++k) {
        const float phi = 2 * pi * static_cast<float>(k) / static_cast<float>(steps);
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        profile.push_back({ringRadius + pipeRadius * c, pipeRadius * s, c, s});
    }
    return lathe(profile, ringSegments);
}

} // namespace hovrin
