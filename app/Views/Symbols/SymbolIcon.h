#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace hovrin {

// The icon for one of the application's symbol names ("lock.shield", "cursorarrow.click", ...),
// drawn from the bundled set in the given tint at whatever size it is asked for.
//
// A name the set has no drawing for gets a dashed square with a question mark, so a missing
// icon shows as such instead of leaving a gap, and is logged once per name. An empty name
// gives a null icon (nothing was asked for).
QIcon symbolIcon(const QString& name, const QColor& tint);

// Whether the bundled set has a usable drawing for `name`.
bool hasSymbol(const QString& name);

// Every name the bundled set draws, sorted.
QStringList symbolNames();

} // namespace hovrin
