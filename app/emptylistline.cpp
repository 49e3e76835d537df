#include "app/emptylistline.h"

#include <algorithm>

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace lq {
namespace {

constexpr int kMargin = 8;
constexpr int kTop = 24;  // below the first row's place, so it never reads as a row

// Breaks at spaces where it can and anywhere inside a word too long for a line (an address).
QTextOption Wrapping() {
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height the text takes when wrapped to width.
int WrappedHeight(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    layout.setTextOption(Wrapping());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(height + 0.999);
}

}  // namespace

EmptyListLine::EmptyListLine(QWidget* viewport) : QWidget(viewport) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void EmptyListLine::Show(const QString& text) {
    text_ = text;
    const QWidget* viewport = parentWidget();
    const int width = viewport->width() - 2 * kMargin;
    // As many lines as the text needs, as far down as the list reaches.
    const int height = std::min(WrappedHeight(text_, font(), width) + 4,
                                std::max(viewport->height() - kTop, fontMetrics().height()));
    setGeometry(kMargin, kTop, width, height);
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
    // Drawn as text, never as markup; a text wider than the list goes on over further lines.
    painter.drawText(QRectF(rect()), text_, Wrapping());
}

}  // namespace lq
