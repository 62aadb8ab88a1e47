#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace hovrin {

// The icon for one of the design's symbol names ("lock.shield", "cursorarrow.click", ...) in
// the given tint; a null icon for a name the set does not know.
//
// For now every non-empty name gets the same stand-in, a filled circle in the tint, until the
// real symbol set is drawn.
QIcon symbolIcon(const QString& name, const QColor& tint);

} // namespace hovrin
