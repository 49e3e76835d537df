#include "app/superbutton.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>

namespace lq {

namespace {

constexpr int kCaptionMargin = 2;
// Below this a Chinese character can no longer be read.
constexpr int kSmallestLinkPixels = 9;

}  // namespace

QString PlainTextToolTip(const QString& text) {
    if (text.isEmpty()) return {};
    // Qt guesses whether a tooltip is rich text; escaped text inside an explicit paragraph is
    // always taken as rich text, so every character shows as itself.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

SuperButton::SuperButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SuperButton::SetCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

void SuperButton::SetToolTipText(const QString& text) {
    toolTipText_ = text;
    setToolTip(PlainTextToolTip(text));
}

void SuperButton::SetLinkLook(bool link) {
    linkLook_ = link;
    update();
}

QRect SuperButton::CaptionBox() const {
    return rect().adjusted(kCaptionMargin, 0, -kCaptionMargin, 0);
}

QFont SuperButton::CaptionFont() const {
    QFont captionFont = font();
    if (!linkLook_) return captionFont;
    if (captionFont.pixelSize() < 0) captionFont.setPixelSize(QFontInfo(captionFont).pixelSize());
    const int room = CaptionBox().width();
    while (QFontMetrics(captionFont).horizontalAdvance(caption_) > room &&
           captionFont.pixelSize() > kSmallestLinkPixels) {
        captionFont.setPixelSize(captionFont.pixelSize() - 1);
    }
    return captionFont;
}

QSize SuperButton::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(caption_) + 8, fontMetrics().height() + 4);
}

void SuperButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect();
    const bool hovered = underMouse();
    QRect captionBox = CaptionBox();
    if (linkLook_) {
        QFont font = CaptionFont();
        font.setUnderline(hovered);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 204));
        // Past the smallest readable size, a caption still too long is narrowed to fit.
        const int advance = painter.fontMetrics().horizontalAdvance(caption_);
        if (advance > captionBox.width()) {
            const double narrowing = static_cast<double>(captionBox.width()) / advance;
            painter.translate(captionBox.left(), 0);
            painter.scale(narrowing, 1.0);
            captionBox = QRect(0, captionBox.top(), advance, captionBox.height());
        }
    } else {
        const QPalette& pal = palette();
        const QColor face = pal.color(QPalette::Button);
        painter.fillRect(box, isDown() ? face.darker(115) : face);
        painter.setPen(hovered ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(pal.color(QPalette::ButtonText));
    }
    // drawText with these flags never looks for "&": the caption is drawn as it is.
    const Qt::Alignment align = linkLook_ ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
    painter.drawText(captionBox, static_cast<int>(align) | Qt::TextSingleLine, caption_);
}

}  // namespace lq
