#include "app/emptylistline.h"

#include <QPainter>

namespace lq {
namespace {

constexpr int kMargin = 8;
constexpr int kTop = 24;  // below the first row's place, so it never reads as a row

}  // namespace

EmptyListLine::EmptyListLine(QWidget* viewport) : QWidget(viewport) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void EmptyListLine::Show(const QString& text) {
    text_ = text;
    const QWidget* viewport = parentWidget();
    const int height = fontMetrics().height() + 4;
    setGeometry(kMargin, kTop, viewport->width() - 2 * kMargin, height);
    raise();
    show();
    update();
}

void EmptyListLine::Clear() {
    text_.clear();
    hide();
}

void EmptyListLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Drawn as text, never as markup; a text wider than the list loses its middle.
    const QString shown = fontMetrics().elidedText(text_, Qt::ElideMiddle, width());
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace lq
