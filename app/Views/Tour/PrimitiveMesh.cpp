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
        for (int j = 0; j <= columns; ++j) {
            const float theta = 2 * pi * static_cast<float>(j) / static_cast<float>(columns);
            const float c = std::cos(theta);
            const float s = -std::sin(theta);
            addVertex(mesh, p.rho * c, p.y, p.rho * s, p.normalRho * c, p.normalY, p.normalRho * s);
        }
    }
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (std::uint32_t i = 0; i + 1 < rows; ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(columns); ++j) {
            const std::uint32_t a = i * stride + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride;
            const std::uint32_t d = c + 1;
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
    appendArc(profile, radius, 0, -pi / 2, pi / 2, std::max(2, segments / 2));
    return lathe(profile, segments);
}

PrimitiveMesh PrimitiveMesh::capsule(float capRadius, float height, int radialSegments) {
    const float half = std::max(0.0f, height / 2 - capRadius);
    const int steps = std::max(2, radialSegments / 4);
    std::vector<ProfilePoint> profile;
    appendArc(profile, capRadius, -half, -pi / 2, 0, steps);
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

PrimitiveMesh PrimitiveMesh::box(float width, float height, float length) {
    PrimitiveMesh mesh;
    const float half[3] = {width / 2, height / 2, length / 2};
    // Each face: its normal axis and sign, then two axes with u × v along the normal.
    struct Face {
        int axis;
        float sign;
        int u;
        int v;
    };
    const Face faces[] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                          {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};
    for (const Face& face : faces) {
        const auto base = static_cast<std::uint32_t>(mesh.vertexCount());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners) {
            float p[3] = {0, 0, 0};
            float n[3] = {0, 0, 0};
            p[face.axis] = face.sign * half[face.axis];
            n[face.axis] = face.sign;
            p[face.u] = corner[0] * half[face.u];
            p[face.v] = corner[1] * half[face.v];
            addVertex(mesh, p[0], p[1], p[2], n[0], n[1], n[2]);
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    computeBounds(mesh);
    return mesh;
}

PrimitiveMesh PrimitiveMesh::torus(float ringRadius, float pipeRadius, int ringSegments,
                                   int pipeSegments) {
    std::vector<ProfilePoint> profile;
    const int steps = std::max(3, pipeSegments);
    for (int k = 0; k <= steps; ++k) {
        const float phi = 2 * pi * static_cast<float>(k) / static_cast<float>(steps);
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        profile.push_back({ringRadius + pipeRadius * c, pipeRadius * s, c, s});
    }
    return lathe(profile, ringSegments);
}

} // namespace hovrin
