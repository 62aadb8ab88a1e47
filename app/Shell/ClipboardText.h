#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <string>

namespace hovrin {

// Puts `text` on the desktop's clipboard as its only content: setText replaces every format
// that was there (an image, rich text), so a paste gives exactly this text.
inline void copyTextToClipboard(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    }
}

} // namespace hovrin
