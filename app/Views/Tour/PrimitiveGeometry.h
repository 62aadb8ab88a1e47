#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DGeometry>

namespace hovrin {

// One of the simple solids of the earbuds as a model's geometry, in scene units (Qt Quick 3D's
// own meshes are 100 units across and cannot be parameterised). Which sizes count depends on
// the shape: sphere radius; capsule radius and height; cylinder radius and height; box width,
// height, length and chamferRadius (its rounded edges); torus radius and pipeRadius. The mesh
// is made when the QML object is complete and again on every later change.
class PrimitiveGeometry : public QQuick3DGeometry {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged FINAL)
    Q_PROPERTY(float radius READ radius WRITE setRadius NOTIFY shapeChanged FINAL)
    Q_PROPERTY(float height READ height WRITE setHeight NOTIFY shapeChanged FINAL)
    Q_PROPERTY(float width READ width WRITE setWidth NOTIFY shapeChanged FINAL)
    Q_PROPERTY(float length READ length WRITE setLength NOTIFY shapeChanged FINAL)
    Q_PROPERTY(float pipeRadius READ pipeRadius WRITE setPipeRadius NOTIFY shapeChanged FINAL)
    Q_PROPERTY(
        float chamferRadius READ chamferRadius WRITE setChamferRadius NOTIFY shapeChanged FINAL)
    Q_PROPERTY(int segments READ segments WRITE setSegments NOTIFY shapeChanged FINAL)

public:
    enum class Shape { Sphere, Capsule, Cylinder, Box, Torus };
    Q_ENUM(Shape)

    explicit PrimitiveGeometry(QQuick3DObject* parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    float radius() const { return m_radius; }
    void setRadius(float radius);
    float height() const { return m_height; }
    void setHeight(float height);
    float width() const { return m_width; }
    void setWidth(float width);
    float length() const { return m_length; }
    void setLength(float length);
    float pipeRadius() const { return m_pipeRadius; }
    void setPipeRadius(float pipeRadius);
    float chamferRadius() const { return m_chamferRadius; }
    void setChamferRadius(float chamferRadius);
    int segments() const { return m_segments; }
    void setSegments(int segments);

Q_SIGNALS:
    void shapeChanged();

protected:
    void componentComplete() override;

private:
    void setSize(float& field, float value);
    void rebuild();

    Shape m_shape = Shape::Sphere;
    float m_radius = 0.5f;
    float m_height = 1;
    float m_width = 1;
    float m_length = 1;
    float m_pipeRadius = 0.1f;
    float m_chamferRadius = 0;
    int m_segments = 48;
};

} // namespace hovrin
