/*
 * Turns the shape and size properties into the vertex and index buffers that Qt Quick 3D draws. A
 * setter stores a changed value and calls rebuild(), which does nothing until the component is
 * complete, so componentComplete() makes the first mesh. rebuild() gets a PrimitiveMesh from
 * meshFor() and hands its arrays, layout and bounds to the base class.
 */
#include "app/Views/Tour/PrimitiveGeometry.h"

#include "app/Views/Tour/PrimitiveMesh.h"

#include <QByteArray>
#include <QVector3D>
#include <algorithm>

namespace hovrin {

namespace {

// A pipe of a ring needs fewer steps around than the ring itself.
constexpr int pipeSegments = 16;

PrimitiveMesh meshFor(PrimitiveGeometry::Shape shape, const PrimitiveGeometry& g) {
    // Fewer than 3 steps enclose no area, and 256 bounds the vertex count. Only the mesh is
    // limited: with 1000 set, segments() still returns 1000.
    const int segments = std::clamp(g.segments(), 3, 256);
    switch (shape) {
    case PrimitiveGeometry::Shape::Sphere:
        return PrimitiveMesh::sphere(g.radius(), segments);
    case PrimitiveGeometry::Shape::Capsule:
        return PrimitiveMesh::capsule(g.radius(), g.height(), segments);
    case PrimitiveGeometry::Shape::Cylinder:
        return PrimitiveMesh::cylinder(g.radius(), g.height(), segments);
    case PrimitiveGeometry::Shape::Box:
        return PrimitiveMesh::box(g.width(), g.height(), g.length(), g.chamferRadius());
    case PrimitiveGeometry::Shape::Torus:
        return PrimitiveMesh::torus(g.radius(), g.pipeRadius(), segments, pipeSegments);
    }
    return {};
}

} // namespace

PrimitiveGeometry::PrimitiveGeometry(QQuick3DObject* parent) : QQuick3DGeometry(parent) {}

// QML sets the sizes one by one after construction: the mesh is made once they are all in.
void PrimitiveGeometry::componentComplete() {
    // The base call comes first because it marks the component complete; before that, rebuild()
    // returns early.
    QQuick3DGeometry::componentComplete();
    rebuild();
}

void PrimitiveGeometry::setShape(Shape shape) {
    if (shape != m_shape) {
        m_shape = shape;
        rebuild();
    }
}

void PrimitiveGeometry::setSize(float& field, float value) {
    // NaN fails the second test, so it is ignored like a negative size; zero is accepted.
    if (value != field && value >= 0) {
        field = value;
        rebuild();
    }
}

void PrimitiveGeometry::setRadius(float radius) {
    setSize(m_radius, radius);
}

void PrimitiveGeometry::setHeight(float height) {
    setSize(m_height, height);
}

void PrimitiveGeometry::setWidth(float width) {
    setSize(m_width, width);
}

void PrimitiveGeometry::setLength(float length) {
    setSize(m_length, length);
}

void PrimitiveGeometry::setPipeRadius(float pipeRadius) {
    setSize(m_pipeRadius, pipeRadius);
}

void PrimitiveGeometry::setChamferRadius(float chamferRadius) {
    setSize(m_chamferRadius, chamferRadius);
}

void PrimitiveGeometry::setSegments(int segments) {
    if (segments != m_segments) {
        m_segments = segments;
        rebuild();
    }
}

void PrimitiveGeometry::rebuild() {
    if (!isComponentComplete()) {
        return;
    }
    const PrimitiveMesh mesh = meshFor(m_shape, *this);
    // Resets the geometry, so that the buffers and attributes below describe this mesh alone.
    clear();
    setPrimitiveType(PrimitiveType::Triangles);
    // Six floats of 4 bytes make 24 bytes per vertex: position at offset 0, normal at 12.
    setStride(static_cast<int>(PrimitiveMesh::floatsPerVertex * sizeof(float)));
    // QByteArray copies the data here, so the buffers outlive the local mesh.
    setVertexData(QByteArray(reinterpret_cast<const char*>(mesh.vertices.data()),
                             static_cast<qsizetype>(mesh.vertices.size() * sizeof(float))));
    setIndexData(QByteArray(reinterpret_cast<const char*>(mesh.indices.data()),
                            static_cast<qsizetype>(mesh.indices.size() * sizeof(std::uint32_t))));
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setBounds(QVector3D(mesh.minimum[0], mesh.minimum[1], mesh.minimum[2]),
              QVector3D(mesh.maximum[0], mesh.maximum[1], mesh.maximum[2]));
    update();
    // The one notify signal of all the properties; values set before completion are announced here
    // together.
    Q_EMIT shapeChanged();
}

} // namespace hovrin
