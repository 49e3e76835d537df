// The line over an empty results list that says why it is empty: a child of the list's
// viewport, drawn as plain text, wrapped onto further lines when wider than the list, transparent
// to the mouse so the list still gets every click. Not a row: the list's model never sees it.
#pragma once

#include <QString>
#include <QWidget>

namespace lq {

class EmptyListLine : public QWidget {
    Q_OBJECT

public:
    explicit EmptyListLine(QWidget* viewport);

    void Show(const QString& text);  // over the viewport's top, as many lines as it needs
    void Clear();                    // hidden, text forgotten
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace lq
