#pragma once

#include "app/Overlay/OverlayWindow.h"

#include <QFont>
#include <QIcon>
#include <QString>

namespace hovrin {

// The toast's panel: a rounded dark bar holding [symbol, text].
class ToastWindow : public OverlayWindow {
    Q_OBJECT

public:
    ToastWindow();

    void setContent(const QString& text, const QIcon& icon);
    // The text's natural width in the label font, whole points up.
    static double textWidth(const QString& text);
    static QFont labelFont();
    // The text as drawn at the current width: cut at the tail with an ellipsis when it does not
    // fit.
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();

    QString m_text;
    QIcon m_icon;
};

} // namespace hovrin
