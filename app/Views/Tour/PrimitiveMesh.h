#pragma once

#include <cstdint>
#include <vector>

namespace hovrin {

// A triangle mesh of one of the simple solids the earbuds are made of, centred on the origin,
// in scene units, faces wound counter-clockwise seen from outside. Each vertex is a position
// and a normal (six floats).
struct PrimitiveMesh {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    // Bounds of the positions.
    float minimum[3] = {0, 0, 0};
    float maximum[3] = {0, 0, 0};

    static constexpr int floatsPerVertex = 6;

    std::size_t vertexCount() const { return vertices.size() / floatsPerVertex; }

    static PrimitiveMesh sphere(float radius, int segments);
    // Along the y axis; `height` includes both caps.
    static PrimitiveMesh capsule(float capRadius, float height, int radialSegments);
    // Along the y axis, closed at both ends.
    static PrimitiveMesh cylinder(float radius, float height, int radialSegments);
    // Its edges and corners rounded to `chamfer` (at most half the smallest side).
    static PrimitiveMesh box(float width, float height, float length, float chamfer = 0);
    // Lying in the x-z plane around the y axis.
    static PrimitiveMesh torus(float ringRadius, float pipeRadius, int ringSegments,
                               int pipeSegments);
};

} // namespace hovrin
