/*
 * Finds a usable interpreter by running each executable python3 on PATH, in order, with a single
 * import statement, and takes the first that exits normally with 0.
 */
#include "SystemPython.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace hovrin::test {

std::optional<std::string> pythonWith(const std::vector<std::string>& modules) {
    QStringList names;
    for (const std::string& module : modules) {
        names << QString::fromStdString(module);
    }
    // For {"dbusmock", "gi"} this is "import dbusmock, gi", so one missing module fails the whole
    // probe.
    const QString script = QStringLiteral("import ") + names.join(QStringLiteral(", "));
    const QStringList directories =
        QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& directory : directories) {
        const QString candidate = QDir(directory).filePath(QStringLiteral("python3"));
        if (!QFileInfo(candidate).isExecutable()) {
            continue;
        }
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), script});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0) {
            return candidate.toStdString();
        }
        // A probe that timed out is still running here; it is stopped before the next candidate is
        // tried.
        probe.kill();
        probe.waitForFinished(1000);
    }
    return std::nullopt;
}

} // namespace hovrin::test
